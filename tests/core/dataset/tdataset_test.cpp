/*
 * Exercises a dataset against a real table: opening, moving, typed fields, editing and posting,
 * searching, calculated and lookup fields, events, and the choice of the table that is written.
 * Tests change rows through the dataset and then read the table separately, so that what is held
 * in memory and what is stored are checked apart. A second connection or a direct statement plays
 * the other terminal. Hooks on the connection record the statements that run; they are shared by
 * all users of that connection and are cleared when a test is done with them. Refused operations
 * are compared by their exact message, through ErrorOf, which gives an empty text when nothing was
 * thrown.
 */
#include "datasetfixture.h"
#include "edatabaseerror.h"
#include "tdatasource.h"
#include "tfield.h"

#include <QDateTime>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The messages are compared in full by several tests, so a changed wording in the dataset has to
// be changed here as well.
const QString kConflict = QStringLiteral("Kayıt başka bir kullanıcı tarafından değiştirilmiş veya silinmiş.");
const QString kNotEditing = QStringLiteral("Kayıt düzenleme modunda değil.");
const QString kClosed = QStringLiteral("Veri kümesi kapalı.");

// Adds nothing to the fixture; it gives these tests a suite name of their own to be instantiated
// under.
class TDataSetTest : public DataSetFixture
{
};

// Statements the connection runs while the object lives, except reads.
class WriteLog
{
public:
    // The hook holds a pointer to this object, so the log has to stay where it was built. The
    // connection has one such hook: a second log on the same connection would take the place of
    // the first.
    explicit WriteLog(TSorvanaDB& db) : mDb(db)
    {
        mDb.OnExecuted = [this](const QString& sql, qint64) {
            if (!sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
                statements.append(sql);
        };
    }
    // Clears the hook instead of restoring what was there. Two logs must therefore follow one
    // another and not overlap, which is why EditPostWritesOneUpdateOfTheChangedColumns puts its
    // first log in a block.
    ~WriteLog() { mDb.OnExecuted = nullptr; }
    // In the order they ran, with the text as it was sent.
    QStringList statements;

private:
    TSorvanaDB& mDb;
};

// STOK's rows with TOPLAM = FIYAT + GRUPID worked out by the dataset's calculation, which
// counts its runs in `calculations` when given one.
struct StokTotals
{
    // These point to fields of the dataset they were declared on. They are of no use once that
    // dataset is gone.
    TField* stokId;
    TField* adi;
    TField* fiyat;
    TField* grupId;
    TField* toplam;
};

// To be called while the dataset is closed, as it declares the fields the next open will bind. In
// the seeded rows GRUPID is NULL and reads as 0, so the first row starts with TOPLAM 10 + 0 = 10.
StokTotals DeclareStokTotals(TDataSet& ds, int* calculations = nullptr)
{
    ds.SetCommandText(QStringLiteral("SELECT * FROM STOK ORDER BY STOKID"));
    // Values in a braced list are evaluated from left to right, so the fields are declared in the
    // order of the struct's members.
    const StokTotals f{ds.AddField(QStringLiteral("STOKID"), ftInteger), ds.AddField(QStringLiteral("ADI"), ftString, 50),
                       ds.AddField(QStringLiteral("FIYAT"), ftFloat), ds.AddField(QStringLiteral("GRUPID"), ftInteger),
                       ds.AddField(QStringLiteral("TOPLAM"), ftFloat, 0, fkCalculated)};
    // The handler outlives this function, so it takes the field pointers and the counter's address
    // by value. The counter itself must live as long as the dataset may calculate.
    ds.OnCalcFields = [f, calculations](TDataSet&) {
        if (calculations)
            ++*calculations;
        f.toplam->SetAsFloat(f.fiyat->AsFloat() + f.grupId->AsFloat());
    };
    return f;
}

// Follows one cursor through the three seeded rows. Eof and Bof are flags set by a move that
// reaches or tries to pass an end, and not positions beyond the rows.
TEST_P(TDataSetTest, OpenWalksEveryRowWithEofAndBof)
{
    SeedStok();
    auto ds = OpenStok();
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_TRUE(ds->Bof());
    EXPECT_FALSE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 1);
    EXPECT_EQ(ds->RecordCount(), 3);
    // Column walks the dataset to its end, which is what the Eof check below relies on.
    EXPECT_EQ(Column(*ds, QStringLiteral("KODU")), QStringList({QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")}));
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 3); // Eof stays on the last row
    // MoveBy returns the rows really moved, with their sign. At the end that is 0; from row 1, a
    // move by 5 gives 2; from row 3, a move by -7 gives -2.
    EXPECT_EQ(ds->MoveBy(1), 0);
    ds->Prior();
    // Moving back from the last row lands on S2, not on S3: Eof had not put the cursor one past
    // the end.
    EXPECT_FALSE(ds->Eof());
    EXPECT_EQ(ds->FieldByName(QStringLiteral("KODU")).AsString(), QStringLiteral("S2"));
    ds->First();
    EXPECT_EQ(ds->MoveBy(5), 2);
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->MoveBy(-7), -2);
    EXPECT_TRUE(ds->Bof());
    ds->Last();
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 3);
    // Row numbers start at 1, and 0 is left to mean that there is no row, as the empty dataset
    // below shows.
    ds->SetRecNo(2);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("STOKID")).AsInteger(), 2);

    // Without rows both ends are true at once, so a loop on Eof does not start. The fields are
    // still there, all 7 columns of them, and read as NULL.
    auto empty = Open(QStringLiteral("SELECT * FROM STOK WHERE STOKID < 0"));
    EXPECT_TRUE(empty->IsEmpty());
    EXPECT_TRUE(empty->Bof());
    EXPECT_TRUE(empty->Eof());
    EXPECT_EQ(empty->RecNo(), 0);
    EXPECT_TRUE(empty->FieldByName(QStringLiteral("KODU")).IsNull());
    EXPECT_EQ(empty->FieldCount(), 7);

    ds->Close();
    EXPECT_FALSE(ds->Active());
    EXPECT_EQ(ds->RecordCount(), 0);
    // Moving a closed dataset is an error and not a silent no-op.
    EXPECT_EQ(ErrorOf([&] { ds->Next(); }), kClosed);
}

TEST_P(TDataSetTest, FieldNamesMatchWithoutCaseAndKeepTheSystemsCase)
{
    SeedStok();
    auto ds = Open(QStringLiteral("SELECT STOKID, KODU AS Kod FROM STOK ORDER BY STOKID"));
    // PostgreSQL returns unquoted names in lower case; the dataset shows them as written.
    EXPECT_EQ(ds->Fields().at(0)->FieldName(), QStringLiteral("STOKID"));
    // Index counts fields from 0, while FieldNo counts the query's columns from 1: Kod, the second
    // column, has index 1 and FieldNo 2.
    EXPECT_EQ(ds->FieldByName(QStringLiteral("stokid")).Index(), 0);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("KOD")).AsString(), QStringLiteral("S1"));
    EXPECT_EQ(ds->Fields().at(1)->FieldNo(), 2);
    // The two searches differ in how they report a miss: FindField returns null, FieldByName
    // throws and names the field.
    EXPECT_EQ(ds->FindField(QStringLiteral("YOK")), nullptr);
    EXPECT_EQ(ErrorOf([&] { ds->FieldByName(QStringLiteral("YOK")); }), QStringLiteral("Alan bulunamadı: YOK"));
}

struct TypeCase
{
    const char* column;
    TFieldType type;
    // Declared length for text, and 0 for types that have none, unlimited text included.
    int size;
};

// Builds a table with one column for each kind of type, fills one row, and compares first the
// field types and then the values read back. NVARCHAR(20) has to give a string field of size 20,
// while NVARCHAR(MAX) gives a memo.
TEST_P(TDataSetTest, ColumnTypesGiveFieldTypesAndSizes)
{
    Db().Exec(QStringLiteral(
        "CREATE TABLE TIPLER (ID INT NOT NULL PRIMARY KEY, C_NVARCHAR NVARCHAR(20), C_VARCHAR VARCHAR(7), "
        "C_SHORT NVARCHAR(3), C_NTEXT NTEXT, C_MAX NVARCHAR(MAX), C_SMALLINT SMALLINT, C_BIT BIT, C_TINYINT TINYINT, "
        "C_BIGINT BIGINT, C_FLOAT FLOAT, C_REAL REAL, C_MONEY MONEY, C_DECIMAL DECIMAL(18,2), C_DATETIME DATETIME, "
        "C_DATE DATE, C_IMAGE IMAGE, C_GUID UNIQUEIDENTIFIER)"));
    const QDateTime when(QDate(2024, 3, 4), QTime(5, 6, 7));
    // Text, dates, bytes and the GUID are bound as parameters, and the plain numbers are written
    // into the statement. The order follows the columns of the table, so a new column needs its
    // value in the same place.
    Db().Exec(QStringLiteral("INSERT INTO TIPLER VALUES (1, ?, ?, ?, ?, ?, 7, 1, 200, 9000000000, 12.5, 2.5, 19.99, "
                             "123.45, ?, ?, ?, ?)"),
              {QStringLiteral("Şeftali"), QStringLiteral("abc"), QStringLiteral("xyz"), QStringLiteral("uzun metin"),
               QStringLiteral("daha uzun"), when, QDate(2024, 3, 4), QByteArray("\x01\x02", 2),
               QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}")});
    auto ds = Open(QStringLiteral("SELECT * FROM TIPLER"));

    const TypeCase cases[] = {
        {"ID", ftInteger, 0},        {"C_NVARCHAR", ftString, 20}, {"C_VARCHAR", ftString, 7},
        {"C_SHORT", ftString, 3},    {"C_NTEXT", ftMemo, 0},       {"C_MAX", ftMemo, 0},
        {"C_SMALLINT", ftSmallint, 0}, {"C_BIT", ftSmallint, 0},   {"C_TINYINT", ftSmallint, 0},
        {"C_BIGINT", ftLargeint, 0}, {"C_FLOAT", ftFloat, 0},      {"C_REAL", ftFloat, 0},
        {"C_MONEY", ftCurrency, 0},  {"C_DECIMAL", ftBCD, 0},      {"C_DATETIME", ftDateTime, 0},
        {"C_DATE", ftDate, 0},       {"C_IMAGE", ftBlob, 0},       {"C_GUID", ftString, 38},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.column);
        const TField& field = ds->FieldByName(QString::fromLatin1(c.column));
        // Type names are compared instead of the enum values, so a failure prints a readable name.
        EXPECT_EQ(TField::TypeName(field.DataType()), TField::TypeName(c.type));
        EXPECT_EQ(field.Size(), c.size);
    }

    // Values come back in the field's own type on both backends.
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ID")).Value().typeId(), QMetaType::Int);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("C_NVARCHAR")).AsString(), QStringLiteral("Şeftali"));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("C_SHORT")).AsString(), QStringLiteral("xyz"));
    // A bit is stored as the number 1 and not as a bool, though it can be read as either.
    EXPECT_EQ(ds->FieldByName(QStringLiteral("C_BIT")).Value(), QVariant(1));
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("C_BIT")).AsBoolean());
    // 9000000000 does not fit in 32 bits, whose unsigned maximum is 4294967295. A read through an
    // int would change it.
    EXPECT_EQ(ds->FieldByName(QStringLiteral("C_BIGINT")).Value(), QVariant(qint64(9000000000)));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("C_FLOAT")).Value().typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(ds->FieldByName(QStringLiteral("C_FLOAT")).AsFloat(), 12.5);
    EXPECT_DOUBLE_EQ(ds->FieldByName(QStringLiteral("C_MONEY")).AsFloat(), 19.99);
    EXPECT_DOUBLE_EQ(ds->FieldByName(QStringLiteral("C_DECIMAL")).AsFloat(), 123.45);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("C_DATETIME")).Value().typeId(), QMetaType::QDateTime);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("C_DATETIME")).AsDateTime(), when);
    // A date without a time reads as midnight of that day.
    EXPECT_EQ(ds->FieldByName(QStringLiteral("C_DATE")).AsDateTime(), QDateTime(QDate(2024, 3, 4), QTime(0, 0)));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("C_IMAGE")).Value().toByteArray(), QByteArray("\x01\x02", 2));
    // The text has 36 characters and two braces, which is where the size of 38 above comes from.
    EXPECT_EQ(ds->FieldByName(QStringLiteral("C_GUID")).AsString(), QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
}

// Works on a row with NULLs, first reading them through each getter, then setting values through
// text and typed setters, and last reading them again from the table after a reopen.
TEST_P(TDataSetTest, TypedGettersAndSetters)
{
    SeedStok();
    AddStok(4, QStringLiteral("S4"), QVariant(), QVariant(), QVariant());
    auto ds = OpenStok();
    ASSERT_TRUE(ds->Locate(QStringLiteral("STOKID"), 4));
    // NULL reads as the type's empty value.
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("ADI")).IsNull());
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ADI")).AsString(), QString());
    EXPECT_EQ(ds->FieldByName(QStringLiteral("FIYAT")).AsInteger(), 0);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("FIYAT")).AsFloat(), 0.0);
    EXPECT_FALSE(ds->FieldByName(QStringLiteral("TARIH")).AsDateTime().isValid());
    EXPECT_FALSE(ds->FieldByName(QStringLiteral("GRUPID")).AsBoolean());

    ds->Edit();
    // The reference stays usable through the steps below, as the field object does not change when
    // its value does.
    TField& fiyat = ds->FieldByName(QStringLiteral("FIYAT"));
    fiyat.SetAsString(QStringLiteral("12,5")); // the Turkish decimal comma
    EXPECT_EQ(fiyat.Value(), QVariant(12.5));
    EXPECT_EQ(fiyat.AsString(), QStringLiteral("12.5"));
    // Reading as an integer rounds: 12.5 gives 13, where cutting off would give 12.
    EXPECT_EQ(fiyat.AsInteger(), 13);
    EXPECT_EQ(ErrorOf([&] { fiyat.SetAsString(QStringLiteral("on iki")); }), QStringLiteral("FIYAT: 'on iki' geçerli bir sayı değil."));
    // The text is converted before anything is stored, so a refused one leaves the earlier 12.5 in
    // place.
    EXPECT_EQ(fiyat.Value(), QVariant(12.5));
    fiyat.SetAsString(QString());
    EXPECT_TRUE(fiyat.IsNull());
    TField& tarih = ds->FieldByName(QStringLiteral("TARIH"));
    tarih.SetAsString(QStringLiteral("05.02.2024 08:15"));
    EXPECT_EQ(tarih.AsDateTime(), QDateTime(QDate(2024, 2, 5), QTime(8, 15)));
    // Text is accepted with the day first but given back in the ISO order, so what is read is not
    // always what was typed.
    EXPECT_EQ(tarih.AsString(), QStringLiteral("2024-02-05 08:15:00"));
    // The form is right but the day does not exist. It is refused and not carried over to 2 March.
    EXPECT_EQ(ErrorOf([&] { tarih.SetAsString(QStringLiteral("31.02.2024")); }), QStringLiteral("TARIH: '31.02.2024' geçerli bir tarih değil."));
    ds->FieldByName(QStringLiteral("AKTIF")).SetAsBoolean(false);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("AKTIF")).AsInteger(), 0);
    ds->FieldByName(QStringLiteral("STOKID")).SetAsString(QStringLiteral("4"));
    ds->FieldByName(QStringLiteral("ADI")).SetAsString(QStringLiteral("Ayva"));
    // The seconds and milliseconds are there to be checked after the reopen: a write or read that
    // cut them off would give 08:15:00.
    tarih.SetAsDateTime(QDateTime(QDate(2024, 2, 5), QTime(8, 15, 30, 250)));
    ds->Post();
    // Closing forces the values below to come from the table and not from the rows in memory.
    ds->Close();

    ds->Open();
    ASSERT_TRUE(ds->Locate(QStringLiteral("STOKID"), 4));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ADI")).AsString(), QStringLiteral("Ayva"));
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("FIYAT")).IsNull());
    EXPECT_EQ(ds->FieldByName(QStringLiteral("TARIH")).AsDateTime(), QDateTime(QDate(2024, 2, 5), QTime(8, 15, 30, 250)));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("AKTIF")).AsInteger(), 0);
}

// One step of the state table: what it does and the message it must fail with (empty
// when it must succeed).
struct StateStep
{
    // The key by which a StateCase picks its step.
    const char* name;
    std::function<void(TDataSet&)> run;
};

// The state a case is brought into before its step runs. The numbers printed in a failure trace
// follow this order: 0 is Inactive and 3 is Insert.
enum class Start { Inactive, Browse, Edit, Insert };

struct StateCase
{
    Start start;
    const char* step;
    TDataSetState state; // afterwards
    QString error;
    int rows; // in the table afterwards
};

// Runs each of ten steps from each of four starting states. A case checks three things: the error
// text, the state afterwards, and the number of rows in the table, which tells whether a pending
// row was posted or dropped on the way.
TEST_P(TDataSetTest, StateTransitions)
{
    const StateStep steps[] = {
        {"Open", [](TDataSet& ds) { ds.Open(); }},
        {"Close", [](TDataSet& ds) { ds.Close(); }},
        {"Edit", [](TDataSet& ds) { ds.Edit(); }},
        {"Insert", [](TDataSet& ds) { ds.Insert(); }},
        {"Append", [](TDataSet& ds) { ds.Append(); }},
        {"Post", [](TDataSet& ds) { ds.Post(); }},
        {"Cancel", [](TDataSet& ds) { ds.Cancel(); }},
        {"Delete", [](TDataSet& ds) { ds.Delete(); }},
        {"SetValue", [](TDataSet& ds) { ds.FieldByName(QStringLiteral("ADI")).SetAsString(QStringLiteral("Yeni")); }},
        {"Next", [](TDataSet& ds) { ds.Next(); }},
    };
    // Leaving an edit by Insert, Append or Next posts it first. From Insert these give 4 rows, as
    // the row with key 10 is written, and a second new row follows where one is started. Delete in
    // Insert state just discards the new row and leaves 3. SetValue on a closed dataset complains
    // about the mode and not about being closed, as a field checks for editing.
    const StateCase cases[] = {
        {Start::Inactive, "Open", dsBrowse, {}, 3},
        {Start::Inactive, "Close", dsInactive, {}, 3},
        {Start::Inactive, "Edit", dsInactive, kClosed, 3},
        {Start::Inactive, "Insert", dsInactive, kClosed, 3},
        {Start::Inactive, "Append", dsInactive, kClosed, 3},
        {Start::Inactive, "Post", dsInactive, kClosed, 3},
        {Start::Inactive, "Cancel", dsInactive, kClosed, 3},
        {Start::Inactive, "Delete", dsInactive, kClosed, 3},
        {Start::Inactive, "SetValue", dsInactive, kNotEditing, 3},
        {Start::Inactive, "Next", dsInactive, kClosed, 3},

        {Start::Browse, "Open", dsBrowse, {}, 3},
        {Start::Browse, "Close", dsInactive, {}, 3},
        {Start::Browse, "Edit", dsEdit, {}, 3},
        {Start::Browse, "Insert", dsInsert, {}, 3},
        {Start::Browse, "Append", dsInsert, {}, 3},
        {Start::Browse, "Post", dsBrowse, {}, 3},
        {Start::Browse, "Cancel", dsBrowse, {}, 3},
        {Start::Browse, "Delete", dsBrowse, {}, 2},
        {Start::Browse, "SetValue", dsBrowse, kNotEditing, 3},
        {Start::Browse, "Next", dsBrowse, {}, 3},

        // Edit starts with ADI changed.
        {Start::Edit, "Open", dsEdit, {}, 3},
        {Start::Edit, "Close", dsInactive, {}, 3},
        {Start::Edit, "Edit", dsEdit, {}, 3},
        {Start::Edit, "Insert", dsInsert, {}, 3},
        {Start::Edit, "Append", dsInsert, {}, 3},
        {Start::Edit, "Post", dsBrowse, {}, 3},
        {Start::Edit, "Cancel", dsBrowse, {}, 3},
        {Start::Edit, "Delete", dsBrowse, {}, 2},
        {Start::Edit, "SetValue", dsEdit, {}, 3},
        {Start::Edit, "Next", dsBrowse, {}, 3},

        // Insert starts with a new row holding a key.
        {Start::Insert, "Open", dsInsert, {}, 3},
        {Start::Insert, "Close", dsInactive, {}, 3},
        {Start::Insert, "Edit", dsInsert, {}, 3},
        {Start::Insert, "Insert", dsInsert, {}, 4},
        {Start::Insert, "Append", dsInsert, {}, 4},
        {Start::Insert, "Post", dsBrowse, {}, 4},
        {Start::Insert, "Cancel", dsBrowse, {}, 3},
        {Start::Insert, "Delete", dsBrowse, {}, 3},
        {Start::Insert, "SetValue", dsInsert, {}, 3},
        {Start::Insert, "Next", dsBrowse, {}, 4},
    };
    SeedStok();
    for (const StateCase& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " from state " + std::to_string(int(c.start)));
        // Brings the table back to keys 1 to 3. A case from Insert may have left key 10, which
        // this removes; a case with Delete took one of the three, and then all are written anew.
        Db().Exec(QStringLiteral("DELETE FROM STOK WHERE STOKID > 3"));
        if (Count(QStringLiteral("STOK")) < 3) {
            Db().Exec(QStringLiteral("DELETE FROM STOK"));
            AddStok(1, QStringLiteral("S1"), QStringLiteral("Elma"), 10.0);
            AddStok(2, QStringLiteral("S2"), QStringLiteral("Armut"), 20.0);
            AddStok(3, QStringLiteral("S3"), QStringLiteral("Kiraz"), 30.0);
        }
        // A fresh dataset for each case, so no state is carried over from the case before.
        TDataSet ds(&Db());
        ds.SetCommandText(QStringLiteral("SELECT * FROM STOK ORDER BY STOKID"));
        ds.Open();
        // Closed after having been open, and not left unopened: SetValue needs the ADI field,
        // which the open created.
        if (c.start == Start::Inactive)
            ds.Close();
        if (c.start == Start::Edit) {
            ds.Edit();
            ds.FieldByName(QStringLiteral("ADI")).SetAsString(QStringLiteral("Değişti"));
        } else if (c.start == Start::Insert) {
            ds.Insert();
            // Insert places the new row before the first one. The key makes it postable and marks
            // it as changed, so that moving away posts it.
            ds.FieldByName(QStringLiteral("STOKID")).SetAsInteger(10);
        }
        const StateStep* step = nullptr;
        for (const StateStep& s : steps)
            if (qstrcmp(s.name, c.step) == 0)
                step = &s;
        // Stops the test if a case names a step that is missing from the table, before the null
        // pointer is used.
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(ErrorOf([&] { step->run(ds); }), c.error);
        EXPECT_EQ(ds.State(), c.state);
        EXPECT_EQ(Count(QStringLiteral("STOK")), c.rows);
    }
}

TEST_P(TDataSetTest, EditPostWritesOneUpdateOfTheChangedColumns)
{
    SeedStok();
    auto ds = OpenStok();
    ds->Next();
    {
        // The block ends this log before the second one below is made.
        WriteLog log(Db());
        ds->Edit();
        ds->FieldByName(QStringLiteral("ADI")).SetAsString(QStringLiteral("Ayva"));
        EXPECT_TRUE(ds->Modified());
        ds->Post();
        ASSERT_EQ(log.statements.size(), 1) << log.statements.join(QStringLiteral("\n")).toStdString();
        const QString sql = log.statements.front();
        EXPECT_TRUE(sql.trimmed().startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive)) << sql.toStdString();
        EXPECT_TRUE(sql.contains(QLatin1String("ADI"), Qt::CaseInsensitive));
        // The other columns may appear neither among the values set nor in the condition. If they
        // were in the condition, another terminal's change to any of them would be taken for a
        // conflict. STOKID is not in the list because the condition needs it.
        for (const char* other : {"KODU", "FIYAT", "TARIH", "AKTIF", "GRUPID"})
            EXPECT_FALSE(sql.contains(QLatin1String(other), Qt::CaseInsensitive)) << other << " in " << sql.toStdString();
    }
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_FALSE(ds->Modified());
    EXPECT_EQ(StokValue(2, QStringLiteral("ADI")).toString(), QStringLiteral("Ayva"));
    EXPECT_EQ(StokValue(2, QStringLiteral("KODU")).toString(), QStringLiteral("S2"));
    EXPECT_EQ(StokValue(1, QStringLiteral("ADI")).toString(), QStringLiteral("Elma"));

    // Setting a value back to what it was writes nothing.
    WriteLog log(Db());
    // ADI is assigned, but with the value it already has. The post compares values and not the
    // fact of an assignment, and so it has nothing to send.
    ds->Edit();
    ds->FieldByName(QStringLiteral("ADI")).SetAsString(QStringLiteral("Ayva"));
    ds->Post();
    EXPECT_TRUE(log.statements.isEmpty()) << log.statements.join(QStringLiteral("\n")).toStdString();
}

// An update finds its row by the old values of the changed columns, so those must match what is
// stored. NULL needs its own form of comparison, and fractions and times must survive the way to
// the table and back unchanged.
TEST_P(TDataSetTest, UpdateFindsRowsWithNullsAndDates)
{
    SeedStok();
    AddStok(4, QStringLiteral("S4"), QVariant(), QVariant(), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 500)));
    auto ds = OpenStok();
    ASSERT_TRUE(ds->Locate(QStringLiteral("STOKID"), 4));
    ds->Edit();
    ds->FieldByName(QStringLiteral("ADI")).SetAsString(QStringLiteral("Nar"));
    // The sum is 0.30000000000000004 in binary floating point and not 0.3. If it were stored or
    // compared with fewer digits, the next post would not find the row.
    ds->FieldByName(QStringLiteral("FIYAT")).SetAsFloat(0.1 + 0.2);
    ds->FieldByName(QStringLiteral("TARIH")).SetAsDateTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    ds->Post();
    EXPECT_EQ(StokValue(4, QStringLiteral("ADI")).toString(), QStringLiteral("Nar"));
    // Again from the values just written: the WHERE must find them as stored.
    ds->Edit();
    // Now the old values are Nar, the uneven fraction and midnight, and two of the new ones are
    // NULL, so the opposite direction is covered too.
    ds->FieldByName(QStringLiteral("ADI")).Clear();
    ds->FieldByName(QStringLiteral("FIYAT")).SetAsFloat(7);
    ds->FieldByName(QStringLiteral("TARIH")).Clear();
    ds->Post();
    EXPECT_TRUE(StokValue(4, QStringLiteral("ADI")).isNull());
    EXPECT_EQ(StokValue(4, QStringLiteral("FIYAT")).toDouble(), 7.0);
    EXPECT_TRUE(StokValue(4, QStringLiteral("TARIH")).isNull());
}

TEST_P(TDataSetTest, InsertAppendAndDelete)
{
    SeedStok();
    auto ds = OpenStok();
    ds->Next(); // on S2
    ds->Insert();
    // The new row takes the place of the current one: S2 was row 2, and the new row is 2 now, with
    // S2 moved to 3.
    EXPECT_EQ(ds->RecNo(), 2); // before the current row
    ds->FieldByName(QStringLiteral("STOKID")).SetAsInteger(10);
    ds->FieldByName(QStringLiteral("KODU")).SetAsString(QStringLiteral("S10"));
    ds->Post();
    // The row stays where it was inserted. The query's ORDER BY would put key 10 last, but that
    // counts when the rows are read and not at a post.
    EXPECT_EQ(Column(*ds, QStringLiteral("KODU")),
              QStringList({QStringLiteral("S1"), QStringLiteral("S10"), QStringLiteral("S2"), QStringLiteral("S3")}));
    EXPECT_EQ(StokValue(10, QStringLiteral("KODU")).toString(), QStringLiteral("S10"));
    // Columns left NULL are not written: nothing else changed.
    EXPECT_TRUE(StokValue(10, QStringLiteral("ADI")).isNull());

    ds->First();
    ds->Append();
    // Appending goes to the end from wherever the cursor is, here the first row: 4 rows and the
    // new one make 5.
    EXPECT_EQ(ds->RecNo(), 5);
    ds->FieldByName(QStringLiteral("STOKID")).SetAsInteger(11);
    ds->FieldByName(QStringLiteral("ADI")).SetAsString(QStringLiteral("Çilek"));
    ds->Post();
    EXPECT_EQ(ds->RecordCount(), 5);
    ds->Last();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ADI")).AsString(), QStringLiteral("Çilek"));
    EXPECT_EQ(Count(QStringLiteral("STOK")), 5);

    ASSERT_TRUE(ds->Locate(QStringLiteral("KODU"), QStringLiteral("S2")));
    // The rows are now S1, S10, S2, S3 and the one with key 11. Deleting S2 moves the cursor to
    // the row after it; deleting the last row moves it to the one before.
    ds->Delete();
    EXPECT_EQ(ds->RecordCount(), 4);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("KODU")).AsString(), QStringLiteral("S3")); // the next row
    EXPECT_EQ(Count(QStringLiteral("STOK"), QStringLiteral("STOKID = 2")), 0);
    ds->Last();
    ds->Delete();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("KODU")).AsString(), QStringLiteral("S3")); // the new last row
    // Each delete leaves the cursor on a remaining row, so the loop needs no moves of its own.
    while (!ds->IsEmpty())
        ds->Delete();
    EXPECT_EQ(Count(QStringLiteral("STOK")), 0);
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ErrorOf([&] { ds->Delete(); }), QStringLiteral("Boş veri kümesinde bu işlem yapılamaz."));
    // Edit on an empty dataset inserts.
    ds->Edit();
    // There is no row to edit, so a new one is started instead of raising the error that Delete
    // gives.
    EXPECT_EQ(ds->State(), dsInsert);
}

// A refused insert must not cost the user what was typed. The row stays open with its values, and
// the same row is posted after the key is corrected.
TEST_P(TDataSetTest, FailedInsertKeepsTheRowInInsertState)
{
    SeedStok();
    auto ds = OpenStok();
    ds->Append();
    ds->FieldByName(QStringLiteral("STOKID")).SetAsInteger(2); // taken
    ds->FieldByName(QStringLiteral("ADI")).SetAsString(QStringLiteral("Tekrar"));
    EXPECT_THROW(ds->Post(), EDatabaseError);
    EXPECT_EQ(ds->State(), dsInsert);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ADI")).AsString(), QStringLiteral("Tekrar"));
    ds->FieldByName(QStringLiteral("STOKID")).SetAsInteger(20);
    ds->Post();
    EXPECT_EQ(StokValue(20, QStringLiteral("ADI")).toString(), QStringLiteral("Tekrar"));
}

TEST_P(TDataSetTest, CancelRestoresTheRow)
{
    SeedStok();
    auto ds = OpenStok();
    ds->Next();
    // Changes one value and clears another, so that both kinds of change have to be undone.
    ds->Edit();
    ds->FieldByName(QStringLiteral("ADI")).SetAsString(QStringLiteral("Değişti"));
    ds->FieldByName(QStringLiteral("FIYAT")).Clear();
    ds->Cancel();
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ADI")).AsString(), QStringLiteral("Armut"));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("FIYAT")).AsFloat(), 20.0);
    EXPECT_EQ(StokValue(2, QStringLiteral("ADI")).toString(), QStringLiteral("Armut"));

    ds->Insert();
    ds->FieldByName(QStringLiteral("STOKID")).SetAsInteger(9);
    ds->Cancel();
    EXPECT_EQ(ds->RecordCount(), 3);
    // The insert had put a row before S2. Cancelling takes it out and returns to the row that was
    // current, not to the first one.
    EXPECT_EQ(ds->FieldByName(QStringLiteral("KODU")).AsString(), QStringLiteral("S2")); // back where it was
    ds->Last();
    ds->Append();
    ds->Cancel();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("KODU")).AsString(), QStringLiteral("S3"));
    EXPECT_EQ(Count(QStringLiteral("STOK")), 3);
    // An insert that changed nothing goes away when the cursor moves.
    ds->Insert();
    // The new row has no value set, so the move drops it. A changed one would be posted by the
    // same move, as the state table shows.
    ds->First();
    EXPECT_EQ(ds->RecordCount(), 3);
}

// Follows OldValue through one row's life: equal to the value in browse state, fixed at the value
// read while editing, moved on by the post, and NULL in a new row.
TEST_P(TDataSetTest, OldAndNewValues)
{
    SeedStok();
    auto ds = OpenStok();
    // The same field object serves every row, so after Append the reference reads the new row.
    TField& adi = ds->FieldByName(QStringLiteral("ADI"));
    EXPECT_EQ(adi.OldValue(), QVariant(QStringLiteral("Elma")));
    ds->Edit();
    adi.SetAsString(QStringLiteral("Yeşil Elma"));
    EXPECT_EQ(adi.OldValue(), QVariant(QStringLiteral("Elma")));
    EXPECT_EQ(adi.Value(), QVariant(QStringLiteral("Yeşil Elma")));
    EXPECT_EQ(adi.NewValue(), QVariant(QStringLiteral("Yeşil Elma")));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("TARIH")).OldValue(), QVariant(QDateTime(QDate(2024, 1, 2), QTime(10, 30))));
    ds->Post();
    // After the post the stored value is the new base. If the old one were kept, the next edit of
    // this row would look like a conflict.
    EXPECT_EQ(adi.OldValue(), QVariant(QStringLiteral("Yeşil Elma")));
    ds->Append();
    EXPECT_TRUE(adi.OldValue().isNull());
    ds->Cancel();
}

TEST_P(TDataSetTest, OptimisticConflictRefusesTheSecondPost)
{
    SeedStok();
    auto second = SecondConnection();
    auto first = OpenStok();
    // Both datasets read row 1 before either of them writes, so both hold Elma as the old value.
    auto other = OpenStok(second.get());

    first->Edit();
    first->FieldByName(QStringLiteral("ADI")).SetAsString(QStringLiteral("Birinci"));
    first->Post();

    other->Edit();
    other->FieldByName(QStringLiteral("ADI")).SetAsString(QStringLiteral("İkinci"));
    try {
        // This update asks for a row with key 1 whose ADI is still Elma. The table has Birinci by
        // now, so no row matches, and that is reported as the conflict.
        other->Post();
        FAIL() << "the second post went through";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), kConflict);
    }
    // The row stays in edit with what was typed, so the user can decide what to do with it.
    EXPECT_EQ(other->State(), dsEdit);
    EXPECT_EQ(other->FieldByName(QStringLiteral("ADI")).AsString(), QStringLiteral("İkinci"));
    EXPECT_EQ(StokValue(1, QStringLiteral("ADI")).toString(), QStringLiteral("Birinci"));
    other->Cancel();

    // A change to another column of the same row still goes through.
    other->Edit();
    // The dataset still shows the outdated Elma for ADI, but FIYAT is the column being changed and
    // its old value still matches. The other terminal's Birinci is not overwritten.
    other->FieldByName(QStringLiteral("FIYAT")).SetAsFloat(99);
    other->Post();
    EXPECT_EQ(StokValue(1, QStringLiteral("FIYAT")).toDouble(), 99.0);
    EXPECT_EQ(StokValue(1, QStringLiteral("ADI")).toString(), QStringLiteral("Birinci"));

    // Deleting a row another terminal deleted first.
    first->Last();
    first->Delete();
    other->Last();
    EXPECT_EQ(ErrorOf([&] { other->Delete(); }), kConflict);
    // The row is kept in memory although it is gone from the table; the failed delete removes
    // nothing.
    EXPECT_EQ(other->RecordCount(), 3);
}

// A bookmark names a row and not a position. S3 is marked at row 3, a row is then inserted before
// it and others deleted and appended after it, and the mark must still lead to S3, now at row 4.
TEST_P(TDataSetTest, BookmarksSurviveInsertsDeletesAndFilters)
{
    SeedStok();
    AddStok(4, QStringLiteral("S4"), QStringLiteral("Muz"), 40.0);
    auto ds = OpenStok();
    ds->SetRecNo(3);
    const TBookmark mark = ds->GetBookmark();
    ds->First();
    ds->Insert();
    ds->FieldByName(QStringLiteral("STOKID")).SetAsInteger(10);
    ds->Post();
    ds->Last();
    ds->Delete(); // S4
    ds->Append();
    ds->FieldByName(QStringLiteral("STOKID")).SetAsInteger(11);
    ds->Post();
    EXPECT_TRUE(ds->BookmarkValid(mark));
    ds->GotoBookmark(mark);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("KODU")).AsString(), QStringLiteral("S3"));

    ds->SetFilter(QStringLiteral("FIYAT >= 20"));
    ds->SetFiltered(true);
    ds->GotoBookmark(mark);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("KODU")).AsString(), QStringLiteral("S3"));
    ds->SetFilter(QStringLiteral("FIYAT < 20"));
    // S3 costs 30 and is hidden by this filter. The mark is not valid while the row cannot be
    // shown, and it works again once the filter is off.
    EXPECT_FALSE(ds->BookmarkValid(mark));
    EXPECT_EQ(ErrorOf([&] { ds->GotoBookmark(mark); }), QStringLiteral("Kayıt bulunamadı."));
    ds->SetFiltered(false);
    ds->GotoBookmark(mark);
    ds->Delete();
    // Deleting the row ends the mark for good, unlike hiding it.
    EXPECT_FALSE(ds->BookmarkValid(mark));
    EXPECT_FALSE(ds->BookmarkValid(kNoBookmark));
}

struct LocateCase
{
    // Several names are separated by semicolons.
    const char* fields;
    // A single value for one field, and a list in the order of the names for several.
    QVariant keys;
    TLocateOptions options;
    int expected; // STOKID; 0 for none
};

// Runs Locate over five rows whose names differ in the dotted and dotless i, the letters for which
// Turkish upper and lower case differ from other languages. The table pairs searches that must
// succeed with near ones that must not.
TEST_P(TDataSetTest, LocateWithTurkishCaseAndPartialKeys)
{
    CreateStok();
    AddStok(1, QStringLiteral("A1"), QStringLiteral("İSTANBUL"));
    AddStok(2, QStringLiteral("A2"), QStringLiteral("IRMAK"));
    AddStok(3, QStringLiteral("A3"), QStringLiteral("ızgara"), 10.0, QDateTime(QDate(2024, 1, 2), QTime(10, 30)), 0);
    AddStok(4, QStringLiteral("A4"), QVariant(), 5.5);
    AddStok(5, QStringLiteral("A5"), QStringLiteral("Şeker"), 10.0, QDateTime(QDate(2024, 1, 2), QTime(10, 30)), 0);
    auto ds = OpenStok();
    const TLocateOptions ci(loCaseInsensitive);
    // Without options text has to match in full and in case. A key of another type is converted
    // first: "5" finds STOKID 5, and text that is no number finds nothing instead of failing. In
    // the searches by two fields both must match the same row.
    const LocateCase cases[] = {
        {"ADI", QStringLiteral("istanbul"), ci, 1},
        {"ADI", QStringLiteral("ISTANBUL"), ci, 0}, // I is the capital of ı, not of i
        {"ADI", QStringLiteral("ırmak"), ci, 2},
        {"ADI", QStringLiteral("irmak"), ci, 0},
        {"ADI", QStringLiteral("IZGARA"), ci, 3},
        {"ADI", QStringLiteral("şEKER"), ci, 5},
        {"ADI", QStringLiteral("istanbul"), {}, 0},
        {"ADI", QStringLiteral("IRMAK"), {}, 2},
        {"ADI", QStringLiteral("İST"), loPartialKey, 1},
        {"ADI", QStringLiteral("ist"), loPartialKey, 0},
        {"ADI", QStringLiteral("ist"), loCaseInsensitive | loPartialKey, 1},
        {"ADI", QStringLiteral("Ir"), loCaseInsensitive | loPartialKey, 2},
        {"ADI", QVariant(), {}, 4},
        {"STOKID", 3, {}, 3},
        {"STOKID", QStringLiteral("5"), {}, 5},
        {"STOKID", QStringLiteral("beş"), {}, 0},
        {"FIYAT", 5.5, {}, 4},
        {"KODU;AKTIF", QVariantList{QStringLiteral("A3"), 0}, {}, 3},
        {"KODU;AKTIF", QVariantList{QStringLiteral("A3"), 1}, {}, 0},
        {"AKTIF;ADI", QVariantList{0, QStringLiteral("ŞEKER")}, ci, 5},
    };
    for (const LocateCase& c : cases) {
        // A list of keys has no text form, so for those cases the trace shows the field names
        // alone.
        SCOPED_TRACE(std::string(c.fields) + " = " + c.keys.toString().toStdString());
        // Row 5 is the last one, which gives the failed searches a known place to have stayed on.
        // It also means that a search has to look at rows before the cursor.
        ds->Last(); // start elsewhere than the first row
        const bool found = ds->Locate(QString::fromLatin1(c.fields), c.keys, c.options);
        EXPECT_EQ(found, c.expected != 0);
        if (found)
            EXPECT_EQ(ds->FieldByName(QStringLiteral("STOKID")).AsInteger(), c.expected);
        else
            EXPECT_EQ(ds->FieldByName(QStringLiteral("STOKID")).AsInteger(), 5); // did not move
    }
    // A field that does not exist is an error, not a search without result.
    EXPECT_EQ(ErrorOf([&] { ds->Locate(QStringLiteral("YOK"), 1); }), QStringLiteral("Alan bulunamadı: YOK"));
}

TEST_P(TDataSetTest, LookupReadsWithoutMoving)
{
    SeedStok();
    auto ds = OpenStok();
    // The cursor is placed on a row that none of the lookups ask for, so any move would show in
    // RecNo at the end.
    ds->Last();
    // One result field gives its value, several give a list in the order named, and no matching
    // row gives a null value.
    EXPECT_EQ(ds->Lookup(QStringLiteral("STOKID"), 2, QStringLiteral("ADI")), QVariant(QStringLiteral("Armut")));
    EXPECT_EQ(ds->Lookup(QStringLiteral("KODU"), QStringLiteral("S1"), QStringLiteral("ADI;FIYAT")),
              QVariant(QVariantList{QStringLiteral("Elma"), 10.0}));
    EXPECT_TRUE(ds->Lookup(QStringLiteral("STOKID"), 99, QStringLiteral("ADI")).isNull());
    // Lookup compares exactly, as the key of a table would.
    EXPECT_TRUE(ds->Lookup(QStringLiteral("ADI"), QStringLiteral("elma"), QStringLiteral("STOKID")).isNull());
    EXPECT_EQ(ds->RecNo(), 3);
}

// Exact searches by one field read a keyed index once the same rows are searched again:
// every change of the rows (values, new and deleted rows, filters, cancels, a new read)
// is seen by the next search as by a scan. Each search runs three times, so the later
// ones meet the index.
TEST_P(TDataSetTest, ExactSearchesFollowEveryChangeOfTheRows)
{
    // The seeded rows have different KODU values and no GRUPID, which the expected results below
    // build on.
    SeedStok();
    auto ds = OpenStok();
    // Returns the result of each of the three rounds, with 0 for nothing found, so a failure shows
    // whether the first search or a later one went wrong.
    const auto lookup = [&](const char* field, const QVariant& key) {
        QList<int> found;
        for (int round = 0; round < 3; ++round) {
            const QVariant id = ds->Lookup(QString::fromLatin1(field), key, QStringLiteral("STOKID"));
            found.append(id.isNull() ? 0 : id.toInt());
        }
        return found;
    };
    // Goes back to the first row before each round. Otherwise the second round would start on the
    // row found by the first and might succeed without searching.
    const auto locate = [&](const char* field, const QVariant& key) {
        QList<int> found;
        for (int round = 0; round < 3; ++round) {
            ds->First();
            found.append(ds->Locate(QString::fromLatin1(field), key)
                             ? ds->FieldByName(QStringLiteral("STOKID")).AsInteger()
                             : 0);
        }
        return found;
    };
    const auto all = [](int id) { return QList<int>{id, id, id}; };
    const auto setKodu = [&](const QString& text) { ds->FieldByName(QStringLiteral("KODU")).SetAsString(text); };

    EXPECT_EQ(locate("KODU", QStringLiteral("S2")), all(2));
    EXPECT_EQ(locate("STOKID", 3), all(3));
    // A text key must find the integer through the index just as it does in a scan, so both need
    // the same conversion.
    EXPECT_EQ(locate("STOKID", QStringLiteral("3")), all(3));
    // A key that is missing has to stay missing in the later rounds as well.
    EXPECT_EQ(locate("STOKID", 9), all(0));

    // A value changed by an edit under way is found at once, and the old one no longer.
    ASSERT_TRUE(ds->Locate(QStringLiteral("STOKID"), 2));
    ds->Edit();
    setKodu(QStringLiteral("S9"));
    // Lookup is used during the edit because Locate moves the cursor, and a move would post the
    // row.
    EXPECT_EQ(lookup("KODU", QStringLiteral("S9")), all(2));
    EXPECT_EQ(lookup("KODU", QStringLiteral("S2")), all(0));
    ds->Post();
    EXPECT_EQ(locate("KODU", QStringLiteral("S9")), all(2));

    // A cancelled edit brings the old value back.
    ASSERT_TRUE(ds->Locate(QStringLiteral("STOKID"), 3));
    ds->Edit();
    setKodu(QStringLiteral("SX"));
    EXPECT_EQ(lookup("KODU", QStringLiteral("SX")), all(3));
    ds->Cancel();
    // The value typed and then cancelled must leave the index too, or the search would lead to a
    // row that no longer holds it.
    EXPECT_EQ(lookup("KODU", QStringLiteral("SX")), all(0));
    EXPECT_EQ(lookup("KODU", QStringLiteral("S3")), all(3));

    // A new row, first while it is being entered, then posted; a second row with the same
    // key comes after the first, which stays the one found.
    ds->Append();
    // The new row is there but has no key yet, so 4 finds nothing until the value is set.
    EXPECT_EQ(lookup("STOKID", 4), all(0));
    ds->FieldByName(QStringLiteral("STOKID")).SetAsInteger(4);
    // Gives the new row the same KODU as row 3, which the searches for duplicates below need.
    setKodu(QStringLiteral("S3"));
    EXPECT_EQ(lookup("STOKID", 4), all(4));
    ds->Post();
    EXPECT_EQ(locate("STOKID", 4), all(4));
    EXPECT_EQ(locate("KODU", QStringLiteral("S3")), all(3));
    // A row without a value is found by NULL.
    EXPECT_EQ(lookup("GRUPID", QVariant()), all(1));

    // A deleted row is gone; the next row with its key is found.
    ASSERT_TRUE(ds->Locate(QStringLiteral("STOKID"), 3));
    ds->Delete();
    EXPECT_EQ(locate("STOKID", 3), all(0));
    // With row 3 gone its KODU still exists in row 4. An index that kept a single row for each key
    // would find nothing here.
    EXPECT_EQ(locate("KODU", QStringLiteral("S3")), all(4));

    // Rows the filter hides are not found while it is on.
    ds->SetFilter(QStringLiteral("STOKID <> 4"));
    ds->SetFiltered(true);
    // Row 3 is deleted and row 4 hidden, so S3 has no visible row left until the filter is
    // switched off.
    EXPECT_EQ(locate("KODU", QStringLiteral("S3")), all(0));
    EXPECT_EQ(locate("STOKID", 1), all(1));
    ds->SetFiltered(false);
    EXPECT_EQ(locate("KODU", QStringLiteral("S3")), all(4));

    // A row another terminal wrote is found after the rows are read again.
    AddStok(7, QStringLiteral("S7"), QStringLiteral("Erik"));
    // The row was written past the dataset, so it cannot be found before the rows are read again.
    EXPECT_EQ(locate("STOKID", 7), all(0));
    ds->Requery();
    EXPECT_EQ(locate("STOKID", 7), all(7));
    EXPECT_EQ(lookup("KODU", QStringLiteral("S7")), all(7));
}

// Held changes brought back by CancelBatch are what the next search finds.
TEST_P(TDataSetTest, ExactSearchesFollowCancelledBatchChanges)
{
    SeedStok();
    auto ds = OpenStok();
    ds->SetLockType(ltBatchOptimistic);
    // Searches three times and returns the last result, the one most likely to come from the
    // index.
    const auto find = [&](const QString& kodu) {
        int id = 0;
        for (int round = 0; round < 3; ++round) {
            const QVariant found = ds->Lookup(QStringLiteral("KODU"), kodu, QStringLiteral("STOKID"));
            id = found.isNull() ? 0 : found.toInt();
        }
        return id;
    };
    ASSERT_TRUE(ds->Locate(QStringLiteral("STOKID"), 1));
    ds->Edit();
    ds->FieldByName(QStringLiteral("KODU")).SetAsString(QStringLiteral("Y1"));
    ds->Post();
    ASSERT_TRUE(ds->Locate(QStringLiteral("STOKID"), 2));
    ds->Delete();
    // These searches are what fills the index with the held values. Without them CancelBatch would
    // have nothing outdated to correct.
    EXPECT_EQ(find(QStringLiteral("Y1")), 1);
    EXPECT_EQ(find(QStringLiteral("S2")), 0);
    ds->CancelBatch();
    EXPECT_EQ(find(QStringLiteral("Y1")), 0);
    EXPECT_EQ(find(QStringLiteral("S1")), 1);
    // The deleted row is back among the rows and must be back in the index as well.
    EXPECT_EQ(find(QStringLiteral("S2")), 2);
}

// Fields declared one after another, after an open left fields of its own, are each found
// by name in any case, in declaration order, and read their own columns; one found before a
// later declaration is still the one found after it.
TEST_P(TDataSetTest, FieldsDeclaredOneByOneAreFoundAndRead)
{
    SeedStok();
    auto ds = OpenStok();
    // Fields are declared on a closed dataset. The first open had made its own for all columns of
    // the table; the declared ones take their place, as the count of 4 below shows.
    ds->Close();
    TField* adi = ds->AddField(QStringLiteral("ADI"), ftString, 50);
    // Compares addresses: the search has to return the very object AddField gave, not one of the
    // fields from the open before.
    EXPECT_EQ(&ds->FieldByName(QStringLiteral("adi")), adi);
    TField* fiyat = ds->AddField(QStringLiteral("FIYAT"), ftFloat);
    TField* toplam = ds->AddField(QStringLiteral("TOPLAM"), ftFloat, 0, fkCalculated);
    TField* stokId = ds->AddField(QStringLiteral("STOKID"), ftInteger);
    ds->OnCalcFields = [&](TDataSet&) { toplam->SetAsFloat(fiyat->AsFloat() * 2); };
    // Names that differ in case alone are the same name, so the second declaration is refused and
    // leaves no field behind.
    EXPECT_THROW(ds->AddField(QStringLiteral("Fiyat"), ftFloat), ESystemError);

    const std::vector<std::pair<QString, TField*>> names{{QStringLiteral("ADI"), adi},
                                                         {QStringLiteral("Adi"), adi},
                                                         {QStringLiteral("fiyat"), fiyat},
                                                         {QStringLiteral("TOPLAM"), toplam},
                                                         {QStringLiteral("stokid"), stokId}};
    for (const auto& [name, field] : names)
        EXPECT_EQ(ds->FindField(name), field) << qPrintable(name);
    ASSERT_EQ(ds->FieldCount(), 4);
    EXPECT_EQ(ds->Fields().at(0), adi);
    EXPECT_EQ(ds->Fields().at(3), stokId);

    ds->Open();
    ds->Last();
    // STOKID is declared last although it is the table's first column. Reading 3 shows that fields
    // are bound to columns by name and not by position.
    EXPECT_EQ(stokId->AsInteger(), 3);
    EXPECT_EQ(adi->AsString(), QStringLiteral("Kiraz"));
    // Row 3 costs 30, and the handler doubles it.
    EXPECT_DOUBLE_EQ(toplam->AsFloat(), 60.0);
}

// Values set together are calculated once, after the last of them, when read; what was set
// before a failure stays set, and calculated; a read in the middle sees the values so far.
TEST_P(TDataSetTest, ValuesSetTogetherAreCalculatedOnce)
{
    SeedStok();
    TDataSet ds(&Db());
    int calculations = 0;
    TField* toplam = DeclareStokTotals(ds, &calculations).toplam;
    TDataSource source(&ds);
    int recordNotices = 0;
    // Counts the notices that a control bound to the source would get.
    QObject::connect(&source, &TDataSource::RecordChanged, [&](TField*) { ++recordNotices; });
    ds.Open();

    ds.Edit();
    // Opening and starting the edit may calculate and notify too, so both counters start from zero
    // here.
    calculations = 0;
    recordNotices = 0;
    ds.SetTogether([&] {
        ds.FieldByName(QStringLiteral("FIYAT")).SetAsFloat(7);
        ds.FieldByName(QStringLiteral("GRUPID")).SetAsInteger(3);
    });
    // This read is what triggers the calculation: 7 + 3 = 10. A calculation for each value set
    // would have given 2.
    EXPECT_DOUBLE_EQ(toplam->AsFloat(), 10.0);
    EXPECT_EQ(calculations, 1);
    // One notice per value, and one for the change as a whole.
    EXPECT_EQ(recordNotices, 3);
    ds.Post();
    EXPECT_DOUBLE_EQ(toplam->AsFloat(), 10.0);
    // Nothing was changed after the last calculation, so the post uses its result.
    EXPECT_EQ(calculations, 1);

    ds.Edit();
    ds.SetTogether([&] {
        ds.FieldByName(QStringLiteral("FIYAT")).SetAsFloat(8);
        // Reading inside the change calculates with what is set so far: the new price 8 and the
        // old group 3. The group set after that makes the result outdated again, and the next read
        // gives 8 + 4 = 12.
        EXPECT_DOUBLE_EQ(toplam->AsFloat(), 11.0);
        ds.FieldByName(QStringLiteral("GRUPID")).SetAsInteger(4);
    });
    EXPECT_DOUBLE_EQ(toplam->AsFloat(), 12.0);
    ds.Cancel();
    // The cancelled row goes back to the posted 7 and 3, with the total that belongs to them.
    EXPECT_DOUBLE_EQ(toplam->AsFloat(), 10.0);

    ds.Edit();
    calculations = 0;
    // The first value is set, the second one fails to convert. The exception passes through
    // SetTogether, and the total is then worked out from the 20 that was set and the group 3 of
    // before.
    EXPECT_EQ(ErrorOf([&] {
                  ds.SetTogether([&] {
                      ds.FieldByName(QStringLiteral("FIYAT")).SetAsFloat(20);
                      ds.FieldByName(QStringLiteral("FIYAT")).SetAsString(QStringLiteral("yirmi"));
                  });
              }),
              QStringLiteral("FIYAT: ") + ErrorOf([&] { TField::Convert(QStringLiteral("yirmi"), ftFloat); }));
    EXPECT_DOUBLE_EQ(toplam->AsFloat(), 23.0);
    EXPECT_EQ(calculations, 1);
    ds.Cancel();

    // Nested inside a field's handler, the outermost change calculates.
    ds.FieldByName(QStringLiteral("ADI")).OnValidate = [&](TField&) {
        // The outer change is the assignment of ADI, and this group runs inside its validation.
        // The price 1 and the group 3 give 4, calculated once after both are finished.
        ds.SetTogether([&] { ds.FieldByName(QStringLiteral("FIYAT")).SetAsFloat(1); });
    };
    ds.Edit();
    calculations = 0;
    ds.FieldByName(QStringLiteral("ADI")).SetAsString(QStringLiteral("Ayva"));
    EXPECT_DOUBLE_EQ(toplam->AsFloat(), 4.0);
    EXPECT_EQ(calculations, 1);
    ds.Cancel();
}

// Values set with one notice reach the row's readers once, after the last of them, with
// the calculated values current; a failure part way still announces what was set.
TEST_P(TDataSetTest, ValuesSetWithOneNoticeAreAnnouncedOnce)
{
    SeedStok();
    TDataSet ds(&Db());
    // No counter is passed, as this test looks at the notices and not at the number of
    // calculations.
    TField* toplam = DeclareStokTotals(ds).toplam;
    TDataSource source(&ds);
    QList<TField*> notices;
    QList<double> totalsSeen;
    // Reads the total at the moment of the notice, as a bound control would. A total that was not
    // yet up to date would be recorded here.
    QObject::connect(&source, &TDataSource::RecordChanged, [&](TField* field) {
        notices << field;
        totalsSeen << toplam->AsFloat();
    });
    ds.Open();

    ds.Edit();
    ds.SetWithOneNotice([&] {
        ds.FieldByName(QStringLiteral("FIYAT")).SetAsFloat(7);
        ds.SetTogether([&] { ds.FieldByName(QStringLiteral("GRUPID")).SetAsInteger(3); });
        // Neither the value set directly nor the inner SetTogether may notify before the outer
        // call is finished.
        EXPECT_TRUE(notices.isEmpty());
    });
    // A null field stands for a change of the row as a whole. The total seen with it is 7 + 3 =
    // 10, so both values were in place.
    EXPECT_EQ(notices, QList<TField*>{nullptr});
    EXPECT_EQ(totalsSeen, QList<double>{10.0});
    ds.Cancel();

    notices.clear();
    totalsSeen.clear();
    ds.Edit();
    EXPECT_FALSE(ErrorOf([&] {
                     ds.SetWithOneNotice([&] {
                         ds.FieldByName(QStringLiteral("FIYAT")).SetAsFloat(20);
                         ds.FieldByName(QStringLiteral("GRUPID")).SetAsString(QStringLiteral("yirmi"));
                     });
                 }).isEmpty());
    // The exception still reaches the caller, but the price of 20 has been set by then, so the
    // readers must hear of it.
    EXPECT_EQ(notices, QList<TField*>{nullptr});
    EXPECT_DOUBLE_EQ(toplam->AsFloat(), 20.0 + ds.FieldByName(QStringLiteral("GRUPID")).AsFloat());
    ds.Cancel();

    // Nothing set, nothing announced; a value set alone is announced by itself again.
    notices.clear();
    ds.Edit();
    ds.SetWithOneNotice([] {});
    // The empty call must not leave anything behind either: the assignment after it is announced
    // at once and with its own field.
    EXPECT_TRUE(notices.isEmpty());
    TField& price = ds.FieldByName(QStringLiteral("FIYAT"));
    price.SetAsFloat(5);
    EXPECT_EQ(notices, QList<TField*>{&price});
    ds.Cancel();
}

TEST_P(TDataSetTest, CalculatedAndLookupFields)
{
    // Declares one field calculated by a handler and one looked up in a second dataset, and checks
    // when each of them is worked out again.
    SeedStok();
    Db().Exec(QStringLiteral("CREATE TABLE GRUP (GRUPID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(30))"));
    Db().Exec(QStringLiteral("INSERT INTO GRUP VALUES (1, 'Meyve')"));
    Db().Exec(QStringLiteral("INSERT INTO GRUP VALUES (2, 'Sebze')"));
    // Rows 1 and 2 belong to group 1. Row 3 keeps no group, so its looked-up name has to be empty.
    Db().Exec(QStringLiteral("UPDATE STOK SET GRUPID = 1 WHERE STOKID < 3"));
    // The lookup field reads from this dataset, so it has to outlive the one that uses it. Being
    // declared first, it is destroyed last.
    auto grup = Open(QStringLiteral("SELECT * FROM GRUP"));

    TDataSet ds(&Db());
    ds.SetCommandText(QStringLiteral("SELECT * FROM STOK ORDER BY STOKID"));
    ds.AddField(QStringLiteral("STOKID"), ftInteger);
    ds.AddField(QStringLiteral("ADI"), ftString, 50);
    ds.AddField(QStringLiteral("FIYAT"), ftFloat);
    ds.AddField(QStringLiteral("GRUPID"), ftInteger);
    TField* kdvli = ds.AddField(QStringLiteral("KDVLI"), ftFloat, 0, fkCalculated);
    TField* grupAdi = ds.AddField(QStringLiteral("GRUPADI"), ftString, 30, fkLookup);
    // The four settings work together: the value of GRUPID in this row is searched in GRUPID of
    // the other dataset, and ADI of the row found becomes the value.
    grupAdi->SetLookupDataSet(grup.get());
    grupAdi->SetKeyFields(QStringLiteral("GRUPID"));
    grupAdi->SetLookupKeyFields(QStringLiteral("GRUPID"));
    grupAdi->SetLookupResultField(QStringLiteral("ADI"));
    int calculations = 0;
    ds.OnCalcFields = [&](TDataSet& d) {
        ++calculations;
        // The handler runs in a state of its own, which is what lets it set a calculated field
        // while the row is not being edited.
        EXPECT_EQ(d.State(), dsCalcFields);
        d.FieldByName(QStringLiteral("KDVLI")).SetAsFloat(d.FieldByName(QStringLiteral("FIYAT")).AsFloat() * 1.2);
    };
    ds.Open();
    // Opening calculates each of the three rows once.
    EXPECT_EQ(calculations, 3);
    EXPECT_EQ(ds.FieldCount(), 6); // only the persistent fields
    EXPECT_EQ(ds.FindField(QStringLiteral("KODU")), nullptr);
    // A calculated field has no column in the query, and 0 says so; real columns count from 1.
    EXPECT_EQ(kdvli->FieldNo(), 0);
    EXPECT_TRUE(kdvli->Persistent());
    EXPECT_FALSE(grup->FieldByName(QStringLiteral("ADI")).Persistent());
    EXPECT_EQ(Column(ds, QStringLiteral("KDVLI")), QStringList({QStringLiteral("12"), QStringLiteral("24"), QStringLiteral("36")}));
    EXPECT_EQ(Column(ds, QStringLiteral("GRUPADI")), QStringList({QStringLiteral("Meyve"), QStringLiteral("Meyve"), QString()}));

    ds.Last();
    ds.Edit();
    ds.FieldByName(QStringLiteral("FIYAT")).SetAsFloat(50);
    ds.FieldByName(QStringLiteral("GRUPID")).SetAsInteger(2);
    EXPECT_DOUBLE_EQ(kdvli->AsFloat(), 60.0); // recalculated while editing
    // The new key 2 was looked up without any call for it: setting GRUPID is enough.
    EXPECT_EQ(grupAdi->AsString(), QStringLiteral("Sebze"));
    EXPECT_EQ(ErrorOf([&] { kdvli->SetAsFloat(1); }), QString()); // calculated fields may be set, and are recalculated
    ds.Post();
    EXPECT_DOUBLE_EQ(kdvli->AsFloat(), 60.0);
    EXPECT_EQ(StokValue(3, QStringLiteral("GRUPID")).toInt(), 2);

    // After a change only the lookups keyed by the changed value are looked up again.
    ASSERT_TRUE(grup->Locate(QStringLiteral("GRUPID"), 2));
    // Renames the group in the other dataset while this one still shows the old name.
    grup->Edit();
    grup->FieldByName(QStringLiteral("ADI")).SetAsString(QStringLiteral("Yeşillik"));
    grup->Post();
    ds.Edit();
    ds.FieldByName(QStringLiteral("FIYAT")).SetAsFloat(55);
    // Setting the price calculates the row again, 55 * 1.2 = 66, but the price is not a key of the
    // lookup, so the old name stays.
    EXPECT_EQ(grupAdi->AsString(), QStringLiteral("Sebze"));
    EXPECT_DOUBLE_EQ(kdvli->AsFloat(), 66.0);
    // The key is set to the value it already has. That is enough to have the lookup read again,
    // and the new name appears.
    ds.FieldByName(QStringLiteral("GRUPID")).SetAsInteger(2);
    EXPECT_EQ(grupAdi->AsString(), QStringLiteral("Yeşillik"));
    ds.Cancel();
    // A new row without a key looks nothing up.
    ds.Append();
    EXPECT_TRUE(grupAdi->IsNull());
    ds.Cancel();

    // A persistent field the query does not have.
    TDataSet missing(&Db());
    missing.SetCommandText(QStringLiteral("SELECT STOKID FROM STOK"));
    missing.AddField(QStringLiteral("STOKID"), ftInteger);
    missing.AddField(QStringLiteral("ACIKLAMA2"), ftString, 200);
    // The check is made at the open, before any row is shown, and the dataset is left closed.
    EXPECT_EQ(ErrorOf([&] { missing.Open(); }), QStringLiteral("Alan bulunamadı: ACIKLAMA2"));
    EXPECT_FALSE(missing.Active());
}

// A field's OnValidate sets other fields of the same row. The whole chain counts as one change, so
// the calculated field is worked out once and the lookup follows the new group.
TEST_P(TDataSetTest, ValuesAFieldsHandlersSetAreCalculatedOnceWithIt)
{
    SeedStok();
    Db().Exec(QStringLiteral("CREATE TABLE GRUP (GRUPID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(30))"));
    Db().Exec(QStringLiteral("INSERT INTO GRUP VALUES (1, 'Meyve')"));
    Db().Exec(QStringLiteral("INSERT INTO GRUP VALUES (2, 'Sebze')"));
    auto grup = Open(QStringLiteral("SELECT * FROM GRUP"));

    TDataSet ds(&Db());
    ds.SetCommandText(QStringLiteral("SELECT * FROM STOK ORDER BY STOKID"));
    ds.AddField(QStringLiteral("STOKID"), ftInteger);
    ds.AddField(QStringLiteral("ADI"), ftString, 50);
    ds.AddField(QStringLiteral("FIYAT"), ftFloat);
    ds.AddField(QStringLiteral("GRUPID"), ftInteger);
    TField* kdvli = ds.AddField(QStringLiteral("KDVLI"), ftFloat, 0, fkCalculated);
    TField* grupAdi = ds.AddField(QStringLiteral("GRUPADI"), ftString, 30, fkLookup);
    grupAdi->SetLookupDataSet(grup.get());
    grupAdi->SetKeyFields(QStringLiteral("GRUPID"));
    grupAdi->SetLookupKeyFields(QStringLiteral("GRUPID"));
    grupAdi->SetLookupResultField(QStringLiteral("ADI"));
    int calculations = 0;
    ds.OnCalcFields = [&](TDataSet& d) {
        ++calculations;
        d.FieldByName(QStringLiteral("KDVLI")).SetAsFloat(d.FieldByName(QStringLiteral("FIYAT")).AsFloat() * 1.2);
    };
    // Choosing a product sets its price and group, as a sale line's product does.
    ds.FieldByName(QStringLiteral("ADI")).OnValidate = [](TField& f) {
        // The handler already sees the new text through the field, although the change has not
        // been accepted yet.
        TDataSet& d = *f.DataSet();
        d.FieldByName(QStringLiteral("GRUPID")).SetAsInteger(2);
        d.FieldByName(QStringLiteral("FIYAT")).SetAsFloat(f.AsString() == u"Bozuk" ? 5 : 40);
        // Thrown after the group and the price are set, so that the failure comes with part of the
        // work done.
        if (f.AsString() == u"Bozuk")
            throw ESystemError(QStringLiteral("Ürün seçilemez."));
    };
    ds.Open();

    ds.Edit();
    calculations = 0;
    ds.FieldByName(QStringLiteral("ADI")).SetAsString(QStringLiteral("Pırasa"));
    EXPECT_EQ(grupAdi->AsString(), QStringLiteral("Sebze"));
    EXPECT_DOUBLE_EQ(kdvli->AsFloat(), 48.0);
    // Three values were set, ADI by the test and two by the handler, with a single calculation: 40
    // * 1.2 = 48.
    EXPECT_EQ(calculations, 1);
    ds.Cancel();

    // A handler that fails keeps what it set before, calculated, and not its own field.
    ds.Edit();
    EXPECT_EQ(ErrorOf([&] { ds.FieldByName(QStringLiteral("ADI")).SetAsString(QStringLiteral("Bozuk")); }),
              QStringLiteral("Ürün seçilemez."));
    // The refused text is taken back from ADI alone. The price of 5 that the handler set remains
    // and gives 5 * 1.2 = 6.
    EXPECT_NE(ds.FieldByName(QStringLiteral("ADI")).AsString(), QStringLiteral("Bozuk"));
    EXPECT_EQ(grupAdi->AsString(), QStringLiteral("Sebze"));
    EXPECT_DOUBLE_EQ(kdvli->AsFloat(), 6.0);
    ds.Cancel();
}

// Values set one by one are calculated once, when a calculated value is next read, and every
// reader sees them: the field, a view reading by row, a search, a handler of another field,
// a bound control on the notice, the post.
TEST_P(TDataSetTest, ValuesSetOneByOneAreCalculatedOnceForEveryReader)
{
    SeedStok();
    TDataSet ds(&Db());
    int calculations = 0;
    const auto [stokId, adi, fiyat, grupId, toplam] = DeclareStokTotals(ds, &calculations);
    double seenByHandler = 0;
    // Runs while ADI is being set and reads the total, so it must get the one that includes the
    // price and group set just before.
    adi->OnChange = [&](TField&) { seenByHandler = toplam->AsFloat(); };
    TDataSource source(&ds);
    double seenByControl = 0;
    // Off during the first part. If the listener read the total at each notice, it would itself
    // cause calculations and spoil the counts.
    bool controlBound = false;
    QObject::connect(&source, &TDataSource::RecordChanged, [&](TField*) {
        if (controlBound)
            seenByControl = toplam->AsFloat();
    });
    ds.Open();

    struct Reader
    {
        const char* name;
        std::function<double()> read;
        // The number of calculations that two assignments and this read may cost together.
        int calculations;
    };
    const Reader readers[] = {
        {"field", [&] { return toplam->AsFloat(); }, 1},
        {"view by row", [&] { return ds.ValueAt(ds.RecNo() - 1, *toplam).toDouble(); }, 1},
        {"search", [&] { return ds.Lookup(QStringLiteral("STOKID"), stokId->AsInteger(), QStringLiteral("TOPLAM")).toDouble(); }, 1},
        {"handler",
         [&] {
             adi->SetAsString(QStringLiteral("Ayva"));
             return seenByHandler;
         },
         1},
        {"post",
         [&] {
             // The post has to calculate before it finishes. The row is then read by its number,
             // without going through the field.
             ds.Post();
             return ds.ValueAt(ds.RecNo() - 1, *toplam).toDouble();
         },
         1},
    };
    // Raised by 1 in each round so that the price really changes every time; a repeated value
    // might leave nothing to calculate.
    double price = 40;
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        ds.First();
        ds.Edit();
        calculations = 0;
        price += 1;
        fiyat->SetAsFloat(price);
        grupId->SetAsInteger(2);
        // In the first round the price is 41 and the group 2, which makes 43.
        EXPECT_DOUBLE_EQ(reader.read(), price + 2);
        EXPECT_EQ(calculations, reader.calculations);
        EXPECT_DOUBLE_EQ(toplam->AsFloat(), price + 2);
        // Posts the edit if the reader has not done so, so that the next round can begin by
        // moving. After five rounds the stored price is 45.
        ds.CheckBrowseMode();
    }
    EXPECT_DOUBLE_EQ(StokValue(1, QStringLiteral("FIYAT")).toDouble(), price);

    // A control that reads the row at each notice sees each value calculated.
    controlBound = true;
    ds.Edit();
    fiyat->SetAsFloat(50);
    // The group is still 2 from the rounds above, so 50 + 2 = 52 is seen at the first notice, and
    // 50 + 5 = 55 at the second.
    EXPECT_DOUBLE_EQ(seenByControl, 52.0);
    grupId->SetAsInteger(5);
    EXPECT_DOUBLE_EQ(seenByControl, 55.0);
    ds.Cancel();
    // The row goes back to what the last round posted, 45 and 2.
    EXPECT_DOUBLE_EQ(toplam->AsFloat(), price + 2);
}

// A query with parameters stays prepared for its next open unless its columns follow the
// table's layout; one that reads columns of its table by name only needs no read of the
// table's columns before it writes.
TEST_P(TDataSetTest, ReadsByParameterStayPreparedAndPlainColumnsNeedNoColumnRead)
{
    // Runs the same steps for four ways of writing the query: two opens with a parameter, then an
    // edit and a post. It counts the statements kept prepared and the extra reads of the table's
    // columns.
    SeedStok();
    struct Case
    {
        const char* sql;
        bool kept;
        // Whether the write has to ask the table for its columns first. An alias or DISTINCT makes
        // the select list no longer a plain list of the table's columns, even where ADI is given
        // its own name.
        bool readsColumns;
    };
    const Case cases[] = {
        {"SELECT * FROM STOK WHERE STOKID >= :ID ORDER BY STOKID", false, false},
        {"SELECT STOKID, [ADI], FIYAT FROM STOK WHERE STOKID >= :ID ORDER BY STOKID", true, false},
        {"SELECT STOKID, ADI AS ADI, FIYAT FROM STOK WHERE STOKID >= :ID ORDER BY STOKID", true, true},
        {"SELECT DISTINCT STOKID, ADI, FIYAT FROM STOK WHERE STOKID >= :ID ORDER BY STOKID", true, true},
    };
    double price = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        QStringList statements;
        Db().OnWillExecute = [&](const QString& sql) { statements.append(sql); };
        // Declared after the list the hook writes to, so it clears the hook before that list is
        // destroyed, on every way out of the round.
        const auto forget = qScopeGuard([&] { Db().OnWillExecute = nullptr; });
        TDataSet ds(&Db());
        ds.SetCommandText(QString::fromLatin1(c.sql));
        // Kept by the driver or on its handle, as the backend reads it.
        const auto kept = [&] { return Db().PreparedCacheSize() + Db().HandleStatementCount(); };
        // Statements kept from earlier rounds are counted too, so the difference matters and not
        // the total.
        const qsizetype before = kept();
        for (int from = 1; from <= 2; ++from) {
            ds.Close();
            ds.ParamByName(QStringLiteral("ID")) = from;
            ds.Open();
            // Keys run from 1 to 3: starting from 1 gives 3 rows and from 2 gives 2.
            EXPECT_EQ(ds.RecordCount(), 4 - from);
            EXPECT_EQ(ds.FieldByName(QStringLiteral("ADI")).AsString(),
                      from == 1 ? QStringLiteral("Elma") : QStringLiteral("Armut"));
        }
        // Both opens use the same text, so a kept query adds one statement and not two.
        EXPECT_EQ(kept(), before + (c.kept ? 1 : 0));
        ds.Edit();
        price += 1;
        ds.FieldByName(QStringLiteral("FIYAT")).SetAsFloat(price);
        // The last open started from key 2, so this writes to row 2.
        ds.Post();
        EXPECT_DOUBLE_EQ(StokValue(2, QStringLiteral("FIYAT")).toDouble(), price);
        // A condition that is never true returns the columns without any rows, and this is how the
        // column read is recognised.
        const auto columnReads = std::count_if(statements.begin(), statements.end(),
                                               [](const QString& sql) { return sql.contains(u"WHERE 1 = 0"); });
        EXPECT_EQ(columnReads, c.readsColumns ? 1 : 0);
    }
}

TEST_P(TDataSetTest, ResyncReadsAnotherTerminalsChange)
{
    SeedStok();
    auto second = SecondConnection();
    auto ds = OpenStok();
    ds->Next();
    second->Exec(QStringLiteral("UPDATE STOK SET ADI = ?, FIYAT = ? WHERE STOKID = 2"), {QStringLiteral("Ayva"), 25.5});
    // The dataset works on the rows it has read and does not notice the other terminal until it is
    // told to read again.
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ADI")).AsString(), QStringLiteral("Armut"));
    ds->Resync();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ADI")).AsString(), QStringLiteral("Ayva"));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("FIYAT")).AsFloat(), 25.5);
    EXPECT_EQ(ds->RecNo(), 2);
    // The re-read row is the base of the next update.
    ds->Edit();
    // The condition of this update uses Ayva as the old value. With the Armut read at the open it
    // would match no row and end as a conflict.
    ds->FieldByName(QStringLiteral("ADI")).SetAsString(QStringLiteral("Nar"));
    ds->Post();
    EXPECT_EQ(StokValue(2, QStringLiteral("ADI")).toString(), QStringLiteral("Nar"));

    second->Exec(QStringLiteral("DELETE FROM STOK WHERE STOKID = 2"));
    // With the row deleted there is nothing to read again, and this is reported like a failed
    // write.
    EXPECT_EQ(ErrorOf([&] { ds->Resync(); }), kConflict);
}

// A value shown for a print is never written: neither by a post of another field nor by a
// batch; it is refused while the row is being edited or holds changes.
TEST_P(TDataSetTest, AShownValueIsNeverWritten)
{
    SeedStok();
    auto ds = OpenStok();
    ds->Next();
    TField& adi = ds->FieldByName(QStringLiteral("ADI"));
    // Replaces the value in the row without an edit, so no difference is noted that a later post
    // could write.
    ds->SetShownValue(adi, QStringLiteral("Gösterilen"));
    EXPECT_EQ(adi.AsString(), QStringLiteral("Gösterilen"));
    // ValueAt counts rows from 0, so 1 is the second row, the current one.
    EXPECT_EQ(ds->ValueAt(1, adi).toString(), QStringLiteral("Gösterilen"));
    ds->Edit();
    ds->FieldByName(QStringLiteral("FIYAT")).SetAsFloat(21);
    // In an edited row a shown value could no longer be told from a typed one, so it is refused.
    EXPECT_THROW(ds->SetShownValue(adi, QStringLiteral("Başka")), ESystemError);
    ds->Post();
    // The post wrote FIYAT alone. The table still has the real name.
    EXPECT_EQ(StokValue(2, QStringLiteral("ADI")).toString(), QStringLiteral("Armut"));
    EXPECT_EQ(StokValue(2, QStringLiteral("FIYAT")).toDouble(), 21);

    ds->SetLockType(ltBatchOptimistic);
    ds->Edit();
    ds->FieldByName(QStringLiteral("FIYAT")).SetAsFloat(22);
    ds->Post();
    // The row is back in browse state, but its change is still waiting for the batch, and that is
    // enough to refuse.
    EXPECT_THROW(ds->SetShownValue(adi, QStringLiteral("Başka")), ESystemError) << "a held change";
    ds->UpdateBatch();
    EXPECT_EQ(StokValue(2, QStringLiteral("ADI")).toString(), QStringLiteral("Armut"));
    ds->Resync();
    // Reading the row again replaces the shown value with the stored one.
    EXPECT_EQ(adi.AsString(), QStringLiteral("Armut"));
}

TEST_P(TDataSetTest, RequeryKeepsTheRowByItsKey)
{
    SeedStok();
    auto ds = OpenStok();
    TField* kodu = &ds->FieldByName(QStringLiteral("KODU"));
    ds->Last();
    // Key 0 sorts before the others, so S3 moves from row 3 to row 4 at the next read. Staying on
    // row 3 would show S2.
    AddStok(0, QStringLiteral("S0"), QStringLiteral("Portakal"));
    int refreshes = 0;
    ds->AfterRefresh = [&](TDataSet&) { ++refreshes; };
    ds->Requery();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(ds->RecordCount(), 4);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("KODU")).AsString(), QStringLiteral("S3"));
    EXPECT_EQ(ds->RecNo(), 4);
    // The pointer taken before the reread is still the field in use, so code may keep it across a
    // Requery.
    EXPECT_EQ(&ds->FieldByName(QStringLiteral("KODU")), kodu); // fields survive a reopen
    // Gone: the same row number.
    Db().Exec(QStringLiteral("DELETE FROM STOK WHERE STOKID = 2"));
    // Row 3 is S2, whose record has just been deleted from the table. After the reread its key is
    // not found, the cursor stays at number 3, and that is S3 now.
    ds->SetRecNo(3);
    ds->Requery();
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_EQ(kodu->AsString(), QStringLiteral("S3"));
}

TEST_P(TDataSetTest, ParametersFillTheQuery)
{
    SeedStok();
    TDataSet ds(&Db());
    // The :X stands inside quotes and is therefore text. It is not listed as a parameter, and
    // asking for it fails.
    ds.SetCommandText(QStringLiteral("SELECT * FROM STOK WHERE FIYAT >= :ALT AND FIYAT <= :UST AND KODU <> ':X' ORDER BY STOKID"));
    EXPECT_EQ(ds.ParamNames(), QStringList({QStringLiteral("ALT"), QStringLiteral("UST")}));
    // The result can be assigned to, and names match without regard to case, as with fields.
    ds.ParamByName(QStringLiteral("alt")) = 15;
    ds.ParamByName(QStringLiteral("UST")) = 30;
    ds.Open();
    EXPECT_EQ(Column(ds, QStringLiteral("KODU")), QStringList({QStringLiteral("S2"), QStringLiteral("S3")}));
    ds.ParamByName(QStringLiteral("UST")) = 25;
    // New parameter values take effect at the next read: with an upper bound of 25, S3 with its 30
    // drops out.
    ds.Requery();
    EXPECT_EQ(Column(ds, QStringLiteral("KODU")), QStringList({QStringLiteral("S2")}));
    EXPECT_EQ(ErrorOf([&] { ds.ParamByName(QStringLiteral("X")); }), QStringLiteral("Parametre bulunamadı: X"));
}

TEST_P(TDataSetTest, EventsRunInOrderAndAbortCancelsTheStep)
{
    SeedStok();
    TDataSet ds(&Db());
    ds.SetCommandText(QStringLiteral("SELECT * FROM STOK ORDER BY STOKID"));
    QStringList log;
    // Makes a handler that writes its name to the shared log. The name is captured by value, since
    // the maker's own argument is gone when the handler runs.
    auto record = [&](const char* name) { return [&log, name](TDataSet&) { log.append(QString::fromLatin1(name)); }; };
    ds.BeforeOpen = record("BeforeOpen");
    ds.AfterOpen = record("AfterOpen");
    ds.BeforeClose = record("BeforeClose");
    ds.AfterClose = record("AfterClose");
    ds.BeforeInsert = record("BeforeInsert");
    ds.AfterInsert = record("AfterInsert");
    ds.BeforeEdit = record("BeforeEdit");
    ds.AfterEdit = record("AfterEdit");
    ds.BeforePost = record("BeforePost");
    ds.AfterPost = record("AfterPost");
    ds.BeforeCancel = record("BeforeCancel");
    ds.AfterCancel = record("AfterCancel");
    ds.BeforeDelete = record("BeforeDelete");
    ds.AfterDelete = record("AfterDelete");
    ds.BeforeScroll = record("BeforeScroll");
    ds.AfterScroll = record("AfterScroll");
    // Sets values that the row starts with. This event comes before AfterInsert, so that handler
    // finds the defaults already in place.
    ds.OnNewRecord = [&](TDataSet& d) {
        log.append(QStringLiteral("OnNewRecord"));
        d.FieldByName(QStringLiteral("STOKID")).SetAsInteger(50);
        d.FieldByName(QStringLiteral("AKTIF")).SetAsInteger(1);
    };

    ds.Open();
    EXPECT_EQ(log, QStringList({QStringLiteral("BeforeOpen"), QStringLiteral("AfterOpen"), QStringLiteral("AfterScroll")}));
    log.clear();
    ds.Append();
    // Starting a new row is also a move of the cursor, so the scroll events enclose the
    // preparation of the row.
    EXPECT_EQ(log, QStringList({QStringLiteral("BeforeInsert"), QStringLiteral("BeforeScroll"), QStringLiteral("OnNewRecord"),
                                QStringLiteral("AfterInsert"), QStringLiteral("AfterScroll")}));
    EXPECT_FALSE(ds.Modified()); // defaults of a new row are no change
    EXPECT_EQ(ds.FieldByName(QStringLiteral("STOKID")).AsInteger(), 50);
    log.clear();
    ds.Post();
    // The cursor does not move at a post, so there are no scroll events here.
    EXPECT_EQ(log, QStringList({QStringLiteral("BeforePost"), QStringLiteral("AfterPost")}));
    EXPECT_EQ(StokValue(50, QStringLiteral("AKTIF")).toInt(), 1);
    log.clear();
    ds.Edit();
    ds.Cancel();
    EXPECT_EQ(log, QStringList({QStringLiteral("BeforeEdit"), QStringLiteral("AfterEdit"), QStringLiteral("BeforeCancel"),
                                QStringLiteral("AfterCancel")}));
    log.clear();
    // The current row is still the one with key 50, so the three seeded rows remain for the steps
    // below.
    ds.Delete();
    EXPECT_EQ(log, QStringList({QStringLiteral("BeforeDelete"), QStringLiteral("BeforeScroll"), QStringLiteral("AfterDelete"),
                                QStringLiteral("AfterScroll")}));
    log.clear();
    ds.Close();
    EXPECT_EQ(log, QStringList({QStringLiteral("BeforeClose"), QStringLiteral("AfterClose")}));

    // EAbort from a Before event stops the step and leaves everything as it was.
    ds.Open();
    // Replaces the logging handler with one that stops the post before anything is sent.
    ds.BeforePost = [](TDataSet&) { throw EAbort(); };
    ds.Edit();
    ds.FieldByName(QStringLiteral("ADI")).SetAsString(QStringLiteral("Olmaz"));
    EXPECT_THROW(ds.Post(), EAbort);
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(StokValue(1, QStringLiteral("ADI")).toString(), QStringLiteral("Elma"));
    // The stopped post left the row in edit, and the edit has to be ended before the next steps.
    ds.Cancel();
    ds.BeforeDelete = [](TDataSet&) { throw EAbort(); };
    EXPECT_THROW(ds.Delete(), EAbort);
    EXPECT_EQ(Count(QStringLiteral("STOK")), 3);
    ds.BeforeEdit = [](TDataSet&) { throw EAbort(); };
    EXPECT_THROW(ds.Edit(), EAbort);
    EXPECT_EQ(ds.State(), dsBrowse);
    ds.BeforeOpen = [](TDataSet&) { throw EAbort(); };
    // Closing still works, as the handler belongs to the open. The open that follows is stopped
    // and the dataset stays closed.
    ds.Close();
    EXPECT_THROW(ds.Open(), EAbort);
    EXPECT_FALSE(ds.Active());
}

TEST_P(TDataSetTest, PostErrorHandlerRetriesOrAborts)
{
    SeedStok();
    auto ds = OpenStok();
    int calls = 0;
    // The return value decides how the post goes on: daRetry sends the row again as it is now,
    // daAbort gives up. The counter lets the first failure be repaired and the second one not.
    ds->OnPostError = [&](TDataSet& d, const EDatabaseError&) {
        ++calls;
        if (calls == 1) {
            // The row is still open in the handler, so a field can be set. Without a change the
            // retry would meet the same error.
            d.FieldByName(QStringLiteral("STOKID")).SetAsInteger(30); // remove the cause
            return daRetry;
        }
        return daAbort;
    };
    ds->Append();
    ds->FieldByName(QStringLiteral("STOKID")).SetAsInteger(1);
    ds->Post();
    // One call shows that the retry with key 30 succeeded and the caller did not see an exception.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Count(QStringLiteral("STOK"), QStringLiteral("STOKID = 30")), 1);
    ds->Append();
    ds->FieldByName(QStringLiteral("STOKID")).SetAsInteger(1);
    // Giving up raises EAbort in place of the database error, and the row stays in insert state.
    EXPECT_THROW(ds->Post(), EAbort);
    EXPECT_EQ(ds->State(), dsInsert);
}

// Covers the rules of a field in the order they apply: read-only and validation refuse at the
// assignment, while a required value is checked at the post, so that a field may be empty for a
// while during editing.
TEST_P(TDataSetTest, FieldRulesRefuseBadValues)
{
    SeedStok();
    auto ds = OpenStok();
    TField& adi = ds->FieldByName(QStringLiteral("ADI"));
    TField& kodu = ds->FieldByName(QStringLiteral("KODU"));
    kodu.SetReadOnly(true);
    adi.SetRequired(true);
    adi.SetDisplayLabel(QStringLiteral("Ürün adı"));
    int changes = 0;
    // Sees the new text through the field before it is accepted. "Çok uzun bir ad" has 15
    // characters and is refused, and the field returns to Elma.
    adi.OnValidate = [](TField& f) {
        if (f.AsString().size() > 10)
            throw ESystemError(QStringLiteral("Ad çok uzun."));
    };
    adi.OnChange = [&](TField&) { ++changes; };
    ds->Edit();
    EXPECT_EQ(ErrorOf([&] { kodu.SetAsString(QStringLiteral("X")); }), QStringLiteral("'KODU' alanı değiştirilemez."));
    EXPECT_EQ(ErrorOf([&] { adi.SetAsString(QStringLiteral("Çok uzun bir ad")); }), QStringLiteral("Ad çok uzun."));
    EXPECT_EQ(adi.AsString(), QStringLiteral("Elma"));
    // A refused value is no change, so OnChange must not have run.
    EXPECT_EQ(changes, 0);
    adi.Clear();
    EXPECT_EQ(changes, 1);
    // The message uses the display label where one is set. KODU above has none and appears under
    // its field name.
    EXPECT_EQ(ErrorOf([&] { ds->Post(); }), QStringLiteral("'Ürün adı' alanına bir değer girilmelidir."));
    EXPECT_EQ(ds->State(), dsEdit);
    ds->Cancel();

    // Now the whole dataset is closed to changes, and each way to start one is refused at its
    // beginning.
    ds->SetReadOnly(true);
    EXPECT_EQ(ErrorOf([&] { ds->Edit(); }), QStringLiteral("Veri kümesi salt okunur."));
    EXPECT_EQ(ErrorOf([&] { ds->Append(); }), QStringLiteral("Veri kümesi salt okunur."));
    EXPECT_EQ(ErrorOf([&] { ds->Delete(); }), QStringLiteral("Veri kümesi salt okunur."));
}

TEST_P(TDataSetTest, AutoIncrementKeysAreReadBackAfterTheInsert)
{
    Db().Exec(QStringLiteral("CREATE TABLE OTO (ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, KODU NVARCHAR(20))"));
    TDataSet ds(&Db());
    ds.SetCommandText(QStringLiteral("SELECT ID, KODU FROM OTO"));
    ds.AddField(QStringLiteral("ID"), ftAutoInc);
    ds.AddField(QStringLiteral("KODU"), ftString, 20);
    // The key must be named as the identity column, so that the new row can be given the number
    // the table assigned.
    ds.SetKeyFields(QStringLiteral("ID"));
    ds.Open();
    for (const char* code : {"BIR", "IKI"}) {
        ds.Append();
        ds.FieldByName(QStringLiteral("KODU")).SetAsString(QString::fromLatin1(code));
        // ID is left empty on purpose. The table assigns it, and the post brings it into the row.
        ds.Post();
    }
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsInteger(),
              Db().Scalar(QStringLiteral("SELECT ID FROM OTO WHERE KODU = 'IKI'")).toInt());
    // This update finds the row by the number read back. With a wrong one it would fail or change
    // the other row, which the two counts below would show.
    ds.Edit();
    ds.FieldByName(QStringLiteral("KODU")).SetAsString(QStringLiteral("UC"));
    ds.Post();
    EXPECT_EQ(Count(QStringLiteral("OTO")), 2);
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM OTO WHERE KODU = 'UC'")).toInt(), 1);
    // Writing the row and reading its number may take more than one statement; no transaction may
    // be left open after them.
    EXPECT_FALSE(Db().InTransaction());
}

// The table and the identity key a write uses follow the dataset's settings of the moment:
// a key named after a refused insert reads the number back on the retry, and a table named
// between posts takes the next row.
TEST_P(TDataSetTest, WritesFollowTheKeyAndTableNamedBetweenPosts)
{
    for (const char* table : {"OTO", "OTO2"})
        Db().Exec(QStringLiteral("CREATE TABLE %1 (ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, KODU NVARCHAR(20))")
                      .arg(QLatin1String(table)));
    // Two ways to name the key, on the dataset and on the field. Both must work after a post has
    // already failed with the earlier key.
    const std::function<void(TDataSet&)> nameKey[] = {
        [](TDataSet& ds) { ds.SetKeyFields(QStringLiteral("ID")); },
        [](TDataSet& ds) { ds.FieldByName(QStringLiteral("ID")).SetInKey(true); },
    };
    int round = 0;
    for (const auto& name : nameKey) {
        SCOPED_TRACE(round++);
        // Deleting rows does not reset an identity counter, so the second round gets higher
        // numbers. The checks therefore compare with the number in the table and not with a fixed
        // one.
        Db().Exec(QStringLiteral("DELETE FROM OTO"));
        Db().Exec(QStringLiteral("DELETE FROM OTO2"));
        TDataSet ds(&Db());
        ds.SetCommandText(QStringLiteral("SELECT KODU, ID FROM OTO"));
        ds.AddField(QStringLiteral("KODU"), ftString, 20);
        ds.AddField(QStringLiteral("ID"), ftAutoInc);
        ds.Open();
        ds.Append();
        ds.FieldByName(QStringLiteral("KODU")).SetAsString(QStringLiteral("BIR"));
        // KODU is the key: the table's number for ID cannot be read back.
        EXPECT_EQ(ErrorOf([&] { ds.Post(); }),
                  QStringLiteral("Otomatik artan alanın yeni değeri okunamıyor: ID. Bu veri kümesi böyle bir tabloya "
                                 "kayıt ekleyemez."));
        // The refusal comes before the write takes effect, so no row is left behind with a number
        // nobody knows.
        EXPECT_EQ(Count(QStringLiteral("OTO")), 0);
        name(ds);
        // Posts the same row that was refused. It is still open, and the key is looked at anew.
        ds.Post();
        EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsInteger(),
                  Db().Scalar(QStringLiteral("SELECT ID FROM OTO WHERE KODU = 'BIR'")).toInt());

        // From here on rows go to the second table, although the query still reads the first. The
        // number read back must come from OTO2 as well.
        ds.SetUpdateTableName(QStringLiteral("OTO2"));
        ds.Append();
        ds.FieldByName(QStringLiteral("KODU")).SetAsString(QStringLiteral("IKI"));
        ds.Post();
        EXPECT_EQ(Count(QStringLiteral("OTO")), 1);
        EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsInteger(),
                  Db().Scalar(QStringLiteral("SELECT ID FROM OTO2 WHERE KODU = 'IKI'")).toInt());
    }
}

// A new row names the columns the table of its post has, of the fields it has then: the
// table, the fields and their being writable may change between two posts.
TEST_P(TDataSetTest, InsertsNameTheColumnsOfEachPost)
{
    Db().Exec(QStringLiteral("CREATE TABLE KART1 (ID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), ADI NVARCHAR(20))"));
    Db().Exec(QStringLiteral("CREATE TABLE KART2 (ID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20))"));
    // The cases run in this order on one dataset, and each changes one thing against the one
    // before. A list of columns remembered from the previous post would therefore be wrong in the
    // next.
    const struct
    {
        const char* name;
        QString columns;
        QString table;
        bool adiReadOnly;
        QVariant adi; // as stored; KART2 has none
    } cases[] = {
        {"every column", QStringLiteral("ID, KODU, ADI"), QStringLiteral("KART1"), false, QStringLiteral("A1")},
        {"a table without the name", QStringLiteral("ID, KODU, ADI"), QStringLiteral("KART2"), false, {}},
        {"the first table again", QStringLiteral("ID, KODU, ADI"), QStringLiteral("KART1"), false, QStringLiteral("A3")},
        {"the name read-only", QStringLiteral("ID, KODU, ADI"), QStringLiteral("KART1"), true, {}},
        {"the name writable again", QStringLiteral("ID, KODU, ADI"), QStringLiteral("KART1"), false,
         QStringLiteral("A5")},
        {"fields without the name", QStringLiteral("ID, KODU"), QStringLiteral("KART1"), false, {}},
        {"fields with it again", QStringLiteral("ID, KODU, ADI"), QStringLiteral("KART1"), false, QStringLiteral("A7")},
    };
    TDataSet ds(&Db());
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        const QString select = QStringLiteral("SELECT %1 FROM KART1").arg(c.columns);
        // The dataset is reopened when the select list changes and at the start. In the other
        // cases the table or the read-only flag changes under an open dataset.
        if (ds.CommandText() != select) {
            ds.Close();
            ds.SetCommandText(select);
            ds.Open();
        }
        ds.SetUpdateTableName(c.table);
        // The case without the name in its query has no such field, hence the test for null.
        if (TField* adi = ds.FindField(QStringLiteral("ADI")))
            adi->SetReadOnly(c.adiReadOnly);
        ds.Append();
        ds.FieldByName(QStringLiteral("ID")).SetAsInteger(id);
        ds.FieldByName(QStringLiteral("KODU")).SetAsString(QStringLiteral("K%1").arg(id));
        // In the second case ADI gets a value although KART2 has no such column. The insert has to
        // leave it out instead of failing.
        if (TField* adi = ds.FindField(QStringLiteral("ADI")); adi && !c.adiReadOnly)
            adi->SetAsString(QStringLiteral("A%1").arg(id));
        ds.Post();
        // The row is looked for in the table named by the case, which also proves that it was not
        // written to the one the query reads.
        EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT KODU FROM %1 WHERE ID = ?").arg(c.table), {id}).toString(),
                  QStringLiteral("K%1").arg(id));
        if (c.table == QStringLiteral("KART1")) {
            const QVariant stored = Db().Scalar(QStringLiteral("SELECT ADI FROM KART1 WHERE ID = ?"), {id});
            // Null and text are compared separately, since a NULL and an empty text both give an
            // empty string.
            EXPECT_EQ(stored.isNull(), c.adi.isNull());
            EXPECT_EQ(stored.toString(), c.adi.toString());
        }
    }
}

TEST_P(TDataSetTest, WritesNeedATable)
{
    SeedStok();
    Db().Exec(QStringLiteral("CREATE TABLE GRUP (GRUPID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(30))"));
    auto ds = Open(QStringLiteral("SELECT S.STOKID, S.ADI, G.ADI AS GRUPADI FROM STOK S LEFT JOIN GRUP G ON G.GRUPID = S.GRUPID "
                                  "ORDER BY S.STOKID"));
    // A query that joins two tables does not say which of them a change belongs to, so no name is
    // derived.
    EXPECT_EQ(ds->UpdateTableName(), QString());
    ds->Edit();
    ds->FieldByName(QStringLiteral("ADI")).SetAsString(QStringLiteral("Ayva"));
    // Editing is allowed and the post fails. The row stays open, so the same edit can be posted
    // once the table is named.
    EXPECT_EQ(ErrorOf([&] { ds->Post(); }), QStringLiteral("Kaydın yazılacağı tablo belirlenemedi."));
    // Named, it writes the table's own columns only.
    ds->SetUpdateTableName(QStringLiteral("STOK"));
    // GRUPADI comes from the joined table. It is changed along with ADI, and the post must pass
    // over it, as STOK has no such column.
    ds->FieldByName(QStringLiteral("GRUPADI")).SetAsString(QStringLiteral("Yok"));
    ds->Post();
    EXPECT_EQ(StokValue(1, QStringLiteral("ADI")).toString(), QStringLiteral("Ayva"));
}

KAVIX_BOTH_BACKENDS(TDataSetTest);

struct TableNameCase
{
    const char* sql;
    // Empty where no single table can be written.
    const char* table;
};

// Needs no connection and no backend: the table is derived from the text of the query alone.
TEST(TDataSetStatementTest, UpdateTableOfSimpleQueries)
{
    // A table is found through an alias, brackets, lock hints and a qualified name, and a subquery
    // in the select list does not get in the way. Joins, lists of tables, GROUP BY, UNION, a
    // subquery as the source and statements other than a SELECT from a table give none, because a
    // row of the result is then not a row of one table.
    const TableNameCase cases[] = {
        {"SELECT * FROM STOK", "STOK"},
        {"select a.* from STOK a where a.X = 1", "STOK"},
        {"SELECT A.KODU FROM [STOK] A WITH(NOLOCK) WHERE A.AKTIF = 1 ORDER BY A.KODU", "STOK"},
        {"SELECT  * FROM [CONFIG] WITH(NOLOCK)  WHERE ( (1=0) )", "CONFIG"},
        {"SELECT DISTINCT TOP 100 STOKID,ADI FROM [STOK] WITH(NOLOCK)  ORDER BY ADI ", "STOK"},
        {"SELECT *, (SELECT MAX(X) FROM Y) AS M FROM STOK AS S", "STOK"},
        {"SELECT * FROM VIDIVIZORU.DBO.SIRKETLER", "VIDIVIZORU.DBO.SIRKETLER"},
        {"SELECT * FROM STOK S JOIN GRUP G ON G.ID = S.GRUPID", ""},
        {"SELECT * FROM STOK S, GRUP G", ""},
        {"SELECT KODU, COUNT(*) FROM STOK GROUP BY KODU", ""},
        {"SELECT * FROM (SELECT * FROM STOK) X", ""},
        {"SELECT * FROM A UNION SELECT * FROM B", ""},
        {"UPDATE STOK SET X = 1", ""},
        {"SELECT 1", ""},
    };
    for (const TableNameCase& c : cases) {
        TDataSet ds;
        ds.SetCommandText(QString::fromLatin1(c.sql));
        EXPECT_EQ(ds.UpdateTableName(), QString::fromLatin1(c.table)) << c.sql;
    }
    // A name that was set wins over the derivation, which would give nothing for this join.
    TDataSet named;
    named.SetCommandText(QStringLiteral("SELECT * FROM STOK S JOIN GRUP G ON G.ID = S.GRUPID"));
    named.SetUpdateTableName(QStringLiteral("STOK"));
    EXPECT_EQ(named.UpdateTableName(), QStringLiteral("STOK"));
}

} // namespace
