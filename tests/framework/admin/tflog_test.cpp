/*
 * These tests run the change-log viewer on a database with a small card table. Log rows come from
 * two sources: a delete through a dataset, which logs itself, and direct inserts for the other
 * kinds of row. The tests move the form to a row, call its commands and compare the tables and the
 * scripted dialog texts afterwards. Restoring a deleted card and sending a statement to the
 * designer depend on the user level and a password, so answers are queued before each command. The
 * last test reaches the viewer through a list form's record history.
 */
#include "tflog.h"

#include "appglobals.h"
#include "changetext.h"
#include "columnfont.h"
#include "configtable.h"
#include "dbtest.h"
#include "dialogroutines.h"
#include "formregistry.h"
#include "rights.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tabledefs.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "tgridview.h"
#include "widgettesthelpers.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kPassword = u"gizli"_s;
// Ends in 2 because the restored card gets its old number back while that number is free.
const QString kRestored = u"Silinen kayıt tabloya tekrar eklendi. Kayıt numarası: 2"_s;

// A list of cards whose record history opens the change-log viewer.
class TFLogKart : public TFStdDev
{
    Q_OBJECT

public:
    TFLogKart()
    {
        setObjectName(u"FLogKart"_s);
        setWindowTitle(u"Log Kartları"_s);
    }

protected:
    // The table name also ties this form to the log: the record history is expected to list only
    // rows logged for TESTKART.
    void SetupDataSets() override
    {
        tDBG().eTableName = u"TESTKART"_s;
        tDBG().eOrder = u"TESTKARTID"_s;
    }
};

class LogFormDb : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateConfigTable(Db());
        ConfigCacheClear();
        for (const char* table : {"FORMLAR", "FORMDETAY", "SAYACLAR", "LOG", "USERD"})
            CreateTableFromDataSet(*schema::FindTable(table), &Db());
        // The view renames the columns USER and TABLE, which is why the tests look fields up as
        // TABLOADI and not by the name in the LOG table.
        CreateOrReplaceView(u"3"_s, u"LOGLISTESI"_s,
                            u" SELECT LOGID,TARIH,SAAT,[USER] AS KULLANICI,ISLEM,[TABLE] AS TABLOADI,ICERIK1,KAYITNO,"
                            u"DEGISIKLIK FROM [LOG] WITH(NOLOCK) "_s);
        Db().Exec(u"CREATE TABLE TESTKART (TESTKARTID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), "
                  u"ADI NVARCHAR(50), TARIH DATETIME)"_s);
        // The key is a plain integer without automatic numbering, so every insert supplies it. The
        // quotes in ADI and the time of day in TARIH make the restore test prove that both survive
        // the way through the log text.
        for (int id : {1, 2, 3})
            Db().Exec(u"INSERT INTO TESTKART (TESTKARTID, KODU, ADI, TARIH) VALUES (?, ?, ?, ?)"_s,
                      {id, u"K%1"_s.arg(id), u"Kart '%1'"_s.arg(id), QDateTime(QDate(2026, 1, id), QTime(9, 30))});
        FSDM->User = u"ALI"_s;
        FSDM->UserG = u"ALI"_s;
        // The tests start with a high user level. Those that check a refusal lower it to 3 and
        // clear the rights cache, so that an earlier answer is not reused.
        RightsActive = false;
        UserLevel = 9;
        RightsCacheClear();
        ASSERT_TRUE(SetSystemPassword(kPassword));
        // Drops whatever the setup itself showed, so the tests can compare the complete list of
        // texts.
        mDialogs.Clear();
    }
    void TearDown() override
    {
        ResetFrameworkState();
        RightsActive = false;
        RightsCacheClear();
        ConfigCacheClear();
        FsdmTest::TearDown();
    }

    int Count(const QString& sql) { return Db().Scalar(sql).toInt(); }

    // Deletes the card through a dataset while a user is known, as the list forms do.
    void DeleteKart(int id)
    {
        // The delete goes through TDDSet instead of plain SQL because that path writes the "SIL"
        // row to the log. The user code is set only for the time of the delete.
        TDDSet cards(&Db());
        cards.eTableName = u"TESTKART"_s;
        Db().eUserCode = u"ALI"_s;
        cards.Open();
        ASSERT_TRUE(cards.Locate(u"TESTKARTID"_s, id));
        cards.Delete();
        Db().eUserCode.clear();
    }

    // Inserts directly, so a test can create log rows for tables and records that do not exist.
    // The content uses a carriage return as its line end.
    void AddLogRow(const QString& islem, const QString& table, const QString& kayitNo, const QString& content)
    {
        Db().Exec(u"INSERT INTO LOG (TARIH, SAAT, [USER], ISLEM, [TABLE], KAYITNO, DEGISIKLIK, ICERIK1) "
                  u"VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                  {QDateTime(QDate(2026, 2, 1), QTime(10, 0)), u"10:00:00"_s, u"ALI"_s, islem, table, kayitNo,
                   u"BP : "_s, content});
    }

    std::unique_ptr<TFLog> Open(const QString& filter = {})
    {
        auto form = std::make_unique<TFLog>();
        if (!filter.isEmpty())
            form->SetOpenerFilter(filter);
        form->show();
        QApplication::processEvents();
        return form;
    }

    // Moves the form's own dataset, so the commands called next act on the row found. It returns
    // false when no row has that operation.
    static bool Locate(TFLog& form, const QString& islem)
    {
        return form.ListDataSet().Locate(u"ISLEM"_s, islem);
    }

    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_P(LogFormDb, TheListIsReadOnlyAndTheRecordPageShowsTheContentInFixedPitch)
{
    AddLogRow(u"YENILE"_s, u"TESTKART"_s, u"1"_s, u"KODU        : K1\rADI         : Eski\t--> Yeni\r"_s);
    DeleteKart(3);
    auto form = Open();
    TDDSet& list = form->ListDataSet();
    ASSERT_EQ(list.RecordCount(), 2);
    EXPECT_EQ(form->windowTitle(), u"Log Listesi"_s);
    // Execute is called although the action is disabled, since the command can be reached without
    // it. The dataset has to stay in browse state either way.
    for (const char* name : {"AEkle", "ASil", "ACogalt", "AYenile"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(form->Action(QString::fromLatin1(name))->isEnabled());
        form->Execute(QString::fromLatin1(name));
        EXPECT_EQ(list.State(), dsBrowse);
    }
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM LOG"_s), 2) << "nothing is deleted";
    EXPECT_TRUE(form->DBG()->Table()->ReadOnly());
    form->SetReadOnly(false);
    EXPECT_FALSE(form->Action(u"AEkle"_s)->isEnabled()) << "an opener cannot make it writable";

    ASSERT_TRUE(Locate(*form, u"YENILE"_s));
    form->EditRecClick();
    EXPECT_EQ(form->ActivePage(), TFStdDev::PageRecord);
    QPlainTextEdit* memo = form->findChild<QPlainTextEdit*>(u"DBMemo1"_s);
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_TRUE(ColumnsLineUp(memo->font()));
    // The stored carriage returns appear as line feeds, while the tab inside the second line is
    // kept.
    EXPECT_EQ(memo->toPlainText(), u"KODU        : K1\nADI         : Eski\t--> Yeni\n"_s);
    ASSERT_TRUE(Locate(*form, u"SIL"_s));
    EXPECT_TRUE(memo->toPlainText().startsWith(DeletedRowMarker())) << "the memo follows the row";
    EXPECT_NE(form->findChild<QPushButton*>(u"SpeedButton1"_s), nullptr);
}

TEST_P(LogFormDb, ADeletedRowIsPutBackFromItsLogRowAfterThePassword)
{
    // Taken before the delete and compared field by field after the restore.
    const QStringList before{Db().Scalar(u"SELECT KODU FROM TESTKART WHERE TESTKARTID = 2"_s).toString(),
                             Db().Scalar(u"SELECT ADI FROM TESTKART WHERE TESTKARTID = 2"_s).toString(),
                             Db().Scalar(u"SELECT TARIH FROM TESTKART WHERE TESTKARTID = 2"_s).toString()};
    DeleteKart(2);
    AddLogRow(u"YENILE"_s, u"TESTKART"_s, u"1"_s, u"KODU        : K1\r"_s);
    ASSERT_EQ(Count(u"SELECT COUNT(*) FROM TESTKART"_s), 2);
    auto form = Open();
    EXPECT_EQ(form->findChild<QPushButton*>(u"SpeedButton1"_s), nullptr) << "made with the record page";
    form->EditRecClick();
    auto* button = form->findChild<QPushButton*>(u"SpeedButton1"_s);
    ASSERT_NE(button, nullptr);

    // A wrong password: nothing happens.
    ASSERT_TRUE(Locate(*form, u"SIL"_s));
    mDialogs.QueueText(u"yanlis"_s);
    button->click();
    EXPECT_TRUE(mDialogs.Texts().contains(u"Bu İşlemi Yapmak İçin Yetkiniz Yok !"_s));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TESTKART"_s), 2);

    // A row that is not a delete.
    ASSERT_TRUE(Locate(*form, u"YENILE"_s));
    mDialogs.QueueText(kPassword);
    button->click();
    EXPECT_TRUE(mDialogs.Errors().contains(u"Sadece Silinen LOG kayıtları için kullanılabilir."_s));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TESTKART"_s), 2);

    // Without a form over the table the design right is needed.
    UserLevel = 3;
    RightsCacheClear();
    ASSERT_TRUE(Locate(*form, u"SIL"_s));
    mDialogs.QueueText(kPassword);
    button->click();
    EXPECT_TRUE(mDialogs.Texts().contains(u"Bu tabloya kayıt ekleme yetkiniz yok."_s));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TESTKART"_s), 2);

    UserLevel = 9;
    RightsCacheClear();
    mDialogs.Clear();
    // No new Locate is needed: the form still stands on the "SIL" row from the refused attempt
    // above.
    mDialogs.QueueText(kPassword);
    button->click();
    EXPECT_EQ(mDialogs.Texts(), QStringList{kRestored});
    const QStringList after{Db().Scalar(u"SELECT KODU FROM TESTKART WHERE TESTKARTID = 2"_s).toString(),
                            Db().Scalar(u"SELECT ADI FROM TESTKART WHERE TESTKARTID = 2"_s).toString(),
                            Db().Scalar(u"SELECT TARIH FROM TESTKART WHERE TESTKARTID = 2"_s).toString()};
    EXPECT_EQ(after, before);

    // Again: the key is taken now, the counter gives the next one.
    mDialogs.Clear();
    mDialogs.QueueText(kPassword);
    button->click();
    // The first restore brought card 2 back, so cards 1, 2 and 3 exist and the next free number is
    // 4. The log row can be used again, which leaves two cards with the code "K2".
    EXPECT_EQ(mDialogs.Texts(),
              QStringList{u"Silinen kayıt tabloya tekrar eklendi. Eski kayıt numarası (2) kullanımda olduğu için yeni "
                          u"kayıt numarası: 4"_s});
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM TESTKART WHERE KODU = 'K2'"_s), 2);
}

TEST_P(LogFormDb, AStatementGoesToTheDesignerOnlyWithTheDesignRight)
{
    AddLogRow(u"SQLTEST"_s, u"UZUNZAMAN"_s, u"0"_s, u"SELECT * FROM STOK WHERE KODU = \"A\""_s);
    AddLogRow(u"SIL"_s, u"TESTKART"_s, u"9"_s, u"TESTKARTID  : 9\r"_s);
    auto form = Open();
    QAction* send = form->findChild<QAction*>(u"RaporTasarmaGnder1"_s);
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->text(), u"SQL Rapor Tasarıma Gönder"_s);

    ASSERT_TRUE(Locate(*form, u"SIL"_s));
    form->RaporTasarmaGnder1Click();
    EXPECT_TRUE(mDialogs.Texts().isEmpty()) << "only statement rows are sent";

    ASSERT_TRUE(Locate(*form, u"SQLTEST"_s));
    // No password is queued for this round: the missing right alone has to end the command.
    UserLevel = 3;
    RightsCacheClear();
    form->RaporTasarmaGnder1Click();
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Bu İşlemi Yapmak İçin Yetkiniz Yok !"_s});

    UserLevel = 9;
    RightsCacheClear();
    mDialogs.Clear();
    ASSERT_TRUE(SetNamedPassword(u"Rapor Tasarıma Giriş Şifresi"_s, u"rapor"_s));
    mDialogs.QueueText(u"rapor"_s);
    form->RaporTasarmaGnder1Click();
    // Reaching this text means that both the right and the password were accepted.
    EXPECT_TRUE(mDialogs.Texts().contains(u"Rapor tasarımcısı bu sürümde henüz yok."_s))
        << mDialogs.Texts().join(u" | "_s).toStdString();
}

TEST_P(LogFormDb, TheRecordHistoryOfAListFormOpensTheLogOnThatRecord)
{
    FormRegistry::Register<TFLog>();
    // The three rows differ from each other in one respect at a time. Record "10" would slip
    // through a search by prefix, and the STOK row through a search by number alone.
    AddLogRow(u"YENILE"_s, u"TESTKART"_s, u"1"_s, u"KODU        : K1\r"_s);
    AddLogRow(u"YENILE"_s, u"TESTKART"_s, u"10"_s, u"KODU        : K10\r"_s);
    AddLogRow(u"YENILE"_s, u"STOK"_s, u"1"_s, u"KODU        : S1\r"_s);
    TFLogKart cards;
    cards.show();
    ASSERT_TRUE(cards.ListDataSet().Locate(u"TESTKARTID"_s, 1));
    int listed = -1;
    QStringList tables;
    // The callback has to be queued first, because triggering the action returns only after the
    // modal form is done. The history command creates the viewer itself, so the callback looks for
    // it among the top-level widgets.
    mDialogs.QueueModalForm(u"TFLog"_s, 0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* log = qobject_cast<TFLog*>(widget)) {
                log->show();
                QApplication::processEvents();
                TDDSet& list = log->ListDataSet();
                listed = list.RecordCount();
                for (list.First(); !list.Eof(); list.Next())
                    tables.append(list.FieldByName(u"TABLOADI"_s).AsString() + u':' +
                                  list.FieldByName(u"KAYITNO"_s).AsString());
            }
        }
    });
    cards.Action(u"AKayitGecmisi"_s)->trigger();
    EXPECT_FALSE(mDialogs.Texts().contains(u"Kayıt geçmişi bu sürümde henüz yok."_s));
    // Preset to -1, so a viewer that was never found is told apart from one with an empty list.
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(tables, QStringList{u"TESTKART:1"_s});
}

KAVIX_BOTH_BACKENDS(LogFormDb);

} // namespace

#include "tflog_test.moc"
