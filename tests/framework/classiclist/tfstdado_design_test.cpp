/*
 * Tests how a classic list form and its design file work together, on both database backends. Most
 * tests write the file first and open the form, which takes its columns, titles, required fields,
 * tabs and date filter from it; some then change the form and read the file back. Without a file,
 * opening writes one from the form's own fields; a damaged file is left as it is and the form
 * falls back to those fields. ShowingDialogs answers the password questions, and FakeStatusLine
 * collects the messages the form shows while it opens.
 */
#include "appglobals.h"
#include "classicdesign.h"
#include "classiclistfixture.h"
#include "configtable.h"
#include "dbtest.h"
#include "dialogroutines.h"
#include "fakeservices.h"
#include "inifile.h"
#include "rights.h"
#include "schemabuilder.h"
#include "settings.h"
#include "showingdialogs.h"
#include "sitefolder.h"
#include "tabledefs.h"
#include "tdatasetmodel.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfield.h"
#include "tfkolond.h"
#include "tfsdm.h"
#include "tfstdado.h"
#include "typedsettings.h"
#include "widgettesthelpers.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A small classic list over TESTADO, with declared fields: the code is required.
class TFDesignAdo : public TFStdAdo
{
    Q_OBJECT

public:
    TFDesignAdo()
    {
        // The tests read and write the design as "FTestAdo", so this name and DesignPath have to
        // agree.
        setObjectName(u"FTestAdo"_s);
        setWindowTitle(u"Test Listesi"_s);
        TDDSet& list = tDBG();
        list.eTableName = u"TESTADO"_s;
        list.eOrder = u"KODU"_s;
        list.AddField(u"TESTADOID"_s, ftInteger)->SetDisplayLabel(u"No"_s);
        TField* code = list.AddField(u"KODU"_s, ftString, 20);
        code->SetDisplayLabel(u"Kodu"_s);
        // Makes KODU the one entry of "Zorunlu Alanlar" in a newly written file, and the fallback
        // when the file cannot be read.
        code->SetRequired(true);
        list.AddField(u"ADI"_s, ftString, 50)->SetDisplayLabel(u"Adı"_s);
        list.AddField(u"TARIH"_s, ftDateTime)->SetDisplayLabel(u"Tarih"_s);
        list.AddField(u"TUTAR"_s, ftFloat)->SetDisplayLabel(u"Tutar"_s);
        list.eColumns = u"TESTADOID, KODU, ADI, TARIH, TUTAR"_s;
    }
};

// The same list with a calculated column and a detail grid over the table's rows.
class TFDesignAdoDetay : public TFDesignAdo
{
    Q_OBJECT

public:
    TFDesignAdoDetay()
    {
        // No table column stands behind this field; OnCalcFields fills it for each row, so a TUTAR
        // of 10 gives 90 and 20 gives 80.
        tDBG().AddField(u"KALAN"_s, ftFloat, 0, fkCalculated)->SetDisplayLabel(u"Kalan"_s);
        tDBG().OnCalcFields = [](TDataSet& dataSet) {
            dataSet.FieldByName(u"KALAN"_s).SetAsFloat(100 - dataSet.FieldByName(u"TUTAR"_s).AsFloat());
        };
        mDetail.eTableName = u"TESTADO"_s;
        mDetail.eOrder = u"KODU"_s;
        DBD()->SetDataSource(new TDataSource(&mDetail, this));
    }
    // mDetail is destroyed before the base class and its grid, so the grid has to let go of the
    // source over it first. The source itself is a child of the form and is deleted later.
    ~TFDesignAdoDetay() override { DBD()->SetDataSource(nullptr); }

private:
    TDDSet mDetail;
};

class ClassicDesignForm : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it is
        // asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateConfigTable(Db());
        // Values cached by an earlier test must not answer for the new, empty table.
        ConfigCacheClear();
        for (const char* table : {"FORMLAR", "SAYACLAR", "LOG"})
            CreateTableFromDataSet(*schema::FindTable(table), &Db());
        Db().Exec(u"CREATE TABLE TESTADO (TESTADOID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), "
                  u"ADI NVARCHAR(50), TARIH DATETIME, TUTAR FLOAT)"_s);
        Db().Exec(
            u"INSERT INTO TESTADO (TESTADOID, KODU, ADI, TARIH, TUTAR) VALUES (1, 'A1', 'Bahçe', ?, 10)"_s,
            {QDateTime(QDate::currentDate(), QTime(10, 0))});
        Db().Exec(
            u"INSERT INTO TESTADO (TESTADOID, KODU, ADI, TARIH, TUTAR) VALUES (2, 'A2', 'Teras', ?, 20)"_s,
            {QDateTime(QDate::currentDate(), QTime(11, 0))});
        FSDM->User = u"ALI"_s;
        FSDM->UserG = u"ALI"_s;
        // These are globals, so every test sets them instead of inheriting what the last one left.
        RightsActive = false;
        UserLevel = 9;
        RightsCacheClear();
    }
    void TearDown() override
    {
        // The framework's state is reset while the database is still there; the base class comes
        // last.
        ResetFrameworkState();
        RightsCacheClear();
        ConfigCacheClear();
        FsdmTest::TearDown();
    }

    // The form's file, as the form finds it (".tnm" or ".Tnm").
    QString DesignPath() const { return ResolveSitePath(u"Tnm/FTestAdo.tnm"_s); }

    // Replaces the whole file and creates its folder when needed. Opening with WriteOnly alone
    // truncates in Qt, so nothing of a longer earlier design remains behind the new text.
    void WriteDesign(const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(DesignPath()).absolutePath());
        QFile file(DesignPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // A missing file and an empty one both give empty bytes, so tests that need the file to exist
    // must check that separately.
    QByteArray DesignBytes() const
    {
        QFile file(DesignPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    template <class Form = TFDesignAdo> std::unique_ptr<Form> Open()
    {
        auto form = std::make_unique<Form>();
        // The fixed size keeps widths and pixel positions repeatable, and the events are processed
        // so that the layout has settled before a test measures it.
        form->resize(1000, 700);
        form->show();
        QCoreApplication::processEvents();
        return form;
    }

    // Deleting first makes this work for new and existing keys alike. The cache is cleared because
    // the form could otherwise go on seeing the old value.
    void SetSetting(const QString& section, const QString& key, const QString& value)
    {
        Db().Exec(u"DELETE FROM CONFIG WHERE PROGNAME = ? AND SECTIONSTR = ? AND KEYNAME = ?"_s,
                  {ProgName, section, key});
        Db().Exec(u"INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES (?, ?, ?, ?)"_s,
                  {ProgName, section, key, value});
        ConfigCacheClear();
    }

    static QStringList EditNames(const TFStdAdo& form)
    {
        QStringList names;
        // An entry without an edit becomes an empty name, so the comparison fails with a readable
        // list instead of a null access.
        for (const TFStdAdoFilterEdit& entry : form.FilterEdits)
            names.append(entry.edit ? entry.edit->objectName() : QString());
        return names;
    }

    // The left of the filter edit relative to its column's left, both in the form.
    static int Offset(TFStdAdo& form, const QString& field)
    {
        const TFStdAdoFilterEdit* entry = nullptr;
        for (const TFStdAdoFilterEdit& candidate : form.FilterEdits) {
            if (candidate.fieldName == field)
                entry = &candidate;
        }
        // Far outside any real offset, so a missing edit does not compare equal to one that is in
        // place.
        if (!entry || !entry->edit)
            return -10000;
        // ColumnOfField gives the logical index, which stays the same when the user moves columns.
        // sectionViewportPosition takes that index and already accounts for moved and scrolled
        // sections, so adding the viewport's left edge gives the column's place in the form.
        const int column = form.DBG()->ColumnOfField(field);
        const int columnLeft = form.DBG()->viewport()->mapTo(&form, QPoint(0, 0)).x() +
                               form.DBG()->horizontalHeader()->sectionViewportPosition(column);
        return entry->edit->mapTo(&form, QPoint(0, 0)).x() - columnLeft;
    }

    ShowingDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_P(ClassicDesignForm, FirstOpeningWritesTheFileAndItsRequiredFieldsCountAtOnce)
{
    auto form = Open();
    ClassicDesignFile file(DesignPath());
    // The test itself wrote nothing, so the file can only come from opening the form.
    ASSERT_TRUE(file.Existed());
    EXPECT_EQ(file.Keys(u"Alanlar"_s),
              (QStringList{u"TESTADOID"_s, u"KODU"_s, u"ADI"_s, u"TARIH"_s, u"TUTAR"_s}));
    EXPECT_EQ(file.Columns(u"Alanlar"_s).at(2).caption, u"Adı"_s);
    EXPECT_EQ(file.Keys(u"Zorunlu Alanlar"_s), QStringList{u"KODU"_s});
    EXPECT_EQ(form->ZorunluAlanlar, QStringList{u"KODU"_s});
    // The grid keeps its own columns and there is no filter row yet.
    EXPECT_TRUE(form->DBG()->Columns().isEmpty());
    EXPECT_TRUE(form->FilterEdits.isEmpty());
    EXPECT_EQ(form->GridDataSet()->RecordCount(), 2);
}

// Opens each form twice. The first opening must store every listed key with its default; the
// second must then find nothing to add. A setting that is read but not stored would show up as a
// changed file at the second opening.
TEST_P(ClassicDesignForm, FirstOpeningWritesEverySettingTheNextOneReads)
{
    struct Case
    {
        const char* name;
        // Returns the base type because the cases open different form classes.
        std::function<std::unique_ptr<TFStdAdo>()> open;
        QStringList columns;
        // Section, key and value after the first opening.
        QList<QStringList> stored;
    };
    // Asked from the settings instead of written as a number, since the form's default follows
    // that setting.
    const QString standardLimit = QString::number(Settings::StdRecordCount());
    const QList<QStringList> listKeys{
        {u"Gorunum"_s, u"Ilk Form Buyuklugu (1:Normal,2:Max)"_s, u"1"_s},
        {u"Max"_s, u"Açılırken Max Kayıt"_s, standardLimit},
        {u"Genel"_s, u"Tarih Filitresi Aktif"_s, u"0"_s},
        {u"Genel"_s, u"Listeden Bilgi Girilemesin"_s, u"0"_s},
        {u"Başlık"_s, u"Liste Başlığı"_s, u"Test Listesi"_s},
        {u"Başlık"_s, u"Kart Başlığı"_s, u"Test Listesi"_s},
        {u"Başlık"_s, u"Detay Başlığı"_s, u"Test Listesi"_s},
        {u"Ilk Formdaki Tab Ayarlari"_s, u"Tab de kullanilacak Alan"_s, QString()},
    };
    const QStringList fields{u"TESTADOID"_s, u"KODU"_s, u"ADI"_s, u"TARIH"_s, u"TUTAR"_s};
    const Case cases[] = {
        {"list only", [this] { return std::unique_ptr<TFStdAdo>(Open()); }, fields, listKeys},
        {"with a detail grid", [this] { return std::unique_ptr<TFStdAdo>(Open<TFDesignAdoDetay>()); },
         fields + QStringList{u"KALAN"_s}, listKeys + QList<QStringList>{{u"Genel"_s, u"Detay Listeden Bilgi Girilemesin"_s, u"0"_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one object name and so one file; left in place, the first case's file
        // would make the second case's first opening a later one.
        QFile::remove(DesignPath());
        // The temporary form lives until the end of this statement, so it is closed and destroyed
        // before the file is read.
        c.open()->close();
        {
            IniFile written(DesignPath());
            for (const QStringList& key : c.stored) {
                SCOPED_TRACE((key.at(0) + u" / "_s + key.at(1)).toStdString());
                EXPECT_TRUE(written.ValueExists(key.at(0), key.at(1)));
                EXPECT_EQ(written.ReadString(key.at(0), key.at(1)), key.at(2));
            }
        }
        // A write replaces the file, so it would give it a new time.
        const QDateTime old(QDate(2020, 1, 1), QTime(12, 0));
        {
            QFile file(DesignPath());
            // ReadWrite keeps the contents; WriteOnly would empty the file whose bytes are
            // compared below.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
        const QByteArray first = DesignBytes();
        auto second = c.open();
        EXPECT_EQ(second->DBG()->VisibleFieldNames(), c.columns);
        EXPECT_EQ(second->CTSR, u"Test Listesi"_s);
        EXPECT_EQ(DesignBytes(), first);
        EXPECT_EQ(QFileInfo(DesignPath()).lastModified(), old);
    }
}

TEST_P(ClassicDesignForm, SecondOpeningShowsTheDesignAndFilterEditsFollowTheColumns)
{
    // An entry is the field, then its title and width. TARIH and TESTADOID are left out and so
    // must not be shown, although the form declares them.
    WriteDesign("[Alanlar]\nKODU=Kod,80\nADI=Adı Soyadı,150\nTUTAR=Tutar,70\n"
                "[Başlık]\nKart Başlığı=Kart\n");
    auto form = Open();
    EXPECT_EQ(form->DBG()->VisibleFieldNames(), (QStringList{u"KODU"_s, u"ADI"_s, u"TUTAR"_s}));
    EXPECT_EQ(form->DBG()->Model()->TitleAt(form->DBG()->ColumnOfField(u"ADI"_s)), u"Adı Soyadı"_s);
    EXPECT_EQ(form->DBG()->columnWidth(form->DBG()->ColumnOfField(u"ADI"_s)), 150);
    // The file names only the record page's title, so the list's title falls back to the window
    // title.
    EXPECT_EQ(form->CTSG, u"Test Listesi"_s);
    EXPECT_EQ(form->CTSR, u"Kart"_s);
    // Once a readable file exists it decides: it has no required fields, so the KODU declared in
    // code does not count.
    EXPECT_EQ(form->ZorunluAlanlar, QStringList());

    EXPECT_EQ(EditNames(*form), (QStringList{u"KODU"_s, u"ADI"_s, u"TUTAR"_s}));
    for (const TFStdAdoFilterEdit& entry : form->FilterEdits) {
        SCOPED_TRACE(entry.fieldName.toStdString());
        ASSERT_TRUE(entry.edit);
        EXPECT_EQ(entry.edit->parentWidget(), form->PFilter());
        EXPECT_TRUE(entry.edit->isEnabled());
        EXPECT_TRUE(entry.edit->text().isEmpty());
        EXPECT_EQ(entry.edit->toolTip(),
                  u"Aramak istediğiniz bilgiyi yazarak Enter a basınız. "_s + entry.fieldName);
        // An edit is one pixel wider than its column, for example 151 for ADI with its 150.
        EXPECT_EQ(entry.edit->width(),
                  form->DBG()->columnWidth(form->DBG()->ColumnOfField(entry.fieldName)) + 1);
    }
    // The distance between an edit and its column is the same for each column, so one number
    // serves all the checks below.
    const int before = Offset(*form, u"TUTAR"_s);
    EXPECT_EQ(Offset(*form, u"KODU"_s), before);
    // Widening a column moves the edits after it along; moving a column moves its edit.
    QHeaderView* header = form->DBG()->horizontalHeader();
    // KODU grows by 50 pixels, from 80 to 130, so the edits of ADI and TUTAR must both move by 50
    // to keep their distance.
    header->resizeSection(form->DBG()->ColumnOfField(u"KODU"_s), 130);
    EXPECT_EQ(Offset(*form, u"TUTAR"_s), before);
    EXPECT_EQ(Offset(*form, u"ADI"_s), before);
    // moveSection counts in visual positions while ColumnOfField is logical, hence the conversion.
    // TUTAR goes to the front and pushes the other two to the right.
    header->moveSection(header->visualIndex(form->DBG()->ColumnOfField(u"TUTAR"_s)), 0);
    EXPECT_EQ(Offset(*form, u"TUTAR"_s), before);
    EXPECT_EQ(Offset(*form, u"KODU"_s), before);

    // The list's titles are maroon.
    const int column = form->DBG()->ColumnOfField(u"ADI"_s);
    const QImage titles = header->grab().toImage();
    // A point close to the top left corner of the title, to hit its background and not its text.
    const QPoint inside(header->sectionViewportPosition(column) + 3, 2);
    EXPECT_EQ(titles.pixelColor(inside), QColor(0x80, 0x00, 0x00));
}

TEST_P(ClassicDesignForm, HandEditedFileWithAMissingFieldTabsAndAReadOnlyList)
{
    WriteDesign("[Alanlar]\nYOK=Olmayan,80\nADI=Adı,150\n"
                "[Genel]\nListeden Bilgi Girilemesin=1\n"
                "[Zorunlu Alanlar]\nADI=Adı\n"
                "[Ilk Formdaki Tab Ayarlari]\nTab de kullanilacak Alan=ADI\n1=Bahçe\n2=\n3=Teras\n");
    // Created before the form, because the messages come while it opens.
    FakeStatusLine status;
    auto form = Open();
    // YOK is no field of the list: it is reported and left out, and the columns after it are still
    // shown.
    EXPECT_EQ(form->DBG()->VisibleFieldNames(), QStringList{u"ADI"_s});
    EXPECT_TRUE(std::any_of(status.shown.begin(), status.shown.end(), [](const FakeStatusLine::Text& shown) {
        return shown.text == u"Alan bulunamadı: YOK"_s;
    }));
    // The file's entry replaces the KODU declared in code instead of adding to it.
    EXPECT_EQ(form->ZorunluAlanlar, QStringList{u"ADI"_s});
    EXPECT_TRUE(form->DBG()->ReadOnly());
    EXPECT_EQ(form->FilitrelemeAlani, u"ADI"_s);
    ASSERT_TRUE(form->TabG()->isVisible());
    QStringList tabs;
    for (int i = 0; i < form->TabG()->count(); ++i)
        tabs << form->TabG()->tabText(i);
    // The empty entry 2 gives no tab, but the others keep their own numbers, so Teras is &3 and
    // not &2. The tab for all rows is put in front by the form.
    EXPECT_EQ(tabs, (QStringList{u"&0 HEPSI"_s, u"&1 Bahçe"_s, u"&3 Teras"_s}));
    // Defaults of missing keys are written back.
    EXPECT_TRUE(DesignBytes().contains("Tarih Filitresi Aktif=0"));
}

TEST_P(ClassicDesignForm, TabsFromAQueryAndAFailingQueryLeavesNone)
{
    WriteDesign("[Alanlar]\nADI=Adı,150\n"
                "[Ilk Formdaki Tab Ayarlari]\nTab de kullanilacak Alan=ADI\nSQL=SELECT ADI FROM TESTADO "
                "ORDER BY KODU\n");
    {
        // The block ends this form before the file is rewritten for the failing query.
        auto form = Open();
        ASSERT_TRUE(form->TabG()->isVisible());
        QStringList tabs;
        for (int i = 0; i < form->TabG()->count(); ++i)
            tabs << form->TabG()->tabText(i);
        // One tab for each row in the query's order, numbered from 1: by KODU, Bahçe (A1) comes
        // before Teras (A2).
        EXPECT_EQ(tabs, (QStringList{u"&0 HEPSI"_s, u"&1 Bahçe"_s, u"&2 Teras"_s}));
    }
    WriteDesign("[Alanlar]\nADI=Adı,150\n"
                "[Ilk Formdaki Tab Ayarlari]\nTab de kullanilacak Alan=ADI\nSQL=DELETE FROM TESTADO\n");
    FakeStatusLine status;
    auto form = Open();
    EXPECT_FALSE(form->TabG()->isVisible());
    EXPECT_EQ(form->TabG()->count(), 0);
    EXPECT_TRUE(std::any_of(status.shown.begin(), status.shown.end(), [](const FakeStatusLine::Text& shown) {
        return shown.text.startsWith(u"Tab sorgusu çalışmadı"_s);
    }));
    // The statement comes from a file that can be edited by hand, so the rows are counted to show
    // that the DELETE changed nothing.
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM TESTADO"_s).toInt(), 2);
}

TEST_P(ClassicDesignForm, DateFilterFieldGetsAPickerOverItsEdit)
{
    // The date field is given in lower case, and the form must still find it and use its own
    // spelling, TARIH.
    WriteDesign("[Alanlar]\nKODU=Kod,80\nTARIH=Tarih,100\n"
                "[Genel]\nTarih Filitresi Aktif=1\nTablodaki Tarih Alaninin Adi=tarih\n");
    auto form = Open();
    EXPECT_TRUE(form->TarihFiltresiAktif);
    EXPECT_EQ(form->TarihFilitrelemeAlani, u"TARIH"_s);
    EXPECT_TRUE(form->cbTarihFiltreVar()->isVisibleTo(form.get()));
    ASSERT_EQ(form->FilterEdits.size(), 2);
    const TFStdAdoFilterEdit& date = form->FilterEdits.at(1);
    // The tag tells the date field's edit, 99, from an ordinary one, 0.
    EXPECT_EQ(date.tag, 99);
    EXPECT_EQ(form->FilterEdits.at(0).tag, 0);
    ASSERT_TRUE(date.picker);
    EXPECT_EQ(date.picker->objectName(), u"dtpTARIH"_s);
    EXPECT_EQ(date.picker->geometry(), date.edit->geometry());
    // The date filter starts on the current day, written as day.month.year.
    EXPECT_EQ(date.edit->text(), QDate::currentDate().toString(u"dd.MM.yyyy"_s));
    EXPECT_FALSE(form->FilterEdits.at(0).picker);
}

TEST_P(ClassicDesignForm, DamagedFileLeavesTheFormOnItsOwnColumns)
{
    WriteDesign("[Alanlar]\nADI=Adı,150\n");
    auto form = Open();
    // Makes sure the good file was in use first, so that what follows is caused by the damage
    // alone.
    ASSERT_EQ(form->DBG()->VisibleFieldNames(), QStringList{u"ADI"_s});
    // The file is damaged while the form is open; reading it again keeps it as it is.
    QByteArray damaged = DesignBytes();
    // The null bytes are the damage; the text before them is still complete, so reading just that
    // part would look like success.
    damaged.append(QByteArray(4, '\0'));
    WriteDesign(damaged);
    FakeStatusLine status;
    form->AlanlariOku();
    // A readable file without this section gives an empty list, so KODU shows that the form went
    // back to its declared fields.
    EXPECT_EQ(form->ZorunluAlanlar, QStringList{u"KODU"_s});
    EXPECT_FALSE(status.shown.isEmpty());
    // Writing the missing defaults here would destroy a file that can still be repaired by hand.
    EXPECT_EQ(DesignBytes(), damaged);
    EXPECT_EQ(form->GridDataSet()->RecordCount(), 2);
}

TEST_P(ClassicDesignForm, FormOpensOnADamagedFile)
{
    QByteArray damaged("[Alanlar]\nADI=Adı,150\n");
    damaged.append(QByteArray(4, '\0'));
    WriteDesign(damaged);
    FakeStatusLine status;
    // Unlike the test above, no good reading came before, so the form has nothing but its declared
    // fields to open with.
    auto form = Open();
    EXPECT_EQ(form->GridDataSet()->RecordCount(), 2);
    EXPECT_EQ(form->ZorunluAlanlar, QStringList{u"KODU"_s});
    EXPECT_FALSE(status.shown.isEmpty());
    EXPECT_EQ(DesignBytes(), damaged);
}

TEST_P(ClassicDesignForm, AListThatCannotOpenWritesNoDesign)
{
    Db().Exec(u"DROP TABLE TESTADO"_s);
    FakeStatusLine status;
    auto form = Open();
    // The fields are declared in code and could be written even now, but a section made from a
    // failed opening would be taken for the design the next time.
    EXPECT_FALSE(ClassicDesignFile(DesignPath()).HasSection(u"Alanlar"_s));
    EXPECT_FALSE(status.shown.isEmpty());
    EXPECT_TRUE(form->FilterEdits.isEmpty());
}

TEST_P(ClassicDesignForm, SavingTheDesignDropsNarrowColumnsAndMayNeedThePassword)
{
    WriteDesign("[Alanlar]\nKODU=Kod,80\nADI=Adı,150\nTUTAR=Tutar,70\n");
    auto form = Open();
    QHeaderView* header = form->DBG()->horizontalHeader();
    // At 8 pixels ADI counts as removed by the user, while KODU and TUTAR are saved with the
    // widths they have now.
    header->resizeSection(form->DBG()->ColumnOfField(u"ADI"_s), 8);
    header->resizeSection(form->DBG()->ColumnOfField(u"TUTAR"_s), 90);
    form->ListeAlanlarnKaydet1Click();
    ClassicDesignFile saved(DesignPath());
    EXPECT_EQ(saved.Columns(u"Alanlar"_s),
              (QList<DesignColumn>{{u"KODU"_s, u"Kod"_s, 80}, {u"TUTAR"_s, u"Tutar"_s, 90}}));
    // The saved design applies at once: ADI also leaves the open form, without a new opening.
    EXPECT_EQ(form->DBG()->VisibleFieldNames(), (QStringList{u"KODU"_s, u"TUTAR"_s}));

    // With the setting on, a wrong password leaves the file alone.
    SetSetting(u"Genel"_s, u"Form Tasarımını Kaydet Şifreli"_s, u"1"_s);
    ASSERT_TRUE(SetSystemPassword(u"gizli"_s));
    const QByteArray before = DesignBytes();
    // A save would now drop TUTAR, so unchanged bytes prove that it was refused. The narrow width
    // stays on the form, and the save with the right password then removes the column.
    header->resizeSection(form->DBG()->ColumnOfField(u"TUTAR"_s), 5);
    mDialogs.QueueText(u"yanlış"_s);
    form->ListeAlanlarnKaydet1Click();
    EXPECT_EQ(DesignBytes(), before);
    mDialogs.QueueText(u"gizli"_s);
    form->ListeAlanlarnKaydet1Click();
    EXPECT_EQ(ClassicDesignFile(DesignPath()).Keys(u"Alanlar"_s), QStringList{u"KODU"_s});
}

TEST_P(ClassicDesignForm, ChooserRewritesTheColumnsAfterTheSystemPassword)
{
    WriteDesign("[Alanlar]\nKODU=Kod,80\nADI=Adı,150\n");
    auto form = Open();
    ASSERT_TRUE(SetSystemPassword(u"gizli"_s));
    mDialogs.QueueText(u"yanlış"_s);
    form->AlanlarListedenSe1Click();
    // After the wrong password both columns are still in the file; the script that works the
    // chooser is set only afterwards.
    EXPECT_EQ(ClassicDesignFile(DesignPath()).Keys(u"Alanlar"_s), (QStringList{u"KODU"_s, u"ADI"_s}));

    mDialogs.QueueText(u"gizli"_s);
    mDialogs.act = [] {
        auto* chooser = qobject_cast<TFKolonD*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        // The chooser starts with the file's columns as the chosen ones, in the file's order.
        EXPECT_EQ(chooser->Chosen(), (QStringList{u"KODU"_s, u"ADI"_s}));
        for (QListWidgetItem* item : chooser->SrcList->findItems(u"TUTAR"_s, Qt::MatchExactly))
            item->setSelected(true);
        QTest::mouseClick(chooser->IncludeBtn, Qt::LeftButton);
        for (QListWidgetItem* item : chooser->DstList->findItems(u"KODU"_s, Qt::MatchExactly))
            item->setSelected(true);
        QTest::mouseClick(chooser->ExcludeBtn, Qt::LeftButton);
        QTest::mouseClick(chooser->OkBtn, Qt::LeftButton);
    };
    form->AlanlarListedenSe1Click();
    const int width = form->DBG()->width();
    // The chooser shares out the grid's width again instead of keeping the old widths. The first
    // column gets half of what is left after 39 pixels, in whole pixels, and the last gets width -
    // each - 45: a grid of 939 pixels gives 450 and 444. TUTAR was not in the file, so its title
    // is the field's own label.
    const int each = (width - 39) / 2;
    EXPECT_EQ(ClassicDesignFile(DesignPath()).Columns(u"Alanlar"_s),
              (QList<DesignColumn>{{u"ADI"_s, u"Adı"_s, each}, {u"TUTAR"_s, u"Tutar"_s, width - each - 45}}));
    EXPECT_EQ(form->DBG()->VisibleFieldNames(), (QStringList{u"ADI"_s, u"TUTAR"_s}));
}

TEST_P(ClassicDesignForm, OpeningTheFileInTheEditorNeedsTheSystemPassword)
{
    ASSERT_TRUE(SetSystemPassword(u"gizli"_s));
    auto form = Open();
    // Texts left from opening the form are dropped, so that only the refusal can match.
    mDialogs.Clear();
    mDialogs.QueueText(u"yanlış"_s);
    form->ListeAlanlar1Click();
    EXPECT_TRUE(mDialogs.Texts().contains(u"Bu İşlemi Yapmak İçin Yetkiniz Yok !"_s));

    // With the password the editor gets the design file as its one argument.
    const QString script = QDir(SitePath()).filePath(u"editor.sh"_s);
    const QString output = QDir(SitePath()).filePath(u"arg.txt"_s);
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script writes under a temporary name and renames the result, so the file appears
        // only when it is complete. The wait below tests for nothing but its existence.
        file.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > \"%1.tmp\" && mv \"%1.tmp\" \"%1\"\n")
                       .arg(output)
                       .toUtf8());
        // Has to be closed before it is run: Linux refuses to execute a file that is still open
        // for writing.
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The quotes keep a path with spaces together as one command.
    SetSetting(u"Sistem"_s, u"Metin Editörü Komutu"_s, u"\""_s + script + u"\""_s);
    mDialogs.Clear();
    mDialogs.QueueText(u"gizli"_s);
    form->ListeAlanlar1Click();
    // The editor is a process of its own and may still be running when the click returns, so its
    // output is waited for, up to ten seconds.
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(output) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile result(output);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly)) << "the editor did not run";
    EXPECT_EQ(QString::fromUtf8(result.readAll()), DesignPath());
    EXPECT_TRUE(QFile::exists(DesignPath()));
}

TEST_P(ClassicDesignForm, CalculatedColumnsAreColouredAndTheDetailGridGetsItsOwnColumns)
{
    WriteDesign("[Alanlar]\nKODU=Kod,80\nKALAN=Kalan,90\n");
    auto form = Open<TFDesignAdoDetay>();
    ASSERT_EQ(form->DBG()->VisibleFieldNames(), (QStringList{u"KODU"_s, u"KALAN"_s}));
    // The calculated column has its colour; its filter edit is off.
    const QImage cells = form->DBG()->viewport()->grab().toImage();
    const QHeaderView* header = form->DBG()->horizontalHeader();
    const int calculated = form->DBG()->ColumnOfField(u"KALAN"_s);
    const int code = form->DBG()->ColumnOfField(u"KODU"_s);
    // The second row: the first is the current one, drawn selected.
    ASSERT_EQ(form->GridDataSet()->RecordCount(), 2);
    const int y = form->DBG()->rowViewportPosition(1) + 2;
    // The point is 3 pixels inside the cell's right edge and 2 below its top, to hit the
    // background. The same point in the KODU column must not have the colour, so it belongs to the
    // calculated column and not to the row.
    EXPECT_EQ(cells.pixelColor(
                  header->sectionViewportPosition(calculated) + header->sectionSize(calculated) - 3, y),
              QColor(0x80, 0xFF, 0xFF));
    EXPECT_NE(cells.pixelColor(header->sectionViewportPosition(code) + header->sectionSize(code) - 3, y),
              QColor(0x80, 0xFF, 0xFF));
    ASSERT_EQ(form->FilterEdits.size(), 2);
    EXPECT_TRUE(form->FilterEdits.at(0).edit->isEnabled());
    // KALAN is no column of the table, so a query could not filter by it. Its edit stays in the
    // row to keep the places in step with the columns, but it is disabled and has no search hint.
    EXPECT_FALSE(form->FilterEdits.at(1).edit->isEnabled());
    EXPECT_TRUE(form->FilterEdits.at(1).edit->toolTip().isEmpty());

    // The detail grid's columns wait for its page; then its section is written from the
    // grid's own columns and read back.
    EXPECT_TRUE(ClassicDesignFile(DesignPath()).Keys(u"Detay Alanlar"_s).isEmpty());
    EXPECT_TRUE(form->DBD()->Columns().isEmpty());
    // Going to the detail page is what reads the detail columns, so the checks before and after
    // this call must stay on their sides of it.
    form->BtnDetayClick();
    ASSERT_EQ(form->ActivePage(), TFStdAdo::PageDetail);
    ClassicDesignFile file(DesignPath());
    // mDetail declares no fields, so these five keys are the table's own columns in the order of
    // its CREATE TABLE.
    EXPECT_EQ(file.Keys(u"Detay Alanlar"_s),
              (QStringList{u"TESTADOID"_s, u"KODU"_s, u"ADI"_s, u"TARIH"_s, u"TUTAR"_s}));
    EXPECT_EQ(form->DBD()->Columns().size(), 5);
    EXPECT_EQ(file.Stored(u"Genel"_s, u"Detay Listeden Bilgi Girilemesin"_s), u"0"_s);
}

// Creates the instances of the TEST_P tests above, one set for each backend; a TEST_P without an
// instance does not run.
KAVIX_BOTH_BACKENDS(ClassicDesignForm);

using ClassicDesignRecordDetail = ClassicListDb;

TEST_P(ClassicDesignRecordDetail, RecordDetailColumnsAndTheirEditAndOpeningColumns)
{
    WriteTnm(u"FTestAdo"_s, u"Alanlar"_s, u"KODU"_s, u"Kod,80"_s);
    {
        // The block ends this form before the file is changed below, so the new values are read by
        // a fresh one.
        HeldAdo form = Open({.recordDetail = true});
        // An entry is title and width; only the title before the comma is compared. The detail
        // rows declare no labels, so the title is the field's name.
        EXPECT_EQ(ReadTnm(u"FTestAdo"_s, u"Record Form Detay Alanlar"_s, u"ACIKLAMA"_s).section(u',', 0, 0),
                  u"ACIKLAMA"_s);
        // Without an entry in the file the first two columns of TESTADOD are taken: TESTADODID for
        // the edit button and TESTADOID for the column that opens.
        EXPECT_EQ(form->FieldEditButton, u"TESTADODID"_s);
        EXPECT_EQ(form->FieldDown, u"TESTADOID"_s);
        EXPECT_EQ(ReadTnm(u"FTestAdo"_s, u"Record Form Detay Parametreleri"_s, u"Edit Buton Kolonu"_s),
                  u"TESTADODID"_s);
        EXPECT_EQ(form->RDBD()->Columns().size(), 5);
        EXPECT_FALSE(form->tAcikRD);
        // Record-detail titles are blue.
        QHeaderView* header = form->RDBD()->horizontalHeader();
        // Makes the header wide enough for the title of ACIKLAMA to be part of the grabbed image.
        form->RDBD()->resize(600, 200);
        const int column = form->RDBD()->ColumnOfField(u"ACIKLAMA"_s);
        ASSERT_GE(column, 0);
        const QImage titles = header->grab().toImage();
        EXPECT_EQ(titles.pixelColor(header->sectionViewportPosition(column) + 3, 2),
                  QColor(0x00, 0x00, 0xFF));
    }
    // Columns chosen by hand, in lower case, become the form's upper-case fields.
    WriteTnm(u"FTestAdo"_s, u"Record Form Detay Parametreleri"_s, u"Edit Buton Kolonu"_s, u"aciklama"_s);
    WriteTnm(u"FTestAdo"_s, u"Record Form Detay Parametreleri"_s, u"Otomatik Acilacak Kolon"_s, u"borc"_s);
    HeldAdo form = Open({.recordDetail = true});
    EXPECT_EQ(form->FieldEditButton, u"ACIKLAMA"_s);
    EXPECT_EQ(form->FieldDown, u"BORC"_s);
}

TEST_P(ClassicDesignRecordDetail, FormWithoutDetailRowsHasNoDetailButton)
{
    WriteTnm(u"FTestAdo"_s, u"Alanlar"_s, u"KODU"_s, u"Kod,80"_s);
    HeldAdo form = Open();
    // The design is read a second time, since neither the opening nor a later reading may enable
    // the button or add the detail key.
    form->AlanlariOku();
    EXPECT_FALSE(form->BtnDetay()->isEnabled());
    // This key is written only for a form with a detail grid, where the first opening stores it as
    // 0.
    EXPECT_FALSE(
        IniFile(TnmPath(u"FTestAdo"_s)).ValueExists(u"Genel"_s, u"Detay Listeden Bilgi Girilemesin"_s));
}

KAVIX_BOTH_BACKENDS(ClassicDesignRecordDetail);

} // namespace

#include "tfstdado_design_test.moc"
