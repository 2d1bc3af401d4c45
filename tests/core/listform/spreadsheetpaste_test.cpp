/*
 * Follows pasted spreadsheet text on its way into a dataset: the text is split into numbered lines
 * of cells, header cells are matched to fields to give a plan, the plan sorts the lines into good
 * and bad ones, and the good ones are saved. The parsing and matching tests work on strings and on
 * datasets without rows. SpreadsheetPasteDb runs checking and saving on real tables: its Check
 * helper chains parser, matcher and checker, and SavePastedRows takes the result. Row counts after
 * each save then show whether all good lines were written or none.
 */
#include "spreadsheetpaste.h"

#include "dbtest.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "tdataset.h"
#include "tddset.h"
#include "tddtransaction.h"
#include "tfield.h"
#include "tsorvanadb.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One text for the parser with the cells expected from it. `what` is printed on a mismatch,
// because the loop goes on to the next case and the values alone would not name the case.
struct ParseCase
{
    const char* what;
    QString text;
    QList<QStringList> lines;
};

// A text look-up field of `dataSet` showing `result` of the `lookup` row whose
// `lookupKey` equals the field `key`.
void AddLookupField(TDataSet& dataSet, const QString& name, const QString& label, TDataSet& lookup,
                    const QString& key, const QString& lookupKey, const QString& result)
{
    TField* field = dataSet.AddField(name, ftString, 50, fkLookup);
    // An empty label leaves the display label unset. GRUP in PasteFields is made that way, so its
    // header case has only the field name to go by.
    if (!label.isEmpty())
        field->SetDisplayLabel(label);
    // The look-up dataset is passed by address; the callers here declare it before the dataset
    // that uses it, so it is destroyed after it.
    field->SetLookupDataSet(&lookup);
    field->SetKeyFields(key);
    field->SetLookupKeyFields(lookupKey);
    field->SetLookupResultField(result);
}

// Drops the line numbers so that the cases compare cells only; numbering has a test of its own.
QList<QStringList> CellsOf(const QList<PastedLine>& lines)
{
    QList<QStringList> cells;
    for (const PastedLine& line : lines)
        cells.append(line.cells);
    return cells;
}

TEST(ParsePastedText, SplitsLinesAndCellsAsSpreadsheetsWriteThem)
{
    // Longer than the 100 characters a cell keeps, so the cut shows.
    const QString longCell(150, u'x');
    QStringList many;
    // Sixty cells with their own position as text: the result shows that cells 1 to 50 stay, not
    // just that fifty do.
    for (int i = 1; i <= 60; ++i)
        many.append(QString::number(i));
    QStringList fifty = many.mid(0, 50);
    // A quote opens a quoted cell only as the cell's first character: `5" disk` keeps its quote,
    // while `"ab"cd` loses the pair and reads on to abcd. Inside quotes, tabs and line breaks are
    // content and two quotes stand for one. The line that holds nothing but a tab has only empty
    // cells and counts as blank, whereas an empty cell between filled ones is kept, since dropping
    // it would shift the cells after it into the wrong columns.
    const QList<ParseCase> cases{
        {"tabs and CRLF", u"a\tb\r\nc\td\r\n"_s, {{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}}},
        {"LF only, no final break", u"a\tb\nc"_s, {{u"a"_s, u"b"_s}, {u"c"_s}}},
        {"old Mac breaks", u"a\rb"_s, {{u"a"_s}, {u"b"_s}}},
        {"empty cells keep their place", u"a\t\tc"_s, {{u"a"_s, u""_s, u"c"_s}}},
        {"blank lines are left out", u"a\r\n\r\n\t\r\nb\r\n"_s, {{u"a"_s}, {u"b"_s}}},
        {"quoted cell with a line break and a tab", u"\"x\r\ny\tz\"\tq\r\nn"_s,
         {{u"x\r\ny\tz"_s, u"q"_s}, {u"n"_s}}},
        {"doubled quotes inside a quoted cell", u"\"He said \"\"hi\"\"\"\t2"_s, {{u"He said \"hi\""_s, u"2"_s}}},
        {"quotes inside an unquoted cell stay", u"5\" disk\t3"_s, {{u"5\" disk"_s, u"3"_s}}},
        {"text after a closing quote is kept", u"\"ab\"cd\te"_s, {{u"abcd"_s, u"e"_s}}},
        {"an unclosed quote runs to the end", u"\"ab\tcd"_s, {{u"ab\tcd"_s}}},
        {"cells after the fiftieth are dropped", many.join(u'\t'), {fifty}},
        {"long cells are cut", longCell + u"\tb"_s, {{longCell.left(100), u"b"_s}}},
        {"Turkish text", u"Çay\tİçecek\r\n"_s, {{u"Çay"_s, u"İçecek"_s}}},
        {"empty text", u""_s, {}},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(CellsOf(ParsePastedText(c.text)), c.lines) << c.what;
}

TEST(ParsePastedText, NumbersLinesAsTheyStandInTheText)
{
    const QList<PastedLine> lines = ParsePastedText(u"a\r\n\r\nb\r\n\"c\r\nd\"\r\ne"_s);
    // A wrong size has to end the test here, as the indexes below would run past the end of the
    // list.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].number, 1);
    EXPECT_EQ(lines[1].number, 3);
    EXPECT_EQ(lines[2].number, 4);
    EXPECT_EQ(lines[3].number, 5);
}

// A dataset of fields without rows, for matching and checking.
class PasteFields : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mLookup.AddField(u"GRUPID"_s, ftInteger);
        mLookup.AddField(u"GRUPADI"_s, ftString, 30);
        mDs.AddField(u"STOKID"_s, ftInteger);
        // Name KODU, label Kod and the caption Stok Kodu No in mColumns all differ, so a header
        // can meet only one of them.
        mDs.AddField(u"KODU"_s, ftString, 5)->SetDisplayLabel(u"Kod"_s);
        mDs.AddField(u"ADI"_s, ftString, 30)->SetDisplayLabel(u"Ürün Adı"_s);
        // Without a label set, FIYAT is reached by its name or by the caption Satış Fiyatı from
        // mColumns.
        mDs.AddField(u"FIYAT"_s, ftFloat);
        mDs.AddField(u"TARIH"_s, ftDateTime);
        mDs.AddField(u"AKTIF"_s, ftBoolean);
        mDs.AddField(u"GRUPID"_s, ftInteger);
        AddLookupField(mDs, u"GRUP"_s, {}, mLookup, u"GRUPID"_s, u"GRUPID"_s, u"GRUPADI"_s);
        // Calculated, so it can take no pasted value; it serves the cases where a header or a
        // visible column must give no target.
        mDs.AddField(u"TUTAR"_s, ftFloat, 0, fkCalculated);
    }

    // Declared before mDs, whose look-up field points to it: members are destroyed in reverse
    // order, so mDs goes first.
    TDataSet mLookup;
    TDataSet mDs;
    // Field name and caption of each visible column, in display order.
    QList<PasteColumn> mColumns{{u"KODU"_s, u"Stok Kodu No"_s}, {u"ADI"_s, u"Adı"_s}, {u"FIYAT"_s, u"Satış Fiyatı"_s}};
};

// One header cell and the target expected for it. `kind` is not compared when `field` is empty,
// since there is no target to look at then.
struct HeaderCase
{
    const char* what;
    QString cell;
    QString field; // empty: unmatched
    PasteTargetKind kind = PasteTargetKind::Value;
};

TEST_F(PasteFields, HeaderCellsMatchLabelThenNameThenCaption)
{
    const QList<HeaderCase> cases{
        {"display label", u"Kod"_s, u"KODU"_s},
        {"display label in another case with Turkish letters", u"ÜRÜN ADI"_s, u"ADI"_s},
        {"field name", u"fiyat"_s, u"FIYAT"_s},
        {"column caption", u"satış fiyatı"_s, u"FIYAT"_s},
        {"blanks around", u"  Kod "_s, u"KODU"_s},
        {"dotless i is another letter", u"FİYAT"_s, {}},
        {"field name with a Turkish dotless I", u"Adı"_s, u"ADI"_s},
        {"a look-up field writes its key", u"GRUP"_s, u"GRUPID"_s, PasteTargetKind::Lookup},
        {"calculated fields take nothing", u"TUTAR"_s, {}},
        {"unknown", u"Renk"_s, {}},
        {"empty", u""_s, {}},
    };
    for (const HeaderCase& c : cases) {
        // The filler x fits no field and takes position 0. A right match must therefore carry cell
        // 1, which a plan that counted only matched cells would get wrong.
        const PastePlan plan = MatchPasteHeader(mDs, mColumns, {u"x"_s, c.cell});
        if (c.field.isEmpty()) {
            EXPECT_TRUE(plan.targets.isEmpty()) << c.what;
            // A header without a target is reported in header order, and so is an empty one.
            EXPECT_EQ(plan.unmatched, (QStringList{u"x"_s, c.cell})) << c.what;
            continue;
        }
        // Ends the whole test, not just this round, because targets[0] is read next.
        ASSERT_EQ(plan.targets.size(), 1) << c.what;
        EXPECT_EQ(plan.targets[0].cell, 1) << c.what;
        EXPECT_EQ(plan.targets[0].fieldName, c.field) << c.what;
        EXPECT_EQ(plan.targets[0].kind, c.kind) << c.what;
        EXPECT_EQ(plan.unmatched, QStringList{u"x"_s}) << c.what;
    }
}

TEST_F(PasteFields, ProductHeadersOverStokAdiLookTheProductUp)
{
    TDataSet sale;
    sale.AddField(u"STOKID"_s, ftInteger);
    sale.AddField(u"STOKADI"_s, ftString, 50);
    sale.AddField(u"MIKTAR"_s, ftFloat);
    for (const QString& header : {u"Stok Adı"_s, u"STOK KODU"_s}) {
        // The header equals the caption, so the match comes through the caption, and the pasted
        // text then counts as a product to look up. The target still names STOKADI, which is a
        // plain text field in this dataset; MIKTAR gives the second target.
        const PastePlan plan = MatchPasteHeader(sale, {{u"STOKADI"_s, header}}, {header, u"MIKTAR"_s});
        ASSERT_EQ(plan.targets.size(), 2) << header.toStdString();
        EXPECT_EQ(plan.targets[0].kind, PasteTargetKind::Product);
        EXPECT_EQ(plan.targets[0].fieldName, u"STOKADI"_s);
    }
    // Matched by its name, the field takes the text as it stands.
    const PastePlan byName = MatchPasteHeader(sale, {}, {u"STOKADI"_s});
    // No captions are passed and no label is set, which leaves the name as the only way to match.
    ASSERT_EQ(byName.targets.size(), 1);
    EXPECT_EQ(byName.targets[0].kind, PasteTargetKind::Value);

    // STOKADI as a look-up field: the product key goes into its key field.
    TDataSet products;
    products.AddField(u"STOKID"_s, ftInteger);
    products.AddField(u"ADI"_s, ftString, 50);
    TDataSet line;
    // The key is called URUNID here and STOKID in `products`, so the expected field name tells the
    // line's own key from the key of the look-up dataset.
    line.AddField(u"URUNID"_s, ftInteger);
    AddLookupField(line, u"STOKADI"_s, u"Stok Adı"_s, products, u"URUNID"_s, u"STOKID"_s, u"ADI"_s);
    const PastePlan lookup = MatchPasteHeader(line, {}, {u"Stok Adı"_s});
    ASSERT_EQ(lookup.targets.size(), 1);
    EXPECT_EQ(lookup.targets[0].kind, PasteTargetKind::Product);
    EXPECT_EQ(lookup.targets[0].fieldName, u"URUNID"_s);
    // fieldName is the field that is written, shownName the one that the header met.
    EXPECT_EQ(lookup.targets[0].shownName, u"STOKADI"_s);
}

TEST_F(PasteFields, WithoutAHeaderTheVisibleColumnsTakeTheCellsInOrder)
{
    QList<PasteColumn> columns = mColumns;
    // The order becomes KODU, TUTAR, ADI, FIYAT, standing for cells 0 to 3. TUTAR uses up cell 1
    // without giving a target, so four columns make three targets.
    columns.insert(1, {u"TUTAR"_s, u"Tutar"_s});
    const PastePlan plan = PasteColumnOrderPlan(mDs, columns);
    ASSERT_EQ(plan.targets.size(), 3);
    EXPECT_EQ(plan.targets[0].fieldName, u"KODU"_s);
    EXPECT_EQ(plan.targets[0].cell, 0);
    // The calculated column keeps its cell, so the next columns stay in line.
    EXPECT_EQ(plan.targets[1].fieldName, u"ADI"_s);
    EXPECT_EQ(plan.targets[1].cell, 2);
    EXPECT_EQ(plan.targets[2].cell, 3);
    EXPECT_TRUE(plan.unmatched.isEmpty());
}

TEST(UnmatchedHeaderText, ListsCellsInBrackets)
{
    EXPECT_EQ(UnmatchedHeaderText({u"Renk"_s, u"Beden"_s}), u"[Renk], [Beden]"_s);
    EXPECT_EQ(UnmatchedHeaderText({}), u""_s);
}

// Pasting into a real table on each backend: URUN is keyed by a counter, its code is
// unique, its group a look-up over GRUP; STOK holds the products.
class SpreadsheetPasteDb : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function; without
        // this test the statements below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Holds no row for URUN although that table already has key 1, so the first save must
        // start the counting after the existing key.
        Db().Exec(u"CREATE TABLE SAYACLAR (TABLENAME NVARCHAR(50) NOT NULL PRIMARY KEY, SIRANO INT)"_s);
        Db().Exec(u"CREATE TABLE GRUP (GRUPID INT NOT NULL PRIMARY KEY, GRUPADI NVARCHAR(30))"_s);
        Db().Exec(u"CREATE TABLE STOK (STOKID INT NOT NULL PRIMARY KEY, ADI NVARCHAR(50))"_s);
        // KODU is required, unique and at most five characters long, and each of the three limits
        // has a failing case below. The default of BIRIM shows what a column gets that the paste
        // leaves out.
        Db().Exec(u"CREATE TABLE URUN (URUNID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(5) NOT NULL UNIQUE, "
                  u"ADI NVARCHAR(30), FIYAT FLOAT, TARIH DATETIME, AKTIF BIT, GRUPID INT, STOKID INT, "
                  u"BIRIM NVARCHAR(10) DEFAULT 'Adet')"_s);
        Db().Exec(u"INSERT INTO GRUP (GRUPID, GRUPADI) VALUES (1, 'İçecek'), (2, 'Yemek')"_s);
        // Çay and çay differ only in case, so a search that ignores case meets two products, of
        // which key 10 comes first.
        Db().Exec(u"INSERT INTO STOK (STOKID, ADI) VALUES (10, 'Çay'), (11, 'Su'), (12, 'çay')"_s);
        // K1 is the code that a later paste collides with, and this row is why an untouched table
        // counts 1.
        Db().Exec(u"INSERT INTO URUN (URUNID, KODU, ADI) VALUES (1, 'K1', 'Eski')"_s);

        mGroups = std::make_unique<TDDSet>(&Db());
        mGroups->eTableName = u"GRUP"_s;
        mGroups->Open();
        mDs = std::make_unique<TDDSet>(&Db());
        mDs->eTableName = u"URUN"_s;
        mDs->eOrder = u"URUNID"_s;
        mDs->Open();
        // The field list is replaced while the dataset is closed, and the last Open of this
        // function comes after all fields, look-ups included, are declared.
        mDs->Close();
        // The look-up field is declared beside the table's own fields.
        mDs->ClearFields();
        for (const auto& [name, type, size] :
             std::vector<std::tuple<QString, TFieldType, int>>{{u"URUNID"_s, ftInteger, 0},
                                                               {u"KODU"_s, ftString, 5},
                                                               {u"ADI"_s, ftString, 30},
                                                               {u"FIYAT"_s, ftFloat, 0},
                                                               {u"TARIH"_s, ftDateTime, 0},
                                                               {u"AKTIF"_s, ftBoolean, 0},
                                                               {u"GRUPID"_s, ftInteger, 0},
                                                               {u"STOKID"_s, ftInteger, 0},
                                                               {u"BIRIM"_s, ftString, 10}})
            mDs->AddField(name, type, size);
        mDs->FieldByName(u"KODU"_s).SetDisplayLabel(u"Kod"_s);
        AddLookupField(*mDs, u"GRUP"_s, u"Grup"_s, *mGroups, u"GRUPID"_s, u"GRUPID"_s, u"GRUPADI"_s);
        mProducts = std::make_unique<TDDSet>(&Db());
        mProducts->eTableName = u"STOK"_s;
        mProducts->Open();
        // With this label a header Stok Adı is treated as a product, not as a plain look-up like
        // Grup; the key found goes into STOKID.
        AddLookupField(*mDs, u"STOKADI"_s, u"Stok Adı"_s, *mProducts, u"STOKID"_s, u"STOKID"_s, u"ADI"_s);
        mDs->Open();
    }

    // `where` is a bare condition without the word WHERE; when it is empty the whole table is
    // counted.
    int Rows(const QString& where = {})
    {
        return Db().Scalar(u"SELECT COUNT(*) FROM URUN"_s + (where.isEmpty() ? QString() : u" WHERE "_s + where))
            .toInt();
    }

    // Runs the steps that come before a save. No captions are passed, so headers match by label or
    // field name, and KODU is the one required field. `text` holds data lines only, so its first
    // line has number 1. The products are loaded anew on each call.
    PasteCheck Check(const QString& text, const QStringList& header)
    {
        return CheckPastedLines(*mDs, MatchPasteHeader(*mDs, {}, header), ParsePastedText(text),
                                PasteProducts::Load(Db()), {u"KODU"_s});
    }

    // The look-up datasets stand before mDs, whose fields point to them, so that they are
    // destroyed after it.
    std::unique_ptr<TDDSet> mGroups;
    std::unique_ptr<TDDSet> mProducts;
    std::unique_ptr<TDDSet> mDs;
};

struct CheckCase
{
    const char* what;
    QString line; // Kod, ADI, FIYAT, TARIH, AKTIF, Grup, Stok Adı
    QString reason; // empty: good
};

TEST_P(SpreadsheetPasteDb, EveryLineIsCheckedBeforeAnythingIsWritten)
{
    const QStringList header{u"Kod"_s, u"ADI"_s, u"FIYAT"_s, u"TARIH"_s, u"AKTIF"_s, u"Grup"_s, u"Stok Adı"_s};
    // Numbers take a decimal comma and dates put the day first; 31.02.2026 has the right shape but
    // is no day of the calendar. Cells missing at the end count as empty, so A3 passes with one
    // cell of seven. A reason names the field by its label where one is set, as in Kod, and
    // otherwise by its name, as in FIYAT.
    const QList<CheckCase> cases{
        {"all filled", u"A1\tÇay\t12,5\t05.11.2026\tEvet\tİçecek\tçay"_s, {}},
        {"empty optional cells keep defaults", u"A2\t\t\t\t\t\t"_s, {}},
        {"fewer cells than the header", u"A3"_s, {}},
        {"required code empty", u"\tÇay\t1"_s, u"Kod Alanı Doldurulması Zorunludur. Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz"_s},
        {"code too long", u"ABCDEF\tÇay"_s, u"Kod alanı en fazla 5 karakter alır."_s},
        {"price not a number", u"A4\tÇay\tçok"_s, u"FIYAT: 'çok' geçerli bir sayı değil."_s},
        {"date not a date", u"A5\tÇay\t1\t31.02.2026"_s, u"TARIH: '31.02.2026' geçerli bir tarih değil."_s},
        {"Boolean not one", u"A6\tÇay\t1\t\tbelki"_s, u"AKTIF: 'belki' geçerli bir mantıksal değer değil."_s},
        {"group not found", u"A7\tÇay\t1\t\t\tTatlı"_s, u"Grup bulunamadı: Tatlı"_s},
        {"product not found", u"A8\tÇay\t1\t\t\t\tKahve"_s, u"Stok Adı bulunamadı: Kahve"_s},
    };
    for (const CheckCase& c : cases) {
        const PasteCheck check = Check(c.line, header);
        if (c.reason.isEmpty()) {
            EXPECT_EQ(check.good.size(), 1) << c.what;
            EXPECT_TRUE(check.bad.isEmpty()) << c.what << ": " << check.BadLinesText(1).toStdString();
        } else {
            // Must stop the test when the line was accepted, because bad[0] is read next.
            ASSERT_EQ(check.bad.size(), 1) << c.what;
            EXPECT_EQ(check.bad[0].reason, c.reason) << c.what;
            EXPECT_EQ(check.bad[0].line, 1) << c.what;
        }
    }
    // Nothing was written by checking.
    EXPECT_EQ(Rows(), 1);
}

TEST_P(SpreadsheetPasteDb, GoodLinesCarryConvertedValues)
{
    const PasteCheck check = Check(u"A1\t12,5\tİçecek\tÇAY\r\n"_s,
                                   {u"Kod"_s, u"FIYAT"_s, u"Grup"_s, u"Stok Adı"_s});
    ASSERT_EQ(check.good.size(), 1);
    const QList<std::pair<QString, QVariant>> values = check.good[0].values;
    // One value per header cell, in header order. The two look-up cells arrive under the names of
    // their key fields, with the key in place of the pasted text.
    ASSERT_EQ(values.size(), 4);
    EXPECT_EQ(values[0], (std::pair<QString, QVariant>(u"KODU"_s, u"A1"_s)));
    EXPECT_EQ(values[1].first, u"FIYAT"_s);
    EXPECT_DOUBLE_EQ(values[1].second.toDouble(), 12.5);
    EXPECT_EQ(values[2].first, u"GRUPID"_s);
    EXPECT_EQ(values[2].second.toInt(), 1);
    // The product is found by name without regard to case; the first of two wins.
    EXPECT_EQ(values[3].first, u"STOKID"_s);
    EXPECT_EQ(values[3].second.toInt(), 10);
}

TEST_P(SpreadsheetPasteDb, FiveHundredLinesWithOneBadSaveTheRestInOneTransaction)
{
    QStringList text{u"Kod\tADI\tFIYAT"_s};
    for (int i = 1; i <= 500; ++i)
        text.append(i == 250 ? u"B250\tBozuk\tyok"_s : u"B%1\tÜrün %1\t%1,5"_s.arg(i));
    const QList<PastedLine> lines = ParsePastedText(text.join(u"\r\n"_s));
    ASSERT_EQ(lines.size(), 501);
    const PastePlan plan = MatchPasteHeader(*mDs, {}, lines[0].cells);
    // mid(1) leaves the header out, but the lines keep the numbers they had in the full text.
    const PasteCheck check = CheckPastedLines(*mDs, plan, lines.mid(1), PasteProducts::Load(Db()), {});
    ASSERT_EQ(check.bad.size(), 1);
    EXPECT_EQ(check.bad[0].line, 251);
    EXPECT_EQ(check.BadLinesText(10), u"Satır 251: FIYAT: 'yok' geçerli bir sayı değil."_s);

    int begins = 0;
    int commits = 0;
    // The handler counts through references to the two locals; each comparison adds 1 or 0.
    Db().OnTransaction = [&](TransactionEvent event, const EDatabaseError*) {
        begins += event == TransactionEvent::Begin;
        commits += event == TransactionEvent::Commit;
    };
    int lastDone = 0;
    const PasteResult result =
        SavePastedRows(*mDs, check, {}, [&](int done, int total) {
            // The total covers good lines only: 500 less the bad one.
            EXPECT_EQ(total, 499);
            lastDone = done;
        });
    // Taken off before the counters it refers to go out of scope.
    Db().OnTransaction = nullptr;
    EXPECT_EQ(result.added, 499);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(result.Text(), u"499 satır eklendi, 1 satır atlandı."_s);
    EXPECT_EQ(lastDone, 499);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(commits, 1);
    // The row from SetUp and the 499 new ones. With key 1 taken, the new keys run from 2 to 500,
    // which is why the highest key below is 500 too.
    EXPECT_EQ(Rows(), 500);
    EXPECT_EQ(Rows(u"KODU = 'B250'"_s), 0);
    EXPECT_DOUBLE_EQ(Db().Scalar(u"SELECT FIYAT FROM URUN WHERE KODU = 'B499'"_s).toDouble(), 499.5);
    // Keys come from the counter; the column default fills what the paste left out.
    EXPECT_EQ(Db().Scalar(u"SELECT MAX(URUNID) FROM URUN"_s).toInt(), 500);
    EXPECT_EQ(Db().Scalar(u"SELECT BIRIM FROM URUN WHERE KODU = 'B1'"_s).toString(), u"Adet"_s);
    EXPECT_EQ(mDs->RecordCount(), 500);
}

TEST_P(SpreadsheetPasteDb, AFailingSaveLeavesNothing)
{
    // The third line's code is taken: the database refuses it after two rows were posted.
    const PasteCheck check = Check(u"C1\r\nC2\r\nK1\r\nC4"_s, {u"Kod"_s});
    // K1 counts as good although the table already has it: checking does not look for taken codes,
    // so only the unique column can refuse it.
    ASSERT_EQ(check.good.size(), 4);
    EXPECT_THROW(SavePastedRows(*mDs, check, {}), EDatabaseError);
    // C1 and C2 had been posted and must go with the failed line. The dataset has to match the
    // table again, in browse state with its one record, or it could not take another paste.
    EXPECT_EQ(Rows(), 1);
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(mDs->State(), dsBrowse);
    EXPECT_EQ(mDs->RecordCount(), 1);
    // A later paste goes through.
    const PasteResult result = SavePastedRows(*mDs, Check(u"C1\r\nC2"_s, {u"Kod"_s}), {});
    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(Rows(), 3);
}

TEST_P(SpreadsheetPasteDb, ARequiredFieldLeftOutOfThePasteStopsTheSave)
{
    // Passes because the check requires KODU alone; ADI is required only by the list given to the
    // save.
    const PasteCheck check = Check(u"D1\r\nD2"_s, {u"Kod"_s});
    try {
        SavePastedRows(*mDs, check, {u"ADI"_s});
        // Without this line a save that throws nothing would get past the try block unnoticed.
        ADD_FAILURE() << "saved without a name";
    } catch (const ESystemError& error) {
        EXPECT_EQ(error.Message(), u"Satır 1: ADI Alanı Doldurulması Zorunludur. Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz"_s);
    }
    EXPECT_EQ(Rows(), 1);
}

TEST_P(SpreadsheetPasteDb, ACounterLeftBehindIsRepairedAndTheRowSaved)
{
    // The counter still says 1 while the table holds keys up to 3.
    Db().Exec(u"INSERT INTO URUN (URUNID, KODU) VALUES (2, 'K2'), (3, 'K3')"_s);
    Db().Exec(u"INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('URUN', 1)"_s);
    // Counting on from 1 would give 2 and 3, which are both taken. The save must go on after the
    // highest key instead, so E2 ends at 5.
    const PasteResult result = SavePastedRows(*mDs, Check(u"E1\r\nE2"_s, {u"Kod"_s}), {});
    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(Rows(), 5);
    EXPECT_EQ(Db().Scalar(u"SELECT URUNID FROM URUN WHERE KODU = 'E2'"_s).toInt(), 5);
}

TEST_P(SpreadsheetPasteDb, HeldRowsAreWrittenWithTheirGroup)
{
    TDDTransaction group;
    // Posted rows are now held back, so the save has to write them out itself: afterwards the
    // table has 3 rows and no change is pending.
    group.SetCachedUpdates(true);
    mDs->SeteTransaction(&group);
    const PasteResult result = SavePastedRows(*mDs, Check(u"F1\r\nF2"_s, {u"Kod"_s}), {});
    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(Rows(), 3);
    EXPECT_FALSE(mDs->HasChanges());

    // F1 is in the table by now, so writing the held rows fails. F3 must go too, both from the
    // table and from the rows held in the dataset, or a later write would bring it back.
    EXPECT_THROW(SavePastedRows(*mDs, Check(u"F3\r\nF1"_s, {u"Kod"_s}), {}), EDatabaseError);
    EXPECT_EQ(Rows(), 3);
    EXPECT_FALSE(mDs->HasChanges());
    EXPECT_EQ(mDs->RecordCount(), 3);
    // `group` is a local while mDs lives on in the fixture, so the dataset must let go of it
    // before this function ends.
    mDs->SeteTransaction(nullptr);
}

TEST_P(SpreadsheetPasteDb, ADatasetWithUnsavedChangesIsRefused)
{
    mDs->Edit();
    mDs->FieldByName(u"ADI"_s).SetAsString(u"Yeni"_s);
    // The edit is neither posted nor cancelled yet. The save must throw instead of deciding about
    // that change on its own.
    EXPECT_THROW(SavePastedRows(*mDs, Check(u"G1"_s, {u"Kod"_s}), {}), ESystemError);
    mDs->Cancel();
    EXPECT_EQ(Rows(), 1);
}

// TEST_P bodies run only once their fixture is instantiated with parameters, so this line is
// needed for the tests above to run.
KAVIX_BOTH_BACKENDS(SpreadsheetPasteDb);

} // namespace
