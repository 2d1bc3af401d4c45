/*
 * Drives a real TFRehber form against a freshly filled database and checks what reaches the
 * tables, the links, the report layouts and the SMS gateway. A fixture creates the tables, adds
 * four contacts and installs scripted dialogs. The tests then open the form, fire its actions by
 * name and compare the results. Replies to questions are queued before the action that asks them.
 * The two recorder classes stand in for the link opener and the laid-out reports, so no outside
 * program starts. Settings such as ModuleNo, UserLevel and the editor command are globals or
 * configuration rows and must be in place before the code that reads them runs.
 */
#include "tfrehber.h"

#include "addressbook.h"
#include "appglobals.h"
#include "configtable.h"
#include "laidoutreports.h"
#include "linkopener.h"
#include "listformexports.h"
#include "processes.h"
#include "rehberroutines.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tabledefs.h"
#include "tdbcombobox.h"
#include "tdbedit.h"
#include "tdbmemo.h"
#include "tddset.h"
#include "tfsdm.h"
#include "tfsendsms.h"
#include "tdbgrid.h"
#include "tgridview.h"
#include "testpaths.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Records the links the address book opens instead of starting a program.
class RecordingLinks : public LinkOpener
{
public:
    // Being constructed installs the recorder and being destroyed removes it, so it should be
    // declared before the form that uses it: locals are destroyed in reverse order, and the form
    // then goes first.
    RecordingLinks() { SetLinkOpener(this); }
    ~RecordingLinks() override { SetLinkOpener(nullptr); }
    PrintResult OpenLink(const QUrl& url) override
    {
        // The fully encoded form keeps percent escapes visible, so a test can tell an escaped
        // character from one that acts as URL syntax.
        opened.append(url.toString(QUrl::FullyEncoded));
        return PrintResult::Success();
    }
    QStringList opened;
};

// Records the layouts run instead of running them.
class RecordingReports : public LaidOutReports
{
public:
    // Installed for exactly the lifetime of the object, so a test needs just a local variable.
    RecordingReports() { SetLaidOutReports(this); }
    ~RecordingReports() override { SetLaidOutReports(nullptr); }
    PrintResult ShowFastReportEx(const QString& fr3File, TDataSet* dataSet1, TDataSet* dataSet2, bool mailExport,
                                 bool printDirect, TDataSet*, TDataSet*, TDataSet*, TDataSet*) override
    {
        // Success is reported without running anything, so the form carries on as after a finished
        // report. The four trailing data sets are not recorded.
        runs.append({fr3File, dataSet1, dataSet2, mailExport, printDirect});
        return PrintResult::Success();
    }
    // Arguments of one call. The data set pointers are not owned and serve for comparing identity
    // while the form is alive.
    struct Run
    {
        QString layout;
        TDataSet* master;
        TDataSet* detail;
        bool mail;
        bool direct;
    };
    QList<Run> runs;
};

// The address book on a company database holding four contacts, ordered by name.
class RehberDb : public FsdmTest
{
protected:
    // The order matters: the tables must exist before contacts are inserted, and the configuration
    // table before WriteConfig stores the editor command.
    void SetUp() override
    {
        FsdmTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function alone, so it
        // has to be tested here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateConfigTable(Db());
        // Emptied here and again in TearDown, so settings cached from one test's database are not
        // read in the next one.
        ConfigCacheClear();
        for (const char* table : {"FORMLAR", "FORMDETAY", "SAYACLAR", "LOG", "USERD", "REHBER"})
            CreateTableFromDataSet(*schema::FindTable(table), &Db());
        // The names are in alphabetical order, so list rows 0 to 3 are these four contacts in this
        // order. Burak has neither number nor mail and a file address as web page; the mail
        // address of Deniz carries a query part. The tests rely on these gaps and oddities.
        AddContact(u"Ahmet Yılmaz"_s, u"5321000001"_s, u"ahmet@example.com"_s, u"www.yilmaz.com.tr"_s);
        AddContact(u"Burak Şen"_s, QString(), QString(), u"file:///etc/passwd"_s);
        AddContact(u"Canan Öz"_s, u"5321000003"_s, u"canan@example.org"_s, QString());
        AddContact(u"Deniz Turizm"_s, u"5321000004"_s, u"x@example.com?bcc=spy@example.net"_s, QString());
        FSDM->User = u"ALI"_s;
        FSDM->UserName = u"Ali Veli"_s;
        // With rights checking off, the actions under test do not depend on rights rows, which
        // this fixture does not create.
        RightsActive = false;
        UserLevel = 9;
        RightsCacheClear();
        // Must be set before the next statement, which passes it to the recording editor as the
        // place to write what it was asked to open.
        mEditorOutput = QDir(SitePath()).filePath(u"opened.txt"_s);
        ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"Metin Editörü Komutu"_s,
                                u"\""_s + WriteRecordingEditor(SitePath(), mEditorOutput) + u"\""_s));
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion can leave windows showing; they are hidden so
        // that the next test does not find them visible.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                window->hide();
        }
        // Objects handed to deleteLater wait for an event loop, which the tests do not return to.
        // Delivering the deferred deletions now destroys them before the base class tears down its
        // part.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RightsActive = false;
        RightsCacheClear();
        ConfigCacheClear();
        FsdmTest::TearDown();
    }

    void AddContact(const QString& name, const QString& gsm, const QString& mail, const QString& web)
    {
        // A null string becomes SQL NULL, while an empty but non-null one would be stored as empty
        // text. The name does not pass through this and must be given.
        const auto text = [](const QString& value) { return value.isNull() ? QVariant() : QVariant(value); };
        Db().Exec(u"INSERT INTO REHBER (ADISOYADI, CEPTEL, EMAIL, WEB) VALUES (?, ?, ?, ?)"_s,
                  {name, text(gsm), text(mail), text(web)});
    }

    // A result that does not convert to a number gives 0, so an expected count above zero also
    // shows that the query returned something.
    int Count(const QString& sql) { return Db().Scalar(sql).toInt(); }

    // Shows the form without blocking. The caller owns it, and it is destroyed at the end of the
    // test body, before TearDown.
    std::unique_ptr<TFRehber> Open()
    {
        auto form = std::make_unique<TFRehber>();
        form->show();
        return form;
    }

    // Replaces the selection with the given rows. Select without Clear lets the rows accumulate
    // through the loop, and the Rows flag widens the index in column 0 to the full row.
    static void Select(TFRehber& form, const QList<int>& rows)
    {
        QTableView* table = form.DBG()->Table();
        table->clearSelection();
        for (int row : rows)
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Sends key presses instead of setting the text, so the field's handling of typed input, such
    // as capitals, takes part. Selecting everything first makes the typing replace the old value.
    // A missing field ends this helper, not the calling test, which continues with the failure
    // recorded.
    static void Type(QWidget& form, const QString& name, const QString& text)
    {
        auto* edit = form.findChild<QLineEdit*>(name);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    QString EditorOpened() const { return WrittenFileText(mEditorOutput); }

    // Written by the recording editor and read back by EditorOpened.
    QString mEditorOutput;
    ScriptedDialogs mDialogs;
    // Declared after mDialogs because it refers to it: members are built in declaration order and
    // destroyed in reverse, so the scope ends while the dialogs still exist.
    DialogsScope mScope{mDialogs};
};

// Edits the first contact through widgets of each kind and reads the row back with SQL, so the
// check does not depend on the form's own display.
TEST_P(RehberDb, TheRecordPageSavesEveryKindOfFieldTheNotesColumnIncluded)
{
    auto form = Open();
    EXPECT_EQ(form->windowTitle(), u"Rehber"_s);
    EXPECT_EQ(form->DBG()->VisibleFieldNames(), (QStringList{u"ADISOYADI"_s, u"FIRMA"_s, u"EMAIL"_s, u"ISTEL"_s,
                                                             u"CEPTEL"_s, u"GOREVI"_s, u"GRUBU"_s}));
    EXPECT_EQ(form->DBG()->ColumnCaption(u"CEPTEL"_s), u"Cep Tel"_s);
    EXPECT_EQ(form->tGrid()->RecordCount(), 4);

    // The list stands on its first row, so the record being edited is Ahmet Yılmaz; the query at
    // the end looks for that name.
    form->Action(u"AYenile"_s)->trigger();
    ASSERT_EQ(form->ActivePage(), TFStdDev::PageRecord);
    auto* pages = form->findChild<QTabWidget*>(u"PageControl2"_s);
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->tabText(0), u"Adresler"_s);
    EXPECT_EQ(pages->tabText(1), u"Notlar"_s);
    // The address page writes in capitals, with the Turkish i.
    Type(*form, u"edISADRES"_s, u"kordon cad. istiklal"_s);
    EXPECT_EQ(form->findChild<QLineEdit*>(u"edISADRES"_s)->text(), u"KORDON CAD. İSTİKLAL"_s);
    Type(*form, u"edISADRES3"_s, u"izmir"_s);
    // Unlike the address lines, the web address keeps its letter case, which matters in a URL
    // path.
    Type(*form, u"edWEB"_s, u"https://yilmaz.com.tr/Iletisim"_s);
    auto* notes = form->findChild<TDBMemo*>(u"memNOT"_s);
    ASSERT_NE(notes, nullptr);
    notes->setPlainText(u"Vejetaryen.\nPencere kenarı ister."_s);
    auto* talks = form->findChild<TDBMemo*>(u"memNOTLAR"_s);
    ASSERT_NE(talks, nullptr);
    talks->setPlainText(u"12.03 arandı"_s);
    auto* group = form->findChild<TDBComboBox*>(u"cbGRUBU"_s);
    ASSERT_NE(group, nullptr);
    const int vip = group->findText(u"TOP VIP"_s);
    ASSERT_GE(vip, 0);
    group->setCurrentIndex(vip);
    // Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is sent by
    // hand to make the choice count as the user's.
    Q_EMIT group->activated(vip);
    auto* address = form->findChild<TDBComboBox*>(u"cbYAZISMA"_s);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->count(), 3);
    // Choosing the first of the three entries is expected to store EV in YAZISMA.
    Q_EMIT address->activated(0);
    form->Action(u"AKaydet"_s)->trigger();
    EXPECT_TRUE(mDialogs.Errors().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();

    // NOT is an SQL keyword, so the column of that name needs the brackets.
    const QList<QVariantList> rows =
        TableRows(Db(), u"SELECT ISADRES, ISADRES3, WEB, [NOT], NOTLAR, GRUBU, YAZISMA FROM REHBER "
                        u"WHERE ADISOYADI = 'Ahmet Yılmaz'"_s);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), u"KORDON CAD. İSTİKLAL"_s);
    EXPECT_EQ(rows[0][1].toString(), u"İZMİR"_s);
    EXPECT_EQ(rows[0][2].toString(), u"https://yilmaz.com.tr/Iletisim"_s);
    EXPECT_EQ(rows[0][3].toString(), u"Vejetaryen.\nPencere kenarı ister."_s);
    EXPECT_EQ(rows[0][4].toString(), u"12.03 arandı"_s);
    EXPECT_EQ(rows[0][5].toString(), u"TOP VIP"_s);
    EXPECT_EQ(rows[0][6].toString(), u"EV"_s);
}

// Covers both sources of choices: a file the site already has, and a list for which it has none.
// The group file is written before the form opens, so its two lines are what the form starts with.
TEST_P(RehberDb, TheChoiceListsComeFromTheirOptionFiles)
{
    QDir().mkpath(QDir(SitePath()).filePath(u"OPT"_s));
    QFile groups(QDir(SitePath()).filePath(u"OPT/TelGrup.txt"_s));
    ASSERT_TRUE(groups.open(QIODevice::WriteOnly));
    groups.write(u"KAHVE\nÇAY\n"_s.toUtf8());
    groups.close();
    auto form = Open();
    EXPECT_EQ(form->GroupChoices(), (QStringList{u"KAHVE"_s, u"ÇAY"_s}));
    // A site without the file gets the design's choices, saved for editing.
    EXPECT_EQ(form->SexChoices(), (QStringList{u"Bay"_s, u"Bayan"_s}));
    EXPECT_TRUE(QFile::exists(QDir(SitePath()).filePath(u"OPT/Cins.txt"_s)));

    form->Action(u"AYenile"_s)->trigger();
    auto* combo = form->findChild<TDBComboBox*>(u"cbGRUBU"_s);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    // The group button opens the file in the editor and takes its choices again.
    ASSERT_TRUE(groups.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The recording editor changes nothing, so the test makes the edit itself before pressing the
    // button. The third entry can then reach the combo box just by a fresh read of the file.
    groups.write(u"KAHVE\nÇAY\nSU\n"_s.toUtf8());
    groups.close();
    auto* button = form->findChild<QPushButton*>(u"SpeedButton1"_s);
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(EditorOpened(), QDir(SitePath()).filePath(u"OPT/TelGrup.txt"_s));
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2), u"SU"_s);
}

// Tests three routes: a mail to the selected rows of the list, the mail and web buttons of one
// record, and WebAddressUrl called directly.
TEST_P(RehberDb, MailGoesToTheSelectedAddressesLastFirstAndWebOnlyToHttp)
{
    RecordingLinks links;
    auto form = Open();
    Select(*form, {0, 1, 2});
    form->Execute(u"F4EMailAt1"_s);
    ASSERT_EQ(links.opened.size(), 1);
    // Three rows are selected but two addresses appear: Burak, row 1, has no mail and is skipped.
    // Going from the last row up puts Canan before Ahmet, and a semicolon follows each address.
    EXPECT_EQ(links.opened[0], u"mailto:canan@example.org;ahmet@example.com;"_s);
    // An address cannot add a recipient or a body to the link.
    Select(*form, {3});
    form->Execute(u"F4EMailAt1"_s);
    // The question mark is escaped as %3F, so what follows stays part of the address instead of
    // becoming a bcc header of the mailto link.
    EXPECT_EQ(links.opened.last(), u"mailto:x@example.com%3Fbcc=spy@example.net;"_s);

    // The buttons on the record page work on the current record, not the selection, so the cursor
    // is moved back to Ahmet. His link also carries the user's name as its body, with the space of
    // Ali Veli written as %20.
    form->tGrid()->First();
    form->Action(u"AYenile"_s)->trigger();
    form->findChild<QPushButton*>(u"btnEMail"_s)->click();
    EXPECT_EQ(links.opened.last(), u"mailto:ahmet@example.com?body=Ali%20Veli"_s);
    form->findChild<QPushButton*>(u"btnWeb"_s)->click();
    EXPECT_EQ(links.opened.last(), u"http://www.yilmaz.com.tr"_s);
    const qsizetype opened = links.opened.size();
    // The edit is cancelled before the cursor moves on to Burak, whose web field holds the file
    // address.
    form->Action(u"AIptal"_s)->trigger();
    form->tGrid()->Next();
    form->Action(u"AYenile"_s)->trigger();
    form->findChild<QPushButton*>(u"btnWeb"_s)->click();
    EXPECT_EQ(links.opened.size(), opened) << "a file is never opened";
    // The refusal is shown to the user and names the address; comparing the whole list also shows
    // that the earlier steps raised no message.
    EXPECT_EQ(mDialogs.Texts(), QStringList{QString::fromUtf16(kNotAWebAddress).arg(u"file:///etc/passwd"_s)});

    struct Case
    {
        QString text;
        QString url;
    };
    for (const Case& c : {Case{u"https://firma.com.tr/Yol?a=1"_s, u"https://firma.com.tr/Yol?a=1"_s},
                          Case{u"HTTP://Firma.com"_s, u"http://firma.com"_s},
                          Case{u" www.firma.com.tr:8080/x "_s, u"http://www.firma.com.tr:8080/x"_s},
                          Case{u"file:///etc/passwd"_s, {}}, Case{u"javascript:alert(1)"_s, {}},
                          Case{u"C:\\Windows\\notepad.exe"_s, {}}, Case{u"/usr/bin/xterm"_s, {}},
                          Case{u"\\\\server\\share"_s, {}}, Case{u"smb://server/share"_s, {}}, Case{QString(), {}}}) {
        const std::optional<QUrl> url = WebAddressUrl(c.text);
        EXPECT_EQ(url ? url->toString() : QString(), c.url) << c.text.toStdString();
    }
}

// The four accounts cover a name occurring twice, a name already in the book, an account without
// group or status, and one marked PASİF.
TEST_P(RehberDb, TheImportAddsEachAccountNotYetInTheBookOnce)
{
    Db().Exec(u"CREATE TABLE QMUH_HESAP (UNVANI NVARCHAR(100), ADRES1 NVARCHAR(60), ADRES2 NVARCHAR(60), "
              u"EMAIL NVARCHAR(50), GSM NVARCHAR(14), FAX NVARCHAR(14), TEL1 NVARCHAR(14), TEL2 NVARCHAR(14), "
              u"GRUBU NVARCHAR(10), STATUSU NVARCHAR(20))"_s);
    const QString account = u"INSERT INTO QMUH_HESAP (UNVANI, ADRES1, GSM, GRUBU, STATUSU) VALUES (?, ?, ?, ?, ?)"_s;
    Db().Exec(account, {u"Ege Gıda"_s, u"Liman Cad. 1"_s, u"5329990001"_s, u"VIP"_s, u"AKTİF"_s});
    Db().Exec(account, {u"Ege Gıda"_s, u"Sanayi Sit. 4"_s, u"5329990002"_s, u"VIP"_s, u"AKTİF"_s});
    Db().Exec(account, {u"Ahmet Yılmaz"_s, u"Başka Adres"_s, u"5329990003"_s, QVariant(), QVariant()});
    Db().Exec(account, {u"Mavi Otel"_s, u"Sahil Yolu"_s, u"5329990004"_s, QVariant(), u"PASİF"_s});
    // A contact without a name does not keep the others out.
    Db().Exec(u"INSERT INTO REHBER (FIRMA) VALUES ('İsimsiz')"_s);

    auto form = Open();
    mDialogs.QueueConfirm(true);
    form->Execute(u"MCari"_s);
    EXPECT_EQ(mDialogs.Questions(), QStringList{u"Rehberde Olmayan Cari Kartlar Eklenecektir; Emin misiniz ?"_s});
    EXPECT_TRUE(mDialogs.Errors().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
    // Four contacts plus the nameless one make 5. Two accounts named Ege Gıda and one Mavi Otel
    // are added, giving 8; Ahmet Yılmaz is already there. Both Ege Gıda accounts go in, since
    // neither was in the book when the import began.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM REHBER"_s), 8);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM REHBER WHERE ADISOYADI = 'Ege Gıda'"_s), 2);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM REHBER WHERE ADISOYADI = 'Ahmet Yılmaz'"_s), 1);
    const QList<QVariantList> otel =
        TableRows(Db(), u"SELECT ISADRES, CEPTEL, ISADRES3 FROM REHBER WHERE ADISOYADI = 'Mavi Otel'"_s);
    ASSERT_EQ(otel.size(), 1);
    // Shows where columns land: ADRES1 in ISADRES, GSM in CEPTEL and STATUSU in ISADRES3. The
    // status PASİF does not keep the account out.
    EXPECT_EQ(otel[0], (QVariantList{u"Sahil Yolu"_s, u"5329990004"_s, u"PASİF"_s}));
    EXPECT_TRUE(form->tGrid()->Active());
    EXPECT_EQ(form->tGrid()->RecordCount(), 8);

    mDialogs.QueueConfirm(true);
    form->Execute(u"MCari"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM REHBER"_s), 8) << "a second run adds nothing";

    // Without the accounts' view the statement fails; the list stays open.
    Db().Exec(u"DROP TABLE QMUH_HESAP"_s);
    mDialogs.Clear();
    mDialogs.QueueConfirm(true);
    form->Execute(u"MCari"_s);
    EXPECT_FALSE(mDialogs.Texts().isEmpty());
    EXPECT_TRUE(form->tGrid()->Active());
    EXPECT_EQ(form->tGrid()->RecordCount(), 8);
}

// ModuleNo is set before each form is opened, so the action's visibility is judged on a form built
// under that number: hidden for 1, visible for 8.
TEST_P(RehberDb, TheFrontOfficeModuleHasNoImport)
{
    ModuleNo = 1;
    auto form = Open();
    EXPECT_FALSE(form->Action(u"MCari"_s)->isVisible());
    ModuleNo = 8;
    auto other = Open();
    EXPECT_TRUE(other->Action(u"MCari"_s)->isVisible());
}

// Each layout is asked for twice, first refused and then confirmed, so the run is shown to depend
// on the answer and not just on the action.
TEST_P(RehberDb, LabelsAndEnvelopesRunTheirLayoutsOnTheListAfterTheQuestion)
{
    RecordingReports reports;
    auto form = Open();
    struct Case
    {
        QString action;
        QString question;
        QString layout;
    };
    const Case cases[] = {
        {u"ekEtiketBas1"_s, u"Listedeki Kayıtlara Etiket Basılacaktır ; Onaylar mısınız ?"_s, u"Etiket.FR3"_s},
        {u"KkZarfBas1"_s, u"Listedeki Kayıtlara Küçük Zarf Basılacaktır ; Onaylar mısınız ?"_s, u"KZarf.FR3"_s},
        {u"BykZarfBas1"_s, u"Listedeki Kayıtlara Büyük Zarf Basılacaktır ; Onaylar mısınız ?"_s, u"BZarf.FR3"_s},
    };
    auto* menu = form->findChild<QMenu*>(u"N1AdresYazdr1"_s);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), u"&1 Adres Yazdır"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout.toStdString());
        EXPECT_TRUE(menu->actions().contains(form->Action(c.action)));
        mDialogs.Clear();
        mDialogs.QueueConfirm(false);
        form->Execute(c.action);
        EXPECT_EQ(mDialogs.Questions(), QStringList{c.question});
        // Holds in later rounds because the recorded runs are cleared at the end of each pass.
        EXPECT_TRUE(reports.runs.isEmpty());
        mDialogs.QueueConfirm(true);
        form->Execute(c.action);
        ASSERT_EQ(reports.runs.size(), 1);
        EXPECT_EQ(reports.runs[0].layout, c.layout);
        // Compares addresses: the layout must get the form's own list data set, not a copy, and no
        // detail set.
        EXPECT_EQ(reports.runs[0].master, &form->tDBG());
        EXPECT_EQ(reports.runs[0].detail, nullptr);
        EXPECT_FALSE(reports.runs[0].mail);
        EXPECT_FALSE(reports.runs[0].direct);
        reports.runs.clear();
    }
}

// F2 hands the selected contacts' GSM numbers, last first, to the SMS window, which sends
// its message to each through the gateway and closes.
TEST_P(RehberDb, F2SendsTheMessageToTheSelectedContacts)
{
    // The fake gateway writes each request to this file as one JSON line, which the end of the
    // test reads back.
    const QString log = QDir(TempPath()).filePath(u"requests.jsonl"_s);
    LocalServerProcess server(SourceTreePath(u"tests/output/sms/smsfakeserver.py"_s),
                              {log, QDir(TempPath()).filePath(u"none.json"_s)});
    // Without a port there is no gateway to talk to, and the address stored next would be useless.
    ASSERT_GT(server.Port(), 0) << server.Error().toStdString();
    ASSERT_TRUE(WriteConfig(u"CRMSMS"_s, u"Mobilus SMS Adresi"_s, u"http://127.0.0.1:%1"_s.arg(server.Port())));
    // The first element spells out std::pair so that the type of the list can be deduced; the
    // braces after it take that type.
    for (const auto& [key, value] :
         {std::pair{u"SMS Kullanıcı Kodu"_s, u"ali"_s}, {u"SMS Şirket"_s, u"BN1"_s}, {u"SMS Şifre"_s, u"gizli"_s}})
        ASSERT_TRUE(WriteConfig(u"SMS"_s, key, value));

    auto form = Open();
    Select(*form, {0, 1, 2});
    mDialogs.QueueConfirm(false);
    form->Execute(u"F2SMSGnder1"_s);
    // The question counts selected rows, 3, although Burak has no number and just two contacts
    // receive the message.
    EXPECT_EQ(mDialogs.Questions(), QStringList{u"3 Adet Seçili Kayıda SMS Gönderilecektir. Emin misiniz ? "_s});
    EXPECT_TRUE(mDialogs.FormsShown().isEmpty());

    // Neither Accepted nor Rejected, so the final check fails if the callback never runs or stops
    // at an assertion.
    int result = -1;
    mDialogs.QueueConfirm(true);
    // Queued before the action, because Execute blocks in the modal window and the callback does
    // its work while that window is open.
    mDialogs.QueueModalForm(u"TFSendSMS"_s, 1, [&] {
        auto* sms = form->findChild<TFSendSMS*>();
        ASSERT_NE(sms, nullptr);
        EXPECT_EQ(sms->windowTitle(), u"Mobilus SMS"_s);
        EXPECT_TRUE(sms->findChild<QTabWidget*>(u"PageControl1"_s)->tabBar()->isHidden());
        EXPECT_EQ(sms->findChild<QLineEdit*>(u"txtPw"_s)->echoMode(), QLineEdit::Password);
        sms->findChild<QPlainTextEdit*>(u"memMsg"_s)->setPlainText(u"Hello\nWorld"_s);
        EXPECT_EQ(sms->MessageLines(), (QStringList{u"Hello"_s, u"World"_s}));
        // Answers the question raised by the send button; the confirmation queued earlier was used
        // up by opening the window.
        mDialogs.QueueConfirm(true);
        sms->findChild<QPushButton*>(u"BitBtn1"_s)->click();
        result = sms->result();
        EXPECT_EQ(sms->findChild<QLineEdit*>(u"txtCredit"_s)->text(), u"250"_s);
        EXPECT_EQ(sms->findChild<QComboBox*>(u"cmbOriginator"_s)->currentText(), u"ORIG1"_s);
        // The password is shown masked only.
        EXPECT_EQ(sms->findChild<QLineEdit*>(u"txtPw"_s)->text(), u"gizli"_s);
    });
    form->Execute(u"F2SMSGnder1"_s);
    EXPECT_EQ(mDialogs.FormsShown(), QStringList{u"TFSendSMS"_s});
    EXPECT_EQ(result, int(QDialog::Accepted)) << mDialogs.Texts().join(u'|').toStdString();

    QStringList numbers;
    QFile requests(log);
    ASSERT_TRUE(requests.open(QIODevice::ReadOnly));
    while (!requests.atEnd()) {
        const QJsonObject request = QJsonDocument::fromJson(requests.readLine()).object();
        QXmlStreamReader body(request[u"body"_s].toString());
        // The two container elements are entered by doing nothing. Other unknown elements must be
        // skipped whole, or the reader would stay inside them and their end tag would stop the
        // loop early.
        while (body.readNextStartElement()) {
            if (body.name() == u"Numbers")
                numbers.append(body.readElementText());
            else if (body.name() == u"Mesgbody")
                EXPECT_EQ(body.readElementText(), u"Hello\r\nWorld\r\n"_s);
            else if (body.name() != u"MainmsgBody" && body.name() != u"MainReportRoot")
                body.skipCurrentElement();
        }
    }
    // Rows 2 and 0, last first; row 1 has no number and was left out.
    EXPECT_EQ(numbers, (QStringList{u"5321000003"_s, u"5321000001"_s}));
    // The run went through: its log is opened.
    EXPECT_TRUE(EditorOpened().startsWith(QDir(SitePath()).filePath(u"Actions/SMS"_s))) << EditorOpened().toStdString();
}

// The list forms' Ctrl+Shift+F11 opens the address book the program installs.
TEST_P(RehberDb, TheListFormsOpenTheInstalledAddressBook)
{
    ProgramListFormOutput output;
    SetListFormOutput(&output);
    ProgramAddressBook book;
    SetAddressBook(&book);
    bool shown = false;
    // ShowAddressBook hands back no pointer to its form, so the callback looks for one among the
    // application's top-level windows while it is showing.
    mDialogs.QueueModalForm(u"TFRehber"_s, 1, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<TFRehber*>(window))
                shown = true;
        }
    });
    CurrentListFormOutput().ShowAddressBook();
    // The installed pointers refer to locals of this test, so they are withdrawn before those go
    // out of scope.
    SetAddressBook(nullptr);
    SetListFormOutput(nullptr);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

// Parameterized tests run nothing until instantiated; this runs the suite on both database
// backends.
KAVIX_BOTH_BACKENDS(RehberDb);

} // namespace
