/*
 * Checks which password opens which part of the X report and how those passwords are kept in
 * CONFIG. A test stores passwords through the setters, or as raw text through WriteConfig, then
 * sends typed text through Answer and compares the access and the refusal text. Stored looks at
 * the database row itself, so hashing and upgrading are seen there and not through the code under
 * test. The last test drives AskReportPassword, whose answers are queued in the scripted dialogs
 * before each call.
 */
#include "reportpasswords.h"

#include "dialogroutines.h"
#include "posfixture.h"

using namespace Qt::StringLiterals;

namespace {

const QString kRavi = u"RAVI"_s;
const QString kAll = u"X Raporu"_s;
const QString kReceipted = u"X Raporu Sadece Fişli"_s;
// Expected when there is no password to compare with; kRefused is expected when one exists and the
// typed text does not match it.
const QString kNotSet = u"Sistem şifresi henüz belirlenmedi."_s;
const QString kRefused = u"Yetkiniz Yok"_s;

class ReportPasswordsTest : public PosTest
{
protected:
    QString Stored(const QString& section, const QString& name)
    {
        return Scalar(u"SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = ? AND KEYNAME = ?"_s, {section, name})
            .toString();
    }

    struct Check
    {
        XReportAccess access;
        QString refusal;
    };
    Check Answer(const QString& typed)
    {
        QString refusal;
        const XReportAccess access = CheckXReportPassword(typed, &refusal);
        return {access, refusal};
    }
};

TEST_P(ReportPasswordsTest, WithoutReportPasswordsTheSystemPasswordOpensEveryBill)
{
    ASSERT_TRUE(SetSystemPassword(u"sistem1"_s));
    EXPECT_EQ(Answer(u"sistem1"_s).access, XReportAccess::All);
    const Check wrong = Answer(u"başka"_s);
    EXPECT_EQ(wrong.access, XReportAccess::Refused);
    EXPECT_EQ(wrong.refusal, kRefused);
    EXPECT_EQ(Answer({}).access, XReportAccess::Refused);
}

TEST_P(ReportPasswordsTest, WithoutAnyPasswordNothingOpens)
{
    // An unset password reads as empty text, so an empty answer must not count as a match. Both
    // answers get the same refusal, whatever was typed.
    for (const QString& typed : {QString(), u"1234"_s}) {
        const Check check = Answer(typed);
        EXPECT_EQ(check.access, XReportAccess::Refused);
        EXPECT_EQ(check.refusal, kNotSet);
    }
}

TEST_P(ReportPasswordsTest, ReportPasswordsReplaceTheSystemPassword)
{
    ASSERT_TRUE(SetSystemPassword(u"sistem1"_s));
    // Setting one of the two report passwords is enough to shut out the system password, which
    // opened all bills in the first test.
    ASSERT_TRUE(SetReportPassword(kRavi, kAll, u"x-hepsi"_s));
    EXPECT_EQ(Answer(u"x-hepsi"_s).access, XReportAccess::All);
    EXPECT_EQ(Answer(u"sistem1"_s).access, XReportAccess::Refused);
    // The receipted-only password is unset: an empty answer opens nothing.
    EXPECT_EQ(Answer({}).access, XReportAccess::Refused);

    ASSERT_TRUE(SetReportPassword(kRavi, kReceipted, u"fisli"_s));
    EXPECT_EQ(Answer(u"fisli"_s).access, XReportAccess::ReceiptedOnly);
    EXPECT_EQ(Answer(u"x-hepsi"_s).access, XReportAccess::All);
    // Differs from the stored password in case alone, so the comparison must be case-sensitive.
    const Check wrong = Answer(u"FISLI"_s);
    EXPECT_EQ(wrong.access, XReportAccess::Refused);
    EXPECT_EQ(wrong.refusal, kRefused);
}

TEST_P(ReportPasswordsTest, ReceiptedOnlyWinsWhenBothAreTheSame)
{
    ASSERT_TRUE(SetReportPassword(kRavi, kAll, u"ortak"_s));
    ASSERT_TRUE(SetReportPassword(kRavi, kReceipted, u"ortak"_s));
    // The narrower access has to win, so a match with the receipted-only password must take
    // precedence over the other one.
    EXPECT_EQ(Answer(u"ortak"_s).access, XReportAccess::ReceiptedOnly);
}

TEST_P(ReportPasswordsTest, StoredHashedAndUnsetByAnEmptyPassword)
{
    ASSERT_TRUE(SetReportPassword(kRavi, kAll, u"x-hepsi"_s));
    EXPECT_TRUE(IsPasswordHash(Stored(kRavi, kAll)));
    EXPECT_FALSE(Stored(kRavi, kAll).contains(u"x-hepsi"_s));
    EXPECT_TRUE(PasswordSettingIsSet(kRavi, kAll));
    // Empty text removes the password; a stored hash of the empty text would leave the setting
    // counted as set.
    ASSERT_TRUE(SetReportPassword(kRavi, kAll, {}));
    EXPECT_FALSE(PasswordSettingIsSet(kRavi, kAll));
    EXPECT_EQ(Answer(u"x-hepsi"_s).refusal, kNotSet);
}

TEST_P(ReportPasswordsTest, ClearTextFromAnOlderInstallationIsUpgradedOnItsFirstUse)
{
    ASSERT_TRUE(WriteConfig(kRavi, kAll, u"1234"_s));
    EXPECT_EQ(Answer(u"12345"_s).access, XReportAccess::Refused);
    // A wrong answer must leave the clear text alone. The right one replaces it with a hash, and
    // the same password must then match that hash too.
    EXPECT_EQ(Stored(kRavi, kAll), u"1234"_s);
    EXPECT_EQ(Answer(u"1234"_s).access, XReportAccess::All);
    EXPECT_TRUE(IsPasswordHash(Stored(kRavi, kAll)));
    EXPECT_EQ(Answer(u"1234"_s).access, XReportAccess::All);
}

TEST_P(ReportPasswordsTest, ReadPastTheSettingsCache)
{
    ASSERT_TRUE(SetReportPassword(kRavi, kAll, u"eski"_s));
    EXPECT_EQ(Answer(u"eski"_s).access, XReportAccess::All);
    // Another terminal changes it: the next answer is checked against the new value.
    Main().Exec(u"UPDATE CONFIG SET VALUESTR = '' WHERE SECTIONSTR = ? AND KEYNAME = ?"_s, {kRavi, kAll});
    // An emptied value counts as unset, and no system password exists here, hence this text and
    // not kRefused.
    EXPECT_EQ(Answer(u"eski"_s).refusal, kNotSet);
}

TEST_P(ReportPasswordsTest, AskReportPasswordChecksItsOwnPasswordOnceSet)
{
    const QString prompt = u"Z Raporu Şifresini Giriniz"_s;
    const QString section = u"Sistem"_s;
    const QString name = QString::fromUtf16(kZReportPasswordName);

    // Nothing set: nothing is asked.
    EXPECT_FALSE(AskReportPassword(section, name, prompt));
    EXPECT_TRUE(Dialogs().Questions().isEmpty());
    EXPECT_EQ(Dialogs().Texts(), QStringList{kNotSet});

    ASSERT_TRUE(SetSystemPassword(u"sistem1"_s));
    Dialogs().Clear();
    Dialogs().QueueText(u"sistem1"_s);
    EXPECT_TRUE(AskReportPassword(section, name, prompt));
    EXPECT_EQ(Dialogs().Questions(), QStringList{u"Şifre: "_s + prompt});

    ASSERT_TRUE(SetReportPassword(section, name, u"zz"_s));
    Dialogs().Clear();
    // One answer per call, taken in order: the system password no longer passes, nullopt is a
    // cancel, and the report's own password passes.
    Dialogs().QueueText(u"sistem1"_s);
    Dialogs().QueueText(std::nullopt);
    Dialogs().QueueText(u"zz"_s);
    EXPECT_FALSE(AskReportPassword(section, name, prompt));
    EXPECT_FALSE(AskReportPassword(section, name, prompt));
    EXPECT_TRUE(AskReportPassword(section, name, prompt));
    // A wrong answer or cancel ends quietly.
    EXPECT_TRUE(Dialogs().Texts().isEmpty());
}

KAVIX_BOTH_BACKENDS(ReportPasswordsTest);

} // namespace
