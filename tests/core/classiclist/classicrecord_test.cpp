/*
 * Follows a classic record page through its life: reading the user's rights, copying a row,
 * checking required fields, saving or cancelling the list row with its detail lines, deleting
 * marked rows, and writing the audit row. The rights and text functions are first tested on plain
 * values. The rest runs on real tables whose unique index, foreign key and CHECK make the database
 * refuse a write on purpose. Tests then compare the dataset's state and pending count with what is
 * stored, because a refused save must keep the user's typing without leaving half of it in the
 * tables.
 */
#include "classicrecord.h"

#include "appglobals.h"
#include "configtable.h"
#include "edatabaseerror.h"
#include "rights.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tabledefs.h"
#include "tdatasource.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "tsorvanadb.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The set holds column numbers from 1, while menu items count from 0, so item 0 needs column 1 and
// item 8 needs column 9. From item 9 on, column 8 decides: item 12 is off in the seventh case
// because 8 is missing from its set. A negative index is off even with every right.
TEST(ClassicRights, MenuItemsFollowTheirColumnAndLaterOnesTheReportRight)
{
    struct Case
    {
        QSet<int> menu;
        int index;
        bool enabled;
    };
    const Case cases[] = {
        {{1}, 0, true},          // LISTE
        {{2}, 0, false},
        {{2}, 1, true},          // EKLE
        {{9}, 8, true},          // DETAY
        {{8}, 8, false},
        {{8}, 9, true},          // past DETAY: RAPOR
        {{1, 2, 3, 9}, 12, false},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, -1, false},
    };
    for (const Case& c : cases) {
        const ClassicFormRights rights = ClassicRightsFromSets({}, c.menu);
        EXPECT_EQ(rights.MenuItemEnabled(c.index), c.enabled) << "item " << c.index;
    }
}

// The first set drives the buttons and the second the menu, so an empty menu set must not affect
// any button.
TEST(ClassicRights, ButtonsFollowTheirColumns)
{
    const ClassicFormRights rights = ClassicRightsFromSets(
        {int(FormRight::Liste), int(FormRight::Ekle), int(FormRight::Sec), int(FormRight::Detay)}, {});
    EXPECT_TRUE(rights.Liste);
    EXPECT_TRUE(rights.NewRec);
    EXPECT_FALSE(rights.EditRec);
    EXPECT_FALSE(rights.DeleteRec);
    EXPECT_TRUE(rights.SelectRec);
    EXPECT_FALSE(rights.CloneRec);
    EXPECT_FALSE(rights.PrintRec);
    EXPECT_FALSE(rights.Report);
    EXPECT_TRUE(rights.BtnDetay);
}

TEST(ClassicRights, StatusLineNamesUserFormAndMenu)
{
    EXPECT_EQ(ClassicRightsStatusText(u"KASA"_s, u"Stok Kartları"_s),
              u"User : KASA    Form : Stok Kartları  ve  Stok Kartları Menu "_s);
}

TEST(ClassicRequired, MessageIsTheFieldNameAndTheFixedText)
{
    EXPECT_EQ(ClassicRequiredFieldText(u"KODU"_s),
              u"KODU Alanı Doldurulması Zorunludur\rLütfen Kaydetmeden Önce Bu Alanı Doldurunuz"_s);
}

// A stock table with its movement lines, the rights and the audit table, on both backends.
class ClassicRecordDb : public ConfigTest
{
protected:
    void SetUp() override
    {
        // Returning from the base SetUp() after a skip or fatal failure doesn't stop this one, so
        // it checks before it touches the database.
        ConfigTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTablesOfForm({schema::FindTable("USERD"), schema::FindTable("LOG")}, Db());
        Db().Exec(u"CREATE TABLE SAYACLAR (TABLENAME NVARCHAR(50) NOT NULL PRIMARY KEY, SIRANO INT)"_s);
        // KODU has a unique index, so giving row 6 the code S5 is how tests make the list save
        // fail.
        Db().Exec(u"CREATE TABLE STOK (STOKID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20) NOT NULL, "
                  u"ADI NVARCHAR(50), OTOIDNO INT, ID INT, SIFRE NVARCHAR(20), TARIH DATETIME)"_s);
        Db().Exec(u"CREATE UNIQUE INDEX STOK_KODU ON STOK (KODU)"_s);
        // The reference to STOK makes deleting stock 5 fail while it has lines, and the CHECK
        // refuses a negative MIKTAR, which makes a detail save fail.
        Db().Exec(u"CREATE TABLE STOKHAR (STOKHARID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, STOKID INT NOT NULL "
                  u"REFERENCES STOK (STOKID), OTOIDNO INT, MIKTAR FLOAT NOT NULL CHECK (MIKTAR >= 0))"_s);
        // Only row 5 has values in OTOIDNO, ID and SIFRE, so the copy and log tests use it to show
        // that those fields are left out or kept.
        Db().Exec(u"INSERT INTO STOK (STOKID, KODU, ADI, OTOIDNO, ID, SIFRE) VALUES (5, 'S5', 'Çay', 7, 8, 'gizli')"_s);
        Db().Exec(u"INSERT INTO STOK (STOKID, KODU, ADI) VALUES (6, 'S6', 'Su')"_s);
        Db().Exec(u"INSERT INTO STOK (STOKID, KODU, ADI) VALUES (7, 'S7', 'Ayran')"_s);
        Db().Exec(u"INSERT INTO STOK (STOKID, KODU, ADI) VALUES (8, 'S8', 'Soda')"_s);
        Db().Exec(u"INSERT INTO STOKHAR (STOKID, OTOIDNO, MIKTAR) VALUES (5, 3, 2)"_s);
        // Rights and audit settings are globals, so each is set here, and the rights cache is
        // cleared so that no earlier test's answers remain.
        RightsFormColumn = u" FORM "_s;
        RightsActive = true;
        UserLevel = 0;
        AuditLogActive = true;
        RightsCacheClear();
        mList = Make(u"STOK"_s, u"STOKID"_s);
        mList->Open();
    }
    void TearDown() override
    {
        RightsCacheClear();
        ConfigTest::TearDown();
    }

    // The fixture owns the dataset. The returned pointer stays valid when the vector grows,
    // because only the unique_ptr moves and not the object.
    TDDSet* Make(const QString& table, const QString& order)
    {
        mDataSets.push_back(std::make_unique<TDDSet>(&Db()));
        TDDSet* ds = mDataSets.back().get();
        ds->eTableName = table;
        ds->eOrder = order;
        return ds;
    }

    // The movement lines of the current stock, held for the save as the record page holds them.
    TDDSet* Lines(bool batch)
    {
        // The lines follow the current row of mList, so tests that need a certain stock locate it
        // first. The call replaces mListSource, so use it once per test. With batch set, a Post()
        // stays pending in the dataset until the save.
        TDDSet* lines = Make(u"STOKHAR"_s, u"STOKHARID"_s);
        mListSource = std::make_unique<TDataSource>(mList);
        lines->eMasterDetayFilter = u"STOKID=:STOKID"_s;
        lines->SetMasterSource(mListSource.get());
        if (batch)
            lines->SetLockType(ltBatchOptimistic);
        lines->Open();
        return lines;
    }

    void StoreRights(const QString& form, const QSet<int>& rights)
    {
        static const char* const columns[] = {"LISTE", "EKLE", "YENILE", "SIL", "SEC", "COGALT", "YAZDIR", "RAPOR", "DETAY"};
        QStringList names{u"KODU"_s, u"FORM"_s};
        QVariantList values{u"KASA"_s, form};
        QStringList marks{u"?"_s, u"?"_s};
        // FormRight numbers start at 1 and the names at index 0, so right 4 goes to SIL. The name
        // order in the array must match the enum.
        for (int r = 1; r <= 9; ++r) {
            names.append(QString::fromLatin1(columns[r - 1]));
            values.append(rights.contains(r));
            marks.append(u"?"_s);
        }
        Db().Exec(u"INSERT INTO USERD (%1) VALUES (%2)"_s.arg(names.join(u','), marks.join(u',')), values);
    }

    int Count(const QString& table, const QString& where = u"1=1"_s)
    {
        return Db().Scalar(u"SELECT COUNT(*) FROM %1 WHERE %2"_s.arg(table, where)).toInt();
    }

    // Reads the table itself, so it shows what was really saved, whatever the dataset still holds
    // as an edit.
    QString StoredName(int stokId)
    {
        return Db().Scalar(u"SELECT ADI FROM STOK WHERE STOKID = ?"_s, {stokId}).toString();
    }

    // Declared before mScope because the scope is built on it and, as the later member, is
    // destroyed first.
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
    std::vector<std::unique_ptr<TDDSet>> mDataSets;
    std::unique_ptr<TDataSource> mListSource;
    TDDSet* mList = nullptr;
};

// The rows are stored in capitals while the caller passes the caption as shown, so the lookup must
// fold it, with ı becoming I. Level 9 is set to prove that an existing row beats the level.
TEST_P(ClassicRecordDb, RightsComeFromTheRowUnderTheFoldedCaption)
{
    StoreRights(u"STOK KARTLARI"_s, {int(FormRight::Liste), int(FormRight::Ekle), int(FormRight::Sil)});
    StoreRights(u"STOK KARTLARI MENU"_s, {int(FormRight::Liste), int(FormRight::Rapor)});
    UserLevel = 9;
    const ClassicFormRights rights = ReadClassicRights(u"KASA"_s, u"Stok Kartları"_s);
    EXPECT_TRUE(rights.Liste);
    EXPECT_TRUE(rights.NewRec);
    EXPECT_FALSE(rights.EditRec);
    EXPECT_TRUE(rights.DeleteRec);
    EXPECT_FALSE(rights.BtnDetay);
    EXPECT_TRUE(rights.MenuItemEnabled(0));
    // Item 1 needs the EKLE right, which only the form's own row has; the menu row is separate.
    // Items 7 and 11 are both on through RAPOR.
    EXPECT_FALSE(rights.MenuItemEnabled(1));
    EXPECT_TRUE(rights.MenuItemEnabled(7));
    EXPECT_TRUE(rights.MenuItemEnabled(11));
}

TEST_P(ClassicRecordDb, WithoutARowTheLevelDecidesAndNoLevelDeniesAll)
{
    struct Case
    {
        int level;
        bool liste, newRec, editRec, deleteRec, menu;
    };
    const Case cases[] = {
        {0, false, false, false, false, false},
        {1, true, false, false, false, true},
        {2, true, true, false, false, true},
        {3, true, true, true, false, true},
        {4, true, true, true, true, true},
    };
    // Each level adds to the one before: 1 lists, 2 adds new, select and clone, 3 edits and 4
    // deletes. The rights cache isn't cleared between the cases, so a new level has to count on
    // the very next read.
    for (const Case& c : cases) {
        UserLevel = c.level;
        const ClassicFormRights rights = ReadClassicRights(u"KASA"_s, u"Stok Kartları"_s);
        EXPECT_EQ(rights.Liste, c.liste) << "level " << c.level;
        EXPECT_EQ(rights.NewRec, c.newRec) << "level " << c.level;
        EXPECT_EQ(rights.SelectRec, c.newRec) << "level " << c.level;
        EXPECT_EQ(rights.CloneRec, c.newRec) << "level " << c.level;
        EXPECT_EQ(rights.EditRec, c.editRec) << "level " << c.level;
        EXPECT_EQ(rights.DeleteRec, c.deleteRec) << "level " << c.level;
        EXPECT_EQ(rights.MenuItemEnabled(0), c.menu) << "level " << c.level;
    }
}

TEST_P(ClassicRecordDb, RightsOffAllowsEverythingAndAChangedRowShowsAtOnce)
{
    RightsActive = false;
    EXPECT_TRUE(ReadClassicRights(u"KASA"_s, u"Stok Kartları"_s).DeleteRec);
    RightsActive = true;
    UserLevel = 4;
    EXPECT_TRUE(ReadClassicRights(u"KASA"_s, u"Stok Kartları"_s).DeleteRec);
    // Level 4 allowed deleting a moment ago. The new row grants only LISTE and must win at once,
    // again without clearing the cache.
    StoreRights(u"STOK KARTLARI"_s, {int(FormRight::Liste)});
    EXPECT_FALSE(ReadClassicRights(u"KASA"_s, u"Stok Kartları"_s).DeleteRec);
}

TEST_P(ClassicRecordDb, ListCopyLeavesKeysAndAutoIdsToTheNewRow)
{
    ASSERT_TRUE(mList->Locate(u"STOKID"_s, 5));
    // The copy is left open in insert state for the user to finish. KODU is still S5, which the
    // unique index would refuse if the row were posted unchanged.
    CopyClassicRow(*mList, false);
    ASSERT_EQ(mList->State(), dsInsert);
    EXPECT_NE(mList->FieldByName(u"STOKID"_s).AsInteger(), 5);
    EXPECT_TRUE(mList->FieldByName(u"OTOIDNO"_s).IsNull());
    EXPECT_TRUE(mList->FieldByName(u"ID"_s).IsNull());
    EXPECT_EQ(mList->FieldByName(u"KODU"_s).AsString(), u"S5"_s);
    EXPECT_EQ(mList->FieldByName(u"ADI"_s).AsString(), u"Çay"_s);
}

TEST_P(ClassicRecordDb, DetailCopyExcludesOnlyAutoIncrementFields)
{
    TDDSet* lines = Lines(false);
    ASSERT_EQ(lines->RecordCount(), 1);
    const int key = lines->FieldByName(u"STOKHARID"_s).AsInteger();
    // The flag marks a detail copy: OTOIDNO keeps its 3, where a list copy would empty it. Only
    // the identity STOKHARID is left for the database to assign.
    CopyClassicRow(*lines, true);
    ASSERT_EQ(lines->State(), dsInsert);
    EXPECT_EQ(lines->FieldByName(u"OTOIDNO"_s).AsInteger(), 3);
    EXPECT_EQ(lines->FieldByName(u"MIKTAR"_s).AsFloat(), 2.0);
    lines->Post();
    EXPECT_NE(lines->FieldByName(u"STOKHARID"_s).AsInteger(), key);
    EXPECT_EQ(Count(u"STOKHAR"_s, u"STOKID = 5"_s), 2);
}

TEST_P(ClassicRecordDb, RequiredCheckReportsTheFirstEmptyFieldInListOrder)
{
    mList->Insert();
    mList->FieldByName(u"ADI"_s).SetAsString(u"Yeni"_s);
    try {
        // The order of this list decides, not that of the table: TARIH and KODU are both empty,
        // and TARIH is reported because it comes first here. YOKALAN is no field of the dataset
        // and is passed over.
        CheckClassicRequired(*mList, {u"YOKALAN"_s, u"ADI"_s, u"TARIH"_s, u"KODU"_s});
        FAIL() << "no error";
    } catch (const ESystemError& error) {
        EXPECT_EQ(error.Message(), ClassicRequiredFieldText(u"TARIH"_s));
    }
    mList->FieldByName(u"TARIH"_s).SetAsDateTime(QDateTime(QDate(2026, 1, 2), QTime(0, 0)));
    mList->FieldByName(u"KODU"_s).SetAsString(u"S9"_s);
    EXPECT_NO_THROW(CheckClassicRequired(*mList, {u"YOKALAN"_s, u"ADI"_s, u"TARIH"_s, u"KODU"_s}));
}

TEST_P(ClassicRecordDb, EditTextShowsOldAndNewValuesOfChangedFields)
{
    ASSERT_TRUE(mList->Locate(u"STOKID"_s, 5));
    // Taken before Edit(), because afterwards the fields hold the new values and the log couldn't
    // show what was there.
    const QVariantList old = ClassicCurrentRecord(*mList);
    mList->Edit();
    mList->FieldByName(u"ADI"_s).SetAsString(u"Demli Çay"_s);
    mList->FieldByName(u"SIFRE"_s).SetAsString(u"yeni"_s);
    const ClassicLogText text = BuildClassicLogText(*mList, old, ClassicMode::Yenile, u"KASA1"_s, u"10.0.0.5"_s);
    const QStringList lines = text.icerik1.split(u"\r\n"_s);
    // Five fields and the host line. Names are padded to 12 characters, and the first line has no
    // space after its colon, unlike the others.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], u"STOKID      \t:\"5\""_s);
    EXPECT_EQ(lines[1], u"KODU        \t: \"S5\""_s);
    EXPECT_EQ(lines[2], u"ADI         \t: \"Çay\"\t-->\t \"Demli Çay\""_s);
    EXPECT_EQ(lines[3], u"OTOIDNO     \t: \"7\""_s);
    EXPECT_EQ(lines[4], u"ID          \t: \"8\""_s);
    // The password column and the empty date are left out.
    EXPECT_EQ(lines[5], u"Host and IP : KASA1 10.0.0.5"_s);
    // The change text joins "old->new " for each changed field, with a trailing space. The changed
    // password is missing here as well.
    EXPECT_EQ(text.degisiklik, u"Çay->Demli Çay "_s);
    EXPECT_FALSE(text.icerik1.contains(u"gizli"_s));
    EXPECT_FALSE(text.icerik1.contains(u"yeni\""_s));
}

TEST_P(ClassicRecordDb, OldValuesOnlyForEditsAndNeverForBareTimes)
{
    ASSERT_TRUE(mList->Locate(u"STOKID"_s, 6));
    QVariantList old = ClassicCurrentRecord(*mList);
    // 30 December 1899 is the zero day of Delphi-style dates, so this value is only a time. The
    // log must then show just the new date and no arrow for it. The old record is indexed by the
    // field's own position.
    old[mList->FieldByName(u"TARIH"_s).Index()] = QDateTime(QDate(1899, 12, 30), QTime(10, 30));
    mList->Edit();
    mList->FieldByName(u"TARIH"_s).SetAsDateTime(QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
    mList->FieldByName(u"ADI"_s).SetAsString(u"Maden Suyu"_s);
    const ClassicLogText edit = BuildClassicLogText(*mList, old, ClassicMode::Yenile, {}, {});
    EXPECT_TRUE(edit.icerik1.contains(u"TARIH       \t: \"2026-03-04 09:00:00\""_s)) << edit.icerik1.toStdString();
    EXPECT_EQ(edit.degisiklik, u"Su->Maden Suyu "_s);
    EXPECT_FALSE(edit.icerik1.contains(u"Host and IP"_s));
    // A copied row has no earlier version, so the same old values are ignored outside Yenile.
    const ClassicLogText copy = BuildClassicLogText(*mList, old, ClassicMode::Cogalt, {}, {});
    EXPECT_FALSE(copy.icerik1.contains(u"-->"_s));
    EXPECT_TRUE(copy.degisiklik.isEmpty());
}

TEST_P(ClassicRecordDb, ChangeTextIsCutToItsColumn)
{
    ASSERT_TRUE(mList->Locate(u"STOKID"_s, 6));
    QVariantList old = ClassicCurrentRecord(*mList);
    mList->Edit();
    mList->FieldByName(u"ADI"_s).SetAsString(QString(50, u'x'));
    mList->FieldByName(u"KODU"_s).SetAsString(QString(20, u'y'));
    // The old name is made longer than its column so that the text overflows: KODU gives 25
    // characters and ADI 113, 138 together, cut to 100. KODU comes first because fields are taken
    // in table order.
    old[mList->FieldByName(u"ADI"_s).Index()] = QString(60, u'o');
    const ClassicLogText text = BuildClassicLogText(*mList, old, ClassicMode::Yenile, {}, {});
    EXPECT_EQ(text.degisiklik.size(), 100);
    EXPECT_TRUE(text.degisiklik.startsWith(u"S6->yyyy"_s));
}

TEST_P(ClassicRecordDb, AuditRowIsWrittenWithQuotedColumns)
{
    Fsdm().User = u"AYSE"_s;
    HostName = u"KASA1"_s;
    HostIp = u"10.0.0.5"_s;
    ASSERT_TRUE(mList->Locate(u"STOKID"_s, 5));
    const QVariantList old = ClassicCurrentRecord(*mList);
    mList->Edit();
    mList->FieldByName(u"ADI"_s).SetAsString(u"Demli Çay"_s);
    mList->Post();
    // Called after Post(): the new values come from the dataset and the old ones from the copy
    // taken before the edit.
    EXPECT_TRUE(ClassicLogTut(*mList, old, ClassicMode::Yenile));
    // USER and TABLE are reserved words in SQL, so these column names need the quoting of the
    // current dialect.
    const QString quotedUser = DialectFor(Db()).QuoteName(u"USER"_s);
    const QString quotedTable = DialectFor(Db()).QuoteName(u"TABLE"_s);
    QSqlQuery q = Db().Exec(u"SELECT %1, ISLEM, %2, KAYITNO, SAAT, ICERIK1, DEGISIKLIK FROM LOG WHERE ISLEM = 'YENILE'"_s
                                .arg(quotedUser, quotedTable));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"AYSE"_s);
    EXPECT_EQ(q.value(2).toString(), u"STOK"_s);
    EXPECT_EQ(q.value(3).toString(), u"5"_s);
    EXPECT_TRUE(QTime::fromString(q.value(4).toString(), u"HH:mm:ss").isValid()) << q.value(4).toString().toStdString();
    EXPECT_TRUE(q.value(5).toString().endsWith(u"Host and IP : KASA1 10.0.0.5"_s));
    EXPECT_EQ(q.value(6).toString(), StoredText(u"Çay->Demli Çay "_s));
    EXPECT_TRUE(mDialogs.Messages().isEmpty());

    AuditLogActive = false;
    // With the audit log off the call returns false and shows no sign of failure; the count below
    // proves that no second row was written.
    EXPECT_FALSE(ClassicLogTut(*mList, old, ClassicMode::Yenile));
    EXPECT_EQ(Count(u"LOG"_s, u"ISLEM = 'YENILE'"_s), 1);
}

TEST_P(ClassicRecordDb, FailedAuditRowIsReportedAndWritesNothing)
{
    Db().Exec(u"DROP TABLE LOG"_s);
    ASSERT_TRUE(mList->Locate(u"STOKID"_s, 5));
    // A log failure comes back as false plus a message and not as an exception, so a missing log
    // table doesn't break the operation that was being logged.
    EXPECT_FALSE(ClassicLogTut(*mList, ClassicNullRecord(*mList), ClassicMode::Sil));
    ASSERT_EQ(mDialogs.Texts().size(), 1);
    EXPECT_TRUE(mDialogs.Texts().first().startsWith(u"Log Tutulamıyor; "_s));
}

TEST_P(ClassicRecordDb, RefusedSaveKeepsTheEditAndASecondSaveWrites)
{
    ASSERT_TRUE(mList->Locate(u"STOKID"_s, 6));
    mList->Edit();
    mList->FieldByName(u"KODU"_s).SetAsString(u"S5"_s); // taken
    mList->FieldByName(u"ADI"_s).SetAsString(u"Soğuk Su"_s);
    // A null detail means only the list row is saved. The refusal must leave the row in edit state
    // with both typed values, so the user can correct the code and save again.
    const ClassicSaveOutcome refused = SaveClassicRecord(mList, nullptr);
    EXPECT_EQ(refused.result, ClassicSaveResult::ListFailed);
    EXPECT_TRUE(refused.message.startsWith(u"Kayıt yapılamadı : "_s));
    EXPECT_EQ(mList->State(), dsEdit);
    EXPECT_EQ(mList->FieldByName(u"ADI"_s).AsString(), u"Soğuk Su"_s);
    EXPECT_EQ(StoredName(6), u"Su"_s);

    mList->FieldByName(u"KODU"_s).SetAsString(u"S6"_s);
    EXPECT_TRUE(SaveClassicRecord(mList, nullptr).Saved());
    EXPECT_EQ(mList->State(), dsBrowse);
    EXPECT_EQ(StoredName(6), u"Soğuk Su"_s);
}

TEST_P(ClassicRecordDb, BatchListAndDetailAreWrittenTogetherOrNotAtAll)
{
    mList->SetLockType(ltBatchOptimistic);
    ASSERT_TRUE(mList->Locate(u"STOKID"_s, 6));
    TDDSet* lines = Lines(true);
    mList->Edit();
    mList->FieldByName(u"KODU"_s).SetAsString(u"S5"_s); // taken
    mList->FieldByName(u"ADI"_s).SetAsString(u"Soğuk Su"_s);
    lines->Append();
    lines->FieldByName(u"MIKTAR"_s).SetAsFloat(4);
    // Both datasets hold their changes, so the save writes them as one unit: the taken code
    // refuses the list row, and the valid line must not be stored either. The appended line was
    // never posted by the test; the save takes care of that.
    const ClassicSaveOutcome refused = SaveClassicRecord(mList, lines);
    EXPECT_EQ(refused.result, ClassicSaveResult::ListFailed);
    EXPECT_TRUE(refused.message.startsWith(u"Kayıt yapılamadı : "_s));
    EXPECT_EQ(StoredName(6), u"Su"_s);
    EXPECT_EQ(Count(u"STOKHAR"_s), 1);
    EXPECT_GT(mList->PendingCount(), 0);
    EXPECT_GT(lines->PendingCount(), 0);

    ASSERT_TRUE(mList->Locate(u"STOKID"_s, 6));
    // The test accepts either state after the refusal, and Edit() is needed only when the row is
    // back in browse.
    if (mList->State() == dsBrowse)
        mList->Edit();
    mList->FieldByName(u"KODU"_s).SetAsString(u"S6"_s);
    const ClassicSaveOutcome saved = SaveClassicRecord(mList, lines);
    EXPECT_TRUE(saved.Saved()) << saved.message.toStdString();
    EXPECT_EQ(StoredName(6), u"Soğuk Su"_s);
    // The line was appended while stock 6 was current, and it must be stored under that stock's
    // key.
    EXPECT_EQ(Count(u"STOKHAR"_s, u"STOKID = 6"_s), 1);
    EXPECT_EQ(mList->PendingCount(), 0);
    EXPECT_EQ(lines->PendingCount(), 0);
}

TEST_P(ClassicRecordDb, DetailFailureAfterTheListIsReportedAsSuch)
{
    ASSERT_TRUE(mList->Locate(u"STOKID"_s, 6));
    TDDSet* lines = Lines(true);
    mList->Edit();
    mList->FieldByName(u"ADI"_s).SetAsString(u"Soğuk Su"_s);
    lines->Append();
    lines->FieldByName(u"MIKTAR"_s).SetAsFloat(-1); // refused by the table
    // Here the list isn't in batch mode, so its row is written before the detail and stays written
    // when the line is refused. The separate result tells the caller that only the detail is open,
    // and the line stays pending for another try.
    const ClassicSaveOutcome outcome = SaveClassicRecord(mList, lines);
    EXPECT_EQ(outcome.result, ClassicSaveResult::DetailFailed);
    EXPECT_TRUE(outcome.message.startsWith(u"Detay kaydı yapılamadı : "_s));
    EXPECT_EQ(StoredName(6), u"Soğuk Su"_s);
    EXPECT_EQ(lines->PendingCount(), 1);
}

TEST_P(ClassicRecordDb, CancelDropsTheBatchOrTheCurrentChange)
{
    ASSERT_TRUE(mList->Locate(u"STOKID"_s, 6));
    TDDSet* lines = Lines(true);
    lines->Append();
    lines->FieldByName(u"MIKTAR"_s).SetAsFloat(4);
    // In batch mode this only moves the line to the pending changes. The cancel must drop it as
    // well as the list's open edit. Stock 6 has no stored lines, so none are left.
    lines->Post();
    mList->Edit();
    mList->FieldByName(u"ADI"_s).SetAsString(u"Soğuk Su"_s);
    CancelClassicRecord(mList, lines);
    EXPECT_EQ(mList->State(), dsBrowse);
    EXPECT_EQ(mList->FieldByName(u"ADI"_s).AsString(), u"Su"_s);
    EXPECT_EQ(lines->PendingCount(), 0);
    EXPECT_EQ(lines->RecordCount(), 0);
}

TEST_P(ClassicRecordDb, MarkedRowsAreDeletedInOneTransaction)
{
    QList<TBookmark> marks;
    for (int key : {6, 7, 8}) {
        ASSERT_TRUE(mList->Locate(u"STOKID"_s, key));
        marks.append(mList->GetBookmark());
    }
    // The same row is marked twice; it must be deleted and counted once, giving 3.
    marks.append(marks.first());
    EXPECT_EQ(DeleteClassicRows(*mList, marks), 3);
    EXPECT_EQ(Count(u"STOK"_s), 1);
    EXPECT_EQ(mList->RecordCount(), 1);
    // The list must come back with the lock type it had, so later edits behave as before.
    EXPECT_EQ(mList->LockType(), ltOptimistic);
}

TEST_P(ClassicRecordDb, ARefusedRowKeepsEveryMarkedRow)
{
    QList<TBookmark> marks;
    // The row that can't be deleted stands in the middle on purpose: by then row 6 may already be
    // gone, and both the table and the open list must show it again after the failure.
    for (int key : {6, 5, 7}) { // 5 has movement lines
        ASSERT_TRUE(mList->Locate(u"STOKID"_s, key));
        marks.append(mList->GetBookmark());
    }
    EXPECT_THROW(DeleteClassicRows(*mList, marks), EDatabaseError);
    EXPECT_EQ(Count(u"STOK"_s), 4);
    EXPECT_EQ(mList->RecordCount(), 4);
    EXPECT_EQ(mList->LockType(), ltOptimistic);
}

TEST_P(ClassicRecordDb, HeldDetailDeletesWaitForTheSave)
{
    ASSERT_TRUE(mList->Locate(u"STOKID"_s, 5));
    TDDSet* lines = Lines(true);
    // The count is 1 although the table still holds the line: the deletion is only pending until
    // the record is saved, so a cancel can still drop it.
    EXPECT_EQ(DeleteClassicRows(*lines, {lines->GetBookmark()}, true), 1);
    EXPECT_EQ(Count(u"STOKHAR"_s), 1);
    EXPECT_EQ(lines->PendingCount(), 1);
}

KAVIX_BOTH_BACKENDS(ClassicRecordDb);

} // namespace
