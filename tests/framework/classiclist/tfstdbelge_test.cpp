/*
 * Drives the window for a record's documents by clicking its real buttons, then checks the outcome
 * on disk, in the folder list and in the LOG table. The fixture builds the tables, two BELGEKART
 * rows and a folder of source files. It answers dialogs from the queue in mDialogs, so an answer
 * has to be queued before the click that asks for it. ShowRecordDocuments points the window at a
 * folder, HedefDizin, and the list helpers and expected paths are built on that value.
 */
#include "tfstdbelge.h"

#include "appglobals.h"
#include "configtable.h"
#include "dbtest.h"
#include "documents.h"
#include "guard.h"
#include "rights.h"
#include "scanners.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tabledefs.h"
#include "tddset.h"
#include "tfsdm.h"
#include "tfstdbelgetara.h"
#include "tfstddev.h"
#include "widgettesthelpers.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A list of cards, the documents of whose rows are looked at.
class TFBelgeKart : public TFStdDev
{
    Q_OBJECT

public:
    // The object name becomes part of the documents path, BELGELER/FBelgeKart/, and the title in
    // capitals is the FORM value of the rights row, so changing either breaks the last test.
    TFBelgeKart()
    {
        setObjectName(u"FBelgeKart"_s);
        setWindowTitle(u"Belge Kartları"_s);
    }

protected:
    void SetupDataSets() override
    {
        tDBG().eTableName = u"BELGEKART"_s;
        tDBG().eOrder = u"KARTID"_s;
    }
};

// A scanner that hands out a page with a white border, and remembers the settings asked.
class PageScanner : public Scanners
{
public:
    int scans = 0;
    QList<std::pair<QString, QVariant>> set;

    QList<ScannerDevice> Devices() override { return {{u"fake:0"_s, u"Sahte Tarayıcı"_s}}; }
    QList<ScannerOption> Options(const QString&) override
    {
        return {{u"mode"_s, u"Mode"_s, ScannerOption::Kind::Choice, u"Gray"_s, {u"Gray"_s, u"Color"_s}, 0, 0, 0}};
    }
    void SetOption(const QString&, const QString& option, const QVariant& value) override
    {
        set.append({option, value});
    }
    QImage Acquire(const QString&, int dpi) override
    {
        ++scans;
        lastDpi = dpi;
        QImage page(60, 40, QImage::Format_RGB32);
        page.fill(Qt::white);
        // The dark block covers columns 10 to 29 and rows 5 to 14 of a 60 by 40 page, so cropping
        // the white border has to leave exactly 20 by 10 pixels.
        for (int x = 10; x < 30; ++x)
            for (int y = 5; y < 15; ++y)
                page.setPixel(x, y, qRgb(20, 20, 20));
        return page;
    }
    int lastDpi = 0;
};

class Belge : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // A skip or failure in the base does not end this function, and the statements below need
        // a working database, so it has to return by itself.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* table : {"FORMLAR", "FORMDETAY", "SAYACLAR", "LOG"})
            CreateTableFromDataSet(*schema::FindTable(table), &Db());
        Db().Exec(u"CREATE TABLE USERD (USERDID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, USERID INT, "
                  u"FGRUBU NVARCHAR(15), KODU NVARCHAR(15), FORM NVARCHAR(100), GORUNTULE BIT, LISTE BIT, "
                  u"EKLE BIT, YENILE BIT, SIL BIT, SEC BIT, COGALT BIT, YAZDIR BIT, DETAY BIT, RAPOR BIT)"_s);
        Db().Exec(u"CREATE TABLE BELGEKART (KARTID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(50))"_s);
        Db().Exec(u"INSERT INTO BELGEKART (KARTID, ADI) VALUES (1, 'Elma'), (10, 'Armut')"_s);
        FSDM->User = u"ALI"_s;
        FSDM->UserG = u"ALI"_s;
        RightsActive = false;
        UserLevel = 9;
        RightsCacheClear();
        mSource = QDir(TempPath()).filePath(u"kaynak"_s);
        QDir().mkpath(mSource);
    }
    void TearDown() override
    {
        // The documents window is one shared instance that outlives the test body; left alive, it
        // would meet the next test with the old record's state.
        delete TFStdBelge::Current();
        // The scan test registers a scanner that is local to its body, so the pointer must not be
        // carried into the next test.
        SetScanners(nullptr);
        ResetFrameworkState();
        RightsActive = false;
        RightsCacheClear();
        ConfigTest::TearDown();
    }

    // Writes a small file in the source folder, over an existing one of that name, and returns its
    // path. The QFile is closed and flushed when it goes out of scope, so the caller can copy the
    // file at once.
    QString Source(const QString& name, const QByteArray& content = "x")
    {
        const QString path = QDir(mSource).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // Key "7" gives BELGELER/FBelgeKart/7/ under the site folder. The closing slash matters,
    // because the result is compared as text with HedefDizin, to which file names are appended
    // directly.
    QString PerRecordFolder(const QString& key) const
    {
        return QDir(SitePath()).absolutePath() + u"/BELGELER/FBelgeKart/"_s + key + u'/';
    }

    // The names the list shows, once the folder has been read.
    static QStringList Listed(TFStdBelge& belge, int expected)
    {
        const QModelIndex root = belge.CurrentView()->rootIndex();
        // QFileSystemModel reads folders in a background thread, so the event loop has to run
        // until the rows arrive. The wait ends after 500 turns of 10 ms, about five seconds; the
        // names present then are returned, so a failed comparison shows what was listed.
        for (int turn = 0; turn < 500 && belge.Model->rowCount(root) != expected; ++turn)
            QTest::qWait(10);
        QStringList names;
        for (int row = 0; row < belge.Model->rowCount(root); ++row)
            names.append(belge.Model->fileName(belge.Model->index(row, 0, root)));
        names.sort();
        return names;
    }

    static void Select(TFStdBelge& belge, const QStringList& names)
    {
        QAbstractItemView* view = belge.CurrentView();
        view->clearSelection();
        for (const QString& name : names) {
            const QModelIndex index = belge.Model->index(belge.HedefDizin + name);
            ASSERT_TRUE(index.isValid()) << name.toStdString();
            // Rows extends the selection over the columns of the details view, so one file is
            // several selected indexes, which SelectedFiles has to give back as a single path.
            view->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    std::vector<QStringList> AuditRows()
    {
        std::vector<QStringList> rows;
        QSqlQuery query = Db().Exec(u"SELECT [TABLE], KAYITNO, ISLEM, DEGISIKLIK FROM LOG ORDER BY LOGID"_s);
        while (query.next())
            rows.push_back({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                            query.value(3).toString()});
        return rows;
    }

    // Answers the open dialog with `path`.
    void ChooseFile(const QString& path)
    {
        // The function runs while the dialog is open, which is when its filters can be read; they
        // are kept in members for the test to check after the click.
        mDialogs.QueueModalForm(u"FOD"_s, QDialog::Accepted, [this, path] {
            auto* dialog = TFStdBelge::Instance()->findChild<QFileDialog*>(u"FOD"_s);
            ASSERT_NE(dialog, nullptr);
            mOfferedFilters = dialog->nameFilters();
            mSelectedFilter = dialog->selectedNameFilter();
            dialog->selectFile(path);
        });
    }

    ScriptedDialogs mDialogs;
    // Declared after mDialogs because it refers to it: members are destroyed in reverse order, so
    // the scope ends while the dialogs still exist.
    DialogsScope mScope{mDialogs};
    QString mSource;
    QStringList mOfferedFilters;
    QString mSelectedFilter;
};

TEST_P(Belge, OpensOnTheRecordsOwnFolderAndIsOneWindow)
{
    // No card has the key 7: the window works from the form name, key and table name it is given
    // and does not need the row.
    TFStdBelge* belge = TFStdBelge::ShowRecordDocuments(u"FBelgeKart"_s, u"7"_s, u"BELGEKART"_s, true);
    ASSERT_NE(belge, nullptr);
    EXPECT_TRUE(belge->isVisible());
    EXPECT_FALSE(belge->isModal());
    EXPECT_EQ(belge->windowTitle(), u"İlgili Dökümanlar"_s);
    EXPECT_EQ(belge->HedefDizin, PerRecordFolder(u"7"_s));
    EXPECT_TRUE(belge->HdfFilterFileExt.isEmpty());
    EXPECT_TRUE(QFileInfo(belge->HedefDizin).isDir());
    EXPECT_EQ(belge->rgtip->toolTip(), belge->HedefDizin);
    EXPECT_EQ(belge->TableName, u"BELGEKART"_s);
    EXPECT_EQ(belge->RecordID, u"7"_s);
    EXPECT_FALSE(belge->BtnPost->isVisible());
    EXPECT_EQ(belge->BtnVazgec->text(), u"&Kapat"_s);
    EXPECT_EQ(belge->CurrentView(), belge->SLVDetay);
    // Both settings exist once the window was shown.
    EXPECT_EQ(StoredConfigValue(u"Belgeler"_s, u"Belgeler Sabit Bir Klasorde Kullaniliyor"_s), u"0"_s);

    // Another record re-targets the same window; an empty key has the folder "00".
    EXPECT_EQ(TFStdBelge::ShowRecordDocuments(u"FBelgeKart"_s, QString(), u"BELGEKART"_s, true), belge);
    EXPECT_EQ(belge->HedefDizin, PerRecordFolder(u"00"_s));
    // The view has to follow the new target as well; a changed HedefDizin alone would leave the
    // old record's files on show.
    EXPECT_EQ(belge->SLVDetay->rootIndex(), belge->Model->index(belge->HedefDizin));
}

TEST_P(Belge, TheViewChoiceShowsPicturesAListOrDetails)
{
    TFStdBelge* belge = TFStdBelge::ShowRecordDocuments(u"FBelgeKart"_s, u"1"_s, u"BELGEKART"_s, true);
    // Pictures and list are two modes of the same view, SLVListe, so the mode is checked too;
    // details use the separate SLVDetay.
    QTest::mouseClick(belge->rbResim, Qt::LeftButton);
    EXPECT_EQ(belge->CurrentView(), belge->SLVListe);
    EXPECT_EQ(belge->SLVListe->viewMode(), QListView::IconMode);
    QTest::mouseClick(belge->rbListe, Qt::LeftButton);
    EXPECT_EQ(belge->CurrentView(), belge->SLVListe);
    EXPECT_EQ(belge->SLVListe->viewMode(), QListView::ListMode);
    QTest::mouseClick(belge->rbDetay, Qt::LeftButton);
    EXPECT_EQ(belge->CurrentView(), belge->SLVDetay);
}

TEST_P(Belge, AddCopiesTheChosenFileWithTheAllowedTypesOffered)
{
    TFStdBelge* belge = TFStdBelge::ShowRecordDocuments(u"FBelgeKart"_s, u"1"_s, u"BELGEKART"_s, true);
    ChooseFile(Source(u"fatura.pdf"_s, "PDF"));
    QTest::mouseClick(belge->BBEkle, Qt::LeftButton);
    EXPECT_EQ(mDialogs.FormsShown(), QStringList{u"FOD"_s});
    EXPECT_EQ(mOfferedFilters.size(), 6);
    EXPECT_EQ(mSelectedFilter, u"Word Belge (*.doc*)"_s);
    const QString added = belge->HedefDizin + u"fatura.pdf"_s;
    EXPECT_TRUE(QFileInfo::exists(added));
    EXPECT_EQ(Listed(*belge, 1), QStringList{u"fatura.pdf"_s});
    // The entry is cut to 100 characters: "BELGE -> " takes 9 of them, which leaves 91 for the
    // path. A long temporary path loses its end, so the expected text is cut the same way.
    EXPECT_EQ(AuditRows(), (std::vector<QStringList>{
                               {u"BELGEKART"_s, u"1"_s, u"EKLE"_s, (u"BELGE -> "_s + added).left(100)}}));

    // Cancelled: nothing happens. With the allowed types emptied, no filter is offered.
    mDialogs.QueueModalForm(u"FOD"_s, QDialog::Rejected);
    QTest::mouseClick(belge->BBEkle, Qt::LeftButton);
    // The window stays open across this change, so the allowed types have to be read at the click
    // on BBEkle, not when the window is made.
    ASSERT_TRUE(WriteConfig(u"Belge"_s, u"Izin Verilen Belge Turleri"_s, QString()));
    ChooseFile(Source(u"not.txt"_s));
    QTest::mouseClick(belge->BBEkle, Qt::LeftButton);
    EXPECT_EQ(mOfferedFilters.size(), 1);
    EXPECT_FALSE(mOfferedFilters.constFirst().contains(u"Word"_s));
    EXPECT_EQ(AuditRows().size(), 2u);
}

TEST_P(Belge, SharedFolderListsOnlyTheRecordsFilesAndNamesNewOnesAfterIt)
{
    const QString shared = QDir(TempPath()).filePath(u"ortak"_s);
    QDir().mkpath(shared);
    // The pattern 1_* takes 1_eski.pdf, while 10_baska.pdf and 100_baska.pdf have a 0 where the
    // underscore should be. A pattern of 1* would list all three.
    for (const QString& name : {u"1_eski.pdf"_s, u"10_baska.pdf"_s, u"100_baska.pdf"_s})
        QFile::copy(Source(name), QDir(shared).filePath(name));
    ASSERT_TRUE(WriteConfig(u"Belgeler"_s, u"Belgeler Sabit Bir Klasorde Kullaniliyor"_s, u"1"_s));
    ASSERT_TRUE(WriteConfig(u"Belgeler"_s, u"Belgeler Klasoru"_s, shared));

    TFStdBelge* belge = TFStdBelge::ShowRecordDocuments(u"FBelgeKart"_s, u"1"_s, u"BELGEKART"_s, true);
    EXPECT_EQ(belge->HedefDizin, shared + u'/');
    EXPECT_EQ(belge->HdfFilterFileExt, u"1_*"_s);
    EXPECT_EQ(Listed(*belge, 1), QStringList{u"1_eski.pdf"_s});

    ChooseFile(Source(u"yeni.pdf"_s));
    QTest::mouseClick(belge->BBEkle, Qt::LeftButton);
    // The copy is named 1_yeni.pdf, not yeni.pdf; without the key in front, the filter would hide
    // it from the record it was added to.
    EXPECT_EQ(Listed(*belge, 2), (QStringList{u"1_eski.pdf"_s, u"1_yeni.pdf"_s}));
}

TEST_P(Belge, DeleteAsksForEachSelectedFileAndNeedsTheDeleteRight)
{
    TFStdBelge* belge = TFStdBelge::ShowRecordDocuments(u"FBelgeKart"_s, u"1"_s, u"BELGEKART"_s, true);
    // Copied straight into the folder, past the window, so they leave no audit entry and the LOG
    // rows counted below come from the deletions.
    for (const QString& name : {u"a.pdf"_s, u"b.pdf"_s, u"c.pdf"_s})
        QFile::copy(Source(name), belge->HedefDizin + name);
    ASSERT_EQ(Listed(*belge, 3).size(), 3);
    // The selection is made in the order c, a, b, yet SelectedFiles gives the paths in name order.
    // That order decides which file each queued answer goes to.
    Select(*belge, {u"c.pdf"_s, u"a.pdf"_s, u"b.pdf"_s});
    EXPECT_EQ(belge->SelectedFiles(), (QStringList{belge->HedefDizin + u"a.pdf"_s, belge->HedefDizin + u"b.pdf"_s,
                                                   belge->HedefDizin + u"c.pdf"_s}));
    // The answers meet a, b and c in turn: yes, no, yes. So a and c go, b stays, and two SIL
    // entries are written.
    mDialogs.QueueConfirm(true);
    mDialogs.QueueConfirm(false);
    mDialogs.QueueConfirm(true);
    QTest::mouseClick(belge->BBSil, Qt::LeftButton);
    EXPECT_EQ(mDialogs.Questions(), QStringList(3, u"Seçilen dosya(lar) silinecektir emin misiniz?"_s));
    EXPECT_EQ(Listed(*belge, 1), QStringList{u"b.pdf"_s});
    const std::vector<QStringList> rows = AuditRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][2], u"SIL"_s);
    EXPECT_EQ(rows[0][3], (u"BELGE -> "_s + belge->HedefDizin + u"a.pdf"_s).left(100));

    // Without the right the button is off and the command refused.
    TFStdBelge::ShowRecordDocuments(u"FBelgeKart"_s, u"1"_s, u"BELGEKART"_s, false);
    EXPECT_FALSE(belge->BBSil->isEnabled());
    Select(*belge, {u"b.pdf"_s});
    mDialogs.Clear();
    // A click on a disabled button does nothing, so the command is called directly to show that it
    // checks the right itself. RunGuarded gives false for the refusal, and its text arrives as an
    // error.
    EXPECT_FALSE(RunGuarded([belge] { belge->BBSilClick(); }));
    EXPECT_TRUE(mDialogs.Questions().isEmpty());
    EXPECT_EQ(mDialogs.Errors(), QStringList{u"Yetkiniz Yok"_s});
    EXPECT_TRUE(QFileInfo::exists(belge->HedefDizin + u"b.pdf"_s));
}

TEST_P(Belge, WithoutAScannerTheScanWindowSaysSoAndRefusesToScan)
{
    TFStdBelge* belge = TFStdBelge::ShowRecordDocuments(u"FBelgeKart"_s, u"1"_s, u"BELGEKART"_s, true);
    QTest::mouseClick(belge->BBTara, Qt::LeftButton);
    TFStdBelgeTara* tara = belge->ScanWindow();
    ASSERT_NE(tara, nullptr);
    EXPECT_TRUE(tara->isVisible());
    EXPECT_EQ(tara->windowTitle(), u"Belge Tara"_s);
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kNoScanner)});
    EXPECT_EQ(tara->CB_TARAYICISec->count(), 0);

    QTest::mouseClick(tara->btntara, Qt::LeftButton);
    QTest::mouseClick(tara->BtnAyar, Qt::LeftButton);
    QTest::mouseClick(tara->btnkaydet, Qt::LeftButton);
    EXPECT_EQ(mDialogs.Errors(), (QStringList{u"Önce Tarayıcı veya KamerayıSeçiniz"_s,
                                              u"Önce Tarayıcı veya KamerayıSeçiniz"_s, u"Önce Form Adını Giriniz !"_s}));
    // A second "&Tara" brings up the same window; the documents window still works.
    QTest::mouseClick(belge->BBTara, Qt::LeftButton);
    EXPECT_EQ(belge->ScanWindow(), tara);
    QTest::mouseClick(tara->btnKapat, Qt::LeftButton);
    FlushDeletes();
    EXPECT_EQ(belge->ScanWindow(), nullptr);
    EXPECT_TRUE(belge->isVisible());
}

TEST_P(Belge, AScanIsCroppedNumberedAndSavedAsAJpegAmongTheDocuments)
{
    PageScanner scanner;
    SetScanners(&scanner);
    ASSERT_TRUE(WriteConfig(u"Belgeler"_s, u"Belgeler Sabit Bir Klasorde Kullaniliyor"_s, u"1"_s));
    ASSERT_TRUE(WriteConfig(u"Belgeler"_s, u"Belgeler Klasoru"_s, QDir(TempPath()).filePath(u"ortak"_s)));
    TFStdBelge* belge = TFStdBelge::ShowRecordDocuments(u"FBelgeKart"_s, u"1"_s, u"BELGEKART"_s, true);
    QTest::mouseClick(belge->BBTara, Qt::LeftButton);
    TFStdBelgeTara* tara = belge->ScanWindow();
    ASSERT_NE(tara, nullptr);
    EXPECT_EQ(tara->CB_TARAYICISec->currentText(), u"Sahte Tarayıcı"_s);

    QTest::mouseClick(tara->btntara, Qt::LeftButton);
    EXPECT_EQ(scanner.lastDpi, 100);
    EXPECT_EQ(tara->Image().size(), QSize(20, 10));
    EXPECT_FALSE(tara->Hedef->pixmap().isNull());
    EXPECT_EQ(tara->EFormAdi->text(), u"Form100001"_s);
    // A second scan without saving moves the counter again.
    QTest::mouseClick(tara->btntara, Qt::LeftButton);
    EXPECT_EQ(tara->EFormAdi->text(), u"Form100002"_s);

    mDialogs.QueueConfirm(false);
    QTest::mouseClick(tara->btnkaydet, Qt::LeftButton);
    EXPECT_TRUE(AuditRows().empty());
    mDialogs.QueueConfirm(true);
    QTest::mouseClick(tara->btnkaydet, Qt::LeftButton);
    EXPECT_EQ(mDialogs.Questions(), QStringList(2, u"Kaydetmek İstiyor musunuz ?"_s));
    // The name is the key, an underscore, the form name as shown and .jpg. The first scan took
    // 100001 and was not saved, so that number has no file.
    const QString saved = belge->HedefDizin + u"1_Form100002.jpg"_s;
    QImage read(saved);
    EXPECT_EQ(read.size(), QSize(20, 10));
    EXPECT_EQ(AuditRows(), (std::vector<QStringList>{
                               {u"BELGEKART"_s, u"1"_s, u"EKLE"_s, (u"BELGE -> "_s + saved).left(100)}}));
    EXPECT_EQ(Listed(*belge, 1), QStringList{u"1_Form100002.jpg"_s});

    // A typed name cannot leave the folder.
    tara->EFormAdi->setText(u"../../disari"_s);
    mDialogs.QueueConfirm(true);
    QTest::mouseClick(tara->btnkaydet, Qt::LeftButton);
    // The dots and slashes typed come out as underscores after the key's own 1_, so the result is
    // one file name inside HedefDizin and not a path two folders up.
    EXPECT_TRUE(QFileInfo::exists(belge->HedefDizin + u"1_____disari.jpg"_s));

    // "Ayar" shows the device's settings and applies what was changed.
    mDialogs.QueueModalForm(u"ScannerOptionsDialog"_s, QDialog::Accepted, [] {
        // The test holds no pointer to the dialog, so it is found through its combo box, whose
        // object name is the name of the option, mode.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* mode = top->findChild<QComboBox*>(u"mode"_s))
                mode->setCurrentText(u"Color"_s);
        }
    });
    QTest::mouseClick(tara->BtnAyar, Qt::LeftButton);
    EXPECT_EQ(scanner.set, (QList<std::pair<QString, QVariant>>{{u"mode"_s, u"Color"_s}}));
}

TEST_P(Belge, TheListFormsDocumentsCommandOpensTheCurrentRowsDocuments)
{
    auto form = std::make_unique<TFBelgeKart>();
    form->show();
    ASSERT_EQ(form->tGrid()->RecordCount(), 2);
    form->tGrid()->Last();
    EXPECT_TRUE(form->Execute(u"ABelgeler"_s));
    TFStdBelge* belge = TFStdBelge::Instance();
    EXPECT_TRUE(belge->isVisible());
    EXPECT_EQ(belge->HedefDizin, PerRecordFolder(u"10"_s));
    EXPECT_EQ(belge->RecordID, u"10"_s);
    EXPECT_EQ(belge->TableName.toUpper(), u"BELGEKART"_s);
    EXPECT_TRUE(belge->SilmeYetkisi);
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();

    // A user without the form's delete right cannot delete its documents.
    form.reset();
    // Of the ten flags just SIL is 0, so the list can still be shown and its documents opened,
    // while deleting is refused.
    Db().Exec(u"INSERT INTO USERD (KODU, FORM, LISTE, EKLE, YENILE, SIL, SEC, COGALT, YAZDIR, RAPOR, DETAY, "
              u"GORUNTULE) VALUES ('ALI', 'BELGE KARTLARI', 1, 1, 1, 0, 1, 1, 1, 1, 1, 1)"_s);
    RightsActive = true;
    UserLevel = 1;
    // Rights are cached, so the cache is emptied after the row is added and before the new form
    // asks for them.
    RightsCacheClear();
    auto limited = std::make_unique<TFBelgeKart>();
    limited->show();
    EXPECT_TRUE(limited->Execute(u"ABelgeler"_s));
    EXPECT_FALSE(TFStdBelge::Instance()->SilmeYetkisi);
    EXPECT_FALSE(TFStdBelge::Instance()->BBSil->isEnabled());
}

KAVIX_BOTH_BACKENDS(Belge);

} // namespace

#include "tfstdbelge_test.moc"
