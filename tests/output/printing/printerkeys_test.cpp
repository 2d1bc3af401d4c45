/*
 * Checks under which configuration section and key a printer is stored, and how printers are read,
 * assigned and listed from there. A PrinterKeyScheme holds the two switches, by computer and by
 * user, and turns a printer kind, department and group into a ConfigKey; the first tests need no
 * database. PosPrinters then reads and writes those keys in a CONFIG table, and PrinterAssignment
 * loads a department's printers as numbered slots and saves the changes. What a read leaves behind
 * matters as much as its answer: some reads create an empty row, others must not.
 */
#include "appglobals.h"
#include "configtable.h"
#include "connectionparams.h"
#include "posprinters.h"
#include "printerassignment.h"
#include "printerkeys.h"
#include "settings.h"
#include "settingsprinterlist.h"
#include "tfsdm.h"
#include "tsorvanadb.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct KeyCase
{
    // Becomes part of the test's name, so it must be unique and may hold only letters, digits and
    // underscores.
    const char* name;
    PrinterKeyScheme scheme;
    PrinterKind kind;
    QString department;
    // Only order groups use it; the bill and invoice cases pass 0.
    int group;
    ConfigKey expected;
};

// Switches on the computer name alone; the bill by user stays off, as the UserBillKey test relies
// on.
PrinterKeyScheme PerTerminal(const QString& computer)
{
    PrinterKeyScheme scheme;
    scheme.byComputerName = true;
    scheme.computerName = computer;
    return scheme;
}

// The counterpart for the user switch, leaving the computer switch off.
PrinterKeyScheme PerUser(const QString& user)
{
    PrinterKeyScheme scheme;
    scheme.billByUser = true;
    scheme.userName = user;
    return scheme;
}

const PrinterKeyScheme kPerTerminal = PerTerminal(u"KASA1"_s);
const PrinterKeyScheme kPerUser = PerUser(u"ayşe"_s);

class PrinterKeySchemeTest : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(PrinterKeySchemeTest, NamesTheKey)
{
    const KeyCase& c = GetParam();
    const ConfigKey key = c.scheme.Key(c.kind, c.department, c.group);
    // Section and key are compared one by one, so a failure shows which of the two is wrong.
    EXPECT_EQ(key.section, c.expected.section);
    EXPECT_EQ(key.key, c.expected.key);
}

// The computer name goes in front of the section, never into the key: KASA1 with group 2 of
// department 01 gives section "KASA1 Yazici Ayarlari" and key "01 Nolu Departman 2.GrupYazicisi".
// The department is used as written, so "3" is not padded to "03". The user switch leaves the
// invoice key as it is under the plain scheme.
INSTANTIATE_TEST_SUITE_P(
    Keys, PrinterKeySchemeTest,
    ::testing::Values(KeyCase{"PlainBill",
                              PrinterKeyScheme::Plain(),
                              PrinterKind::Bill,
                              u"01"_s,
                              0,
                              {u"Yazici Ayarlari"_s, u"01 Nolu Departman Adisyon Yazıcısı"_s}},
                      KeyCase{"PlainInvoice",
                              PrinterKeyScheme::Plain(),
                              PrinterKind::Invoice,
                              u"01"_s,
                              0,
                              {u"Yazici Ayarlari"_s, u"01 Nolu Departman Fatura Yazıcısı"_s}},
                      KeyCase{"PlainGroup1",
                              PrinterKeyScheme::Plain(),
                              PrinterKind::OrderGroup,
                              u"01"_s,
                              1,
                              {u"Yazici Ayarlari"_s, u"01 Nolu Departman 1.GrupYazicisi"_s}},
                      KeyCase{"PlainGroup9",
                              PrinterKeyScheme::Plain(),
                              PrinterKind::OrderGroup,
                              u"3"_s,
                              9,
                              {u"Yazici Ayarlari"_s, u"3 Nolu Departman 9.GrupYazicisi"_s}},
                      KeyCase{"TerminalGroup2",
                              kPerTerminal,
                              PrinterKind::OrderGroup,
                              u"01"_s,
                              2,
                              {u"KASA1 Yazici Ayarlari"_s, u"01 Nolu Departman 2.GrupYazicisi"_s}},
                      KeyCase{"TerminalInvoice",
                              kPerTerminal,
                              PrinterKind::Invoice,
                              u"02"_s,
                              0,
                              {u"KASA1 Yazici Ayarlari"_s, u"02 Nolu Departman Fatura Yazıcısı"_s}},
                      // The bill printer is never per terminal.
                      KeyCase{"TerminalBill",
                              kPerTerminal,
                              PrinterKind::Bill,
                              u"02"_s,
                              0,
                              {u"Yazici Ayarlari"_s, u"02 Nolu Departman Adisyon Yazıcısı"_s}},
                      KeyCase{"UserSchemeInvoice",
                              kPerUser,
                              PrinterKind::Invoice,
                              u"01"_s,
                              0,
                              {u"Yazici Ayarlari"_s, u"01 Nolu Departman Fatura Yazıcısı"_s}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(PrinterKeySchemeUserTest, UserBillKeyOnlyWithTheSwitch)
{
    // No value means there is no separate key for the user, which differs from a key whose printer
    // is empty.
    EXPECT_FALSE(PrinterKeyScheme::Plain().UserBillKey(u"01"_s).has_value());
    EXPECT_FALSE(kPerTerminal.UserBillKey(u"01"_s).has_value());
    const std::optional<ConfigKey> key = kPerUser.UserBillKey(u"01"_s);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->section, u"Yazici Ayarlari"_s);
    // Unlike the computer name, the user name stands in front of the key and the section stays
    // shared.
    EXPECT_EQ(key->key, u"ayşe 01 Nolu Departman Adisyon Yazıcısı"_s);
}

TEST(PrinterAssignmentSlotsTest, SlotsInFormOrder)
{
    const PrinterAssignment assignment(PrinterKeyScheme::Plain());
    EXPECT_EQ(PrinterAssignment::KindOf(0), PrinterKind::Bill);
    EXPECT_EQ(PrinterAssignment::KindOf(1), PrinterKind::Invoice);
    // Slots 0 and 1 are the bill and the invoice, so order groups start at slot 2 and the group is
    // one less than the slot: slot 2 is group 1, slot 3 is group 2.
    for (int slot = 2; slot < PrinterAssignment::kSlotCount; ++slot) {
        EXPECT_EQ(PrinterAssignment::KindOf(slot), PrinterKind::OrderGroup);
        EXPECT_EQ(PrinterAssignment::GroupOf(slot), slot - 1);
    }
    EXPECT_EQ(PrinterAssignment::GroupOf(0), 0);
}

// The reader and writer over a real CONFIG table.
class PosPrintersTest : public ConfigTest
{
protected:
    // Inserts the row by SQL and not through WriteConfig. ProgName has to be the current one,
    // because Row() filters by it.
    void Put(const QString& section, const QString& key, const QString& value)
    {
        Db().Exec(u"INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES (?, ?, ?, ?)"_s,
                  {ProgName, section, key, value});
    }
    // Reads the table directly and tells a missing row (no value) from an empty one. An EXPECT_EQ
    // against QString() therefore also proves that the row exists; a null and an empty string
    // compare equal in Qt.
    std::optional<QString> Row(const QString& section, const QString& key)
    {
        QSqlQuery query =
            Db().Exec(u"SELECT VALUESTR FROM CONFIG WHERE PROGNAME = ? AND SECTIONSTR = ? AND KEYNAME = ?"_s,
                      {ProgName, section, key});
        if (!query.next())
            return std::nullopt;
        return query.value(0).toString();
    }
    // Counts the whole table, not just this program's rows, so the expected numbers rest on a
    // table that starts out empty.
    int Rows() { return Db().Scalar(u"SELECT COUNT(*) FROM CONFIG"_s).toInt(); }
};

TEST_P(PosPrintersTest, BillPrinterOfTheDepartmentAndOfTheUser)
{
    Put(u"Yazici Ayarlari"_s, u"01 Nolu Departman Adisyon Yazıcısı"_s, u"Kasa"_s);
    // The same department has a second row for the user ali, with a different printer, so each
    // answer shows which row was read.
    Put(u"Yazici Ayarlari"_s, u"ali 01 Nolu Departman Adisyon Yazıcısı"_s, u"AliYazici"_s);
    EXPECT_EQ(PosPrinters::BillPrinter(u"01"_s, PrinterKeyScheme::Plain()), u"Kasa"_s);

    const PrinterKeyScheme ali = PerUser(u"ali"_s);
    EXPECT_EQ(PosPrinters::BillPrinter(u"01"_s, ali), u"AliYazici"_s);

    // A user without a printer of his own prints on the department's; his row is created
    // empty, not as a copy.
    const PrinterKeyScheme veli = PerUser(u"veli"_s);
    // The call comes before the row check because the read itself creates veli's row. Had the
    // department's printer been copied into it, veli would no longer follow a later change there.
    EXPECT_EQ(PosPrinters::BillPrinter(u"01"_s, veli), u"Kasa"_s);
    EXPECT_EQ(Row(u"Yazici Ayarlari"_s, u"veli 01 Nolu Departman Adisyon Yazıcısı"_s), QString());

    // The bill printer is read past the cache: a change by another terminal counts at once.
    Db().Exec(u"UPDATE CONFIG SET VALUESTR = 'Kasa2' WHERE KEYNAME = '01 Nolu Departman Adisyon Yazıcısı'"_s);
    EXPECT_EQ(PosPrinters::BillPrinter(u"01"_s, PrinterKeyScheme::Plain()), u"Kasa2"_s);
    EXPECT_EQ(PosPrinters::BillPrinter(u"02"_s, PrinterKeyScheme::Plain()), QString()) << "none assigned";
}

TEST_P(PosPrintersTest, InvoiceAndOrderPrintersFollowTheComputerSwitch)
{
    // The same two keys are stored in both sections with different values, so the answer tells
    // which section the scheme led to.
    Put(u"Yazici Ayarlari"_s, u"01 Nolu Departman Fatura Yazıcısı"_s, u"Fatura"_s);
    Put(u"Yazici Ayarlari"_s, u"01 Nolu Departman 2.GrupYazicisi"_s, u"Mutfak"_s);
    Put(u"KASA1 Yazici Ayarlari"_s, u"01 Nolu Departman Fatura Yazıcısı"_s, u"Fatura1"_s);
    Put(u"KASA1 Yazici Ayarlari"_s, u"01 Nolu Departman 2.GrupYazicisi"_s, u"Mutfak1"_s);
    EXPECT_EQ(PosPrinters::InvoicePrinter(u"01"_s, PrinterKeyScheme::Plain()), u"Fatura"_s);
    EXPECT_EQ(PosPrinters::OrderGroupPrinter(u"01"_s, 2, PrinterKeyScheme::Plain()), u"Mutfak"_s);
    EXPECT_EQ(PosPrinters::InvoicePrinter(u"01"_s, kPerTerminal), u"Fatura1"_s);
    EXPECT_EQ(PosPrinters::OrderGroupPrinter(u"01"_s, 2, kPerTerminal), u"Mutfak1"_s);
    // A group without a printer reads empty and its row is there to be filled in.
    EXPECT_EQ(PosPrinters::OrderGroupPrinter(u"01"_s, 7, PrinterKeyScheme::Plain()), QString());
    EXPECT_EQ(Row(u"Yazici Ayarlari"_s, u"01 Nolu Departman 7.GrupYazicisi"_s), QString());
}

TEST_P(PosPrintersTest, CurrentSchemeReadsTheSwitches)
{
    // A global that Current() copies into the scheme; it is cleared again at the end so that later
    // tests do not see it.
    WindowsUserName = u"ali"_s;
    const PrinterKeyScheme off = PrinterKeyScheme::Current();
    EXPECT_FALSE(off.byComputerName);
    EXPECT_FALSE(off.billByUser);
    EXPECT_EQ(off.computerName, ComputerName());
    EXPECT_EQ(off.userName, u"ali"_s);

    ASSERT_TRUE(WriteConfig(u"Yazici Ayarlari"_s, u"Yazicilar Bilgisayar Ismine Gore Tanimlansin"_s, u"1"_s));
    ASSERT_TRUE(WriteConfig(u"Yazici Ayarlari"_s, u"Departman Yazicisi NetworkUserName Gore"_s, u"1"_s));
    // Current() is called again because a scheme holds plain values taken when it was made; the
    // switches written above reach only a new one.
    const PrinterKeyScheme on = PrinterKeyScheme::Current();
    EXPECT_TRUE(on.byComputerName);
    EXPECT_TRUE(on.billByUser);
    EXPECT_EQ(on.Key(PrinterKind::Invoice, u"01"_s).section, ComputerName() + u" Yazici Ayarlari"_s);
    WindowsUserName.clear();
}

TEST_P(PosPrintersTest, StoredPrinterCreatesNoRowAndSetPrinterWrites)
{
    const ConfigKey key{u"Yazici Ayarlari"_s, u"01 Nolu Departman Fatura Yazıcısı"_s};
    // Unlike OrderGroupPrinter, which leaves an empty row behind, this lookup only reports: no
    // value, and the table still has no rows.
    EXPECT_FALSE(PosPrinters::StoredPrinter(key).has_value());
    EXPECT_EQ(Rows(), 0);
    ASSERT_TRUE(PosPrinters::SetPrinter(key, u"Fatura"_s));
    EXPECT_EQ(PosPrinters::StoredPrinter(key), u"Fatura"_s);
    // Taking the printer away keeps the row and empties its value. The count of 1 below shows that
    // the second write changed the row instead of adding another.
    ASSERT_TRUE(PosPrinters::SetPrinter(key, QString()));
    EXPECT_EQ(PosPrinters::StoredPrinter(key), QString()) << "an empty printer is stored as empty";
    EXPECT_EQ(Rows(), 1);
}

TEST_P(PosPrintersTest, AssignmentSavesOnlyChangedPrinters)
{
    // Invoice and group 1 are slots 1 and 2 of the assignment; no other slot has a row yet.
    Put(u"KASA1 Yazici Ayarlari"_s, u"01 Nolu Departman Fatura Yazıcısı"_s, u"Fatura1"_s);
    Put(u"KASA1 Yazici Ayarlari"_s, u"01 Nolu Departman 1.GrupYazicisi"_s, u"Mutfak"_s);
    PrinterAssignment assignment(kPerTerminal);
    assignment.Load(u"01"_s);
    EXPECT_EQ(assignment.Stored(1), u"Fatura1"_s);
    EXPECT_EQ(assignment.Stored(2), u"Mutfak"_s);
    // A slot without a row loads as an empty printer, the same as one stored empty.
    EXPECT_EQ(assignment.Stored(0), QString());
    EXPECT_EQ(Rows(), 2) << "loading creates no rows";

    // Slot 3 is group 2, so this is the value that must turn up under "2.GrupYazicisi" after
    // saving.
    assignment.SetPrinter(3, u"Bar"_s);
    assignment.SetPrinter(2, u"Ocak"_s);
    assignment.SetPrinter(2, u"Mutfak"_s); // changed back: not written
    EXPECT_TRUE(assignment.AnyChanged());
    // Changed compares with the stored printer and does not remember that the slot was touched.
    // The row count could not show this, since writing slot 2 again would not add a row.
    EXPECT_FALSE(assignment.Changed(2));
    ASSERT_TRUE(assignment.Save());
    EXPECT_FALSE(assignment.AnyChanged());
    // Two rows from the start plus the one for slot 3; the untouched empty slots were not written.
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(Row(u"KASA1 Yazici Ayarlari"_s, u"01 Nolu Departman 2.GrupYazicisi"_s), u"Bar"_s);

    // Taking a printer away stores an empty value.
    assignment.SetPrinter(1, QString());
    ASSERT_TRUE(assignment.Save());
    EXPECT_EQ(Row(u"KASA1 Yazici Ayarlari"_s, u"01 Nolu Departman Fatura Yazıcısı"_s), QString());
    // Still three: emptying the invoice printer updated its row and neither removed nor added one.
    EXPECT_EQ(Rows(), 3);
}

TEST_P(PosPrintersTest, SettingsPrinterListNamesAssignedPrintersOnce)
{
    // Two departments share one printer, which must be listed once.
    Put(u"Yazici Ayarlari"_s, u"01 Nolu Departman Adisyon Yazıcısı"_s, u"Kasa"_s);
    Put(u"Yazici Ayarlari"_s, u"02 Nolu Departman Adisyon Yazıcısı"_s, u"Kasa"_s);
    Put(u"Yazici Ayarlari"_s, u"01 Nolu Departman 1.GrupYazicisi"_s, u"file:/var/spool/mutfak"_s);
    // A section with a computer name in front counts as well, whichever computer the test runs on.
    Put(u"KASA1 Yazici Ayarlari"_s, u"01 Nolu Departman 2.GrupYazicisi"_s, u"192.168.1.20:9100"_s);
    // From here on come rows that must add nothing: an empty printer, a switch that shares the
    // section but is no printer key, and a department key in another section.
    Put(u"Yazici Ayarlari"_s, u"01 Nolu Departman 3.GrupYazicisi"_s, QString());
    Put(u"Yazici Ayarlari"_s, u"Yazicilar Bilgisayar Ismine Gore Tanimlansin"_s, u"0"_s);
    Put(u"Printer"_s, u"01 Nolu Departman Eski"_s, u"Başka"_s);
    // The names do not come in the order they were stored. "file:" stands before "Kasa", which a
    // comparison by character code would turn round, as a capital K sorts before a small f.
    EXPECT_EQ(SettingsPrinterList().Names(),
              (QStringList{u"192.168.1.20:9100"_s, u"file:/var/spool/mutfak"_s, u"Kasa"_s}));
}

// A TEST_P body runs only once its suite is instantiated, so a new fixture of this kind needs its
// own line. PrinterKeySchemeTest has its instantiation above, with the list of key cases.
KAVIX_BOTH_BACKENDS(PosPrintersTest);

} // namespace
