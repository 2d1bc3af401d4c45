/*
 * Drives the bill data module through the whole life of a table's bill: opening it by table or
 * key, entering lines, posting, reopening and closing. Lines stay in the datasets of `Fdm()` until
 * PostBill writes header and lines to the database, so the tests compare dataset fields with
 * direct SQL counts to see on which side a change lives. Session values come from the shared `Pos`
 * object and must be set before the call that reads them, while `Dialogs()` records the messages
 * shown. Concurrency cases put a second module on a second connection, and failure cases throw
 * from the connection's OnExecuted hook. A few tests at the end cover rate parsing, dialogs,
 * settings and card text.
 */
#include "accountvoucherform.h"
#include "businessroutines.h"
#include "eabort.h"
#include "posfixture.h"
#include "possettings.h"
#include "rights.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Both messages are compared whole with the recorded errors, so a change of wording, even of the
// final full stop, fails the tests that use them.
const QString kPrintedLine = u"Yazılmış Adisyonda Satır Değiştirilemez."_s;
const QString kBillChanged = u"Adisyon başka bir terminalde değiştirildi; yeniden yüklendi."_s;

// Fixture for the bill tests. It adds short access to the fields of the open bill and of its
// lines, and one ready-made written bill.
class TFDMBill : public PosTest
{
protected:
    TField& Bill(const QString& name) { return Fdm().tAdisyon->FieldByName(name); }
    // Reads the line the dataset stands on, so a test that cares which line it gets has to Locate
    // it first. After AddLine or a Post the fields are those of the line just handled.
    TField& Line(const QString& name) { return Fdm().tAdsSatir->FieldByName(name); }

    // A bill on `table` written with two lines: 2 × 10 and 1 × 5.
    qint64 BillWithTwoLines(const QString& table)
    {
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be
        // used in a function that returns the bill's number.
        EXPECT_TRUE(Fdm().OpenOrCreateBill(table));
        AddProduct(1, u"Çay"_s, 10);
        AddProduct(2, u"Şalgam"_s, 5);
        AddLine(1, 10, 2);
        AddLine(2, 5, 1);
        Fdm().PostBill();
        // The number exists only after PostBill has drawn it; before the first post BillCounter is
        // 0.
        return Fdm().BillCounter();
    }
};

// OpenBill takes either a table or a key: with an empty table name the bill is found by its
// number, with key 0 by the table within the current department. A miss is an ordinary answer, so
// it returns false without showing a message.
TEST_P(TFDMBill, OpensABillByItsKeyOrByTheTableOfTheDepartment)
{
    const qint64 counter = BillWithTwoLines(u"5"_s);
    ASSERT_GT(counter, 0);
    Fdm().CloseBill();
    EXPECT_FALSE(Fdm().tAdisyon->Active());

    EXPECT_TRUE(Fdm().OpenBill(QString(), counter));
    EXPECT_EQ(Fdm().tAdsSatir->RecordCount(), 2);
    // The total is taken over into the session when the bill opens: 2 × 10 + 1 × 5 = 25.
    EXPECT_DOUBLE_EQ(Pos.BillTotalAtOpen, 25);
    EXPECT_TRUE(Fdm().OpenBill(u"5"_s, 0));
    EXPECT_EQ(Fdm().BillCounter(), counter);

    // No bill: false, both datasets open and empty.
    for (const auto& [table, key] : {std::pair{u"9"_s, qint64(0)}, std::pair{QString(), qint64(99999)}}) {
        // The first pair misses by table, the second by key. The bill opened before must not stay
        // in the datasets after a miss, or new lines would land on the wrong bill.
        EXPECT_FALSE(Fdm().OpenBill(table, key));
        EXPECT_TRUE(Fdm().tAdisyon->Active());
        EXPECT_TRUE(Fdm().tAdsSatir->Active());
        EXPECT_TRUE(Fdm().tAdisyon->IsEmpty());
        EXPECT_TRUE(Fdm().tAdsSatir->IsEmpty());
    }
    // Another department's table is not this department's bill.
    Pos.CurrentDepartmentCode = u"02"_s;
    EXPECT_FALSE(Fdm().OpenBill(u"5"_s, 0));
    EXPECT_TRUE(Dialogs().Messages().isEmpty());
}

// Follows a new bill from its defaults in memory to its first post. Before PostBill neither the
// header, nor the line, nor a counter row is in the database.
TEST_P(TFDMBill, ANewBillTakesItsDefaultsFromTheSessionAndTheSettings)
{
    // The department's code is part of the setting's name. One rate is readable and the other is
    // not, so the bill shows both outcomes: 12.5 is taken over, "abc" becomes 0.
    SetConfig(u"İndirim Oranları"_s, u"01 Kodlu Departman Standart İndirim Oranı"_s, u"12.5"_s);
    SetConfig(u"İndirim Oranları"_s, u"01 Kodlu Departman Standart Servis Oranı"_s, u"abc"_s);
    // Has to stand between the settings and the opening: the new bill takes its rates from the
    // session, which knows the settings only once they are loaded.
    LoadDeptRates(Pos);
    Pos.SelectedCovers = 3;
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"7"_s));
    EXPECT_EQ(Bill(u"DEPKODU"_s).AsString(), u"01"_s);
    EXPECT_EQ(Bill(u"MASANO"_s).AsString(), u"7"_s);
    EXPECT_EQ(Bill(u"TARIH"_s).AsDateTime().date(), GetProgramDate());
    EXPECT_EQ(Bill(u"GARSONKODU"_s).AsString(), u"G0123456789ABCD"_s);
    EXPECT_EQ(Bill(u"KASIYER"_s).AsString(), u"G0123456789ABCD"_s);
    EXPECT_EQ(Bill(u"YETKILIKODU"_s).AsString(), u"G0123456789ABCD"_s);
    EXPECT_EQ(Bill(u"TUR"_s).AsString(), u"SATIS"_s);
    EXPECT_EQ(Bill(u"FKISINO"_s).AsString(), u"1"_s);
    EXPECT_EQ(Bill(u"KISI"_s).AsInteger(), 3);
    EXPECT_EQ(Bill(u"SUBEID"_s).AsInteger(), 1);
    EXPECT_EQ(Bill(u"DIRTY"_s).AsInteger(), 0);
    EXPECT_TRUE(Bill(u"FISLI"_s).AsBoolean());
    EXPECT_EQ(Bill(u"MODANO"_s).AsString(), u"T9999"_s);
    EXPECT_DOUBLE_EQ(Bill(u"INDORAN"_s).AsFloat(), 12.5);
    EXPECT_DOUBLE_EQ(Bill(u"SERVISORAN"_s).AsFloat(), 0);
    EXPECT_EQ(Bill(u"GADI"_s).AsString(), u"Şükrü Işıkçı"_s);
    EXPECT_EQ(Bill(u"DEPADI"_s).AsString(), u"Restoran"_s);
    // Opening a free table writes nothing and draws no number: the first post does both.
    EXPECT_EQ(Fdm().BillCounter(), 0);
    // The table number is already in the dataset's MASANO field, yet no row has it. A table that
    // is opened and left again therefore leaves no empty bill and no gap in the numbers.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE MASANO = '7'"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM SAYACLAR WHERE TABLENAME = 'ADISYON'"_s), 0);

    // A new line.
    AddProduct(1, u"Çay"_s, 10);
    Fdm().tAdsSatir->Append();
    EXPECT_EQ(Line(u"GARSONKODU"_s).AsString(), u"G0123456789ABCD"_s);
    EXPECT_FALSE(Line(u"YAZ"_s).AsBoolean());
    EXPECT_DOUBLE_EQ(Line(u"ADET"_s).AsFloat(), 1);
    EXPECT_DOUBLE_EQ(Line(u"BIRIMFIYAT"_s).AsFloat(), 0);
    EXPECT_DOUBLE_EQ(Line(u"TUTAR"_s).AsFloat(), 0);
    EXPECT_TRUE(Line(u"SAAT"_s).AsDateTime().isValid());
    // Only the product's number is set here; the name checked after the post comes from the
    // catalogue.
    Line(u"STOKID"_s).SetAsInteger(1);
    Fdm().tAdsSatir->Post();
    EXPECT_EQ(Line(u"URUNADI"_s).AsString(), u"Çay"_s);
    // Post on the lines dataset keeps the line in memory. Writing is left to PostBill, which needs
    // the bill's number first to fill the line's FISCOUNTER.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR"_s), 0);
    Fdm().PostBill();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE MASANO = '7'"_s), 1);
    const qint64 counter = Fdm().BillCounter();
    // SIRANO holds the next number to give out, not the last one given. A bill that drew 1 leaves
    // 2 in the counter, hence the minus one.
    EXPECT_EQ(counter, Scalar(u"SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'ADISYON'"_s).toLongLong() - 1);
    EXPECT_EQ(Scalar(u"SELECT FISCOUNTER FROM ADSSATIR WHERE STOKID = 1"_s).toLongLong(), counter);
    // The number must reach the line in the dataset as well as its row, since the line was entered
    // while the bill still had number 0.
    EXPECT_EQ(Line(u"FISCOUNTER"_s).AsLargeInt(), counter);
    // The waiter's whole code is kept on the line.
    EXPECT_EQ(Scalar(u"SELECT GARSONKODU FROM ADSSATIR WHERE STOKID = 1"_s).toString(), u"G0123456789ABCD"_s);
}

// A rate may be typed with a comma or a point, so "12,5" and "12.5" both give 12.5, and blanks
// around it are ignored. Text that is no number, and empty text, gives 0. A minus sign is kept:
// "-5" is -5 and is not raised to 0.
TEST(PosRates, RatesAreReadAsDecimals)
{
    const struct
    {
        const char16_t* text;
        double rate;
    } cases[] = {{u"12.5", 12.5}, {u"12,5", 12.5}, {u" 10 ", 10}, {u"abc", 0}, {u"", 0}, {u"-5", -5}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PosSettings::ParseRate(QString::fromUtf16(c.text)), c.rate) << QString::fromUtf16(c.text).toStdString();
}

// Where ADISYON is a view over the archive table, a bill's number has to come from the counter row
// named FISARSIV. Drawing it from the ADISYON row could give a number the archive already holds.
TEST_P(TFDMBill, BillsBehindAViewAreNumberedByTheArchiveCounter)
{
    // The views go first, since they are built on the table that is dropped next and whose name
    // the new view takes.
    DropBillViews();
    Main().Exec(u"DROP TABLE ADISYON"_s);
    const schema::TableDef* bills = schema::FindTable("ADISYON");
    QStringList columns;
    // The view lists the columns of the schema's own table definition, so the module finds the
    // field names it expects. The name is passed with its length, not as a terminated string.
    for (const schema::ColumnDef& column : bills->columns)
        columns.append(QString::fromLatin1(column.name.data(), qsizetype(column.name.size())));
    Main().Exec(u"CREATE VIEW ADISYON AS SELECT %1 FROM FISARSIV"_s.arg(columns.join(u',')));
    // The module is made after the swap, so it meets ADISYON as a view from its start.
    MakeFdm();
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"1"_s)) << Dialogs().Texts().join(u'|').toStdString();
    // The first post draws the number; whether the view then takes the row is the
    // backend's business.
    QStringList draws;
    // Collects the statements that draw a number. The text is trimmed and compared without case,
    // so layout and spelling of the SQL do not matter.
    Main().OnExecuted = [&draws](const QString& sql, qint64) {
        if (sql.trimmed().startsWith(u"UPDATE SAYACLAR"_s, Qt::CaseInsensitive))
            draws.append(sql);
    };
    // The insert into the view may fail, and that is allowed here. The draw comes before it and
    // has been recorded by then.
    try {
        Fdm().PostBill();
    } catch (const std::exception&) {
    }
    // The hook holds a reference to the local list and must be taken off before the list goes out
    // of scope; doing it ahead of the ASSERT covers an early return too.
    Main().OnExecuted = nullptr;
    // Without this check the loop below would pass on an empty list, and a post that drew no
    // number would go unnoticed.
    ASSERT_FALSE(draws.isEmpty());
    for (const QString& sql : draws) {
        EXPECT_TRUE(sql.contains(u"'FISARSIV'"_s)) << sql.toStdString();
        EXPECT_FALSE(sql.contains(u"'ADISYON'"_s)) << sql.toStdString();
    }
    Fdm().CloseBill();
}

// A comment line is a row with product number -1 on the bill. It is inserted by SQL here, so the
// test depends on what the lines dataset selects and not on how AddCommentLine writes.
TEST_P(TFDMBill, CommentLinesStayInTheTableButNeverAmongTheLines)
{
    const qint64 counter = BillWithTwoLines(u"3"_s);
    Main().Exec(u"INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ACIKLAMA, ADET) VALUES (?, -1, 'Toplam:', 0)"_s, {counter});
    ASSERT_TRUE(Fdm().OpenBill(QString(), counter));
    EXPECT_EQ(Fdm().tAdsSatir->RecordCount(), 2);
    EXPECT_FALSE(Fdm().tAdsSatir->Locate(u"STOKID"_s, -1));

    // With no bill open the lines select nothing.
    Fdm().CloseBill();
    // Opening the lines without a bill has to give an empty set rather than the lines of all
    // bills.
    Fdm().tAdsSatir->Open();
    EXPECT_EQ(Fdm().tAdsSatir->RecordCount(), 0);
}

// A line counts as printed when YAZ is set. Edit is refused on such a line unless the session
// allows it, and the refusal leaves the dataset usable.
TEST_P(TFDMBill, APrintedLineIsChangedOnlyWhileThatIsAllowed)
{
    const qint64 counter = BillWithTwoLines(u"4"_s);
    // The flag is set behind the module's back, so the bill is opened again to bring it into the
    // dataset.
    Main().Exec(u"UPDATE ADSSATIR SET YAZ = 1 WHERE FISCOUNTER = ? AND STOKID = 1"_s, {counter});
    ASSERT_TRUE(Fdm().OpenBill(QString(), counter));
    TDDSet& lines = *Fdm().tAdsSatir;
    ASSERT_TRUE(lines.Locate(u"STOKID"_s, 1));
    EXPECT_THROW(lines.Edit(), EAbort);
    // The refusal comes before the dataset enters edit mode. If it stayed in dsEdit, moving to the
    // next line could post a change nobody made.
    EXPECT_EQ(lines.State(), dsBrowse);
    EXPECT_EQ(Dialogs().Errors(), QStringList{kPrintedLine});

    // An unprinted line is edited freely.
    ASSERT_TRUE(lines.Locate(u"STOKID"_s, 2));
    lines.Edit();
    lines.Cancel();

    // The session value is looked at when Edit is called, so the same open bill accepts the edit
    // without being read again.
    Pos.AllowPrintedLineEdit = true;
    ASSERT_TRUE(lines.Locate(u"STOKID"_s, 1));
    lines.Edit();
    Line(u"ADET"_s).SetAsFloat(3);
    lines.Post();
    Fdm().PostBill();
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT ADET FROM ADSSATIR WHERE FISCOUNTER = ? AND STOKID = 1"_s, {counter}).toDouble(), 3);
    // The one error is still the refusal from above; the permitted edit added none.
    EXPECT_EQ(Dialogs().Errors().size(), 1);
}

// The order of the calculation matters: line discounts come off the sum first, then the bill's
// discount, and the service is taken on what remains. For 25 with 10 % each: 2.5 discount leaves
// 22.5, service on it is 2.25, total 24.75.
TEST_P(TFDMBill, TotalsFollowEveryLinePostAndDelete)
{
    // Set before the bill is created, because a new bill copies the session's rates at that
    // moment.
    Pos.DeptDiscountRate = 10;
    Pos.DeptServiceRate = 10;
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"8"_s));
    AddLine(1, 10, 2);
    AddLine(2, 5, 1);
    EXPECT_DOUBLE_EQ(Bill(u"STOPLAM"_s).AsFloat(), 25);
    EXPECT_DOUBLE_EQ(Bill(u"INDTUTAR"_s).AsFloat(), 2.5);
    EXPECT_DOUBLE_EQ(Bill(u"SERVISTUTAR"_s).AsFloat(), 2.25);
    EXPECT_DOUBLE_EQ(Bill(u"TOPLAM"_s).AsFloat(), 24.75);

    // A line discount (a fraction of the line).
    TDDSet& lines = *Fdm().tAdsSatir;
    ASSERT_TRUE(lines.Locate(u"STOKID"_s, 2));
    lines.Edit();
    // A line's rate is a fraction while the bill's rates are percentages, so 0.2 here means 20 %
    // and takes 1 off the line of 5. STOPLAM stays the sum before such discounts; INDTOPLAM
    // collects them.
    Line(u"INDORAN"_s).SetAsFloat(0.2);
    lines.Post();
    EXPECT_DOUBLE_EQ(Bill(u"INDTOPLAM"_s).AsFloat(), 1);
    EXPECT_EQ(Line(u"IORAN"_s).AsString(), u"% 20"_s);
    EXPECT_DOUBLE_EQ(Line(u"INDTUTAR"_s).AsFloat(), 1);
    EXPECT_EQ(lines.FieldByName(u"STOKID"_s).AsInteger(), 2) << "the line position is kept";

    // A new service rate totals at once.
    Fdm().tAdisyon->Edit();
    Bill(u"SERVISORAN"_s).SetAsFloat(20);
    // Setting the field recalculates at once, before Post. The lines are 25 - 1 = 24, the bill's
    // 10 % leaves 21.6, and 20 % service on that is 4.32; back at 10 % it is 2.16.
    EXPECT_DOUBLE_EQ(Bill(u"SERVISTUTAR"_s).AsFloat(), 4.32);
    Bill(u"SERVISORAN"_s).SetAsFloat(10);
    Fdm().tAdisyon->Post();
    EXPECT_DOUBLE_EQ(Bill(u"SERVISTUTAR"_s).AsFloat(), 2.16);

    // Deleting a line totals again (the setting's default would leave the totals stale).
    ASSERT_TRUE(lines.Locate(u"STOKID"_s, 1));
    lines.Delete();
    // What remains is the line of 5 with its discount of 1: 4 net, 0.4 bill discount, 0.36 service
    // on 3.6, total 3.96.
    EXPECT_DOUBLE_EQ(Bill(u"STOPLAM"_s).AsFloat(), 5);
    EXPECT_DOUBLE_EQ(Bill(u"INDTOPLAM"_s).AsFloat(), 1);
    EXPECT_DOUBLE_EQ(Bill(u"INDTUTAR"_s).AsFloat(), 0.4);
    EXPECT_DOUBLE_EQ(Bill(u"SERVISTUTAR"_s).AsFloat(), 0.36);
    EXPECT_DOUBLE_EQ(Bill(u"TOPLAM"_s).AsFloat(), 3.96);
    Fdm().PostBill();
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT TOPLAM FROM ADISYON WHERE MASANO = '8'"_s).toDouble(), 3.96);

    // The rule's own example: 10 % and 10 % on 100.
    AddLine(1, 50, 2);
    lines.First();
    while (!lines.Eof()) {
        // After Delete the dataset already stands on the following line, so Next is called only
        // when nothing was deleted; calling it in both cases would skip a line.
        if (lines.FieldByName(u"STOKID"_s).AsInteger() == 2)
            lines.Delete();
        else
            lines.Next();
    }
    EXPECT_DOUBLE_EQ(Bill(u"INDTUTAR"_s).AsFloat(), 10);
    EXPECT_DOUBLE_EQ(Bill(u"SERVISTUTAR"_s).AsFloat(), 9);
    EXPECT_DOUBLE_EQ(Bill(u"TOPLAM"_s).AsFloat(), 99);
    Fdm().PostBill();
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT TOPLAM FROM ADISYON WHERE MASANO = '8'"_s).toDouble(), 99);
}

// The totals add a posted new line to the sums they read last; any other change of the
// lines meanwhile (a cancelled line, an edit, a delete, lines read again) makes them read all.
TEST_P(TFDMBill, TotalsHoldWhenLinesChangeBetweenAdds)
{
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"9"_s));
    TDDSet& lines = *Fdm().tAdsSatir;
    AddLine(1, 10, 2);
    EXPECT_DOUBLE_EQ(Bill(u"STOPLAM"_s).AsFloat(), 20);

    // A new line given up leaves the totals as they were; the next one adds to them.
    AddProduct(2, u"Şalgam"_s, 5);
    lines.Append();
    Line(u"STOKID"_s).SetAsInteger(2);
    // The quantity of 7 would add 35 if the cancelled line were counted; the expected 25 is 20
    // plus the line of 5 posted after it.
    Line(u"ADET"_s).SetAsFloat(7);
    lines.Cancel();
    AddLine(2, 5, 1);
    EXPECT_DOUBLE_EQ(Bill(u"STOPLAM"_s).AsFloat(), 25);

    // A line changed in place, then a new one.
    ASSERT_TRUE(lines.Locate(u"STOKID"_s, 1));
    lines.Edit();
    Line(u"ADET"_s).SetAsFloat(3);
    lines.Post();
    AddLine(3, 4, 1);
    // The edited line is now 3 × 10, so 30 + 5 + 4 = 39. Adding only the new 4 to the earlier 25
    // would give 29.
    EXPECT_DOUBLE_EQ(Bill(u"STOPLAM"_s).AsFloat(), 39);

    // Lines read again after another terminal changed one, then a new one.
    Fdm().PostBill();
    const qint64 counter = Fdm().BillCounter();
    // TUTAR is set together with ADET because plain SQL passes by the module that would calculate
    // it.
    Main().Exec(u"UPDATE ADSSATIR SET ADET = 3, TUTAR = 12 WHERE FISCOUNTER = ? AND STOKID = 3"_s, {counter});
    lines.Requery();
    ASSERT_EQ(lines.RecordCount(), 3);
    AddLine(1, 10, 1);
    // After the requery the lines are 30 + 5 + 12 = 47, and the new one makes 57.
    EXPECT_DOUBLE_EQ(Bill(u"STOPLAM"_s).AsFloat(), 57);
    EXPECT_DOUBLE_EQ(Bill(u"TOPLAM"_s).AsFloat(), 57);

    // A deleted line, then a new one.
    ASSERT_TRUE(lines.Locate(u"STOKID"_s, 2));
    lines.Delete();
    AddLine(2, 5, 2);
    // 57 less the deleted 5 plus 2 × 5 gives 62.
    EXPECT_DOUBLE_EQ(Bill(u"STOPLAM"_s).AsFloat(), 62);
    Fdm().PostBill();
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 62);
    // With no discount or service on this bill the header's total must equal the sum of its
    // written lines, which shows that header and lines were posted from the same state.
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT SUM(TUTAR) FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 62);
}

// A foreign total is the bill's total divided by the rate, so a rate of zero or below has to give
// 0 instead of a division. With valid rates, 30 / 30 = 1 and 30 / 0.5 = 60.
TEST_P(TFDMBill, ForeignTotalsWithoutARateAreZero)
{
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"2"_s));
    AddLine(1, 30, 1);
    for (const double rate : {0.0, -1.0}) {
        Pos.UsdRate = rate;
        Pos.EuroRate = rate;
        // The rates are read from the session when the totals are calculated, so the calculation
        // is called again after they change.
        Fdm().AdisyonToplamHesapla();
        EXPECT_DOUBLE_EQ(Bill(u"USDTOPLAM"_s).AsFloat(), 0);
        EXPECT_DOUBLE_EQ(Bill(u"EUROTOPLAM"_s).AsFloat(), 0);
    }
    Pos.UsdRate = 30;
    Pos.EuroRate = 0.5;
    Fdm().AdisyonToplamHesapla();
    EXPECT_DOUBLE_EQ(Bill(u"USDTOPLAM"_s).AsFloat(), 1);
    EXPECT_DOUBLE_EQ(Bill(u"EUROTOPLAM"_s).AsFloat(), 60);
}

// A failure in the middle of a post: after the header's insert, or after a line's.
TEST_P(TFDMBill, AFailedPostWritesNothingAndTheRetryWritesEverythingOnce)
{
    // The nth insert into the named table fails: the header's, the first line's or the second
    // line's. The later the failure, the more has already been written and must be undone.
    const struct
    {
        const char* after;
        int nth;
    } cases[] = {{"adisyon", 1}, {"adssatir", 1}, {"adssatir", 2}};
    int table = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        // Each case gets its own table, 11 to 13, so the count by MASANO sees only that case's
        // bill.
        const QString tableNo = QString::number(++table);
        EXPECT_FALSE(Fdm().OpenBill(tableNo, 0));
        // The bill is built here by Append instead of OpenOrCreateBill. The new header takes its
        // table from this session value, so it must be set before Append.
        Pos.NewBillTableNo = tableNo;
        Fdm().tAdisyon->Append();
        Fdm().tAdisyon->Post();
        AddLine(1, 10, 2);
        AddLine(2, 5, 1);

        // Anchored at the start with an optional quote before the name, so it matches an insert
        // into the table but not a statement that merely mentions it.
        const QRegularExpression insert(u"^\\s*INSERT\\s+INTO\\s+\"?%1\\b"_s.arg(QString::fromLatin1(c.after)),
                                        QRegularExpression::CaseInsensitiveOption);
        int seen = 0;
        Main().OnExecuted = [&](const QString& sql, qint64) {
            // The count goes up only for matching inserts, because the right side is not evaluated
            // otherwise. The hook runs after the statement, so the row was already in the
            // transaction when the error is thrown.
            if (insert.match(sql).hasMatch() && ++seen == c.nth)
                throw ESystemError(u"bağlantı koptu"_s);
        };
        EXPECT_THROW(Fdm().PostBill(), ESystemError);
        Main().OnExecuted = nullptr;
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE MASANO = ?"_s, {tableNo}), 0);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR"_s), 0);
        // The failed post must leave the work in memory marked as unwritten; otherwise the retry
        // would find nothing to write and the order would be lost.
        EXPECT_TRUE(Fdm().trAdisyon.HasChanges());
        EXPECT_EQ(Fdm().tAdsSatir->PendingCount(), 2);
        // The number went back to the counter with the rollback, and so did the lines' keys.
        EXPECT_EQ(Fdm().BillCounter(), 0);
        for (Fdm().tAdsSatir->First(); !Fdm().tAdsSatir->Eof(); Fdm().tAdsSatir->Next()) {
            EXPECT_TRUE(Line(u"COUNTER"_s).IsNull());
            EXPECT_EQ(Line(u"FISCOUNTER"_s).AsLargeInt(), 0);
        }
        // Read after the rollback and before the retry. On a first bill the counter row itself was
        // rolled back, so a missing row stands for number 1.
        const qint64 next = Scalar(u"SELECT COALESCE(MAX(SIRANO), 1) FROM SAYACLAR WHERE TABLENAME = 'ADISYON'"_s).toLongLong();

        Fdm().PostBill();
        EXPECT_FALSE(Fdm().trAdisyon.HasChanges());
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE MASANO = ?"_s, {tableNo}), 1);
        const qint64 counter = Fdm().BillCounter();
        EXPECT_EQ(counter, next);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {counter}), 2);
        // Checks key and product together, so a line that ended up with the other line's key is
        // found even though the number of rows is right.
        for (Fdm().tAdsSatir->First(); !Fdm().tAdsSatir->Eof(); Fdm().tAdsSatir->Next())
            EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE COUNTER = ? AND STOKID = ?"_s,
                            {Line(u"COUNTER"_s).AsLargeInt(), Line(u"STOKID"_s).AsInteger()}),
                      1);
        EXPECT_DOUBLE_EQ(Scalar(u"SELECT TOPLAM FROM ADISYON WHERE MASANO = ?"_s, {tableNo}).toDouble(), 25);
        // The next case expects ADSSATIR to be completely empty after its failure, so the written
        // lines go now. The headers may stay, as they are counted by table number.
        Main().Exec(u"DELETE FROM ADSSATIR"_s);
        Fdm().CloseBill();
    }
}

// Both terminals find the table free and take orders; the later post finds the other's
// bill written meanwhile and moves its lines onto it instead of writing a second bill.
TEST_P(TFDMBill, TwoTerminalsOpeningOneFreeTableGetOneBill)
{
    auto second = SecondConnection();
    // Declared after its connection, so it is destroyed before it.
    TFDM other(second.get());
    AddProduct(1, u"Çay"_s, 10);
    AddProduct(2, u"Şalgam"_s, 5);
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"6"_s));
    ASSERT_TRUE(other.OpenOrCreateBill(u"6"_s));
    AddLine(1, 10, 2);
    AddLine(other, 2, 5, 1);
    other.PostBill();
    const qint64 othersBill = other.BillCounter();
    ASSERT_GT(othersBill, 0);

    EXPECT_THROW(Fdm().PostBill(), EAbort);
    EXPECT_EQ(Dialogs().Errors(), QStringList{u"Bu masada açık adisyon var; o adisyon açıldı."_s});
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE DEPKODU = '01' AND MASANO = '6'"_s), 1);
    // Only the other terminal's line is written so far. The refused post moves this terminal's
    // line over in memory and waits for the user to post again.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR"_s), 1);
    // The other bill is open here, with this terminal's line on it, held.
    EXPECT_EQ(Fdm().BillCounter(), othersBill);
    EXPECT_EQ(Fdm().tAdsSatir->RecordCount(), 2);
    EXPECT_EQ(Fdm().tAdsSatir->PendingCount(), 1);
    // 5 from the other terminal's line plus 20 from the held one.
    EXPECT_DOUBLE_EQ(Bill(u"TOPLAM"_s).AsFloat(), 25);

    // Posted again, it goes on that bill once.
    Fdm().PostBill();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON"_s), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {othersBill}), 2);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER = ?"_s, {othersBill}).toDouble(), 25);
    // The refused post's draw went back: the next bill takes the number after the other's.
    Fdm().CloseBill();
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"12"_s));
    Fdm().PostBill();
    EXPECT_EQ(Fdm().BillCounter(), othersBill + 1);
}

// A bill changed since it was read may not be written over. The refused terminal reads the bill
// again, keeps its own new line as pending and can post once more.
TEST_P(TFDMBill, AStalePostIsRefusedAndLosesNothing)
{
    const qint64 counter = BillWithTwoLines(u"9"_s);
    auto second = SecondConnection();
    TFDM other(second.get());
    ASSERT_TRUE(other.OpenBill(QString(), counter));

    AddProduct(3, u"Ayran"_s, 4);
    AddLine(other, 3, 4, 1);
    AddLine(1, 10, 1);
    other.PostBill();

    try {
        Fdm().PostBill();
        // FAIL leaves the test by returning, not by throwing, so the catch below cannot swallow
        // it.
        FAIL() << "the other terminal's post was overwritten";
    } catch (const EAbort&) {
    }
    EXPECT_EQ(Dialogs().Errors(), QStringList{kBillChanged});
    // Read again: the other terminal's line is there, this terminal's new line is held.
    EXPECT_EQ(Fdm().tAdsSatir->RecordCount(), 4);
    EXPECT_EQ(Fdm().tAdsSatir->PendingCount(), 1);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {counter}), 3);

    Fdm().PostBill();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {counter}), 4);
    // 25 from the start, 4 from the other terminal and 10 from this one.
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 39);
    // Now the other terminal is the stale one.
    AddLine(other, 3, 4, 1);
    EXPECT_THROW(other.PostBill(), EAbort);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {counter}), 4);
}

// The post checks that the products of new lines still exist. A refusal writes neither header nor
// lines and leaves both lines on screen, so the user can remove the one named in the message.
TEST_P(TFDMBill, ALineOfAProductDeletedMeanwhileIsRefusedAndLosesNothing)
{
    AddProduct(1, u"Çay"_s, 10);
    AddProduct(2, u"Şalgam"_s, 5);
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"7"_s));
    AddLine(1, 10, 2);
    AddLine(2, 5, 1);
    // The back office deletes the product while the bill is entered.
    Main().Exec(u"DELETE FROM STOK WHERE STOKID = 2"_s);

    EXPECT_THROW(Fdm().PostBill(), EAbort);
    // The name is still available for the message although the product's row is gone.
    EXPECT_EQ(Dialogs().Errors(), QStringList{u"Şalgam ürünü silinmiş; satırı silip başka bir ürün giriniz."_s});
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON"_s), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR"_s), 0);
    EXPECT_EQ(Fdm().tAdsSatir->RecordCount(), 2);

    // The waiter removes the line; the bill goes through with its number.
    ASSERT_TRUE(Fdm().tAdsSatir->Locate(u"STOKID"_s, 2));
    Fdm().tAdsSatir->Delete();
    Fdm().PostBill();
    const qint64 counter = Fdm().BillCounter();
    ASSERT_GT(counter, 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {counter}), 1);
    // Lines already written are not checked again: a product deleted later does not stop the bill.
    Main().Exec(u"DELETE FROM STOK WHERE STOKID = 1"_s);
    ASSERT_TRUE(Fdm().tAdsSatir->Locate(u"STOKID"_s, 1));
    // This line already has its row, so the edit is written although its product no longer exists.
    // Checking it again would lock a bill whose goods were already ordered.
    Fdm().tAdsSatir->Edit();
    Line(u"ADET"_s).SetAsFloat(3);
    Fdm().tAdsSatir->Post();
    Fdm().PostBill();
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT ADET FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 3);
}

// Writes of the catalogue between the lines and the post that leave the lines' products in
// place: the post looks for them again and takes the bill.
TEST_P(TFDMBill, CatalogueWritesThatKeepTheProductsLetTheBillThrough)
{
    // Four different changes to the catalogue: a product's price, a new product, a department
    // price and a removed counter row. None takes away a product that is on the bill.
    const QStringList writes{
        u"UPDATE STOK SET SFIYAT1 = 7 WHERE STOKID = 3"_s,
        u"INSERT INTO STOK (STOKID, KODU, ADI, SFIYAT1, TURU, SDOVIZ) VALUES (4, 'K4', 'Su', 2, 'Mamul', 'TL')"_s,
        u"INSERT INTO UFIYAT (DEPART, STOKID, FIYAT) VALUES ('01', 1, 9)"_s,
        u"DELETE FROM SAYACLAR WHERE TABLENAME = 'FIYATDEGISIM'"_s,
    };
    AddProduct(1, u"Çay"_s, 10);
    AddProduct(2, u"Şalgam"_s, 5);
    AddProduct(3, u"Ayran"_s, 4);
    for (qsizetype i = 0; i < writes.size(); ++i) {
        SCOPED_TRACE(writes[i].toStdString());
        const QString table = QString::number(20 + i);
        ASSERT_TRUE(Fdm().OpenOrCreateBill(table));
        AddLine(1, 10, 2);
        AddLine(2, 5, 1);
        Main().Exec(writes[i]);
        Fdm().PostBill();
        const qint64 counter = Fdm().BillCounter();
        ASSERT_GT(counter, 0);
        // The recorded errors add up over the loop, so an empty list also covers the rounds
        // before.
        EXPECT_EQ(Dialogs().Errors(), QStringList());
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ?"_s, {counter}), 2);
        Fdm().CloseBill();
    }
    // A product deleted and entered again under its number is there at the post.
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"30"_s));
    AddLine(2, 5, 1);
    Main().Exec(u"DELETE FROM STOK WHERE STOKID = 2"_s);
    AddProduct(2, u"Şalgam"_s, 5);
    Fdm().PostBill();
    EXPECT_GT(Fdm().BillCounter(), 0);
    EXPECT_EQ(Dialogs().Errors(), QStringList());
}

// Pending lines exist only in memory, so moving to another bill would lose them. Both ways of
// opening refuse while there are any, and the current bill stays open with its line.
TEST_P(TFDMBill, ABillWithUnwrittenLinesIsNeverLeftSilently)
{
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"1"_s));
    Fdm().PostBill();
    const qint64 first = Fdm().BillCounter();
    ASSERT_GT(first, 0);
    AddLine(1, 10, 1);
    // False means refused here, not missing. Unlike a miss, which empties the datasets, a refusal
    // leaves the bill as it was, as the checks on its number and pending line show.
    EXPECT_FALSE(Fdm().OpenBill(u"2"_s, 0));
    EXPECT_EQ(Dialogs().Texts(), QStringList{u"Adisyonda kaydedilmemiş değişiklikler var. : Adisyon Refresh"_s});
    EXPECT_FALSE(Fdm().OpenOrCreateBill(u"2"_s));
    // OpenOrCreateBill must not take the refusal for a free table and start a new bill there.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE MASANO = '2'"_s), 0);
    EXPECT_EQ(Fdm().BillCounter(), first);
    EXPECT_EQ(Fdm().tAdsSatir->PendingCount(), 1);

    // Closing the bill is the one way to drop its lines.
    Fdm().CloseBill();
    EXPECT_TRUE(Fdm().OpenOrCreateBill(u"2"_s));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR"_s), 0);
}

// AddCommentLine writes straight to the table without PostBill, and only while
// PrintBillKeepAtTable is on. The comment leaves the lines, the pending changes and the total as
// they were.
TEST_P(TFDMBill, CommentLinesAreWrittenOnlyWhenBillsStayAtTheirTable)
{
    const qint64 counter = BillWithTwoLines(u"1"_s);
    Fdm().AddCommentLine(u"Toplam:"_s);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE STOKID = -1"_s), 0);

    PrintBillKeepAtTable = true;
    QString text = u"İnd: Şef'in \"özel\" çorbası; ĞÜŞİÖÇ ğüşıöç "_s;
    // The text is filled up and cut to exactly 300 characters, well past the 100 that are kept, so
    // the check covers both the shortening and the quotes and Turkish letters in it.
    while (text.size() < 300)
        text += u"Işık'ın hesabı "_s;
    text = text.left(300);
    Fdm().AddCommentLine(text);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE STOKID = -1 AND FISCOUNTER = ?"_s, {counter}), 1);
    EXPECT_EQ(Scalar(u"SELECT ACIKLAMA FROM ADSSATIR WHERE STOKID = -1"_s).toString(), StoredText(text.left(100)));
    EXPECT_EQ(Fdm().tAdsSatir->RecordCount(), 2);
    EXPECT_FALSE(Fdm().trAdisyon.HasChanges());
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 25);
}

// An apostrophe would end a text literal if a value were pasted into the SQL. The table number,
// the product's name and the note each carry one, and the table number is also used to find the
// bill again.
TEST_P(TFDMBill, NamesWithApostrophesAndTurkishLettersGoThroughUnchanged)
{
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"A'1"_s));
    AddProduct(5, u"Şef'in Çorbası"_s, 12);
    Fdm().tAdsSatir->Append();
    Line(u"STOKID"_s).SetAsInteger(5);
    Line(u"BIRIMFIYAT"_s).SetAsFloat(12);
    Line(u"ACIKLAMA"_s).SetAsString(u"acısız, 'bol' limonlu"_s);
    Fdm().tAdsSatir->Post();
    Fdm().PostBill();
    EXPECT_EQ(Line(u"URUNADI"_s).AsString(), u"Şef'in Çorbası"_s);
    EXPECT_EQ(Scalar(u"SELECT ACIKLAMA FROM ADSSATIR WHERE STOKID = 5"_s).toString(), u"acısız, 'bol' limonlu"_s);
    Fdm().CloseBill();
    EXPECT_TRUE(Fdm().OpenBill(u"A'1"_s, 0));
    EXPECT_EQ(Fdm().tAdsSatir->RecordCount(), 1);
}

// The signal follows the datasets, not whether a bill was found. The first OpenBill returns false
// and still reports open, because it leaves empty datasets open; posting reports nothing.
TEST_P(TFDMBill, TheSalesScreenHearsWhenTheBillOpensAndCloses)
{
    QList<bool> heard;
    QObject::connect(&Fdm(), &TFDM::BillOpenChanged, [&heard](bool open) { heard.append(open); });
    EXPECT_FALSE(Fdm().OpenBill(u"1"_s, 0));
    Fdm().CloseBill();
    EXPECT_TRUE(Fdm().OpenOrCreateBill(u"1"_s));
    Fdm().PostBill();
    Fdm().CloseBill();
    EXPECT_EQ(heard, (QList<bool>{true, false, true, false}));
}

// The two combined datasets show live and archived rows together: one written bill plus one
// archived makes 2, two lines plus one makes 3. The archive rows are inserted before the datasets
// are opened.
TEST_P(TFDMBill, LiveAndArchivedBillsAndLinesReadTogether)
{
    BillWithTwoLines(u"1"_s);
    Main().Exec(u"INSERT INTO FISARSIV (FISCOUNTER, DEPKODU, MASANO, TOPLAM) VALUES (900, '01', 'Z1', 7)"_s);
    Main().Exec(u"INSERT INTO FSSTRARV (FISCOUNTER, STOKID, ADET, BIRIMFIYAT) VALUES (900, 1, 1, 7)"_s);
    Fdm().TADISYONA->Open();
    Fdm().TADSSATIRA->Open();
    EXPECT_EQ(Fdm().TADISYONA->RecordCount(), 2);
    EXPECT_EQ(Fdm().TADSSATIRA->RecordCount(), 3);
    EXPECT_TRUE(Fdm().TADISYONA->Locate(u"FISCOUNTER"_s, 900));
    EXPECT_DOUBLE_EQ(Fdm().TADISYONA->FieldByName(u"TOPLAM"_s).AsFloat(), 7);
}

// The right is checked before any form is looked for, so a refusal ends in EAbort with a message
// naming the user's group. Past that check the result depends on the form that is set.
TEST_P(TFDMBill, TheVoucherNeedsTheListRightOfTheUsersGroup)
{
    Fsdm().UserG = u"KASA"_s;
    RightsActive = true;
    UserLevel = 0;
    // Answers about rights are cached, so the cache is emptied after the group and level change;
    // an earlier answer could decide the test otherwise. It is emptied again at the end for the
    // tests that follow.
    RightsCacheClear();
    EXPECT_THROW(Fdm().OpenAccountVoucher(5), EAbort);
    EXPECT_EQ(Dialogs().Errors(), QStringList{u"KASA Yetki Gurubunun CariIslem Formunu Açmaya Yetkisi Yok"_s});

    // With the right, this version tells the user it has no voucher screen.
    RightsActive = false;
    EXPECT_FALSE(Fdm().OpenAccountVoucher(5));
    EXPECT_TRUE(Dialogs().Texts().contains(QString::fromUtf16(kNoAccountVoucher)));

    // Stands in for the voucher screen: it keeps the number it was given and answers as if the
    // user had saved, which OpenAccountVoucher turns into true. The -1 has to arrive unchanged.
    struct Saving : AccountVoucherForm
    {
        int shown = 0;
        int ShowAccountVoucher(int id) override
        {
            shown = id;
            return ResultSaved;
        }
    } saving;
    SetAccountVoucherForm(&saving);
    EXPECT_TRUE(Fdm().OpenAccountVoucher(-1));
    EXPECT_EQ(saving.shown, -1);
    // The form is a local object and only its address was handed over, so it is taken back before
    // the object goes away.
    SetAccountVoucherForm(nullptr);
    RightsCacheClear();
}

// A font size of 0 selects the default of 10, while 24 is passed on as given. The answer comes
// from the queue of prepared results, and is 1 when nothing was queued.
TEST_P(TFDMBill, TheLargeTextMessageGoesThroughTheDialogSeam)
{
    EXPECT_EQ(Fdm().ShowPosMessage(u"Sipariş gönderildi"_s, false, 0, 0xff0000), 1);
    Dialogs().QueuePosMessage(2);
    EXPECT_EQ(Fdm().ShowPosMessage(u"Emin misiniz?"_s, true, 24, 0x0000ff), 2);
    ASSERT_EQ(Dialogs().PosMessages().size(), 2);
    EXPECT_EQ(Dialogs().PosMessages()[0].fontSize, 10);
    EXPECT_FALSE(Dialogs().PosMessages()[0].cancelVisible);
    EXPECT_EQ(Dialogs().PosMessages()[0].rgb, 0xff0000u);
    EXPECT_EQ(Dialogs().PosMessages()[1].fontSize, 24);
    EXPECT_TRUE(Dialogs().PosMessages()[1].cancelVisible);
}

TEST_P(TFDMBill, TheFirstShowReadsTheWorkingValuesFromTheSettings)
{
    PosSession s;
    // These three start with values other than the defaults, so the checks show that loading
    // overwrites what the session held and does not merely leave it alone.
    s.AllowPrintedLineEdit = true;
    s.BillHappyHour = true;
    s.UsdRate = 31;
    LoadPosSessionSettings(s);
    EXPECT_FALSE(s.KitchenScreenMode);
    EXPECT_TRUE(s.MergeSameProducts);
    EXPECT_TRUE(s.WaiterMessageOnSend);
    EXPECT_EQ(s.DefaultRoomNo, u"T9999"_s);
    EXPECT_EQ(s.DefaultBranchId, u"1"_s);
    EXPECT_EQ(s.StockTransferBranchCode, u"01"_s);
    EXPECT_FALSE(s.AllowPrintedLineEdit);
    EXPECT_FALSE(s.BillHappyHour);
    EXPECT_DOUBLE_EQ(s.UsdRate, 1);
    EXPECT_FALSE(PrintBillKeepAtTable);

    // The names are spelled as the settings store them, some with Turkish letters and some
    // without. Most of the values reverse a default checked above, so a name that is not found
    // shows up as an unchanged value.
    SetConfig(u"Siparis"_s, u"Mutfakta LCD ile Siparis Sistemi Kullan"_s, u"1"_s);
    SetConfig(u"Adisyon"_s, u"Aynı Ürünleri Tek Satırda Birlestir"_s, u"0"_s);
    SetConfig(u"Adisyon"_s, u"Adisyonu Yazdir Masaya Birak"_s, u"1"_s);
    SetConfig(u"Fiyat"_s, u"Departmanlarda Farklı Fiyat Uygula"_s, u"1"_s);
    SetConfig(u"Adisyon"_s, u"Açılışta varsayılan OdaNo"_s, u"T1000"_s);
    SetConfig(u"Gorunum"_s, u"Buyuk Ekran Kullan"_s, u"1"_s);
    LoadPosSessionSettings(s);
    EXPECT_TRUE(s.KitchenScreenMode);
    EXPECT_FALSE(s.MergeSameProducts);
    EXPECT_TRUE(s.DeptPricesActive);
    EXPECT_EQ(s.DefaultRoomNo, u"T1000"_s);
    EXPECT_TRUE(s.BigScreenMode);
    EXPECT_TRUE(PrintBillKeepAtTable);
}

// The last character is left out, and the one before it must equal the XOR of all characters ahead
// of it. "AAZ" passes because A alone gives A; "ABZ" fails because A is not B. "AB" is too short:
// without its last character nothing is left to check against.
TEST(Haefele, BlockCheckOfACardReaderText)
{
    // 0x41 XOR 0x42 is 0x03, a control character, so it is computed rather than typed into the
    // text. For "ABC" the check character is 0x40.
    const QChar x = QChar(char16_t(u'A' ^ u'B'));
    const struct
    {
        QString text;
        bool valid;
    } cases[] = {
        {QString(), false},
        {u"AB"_s, false},
        {u"AAZ"_s, true},            // one character checked: its own code
        {u"ABZ"_s, false},
        {u"AB"_s + x + u"Z"_s, true}, // the last character is not part of the test
        {u"AB"_s + x, false},
        {u"ABC"_s + QChar(char16_t(u'A' ^ u'B' ^ u'C')) + u"\r"_s, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TFDM::Haefele_BCC_Kontrol(c.text), c.valid) << c.text.toStdString();
}

// TEST_P only defines the tests; this line makes them run, once for each of the two backends. The
// plain TEST cases above need no database and run once.
KAVIX_BOTH_BACKENDS(TFDMBill);

} // namespace
