// "Gider Kaydı" on both backends: the MUSTISL row and the audit row of a posted expense,
// the refusals that write nothing, and the two prompts.

#include "expenseentry.h"
#include "loginfixture.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A fixed date handed to PostExpense, so the expected message and row do not depend on the day the
// tests run.
const QDate kProgramDate{2026, 12, 14};

// Adds the movements table to the login fixture and reads it back as text, so that whole rows can
// be compared at once.
class ExpenseEntryTest : public LoginTest
{
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Reached only when the base fixture is usable; after a skip or a failure there may be no
        // database to create the table in.
        CreateTablesOfForm({schema::FindTable("MUSTISL")}, Main());
    }

    // (KODU, ENO, DEPT, ALACAK, TARIH as yyyy-MM-dd) of every MUSTISL row.
    QList<QStringList> Rows()
    {
        // Ordered by COUNTER to keep the result stable. The amount is always given two decimals,
        // so a stored 12.5 compares as "12.50" on either backend.
        QList<QStringList> rows;
        QSqlQuery query = Main().Exec(u"SELECT KODU, ENO, DEPT, ALACAK, TARIH FROM MUSTISL ORDER BY COUNTER"_s);
        while (Main().Next(query))
            rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                         QString::number(query.value(3).toDouble(), 'f', 2),
                         query.value(4).toDateTime().date().toString(Qt::ISODate)});
        return rows;
    }
};

// text and amount are what the user types; dept, alacak and shown are what must come out in the
// row and in the message.
struct PostedCase
{
    const char* name;
    QString text, amount;
    QString dept, alacak, shown;
};

// An expense is stored as a negative credit, so 150 becomes -150.00. The message repeats the
// amount as typed apart from outer blanks: " 7.25 " is shown as "7.25" and not as "7,25".
const PostedCase kPosted[] = {
    {"whole amount", u"Kira"_s, u"150"_s, u"Kira"_s, u"-150.00"_s, u"150"_s},
    {"decimal comma", u"Su faturası"_s, u"12,5"_s, u"Su faturası"_s, u"-12.50"_s, u"12,5"_s},
    {"decimal point, blanks", u"Temizlik"_s, u" 7.25 "_s, u"Temizlik"_s, u"-7.25"_s, u"7.25"_s},
    {"quotes kept as typed", u"O'Neil \"Usta\" İşçiliği"_s, u"40"_s, u"O'Neil \"Usta\" İşçiliği"_s, u"-40.00"_s,
     u"40"_s},
};

TEST_P(ExpenseEntryTest, AnExpenseIsOneMustislRowOnTheExpenseAccount)
{
    for (const PostedCase& c : kPosted) {
        SCOPED_TRACE(c.name);
        // Rows() is expected to hold exactly one row, so the row of the previous case has to go
        // first.
        Main().Exec(u"DELETE FROM MUSTISL"_s);
        const ExpenseOutcome outcome = PostExpense(Main(), c.text, c.amount, kProgramDate);
        EXPECT_TRUE(outcome.posted);
        EXPECT_EQ(outcome.message, c.shown + u"  Gider Miktarı 14.12.2026 Tarihli Kasaya İşlenmiştir.  "_s);
        // The description ends up in DEPT, while KODU carries the expense account, which is GIDER
        // when no setting names another.
        EXPECT_EQ(Rows(), (QList<QStringList>{{u"GIDER"_s, u"NAKIT"_s, c.dept, c.alacak, u"2026-12-14"_s}}));
    }
}

TEST_P(ExpenseEntryTest, TheAccountComesFromItsSettingAndTheUseIsAudited)
{
    SetConfig(u"Kasa"_s, u"Kasa Gider Hesabı Kodu"_s, u"600.01"_s);
    ASSERT_TRUE(PostExpense(Main(), u"Kira"_s, u"150"_s, kProgramDate).posted);
    ASSERT_EQ(Rows().size(), 1);
    EXPECT_EQ(Rows()[0][0], u"600.01"_s);
    // The audit row says GIDER even though the account is now 600.01, and its text is the
    // description and the amount joined by a blank.
    EXPECT_EQ(AuditRows(), (QList<QStringList>{{u"GIDER"_s, u"MUSTISL"_s, QString(), u"Kira 150"_s}}));
}

struct RefusedCase
{
    const char* name;
    QString text, amount, message;
};

// "1.500" is refused because three digits after a point could be thousands or decimals, whereas
// "1,234" is plainly a decimal and fails for having three places. The description of 51 characters
// is one over the limit.
const RefusedCase kRefused[] = {
    {"not a number", u"Kira"_s, u"abc"_s, u"Tutar sayı olmalıdır."_s},
    {"a point that may be either", u"Kira"_s, u"1.500"_s,
     u"Tutar: '1.500' belirsiz: binlik ayırıcıyla '1.500,00', ondalık virgülle '1,500' yazın."_s},
    {"empty amount", u"Kira"_s, u"  "_s, u"Tutar sayı olmalıdır."_s},
    {"three decimals", u"Kira"_s, u"1,234"_s, u"Tutar en fazla iki ondalık hane alabilir."_s},
    {"zero", u"Kira"_s, u"0"_s, u"Tutar sıfırdan büyük olmalıdır."_s},
    {"negative", u"Kira"_s, u"-5"_s, u"Tutar sıfırdan büyük olmalıdır."_s},
    {"empty description", u"   "_s, u"150"_s, u"Açıklama boş olamaz."_s},
    {"description too long", QString(51, u'x'), u"150"_s, u"Açıklama en fazla 50 karakter olabilir."_s},
};

TEST_P(ExpenseEntryTest, ARefusedExpenseWritesNothing)
{
    for (const RefusedCase& c : kRefused) {
        SCOPED_TRACE(c.name);
        const ExpenseOutcome outcome = PostExpense(Main(), c.text, c.amount, kProgramDate);
        EXPECT_FALSE(outcome.posted);
        EXPECT_EQ(outcome.message, c.message);
    }
    // Checked once after the loop, so a row written by any of the refused cases would show here.
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_TRUE(AuditRows().isEmpty());
    // Fifty characters still fit the column.
    EXPECT_TRUE(PostExpense(Main(), QString(50, u'ş'), u"1"_s, kProgramDate).posted);
}

// The prompts: either one cancelled or left empty ends the entry without a word.
TEST_P(ExpenseEntryTest, EnterExpenseAsksTheDescriptionThenTheAmount)
{
    // A missing value stands for a cancelled prompt and an empty text for one confirmed with
    // nothing in it; both must stop the entry.
    const struct
    {
        const char* name;
        std::optional<QString> text, amount;
    } stopped[] = {
        {"description cancelled", std::nullopt, u"150"_s},
        {"description empty", u""_s, u"150"_s},
        {"amount cancelled", u"Kira"_s, std::nullopt},
        {"amount empty", u"Kira"_s, u""_s},
    };
    for (const auto& c : stopped) {
        SCOPED_TRACE(c.name);
        Dialogs().Clear();
        Dialogs().QueueText(c.text);
        // The amount is queued only when the description lets the entry go on, because otherwise
        // the second prompt is not reached.
        if (c.text && !c.text->isEmpty())
            Dialogs().QueueText(c.amount);
        EnterExpense();
        EXPECT_TRUE(Dialogs().Texts().isEmpty());
    }
    EXPECT_TRUE(Rows().isEmpty());

    Dialogs().Clear();
    Dialogs().QueueText(u"Kira"_s);
    Dialogs().QueueText(u"abc"_s);
    EnterExpense();
    // Unlike a cancelled prompt, a bad amount is answered with the message of the refusal.
    EXPECT_EQ(Dialogs().Texts(), QStringList{u"Tutar sayı olmalıdır."_s});
    EXPECT_TRUE(Rows().isEmpty());

    Dialogs().Clear();
    Dialogs().QueueText(u"Kira"_s);
    Dialogs().QueueText(u"150"_s);
    EnterExpense();
    EXPECT_EQ(Rows().size(), 1);
    // The single text is the confirmation of the posted expense.
    EXPECT_EQ(Dialogs().Texts().size(), 1);
}

KAVIX_BOTH_BACKENDS(ExpenseEntryTest);

} // namespace
