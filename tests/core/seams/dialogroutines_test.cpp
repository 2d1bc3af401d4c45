/*
 * Runs message formatting, dialogs, number entry, the wait display, password settings and response
 * codes without a user. Tests queue answers in a ScriptedDialogs object, call the routine, then
 * read back the questions and messages it recorded. A DialogsScope puts that object in place, and
 * the wait tests install a recording indicator in a similar way. The password tests also read the
 * CONFIG table by SQL, to see what is really stored. Answers have to be queued before the call
 * that asks for them, and the config cache has to be cleared when SQL changes a row that may
 * already be cached.
 */
#include "dialogroutines.h"

#include "configtable.h"
#include "dbtest.h"
#include "eabort.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tfsdm.h"
#include "waitindicator.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Expected after a wrong or cancelled password and also when the settings cannot be read. A system
// password that was never set has a text of its own.
const QString kRefusal = u"Bu İşlemi Yapmak İçin Yetkiniz Yok !"_s;

// One row of the formatting table. The expected text is either the filled format or, on a
// mismatch, the untouched format followed by the arguments, if there are any, in brackets.
struct FormatCase
{
    // Becomes part of the generated test's name, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char* name;
    QString format;
    QVariantList args;
    QString expected;
};

class FormatMessageTest : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatMessageTest, FillsOrFallsBack)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatMessage(c.format, c.args), c.expected);
}

// Numbers use a decimal comma, and only %n groups thousands: 1234567.891 gives 1.234.567,89 with
// %n but 1234567,89 with %.2f. A double passes for %d when it has no fraction, so 3.0 gives 3,
// while 1.5 falls back to "%d [1.5]". An argument too many or too few is a mismatch as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatMessageTest,
    ::testing::Values(
        FormatCase{"Text", u"%s adet"_s, {u"3"_s}, u"3 adet"_s},
        FormatCase{"Integer", u"%d kayıt silindi"_s, {5}, u"5 kayıt silindi"_s},
        FormatCase{"Negative", u"%d"_s, {-42}, u"-42"_s},
        FormatCase{"WholeDoubleAsInteger", u"%d"_s, {3.0}, u"3"_s},
        FormatCase{"FixedDefaultsToTwoDecimals", u"%f TL"_s, {1.5}, u"1,50 TL"_s},
        FormatCase{"FixedPrecision", u"%.3f"_s, {2.0 / 3.0}, u"0,667"_s},
        FormatCase{"FixedHasNoGrouping", u"%.2f"_s, {1234567.891}, u"1234567,89"_s},
        FormatCase{"NumberGroupsThousands", u"%n"_s, {1234567.891}, u"1.234.567,89"_s},
        FormatCase{"IntegerForFixed", u"%.1f"_s, {7}, u"7,0"_s},
        FormatCase{"Width", u"[%5d]"_s, {42}, u"[   42]"_s},
        FormatCase{"LeftJustified", u"[%-5s]"_s, {u"ab"_s}, u"[ab   ]"_s},
        FormatCase{"IntegerPrecisionPads", u"%.3d"_s, {7}, u"007"_s},
        FormatCase{"TextPrecisionCuts", u"%.2s"_s, {u"Şişli"_s}, u"Şi"_s},
        FormatCase{"Hex", u"%x"_s, {255}, u"FF"_s},
        FormatCase{"Percent", u"%%%d"_s, {5}, u"%5"_s},
        FormatCase{"UpperCaseConversion", u"%S ve %D"_s, {u"a"_s, 1}, u"a ve 1"_s},
        FormatCase{"ArgumentWithPercentIsNotFilledAgain", u"%s %s"_s, {u"%s"_s, u"x"_s}, u"%s x"_s},
        FormatCase{"NoArgumentsNoConversions", u"Kayıt bulunamadı"_s, {}, u"Kayıt bulunamadı"_s},
        // Mismatches keep the format and show the arguments.
        FormatCase{"TextForInteger", u"%d adet"_s, {u"abc"_s}, u"%d adet [abc]"_s},
        FormatCase{"FractionForInteger", u"%d"_s, {1.5}, u"%d [1.5]"_s},
        FormatCase{"TooFewArguments", u"%s ve %s"_s, {u"a"_s}, u"%s ve %s [a]"_s},
        FormatCase{"NoArgumentAtAll", u"%s"_s, {}, u"%s"_s},
        FormatCase{"TooManyArguments", u"Toplam"_s, {1}, u"Toplam [1]"_s},
        FormatCase{"DanglingPercent", u"%"_s, {1}, u"% [1]"_s},
        FormatCase{"UnknownConversion", u"%q"_s, {1}, u"%q [1]"_s},
        FormatCase{"NegativeUnsigned", u"%u"_s, {-1}, u"%u [-1]"_s},
        FormatCase{"HugeWidthIsNotAllocated", u"%999999999d"_s, {1}, u"%999999999d [1]"_s},
        FormatCase{"TextForNumber", u"%f"_s, {u"1,5"_s}, u"%f [1,5]"_s}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

class DialogRoutines : public ::testing::Test
{
protected:
    ScriptedDialogs mDialogs;
    // Must stay below mDialogs: members are built in order of declaration and destroyed in
    // reverse, so the scope ends before the object it refers to.
    DialogsScope mScope{mDialogs};
};

TEST_F(DialogRoutines, BoxesShowTheirKindAndErrorsAbort)
{
    ShowMsg(u"Bilgi"_s);
    ShowMsg(u"%d kayıt"_s, {3});
    ShowWarning(u"Dikkat"_s);
    EXPECT_THROW(ShowError(u"Hata oldu"_s), EAbort);
    EXPECT_THROW(AbortWithError(u"Fiyat yok"_s), EAbort);
    // An empty text is replaced by a default one, so the box is not blank.
    EXPECT_THROW(AbortWithError({}), EAbort);
    EXPECT_THROW(AbortWithErrorFmt(u"Masa %s kapalı"_s, {u"12"_s}), EAbort);

    const QList<ScriptedDialogs::Shown>& shown = mDialogs.Messages();
    // Seven calls give seven boxes, because the four that throw show theirs first. The size is
    // asserted since the loop below indexes this list by the length of the expected one.
    ASSERT_EQ(shown.size(), 7);
    const QList<std::pair<Dialogs::Kind, QString>> expected = {
        {Dialogs::Kind::Message, u"Bilgi"_s},
        {Dialogs::Kind::Message, u"3 kayıt"_s},
        {Dialogs::Kind::Warning, u"Dikkat"_s},
        {Dialogs::Kind::Error, u"Hata oldu"_s},
        {Dialogs::Kind::Error, u"Fiyat yok"_s},
        {Dialogs::Kind::Error, u"Program Akışı Durduruldu"_s},
        {Dialogs::Kind::Error, u"Masa 12 kapalı"_s},
    };
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(shown[i].kind, expected[i].first) << i;
        EXPECT_EQ(shown[i].text, expected[i].second) << i;
    }
}

TEST_F(DialogRoutines, QuestionsMapTheirAnswers)
{
    using Answer = Dialogs::Answer;
    struct Case
    {
        Answer answer;
        bool confirm;     // Confirm(text, true)
        bool yesNoCancel; // AskYesNoCancel
    };
    // Cancel is left out because the three functions part ways there: Confirm with true throws
    // EAbort, AskYesNoCancel returns false and AskYesNoCancelAnswer returns Cancel.
    const Case cases[] = {
        {Answer::Yes, true, true},
        {Answer::No, false, false},
    };
    for (const Case& c : cases) {
        // Each call uses up one queued answer, so the same one is queued again for each function.
        mDialogs.QueueAnswer(c.answer);
        EXPECT_EQ(Confirm(u"Kaydedilsin mi?"_s, true), c.confirm);
        mDialogs.QueueAnswer(c.answer);
        EXPECT_EQ(AskYesNoCancel(u"Çıkılsın mı?"_s), c.yesNoCancel);
        mDialogs.QueueAnswer(c.answer);
        EXPECT_EQ(AskYesNoCancelAnswer(u"Çıkılsın mı?"_s), c.answer);
    }

    mDialogs.QueueAnswer(Answer::Cancel);
    EXPECT_THROW(Confirm(u"Kaydedilsin mi?"_s, true), EAbort);
    mDialogs.QueueAnswer(Answer::Cancel);
    EXPECT_FALSE(AskYesNoCancel(u"Çıkılsın mı?"_s)) << "cancel is a plain no here";
    mDialogs.QueueAnswer(Answer::Cancel);
    EXPECT_EQ(AskYesNoCancelAnswer(u"Çıkılsın mı?"_s), Answer::Cancel);

    // Without the second argument, or with false, Confirm is a plain yes or no question with no
    // cancel, so its answer comes from the other queue, as a bool.
    mDialogs.QueueConfirm(true);
    EXPECT_TRUE(Confirm(u"Silinsin mi?"_s));
    mDialogs.QueueConfirm(false);
    EXPECT_FALSE(Confirm(u"Silinsin mi?"_s, false));
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

TEST_F(DialogRoutines, AskTextAndReplaceWord)
{
    mDialogs.QueueText(u"YENIFIRMA"_s);
    EXPECT_EQ(AskText(u"Veritabanı Adı"_s), u"YENIFIRMA"_s);
    // A nullopt is a cancelled prompt, which AskText reports as an empty string. As the prompt
    // itself refuses empty text, an empty result means cancel.
    mDialogs.QueueText(std::nullopt);
    EXPECT_EQ(AskText(u"Veritabanı Adı"_s), QString());
    EXPECT_EQ(mDialogs.Questions().first(), u"Bilgi Sor: Veritabanı Adı"_s);
    using Prompt = ScriptedDialogs::Prompt;
    EXPECT_EQ(mDialogs.Prompts(), (QList<Prompt>{Prompt::RequiredText, Prompt::RequiredText}))
        << "the one-line prompt refuses an empty answer";

    QString value = u"Çorba"_s;
    bool replaceAll = false;
    mDialogs.QueueText(u"Mercimek Çorbası"_s);
    mDialogs.QueueConfirm(true);
    // The last two arguments go in and out: on success they take the typed text and the answer to
    // the question about replacing all.
    EXPECT_TRUE(AskReplaceWord(u"Değiştir"_s, u"Yeni kelime"_s, value, replaceAll));
    EXPECT_EQ(value, u"Mercimek Çorbası"_s);
    EXPECT_TRUE(replaceAll);

    // Cancelling the text must leave both variables as the first call set them. No confirm is
    // queued, since the routine is expected to stop before that question.
    mDialogs.QueueText(std::nullopt);
    EXPECT_FALSE(AskReplaceWord(u"Değiştir"_s, u"Yeni kelime"_s, value, replaceAll));
    EXPECT_EQ(value, u"Mercimek Çorbası"_s);
    EXPECT_TRUE(replaceAll);
    // Skips the two prompts that the AskText calls above recorded.
    EXPECT_EQ(mDialogs.Prompts().mid(2), (QList<Prompt>{Prompt::Text, Prompt::Text}))
        << "the replace prompt may be left empty";
}

// An expected value of nullopt marks text that must be refused rather than read as some number.
struct PadCase
{
    const char* name;
    QString text;
    std::optional<double> expected;
};

class NumberPadText : public ::testing::TestWithParam<PadCase>
{
};

TEST_P(NumberPadText, Parses)
{
    const PadCase& c = GetParam();
    const std::optional<double> value = ParseNumberPadText(c.text);
    // Stops on a mismatch, so the dereference of the expected value below cannot meet an empty
    // optional.
    ASSERT_EQ(value.has_value(), c.expected.has_value());
    if (value) {
        EXPECT_DOUBLE_EQ(*value, *c.expected);
    }
}

// A comma is the decimal mark, so 1,500 is 1.5. A point followed by a three-digit group and a
// comma marks thousands, so 1.234,5 is 1234.5, while 1.50,5 is refused for its two-digit group. A
// lone point is decimal in 12.5, but 1.500 could mean 1500 or 1.5 and is refused. Empty text
// counts as 0, a lone comma as no number.
INSTANTIATE_TEST_SUITE_P(Cases, NumberPadText,
                         ::testing::Values(PadCase{"Comma", u"12,5"_s, 12.5}, PadCase{"Dot", u"12.5"_s, 12.5},
                                           PadCase{"Whole", u"250"_s, 250.0}, PadCase{"Blanks", u" 7 "_s, 7.0},
                                           PadCase{"LeadingSeparator", u",5"_s, 0.5},
                                           PadCase{"TrailingSeparator", u"5,"_s, 5.0},
                                           PadCase{"Empty", u""_s, 0.0},
                                           PadCase{"TwoCommas", u"1,2,3"_s, std::nullopt},
                                           PadCase{"GroupedThousands", u"1.234,5"_s, 1234.5},
                                           PadCase{"ThreeDecimalsAfterComma", u"1,500"_s, 1.5},
                                           PadCase{"LeadingZeroThreeDecimals", u"0,250"_s, 0.25},
                                           PadCase{"AmbiguousPoint", u"1.500"_s, std::nullopt},
                                           PadCase{"GroupedWrong", u"1.50,5"_s, std::nullopt},
                                           PadCase{"Exponent", u"1e5"_s, std::nullopt},
                                           PadCase{"Letters", u"abc"_s, std::nullopt},
                                           PadCase{"TrailingLetter", u"12a"_s, std::nullopt},
                                           PadCase{"SeparatorOnly", u","_s, std::nullopt},
                                           PadCase{"Sign", u"-5"_s, std::nullopt},
                                           PadCase{"InnerBlank", u"1 2"_s, std::nullopt},
                                           PadCase{"OtherScriptDigits", u"١٢"_s, std::nullopt}),
                         [](const ::testing::TestParamInfo<PadCase>& info) { return std::string(info.param.name); });

TEST_F(DialogRoutines, NumberPadAsksAgainAfterAMalformedNumber)
{
    // Two refused entries and a good one: each refusal shows one warning and asks again, which
    // makes three questions and two messages.
    mDialogs.QueueText(u"1,2,3"_s);
    mDialogs.QueueText(u"1.500"_s);
    mDialogs.QueueText(u"12,5"_s);
    EXPECT_DOUBLE_EQ(GirilenRakamiGetir(u"Kişi sayısı"_s), 12.5);
    EXPECT_EQ(mDialogs.Questions(), QStringList(3, u"Sayı Girişi: Kişi sayısı"_s));
    using Prompt = ScriptedDialogs::Prompt;
    EXPECT_EQ(mDialogs.Prompts(), QList<Prompt>(3, Prompt::Number)) << "asked on the number pad";
    ASSERT_EQ(mDialogs.Messages().size(), 2);
    EXPECT_EQ(mDialogs.Messages().first().kind, Dialogs::Kind::Warning);
    EXPECT_EQ(mDialogs.Messages().first().text, u"'1,2,3' geçerli bir sayı değil."_s);
    // The ambiguous entry gets its own warning, which spells out both readings: 1.500,00 for
    // fifteen hundred and 1,500 for one and a half.
    EXPECT_EQ(mDialogs.Messages().last().text,
              u"'1.500' belirsiz: binlik ayırıcıyla '1.500,00', ondalık virgülle '1,500' yazın."_s);

    mDialogs.QueueText(std::nullopt);
    EXPECT_EQ(GirilenRakamiGetir({}), 0.0) << "Çık gives 0";
}

// Puts every call into one list, so tests can compare the order of the calls and notice a missing
// or extra one.
class RecordingIndicator : public WaitIndicator
{
public:
    void ShowWindow(const QString& text) override { calls.append(u"show "_s + text); }
    void SetText(const QString& text) override { calls.append(u"text "_s + text); }
    void CloseWindow() override
    {
        // Recorded before the throw, so the list shows the attempt even when closing fails.
        calls.append(u"close"_s);
        if (failOnClose)
            throw std::runtime_error("window already gone");
    }
    void SetBusyCursor(bool busy) override { calls.append(busy ? u"busy"_s : u"arrow"_s); }
    void CloseLoading() override { calls.append(u"loading closed"_s); }

    QStringList calls;
    // Lets a test check that CloseWaitForm keeps the exception to itself and still finishes its
    // work.
    bool failOnClose = false;
};

// The wait depth and the window state live outside the fixture and outlast a test, so they have to
// be unwound after each one.
class WaitRoutines : public ::testing::Test
{
protected:
    void SetUp() override { SetWaitIndicator(&mIndicator); }
    void TearDown() override
    {
        // Unwinding comes first, while the indicator is still installed. The pointer is reset
        // last, because mIndicator is destroyed with the fixture and must not be reachable
        // afterwards.
        while (WaitDepth() > 0)
            EndWait();
        if (WaitFormShown())
            CloseWaitForm();
        SetWaitIndicator(nullptr);
    }
    RecordingIndicator mIndicator;
};

TEST_F(WaitRoutines, WindowShowsChangesAndCloses)
{
    SetWaitText(u"önce"_s);
    EXPECT_TRUE(mIndicator.calls.isEmpty()) << "no window yet";

    ShowWaitForm(u"Rapor hazırlanıyor"_s);
    // With the window already up, a second ShowWaitForm only changes its text, which is why the
    // list holds one "show" and then "text Yazdırılıyor".
    ShowWaitForm(u"Yazdırılıyor"_s);
    SetWaitText(u"Sayfa 2"_s);
    EXPECT_TRUE(WaitFormShown());
    mIndicator.failOnClose = true;
    // The window fails to close here, yet the form counts as closed, and the cursor and loading
    // steps still follow "close" in the list.
    EXPECT_NO_THROW(CloseWaitForm());
    EXPECT_FALSE(WaitFormShown());
    // Leaves no entry, just like the call before the window was shown.
    SetWaitText(u"sonra"_s);

    EXPECT_EQ(mIndicator.calls, (QStringList{u"show Rapor hazırlanıyor"_s, u"text Yazdırılıyor"_s,
                                             u"text Sayfa 2"_s, u"close"_s, u"arrow"_s, u"loading closed"_s}));
}

TEST_F(WaitRoutines, BusyCursorNests)
{
    // In a balanced pair of nested waits only the outer begin sets the busy cursor and only the
    // outer end restores it. The depth goes 1, 2, 1, 0, and the calls are "busy", then "arrow" and
    // "loading closed".
    BeginWait(u"dış"_s);
    BeginWait(u"iç"_s);
    EXPECT_EQ(WaitDepth(), 2);
    EndWait();
    EXPECT_EQ(mIndicator.calls, QStringList{u"busy"_s}) << "the inner end keeps the cursor";
    EndWait();
    EXPECT_EQ(WaitDepth(), 0);
    EndWait(); // unbalanced: harmless, restores again
    // The depth stops at 0 instead of going to -1, so a later BeginWait still counts from zero.
    EXPECT_EQ(WaitDepth(), 0);
    EXPECT_EQ(mIndicator.calls, (QStringList{u"busy"_s, u"arrow"_s, u"loading closed"_s, u"arrow"_s,
                                             u"loading closed"_s}));
}

// Adds scripted dialogs to the config fixture, with helpers that go to the table by SQL. They show
// what is really stored and can plant clear text, which the password setters would have hashed.
class DialogSettings : public ConfigTest
{
protected:

    // Gives an invalid QVariant when there is no row and a valid, possibly empty one when there
    // is. Tests that care whether a row was created rely on this.
    QVariant Stored(const QString& key)
    {
        return Db().Scalar(
            u"SELECT VALUESTR FROM CONFIG WHERE PROGNAME = 'KAVIX' AND SECTIONSTR = 'Sistem' AND KEYNAME = ?"_s,
            {key});
    }
    // Writes behind the config cache, so a key that may have been read before needs
    // ConfigCacheClear afterwards.
    void StoreClear(const QString& key, const QString& value)
    {
        Db().Exec(u"INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES ('KAVIX', 'Sistem', ?, ?)"_s,
                  {key, value});
    }
    // Lets the cases of one test start alike. Emptying the table is not enough: the cache could
    // still answer with the password of the previous case, and old questions would add to the new
    // ones.
    void Reset()
    {
        Db().Exec(u"DELETE FROM CONFIG"_s);
        ConfigCacheClear();
        mDialogs.Clear();
    }

    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_P(DialogSettings, SystemPasswordAnswers)
{
    // What CONFIG holds before the question: no row, a hash written by SetSystemPassword, or clear
    // text planted by SQL.
    enum class Kept { Nothing, Hash, ClearText };
    struct Case
    {
        const char* name;
        Kept stored;
        std::optional<QString> answer;
        bool accepted;
        // The answer is then read from the row at run time, since a salted hash is not known
        // before it is stored. It replaces the nullopt given in the table.
        bool typeTheStoredHash = false;
    };
    const QString secret = u"Gizli Şifre"_s;
    const Case cases[] = {
        {"not set yet", Kept::Nothing, std::nullopt, false},
        {"hash, right", Kept::Hash, secret, true},
        {"hash, other case", Kept::Hash, u"gizli şifre"_s, false},
        {"hash, empty entry", Kept::Hash, u""_s, false},
        {"hash, cancelled", Kept::Hash, std::nullopt, false},
        {"hash, the hash itself", Kept::Hash, std::nullopt, false, true},
        {"clear text, right", Kept::ClearText, secret, true},
        {"clear text, wrong", Kept::ClearText, u"Gizli"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        std::optional<QString> answer = c.answer;
        if (c.stored == Kept::Hash) {
            ASSERT_TRUE(SetSystemPassword(secret));
            if (c.typeTheStoredHash)
                answer = Stored(u"Sistem Şifresi"_s).toString();
        } else if (c.stored == Kept::ClearText) {
            StoreClear(u"Sistem Şifresi"_s, secret);
        }
        // Drops whatever the setup left in the cache, so the call under test has to read the
        // stored row.
        ConfigCacheClear();
        const bool set = c.stored != Kept::Nothing;
        if (set)
            mDialogs.QueueText(answer);
        EXPECT_EQ(AskSystemPassword(), c.accepted);
        // Without a password nothing is asked: the refusal says why.
        EXPECT_EQ(mDialogs.Questions(), set ? QStringList{u"Please Enter System Password: "_s} : QStringList());
        // An accepted password shows no message. Otherwise there is exactly one, which depends on
        // whether a password was set at all.
        EXPECT_EQ(mDialogs.Texts(), c.accepted ? QStringList()
                                               : QStringList{set ? kRefusal : u"Sistem şifresi henüz belirlenmedi."_s});

        const QString stored = Stored(u"Sistem Şifresi"_s).toString();
        if (c.stored == Kept::ClearText) {
            // A right answer replaces the older clear text by its hash; a wrong one changes nothing.
            EXPECT_EQ(IsPasswordHash(stored), c.accepted);
            EXPECT_EQ(stored == secret, !c.accepted);
        }
        if (c.stored == Kept::Nothing) {
            // Holds for a missing row too, as an invalid QVariant converts to an empty string.
            EXPECT_EQ(stored, QString());
        }
    }
}

TEST_P(DialogSettings, PasswordsAreStoredAsSaltedHashes)
{
    ASSERT_TRUE(SetSystemPassword(u"1234"_s));
    const QString first = Stored(u"Sistem Şifresi"_s).toString();
    EXPECT_TRUE(IsPasswordHash(first));
    EXPECT_FALSE(first.contains(u"1234"_s));
    // The hash has to fit into a config value, because a shortened one could no longer match its
    // password.
    EXPECT_LE(first.size(), kConfigValueSize);

    ASSERT_TRUE(SetSystemPassword(u"1234"_s));
    EXPECT_NE(Stored(u"Sistem Şifresi"_s).toString(), first) << "every hash has its own salt";
    // As each hash has its own salt, hashing the entry again and comparing texts would fail. The
    // entry has to be checked against the salt of the stored hash.
    EXPECT_TRUE(PasswordSettingMatches(u"Sistem Şifresi"_s, u"1234"_s));
    EXPECT_FALSE(PasswordSettingMatches(u"Sistem Şifresi"_s, u"12345"_s));

    // An empty password unsets it again: what it guards is refused until a new one is set.
    ASSERT_TRUE(SetSystemPassword({}));
    // Unsetting leaves an empty value. AskSystemPassword then behaves as if no password had ever
    // been set: it asks nothing and gives the message for that state.
    EXPECT_EQ(Stored(u"Sistem Şifresi"_s).toString(), QString());
    EXPECT_FALSE(AskSystemPassword());
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"Sistem şifresi henüz belirlenmedi."_s});
    mDialogs.Clear();

    ASSERT_TRUE(SetNamedPassword(u"Genel Tablolar"_s, u"tablo"_s));
    EXPECT_TRUE(IsPasswordHash(Stored(u"Genel Tablolar"_s).toString()));
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

TEST_P(DialogSettings, NamedPasswordNeverUsedIsFreeAndCreatesItsRow)
{
    // Unlike the system password, a named password without a row lets the caller through unasked.
    // The empty row it leaves behind gives the name a place in CONFIG.
    EXPECT_TRUE(AskNamedPassword(u"Urun Kartlari Listesi"_s));
    EXPECT_TRUE(mDialogs.Questions().isEmpty());
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
    const QVariant stored = Stored(u"Urun Kartlari Listesi"_s);
    // Only isValid tells an empty row from a missing one; toString is empty for both.
    ASSERT_TRUE(stored.isValid()) << "the row is created";
    EXPECT_EQ(stored.toString(), QString());
}

TEST_P(DialogSettings, NamedPasswordAnswers)
{
    ASSERT_TRUE(SetNamedPassword(u"Genel Tablolar"_s, u"masa"_s));
    struct Case
    {
        std::optional<QString> answer;
        bool accepted;
    };
    // Letter case counts, and once a password is set an empty entry is as wrong as a cancel.
    const Case cases[] = {{u"masa"_s, true}, {u"MASA"_s, false}, {u""_s, false}, {std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or(u"(cancel)"_s).toStdString());
        mDialogs.Clear();
        mDialogs.QueueText(c.answer);
        EXPECT_EQ(AskNamedPassword(u"Genel Tablolar"_s), c.accepted);
        // The setting's name is itself part of the question, so renaming a key also changes what
        // the user reads.
        EXPECT_EQ(mDialogs.Questions(), QStringList{u"Genel Tablolar Giriniz: "_s});
        EXPECT_EQ(mDialogs.Texts(), c.accepted ? QStringList() : QStringList{kRefusal});
    }
}

TEST_P(DialogSettings, NamedPasswordInClearTextIsMigratedOnItsFirstRightAnswer)
{
    StoreClear(u"Raporlama Şifresi"_s, u"1234"_s);
    // The wrong answer has to come first: after a right one the clear text is gone, and there
    // would be nothing left to show that a refusal keeps it.
    mDialogs.QueueText(u"4321"_s);
    EXPECT_FALSE(AskNamedPassword(u"Raporlama Şifresi"_s));
    EXPECT_EQ(Stored(u"Raporlama Şifresi"_s).toString(), u"1234"_s);

    mDialogs.QueueText(u"1234"_s);
    EXPECT_TRUE(AskNamedPassword(u"Raporlama Şifresi"_s));
    const QString stored = Stored(u"Raporlama Şifresi"_s).toString();
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_NE(stored, u"1234"_s);

    mDialogs.QueueText(u"1234"_s);
    EXPECT_TRUE(AskNamedPassword(u"Raporlama Şifresi"_s)) << "the hash opens with the same password";
    // Types the stored text itself. A plain comparison of entry and row, as clear text needs,
    // would accept it, so a stored hash must go only through the hash check.
    mDialogs.QueueText(stored);
    EXPECT_FALSE(AskNamedPassword(u"Raporlama Şifresi"_s)) << "the hash is no password";
}

TEST_P(DialogSettings, NamedPasswordDefaultIsStoredAsItsHash)
{
    // The first use stores the default's hash even though this entry is wrong, so creating the row
    // does not depend on the answer.
    mDialogs.QueueText(u"4321"_s);
    EXPECT_FALSE(AskNamedPassword(u"Kasa Şifresi"_s, u"1234"_s));
    const QString stored = Stored(u"Kasa Şifresi"_s).toString();
    EXPECT_TRUE(IsPasswordHash(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(u"1234"_s));

    mDialogs.QueueText(u"1234"_s);
    EXPECT_TRUE(AskNamedPassword(u"Kasa Şifresi"_s, u"1234"_s)) << "the default opens it";
    // Compares with the very same hash: writing the default a second time would bring a new salt
    // and so a different text.
    EXPECT_EQ(Stored(u"Kasa Şifresi"_s).toString(), stored) << "the row is created once";

    // An empty default still means no password.
    EXPECT_TRUE(AskNamedPassword(u"Boş Şifre"_s, QString()));
    EXPECT_EQ(Stored(u"Boş Şifre"_s).toString(), QString());
    // Two questions for three names asked: the one with the empty default opened without a prompt.
    EXPECT_EQ(mDialogs.Questions(), (QStringList{u"Kasa Şifresi Giriniz: "_s, u"Kasa Şifresi Giriniz: "_s}));
}

TEST_P(DialogSettings, FirstSystemPasswordIsTypedTwiceAndStoredAsItsHash)
{
    const QString first = u"Yeni Sistem Şifresi: Programı korumak için bir sistem şifresi belirleyiniz"_s;
    const QString again = u"Yeni Sistem Şifresi: Şifreyi tekrar giriniz"_s;
    struct Case
    {
        const char* name;
        // Used up in order, one for each prompt, so their number has to equal that of the expected
        // questions.
        QList<std::optional<QString>> answers;
        bool set;
        QStringList questions;
        QStringList messages;
    };
    // A mismatch or an empty entry starts again from the first question. In the last case "gizli"
    // and "gizlı" differ in the dotless ı, so both are thrown away and typed anew, which makes
    // four questions and one message.
    const Case cases[] = {
        {"cancelled", {std::nullopt}, false, {first}, {}},
        {"cancelled at the repeat", {u"gizli"_s, std::nullopt}, false, {first, again}, {}},
        {"empty, then cancelled", {u""_s, std::nullopt}, false, {first, first}, {u"Sistem şifresi boş olamaz."_s}},
        {"repeat differs, then right",
         {u"gizli"_s, u"gizlı"_s, u"gizli"_s, u"gizli"_s},
         true,
         {first, again, first, again},
         {u"Girilen şifreler aynı değil."_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        for (const std::optional<QString>& answer : c.answers)
            mDialogs.QueueText(answer);
        EXPECT_EQ(AskFirstSystemPassword(), c.set);
        EXPECT_EQ(mDialogs.Questions(), c.questions);
        EXPECT_EQ(mDialogs.Texts(), c.messages);
        EXPECT_EQ(SystemPasswordSet(), c.set);
        const QString stored = Stored(u"Sistem Şifresi"_s).toString();
        EXPECT_EQ(IsPasswordHash(stored), c.set) << stored.toStdString();
        // The checks below need a stored password, which only the last case leaves behind.
        if (!c.set)
            continue;
        mDialogs.Clear();
        mDialogs.QueueText(u"gizli"_s);
        EXPECT_TRUE(AskSystemPassword());
        // Once set, the question is not asked again.
        mDialogs.Clear();
        // True means here that a password exists, not that one was just typed.
        EXPECT_TRUE(AskFirstSystemPassword());
        EXPECT_TRUE(mDialogs.Questions().isEmpty());
    }
}

TEST_P(DialogSettings, UnreadablePasswordSettingsRefuse)
{
    // Without the table the read fails, which is not the same as finding no row. A named password
    // with no row would open freely, so the two must be told apart.
    Db().Exec(u"DROP TABLE CONFIG"_s);
    EXPECT_FALSE(AskNamedPassword(u"Genel Tablolar"_s));
    EXPECT_FALSE(AskSystemPassword());
    EXPECT_TRUE(mDialogs.Questions().isEmpty());
    // Both give the general refusal, not the text for a password not yet set, as an unreadable
    // setting is not known to be unset.
    EXPECT_EQ(mDialogs.Texts(), (QStringList{kRefusal, kRefusal}));
}

TEST_P(DialogSettings, SectionPasswordsAreHashedAndNeverMatchWhileUnset)
{
    const QString section = u"RAVI"_s, name = u"X Raporu"_s;
    // Unset: no answer matches, not even an empty one, and no row is made.
    EXPECT_FALSE(PasswordSettingIsSet(section, name));
    EXPECT_FALSE(PasswordSettingMatches(section, name, {}));
    EXPECT_FALSE(PasswordSettingMatches(section, name, u"x"_s));
    // Asking about a section password leaves no trace, whereas AskNamedPassword creates the row
    // for a name it does not know.
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR = ?"_s, {section}).toInt(), 0);

    ASSERT_TRUE(SetPasswordSetting(section, name, u"Şifre 1"_s));
    const QString stored =
        Db().Scalar(u"SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = ? AND KEYNAME = ?"_s, {section, name}).toString();
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(PasswordSettingIsSet(section, name));
    EXPECT_TRUE(PasswordSettingMatches(section, name, u"Şifre 1"_s));
    EXPECT_FALSE(PasswordSettingMatches(section, name, u"şifre 1"_s));
    EXPECT_FALSE(PasswordSettingMatches(section, name, {}));
    // The same name in the system section is another setting.
    EXPECT_FALSE(PasswordSettingIsSet(u"Sistem"_s, name));
    EXPECT_FALSE(PasswordSettingMatches(u"Sistem"_s, name, u"Şifre 1"_s));

    ASSERT_TRUE(SetPasswordSetting(section, name, {}));
    EXPECT_FALSE(PasswordSettingIsSet(section, name));
    // The stored value may now be empty, and an empty entry must not match it.
    EXPECT_FALSE(PasswordSettingMatches(section, name, {}));
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

TEST_P(DialogSettings, SectionPasswordInClearTextIsMigratedOnItsFirstRightAnswer)
{
    Db().Exec(u"INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES ('KAVIX', 'RAVI', 'X Raporu', "
              u"'eski')"_s);
    ConfigCacheClear();
    // Queries the table on every call, because the value is expected to change from clear text to
    // a hash between the checks.
    const auto stored = [&] {
        return Db().Scalar(u"SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = 'RAVI' AND KEYNAME = 'X Raporu'"_s)
            .toString();
    };
    EXPECT_FALSE(PasswordSettingMatches(u"RAVI"_s, u"X Raporu"_s, u"yeni"_s));
    EXPECT_EQ(stored(), u"eski"_s);
    EXPECT_TRUE(PasswordSettingMatches(u"RAVI"_s, u"X Raporu"_s, u"eski"_s));
    EXPECT_TRUE(IsPasswordHash(stored()));
    // The same password again, this time checked against the hash that the previous call stored.
    EXPECT_TRUE(PasswordSettingMatches(u"RAVI"_s, u"X Raporu"_s, u"eski"_s));
}

TEST_P(DialogSettings, UnreadableSectionPasswordsRefuse)
{
    // The failed read must come out as "not set" and "no match", not as an exception or a pass.
    Db().Exec(u"DROP TABLE CONFIG"_s);
    EXPECT_FALSE(PasswordSettingIsSet(u"RAVI"_s, u"X Raporu"_s));
    EXPECT_FALSE(PasswordSettingMatches(u"RAVI"_s, u"X Raporu"_s, u"x"_s));
    EXPECT_FALSE(PasswordSettingMatches(u"RAVI"_s, u"X Raporu"_s, {}));
}

// Answers the challenge prompt from the challenge shown in its caption.
class ChallengeDialogs : public ScriptedDialogs
{
public:
    // Answers in place of the queue, because the right answer depends on a challenge that is known
    // only once the prompt opens. The caption must be the prefix followed by nothing but the
    // number, or toInt fails.
    std::optional<QString> AskText(const QString& caption, const QString& prompt, const QString&) override
    {
        const QString prefix = u"Guvenlik Kodu:"_s;
        EXPECT_TRUE(caption.startsWith(prefix)) << caption.toStdString();
        EXPECT_EQ(prompt, u"Lütfen Karşı Kodu Giriniz"_s);
        bool numeric = false;
        challenge = caption.mid(prefix.size()).toInt(&numeric);
        EXPECT_TRUE(numeric);
        return answer(challenge);
    }

    std::function<std::optional<QString>(int challenge)> answer;
    // Starts outside the accepted range, so the test's lower bound fails if the prompt was never
    // opened.
    int challenge = -1;
};

TEST_P(DialogSettings, ResponseCode)
{
    // The answer is the constant less the challenge: with 100 and a challenge of 37 it is 63.
    const auto constantAnswer = [](int n) {
        return [n](int challenge) -> std::optional<QString> { return QString::number(n - challenge); };
    };
    const auto fixed = [](std::optional<QString> text) {
        return [text](int) { return text; };
    };
    // Uses KeyedResponseCode itself, so these cases only show whether the keys agree. The fixed
    // values at the end of the file check the calculation.
    const auto keyed = [](const QString& key) {
        return [key](int challenge) -> std::optional<QString> { return KeyedResponseCode(challenge, key); };
    };
    struct Case
    {
        const char* name;
        QString constant; // setting; empty: not set
        QString siteKey;
        std::function<std::optional<QString>(int)> answer;
        bool accepted;
        // Upper limit of the challenge, itself excluded, and equal to the constant in use. With
        // 100 the challenge runs from 0 to 99 and the answer from 100 down to 1, so it never
        // reaches zero.
        int bound;
    };
    // A constant that is not a number falls back to the default. A site key adds the keyed answer
    // without shutting out the constant one, while a keyed answer is refused if no site key is
    // set.
    const Case cases[] = {
        {"default constant", {}, {}, constantAnswer(kDefaultResponseConstant), true, kDefaultResponseConstant},
        {"off by one", {}, {}, constantAnswer(kDefaultResponseConstant + 1), false, kDefaultResponseConstant},
        {"empty", {}, {}, fixed(u""_s), false, kDefaultResponseConstant},
        {"letters", {}, {}, fixed(u"abc"_s), false, kDefaultResponseConstant},
        {"cancelled", {}, {}, fixed(std::nullopt), false, kDefaultResponseConstant},
        {"site constant", u"100"_s, {}, constantAnswer(100), true, 100},
        {"default when not usable", u"sıfır"_s, {}, constantAnswer(kDefaultResponseConstant), true,
         kDefaultResponseConstant},
        {"keyed without a site key", {}, {}, keyed(u"anahtar"_s), false, kDefaultResponseConstant},
        {"keyed", {}, u"anahtar"_s, keyed(u"anahtar"_s), true, kDefaultResponseConstant},
        {"keyed with another key", {}, u"anahtar"_s, keyed(u"başka"_s), false, kDefaultResponseConstant},
        {"constant with a site key", {}, u"anahtar"_s, constantAnswer(kDefaultResponseConstant), true,
         kDefaultResponseConstant},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        if (!c.constant.isEmpty()) {
            ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"Guvenlik Kodu Sabiti"_s, c.constant));
        }
        if (!c.siteKey.isEmpty()) {
            ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"Guvenlik Kodu Anahtari"_s, c.siteKey));
        }
        ChallengeDialogs dialogs;
        dialogs.answer = c.answer;
        // Takes the place of the fixture's own dialogs for this one case and ends with the loop
        // body, before the object it refers to.
        DialogsScope scope(dialogs);
        EXPECT_EQ(AskResponseCode(), c.accepted);
        EXPECT_GE(dialogs.challenge, 0);
        EXPECT_LT(dialogs.challenge, c.bound);
        EXPECT_TRUE(dialogs.Messages().isEmpty());
    }
}

TEST_P(DialogSettings, OpenInNotepadPassesTheFileAsOneArgument)
{
    // The configured editor is a script that writes the argument it receives.
    const QString script = QDir(SitePath()).filePath(u"editor.sh"_s);
    const QString output = QDir(SitePath()).filePath(u"arg.txt"_s);
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script writes under a temporary name and then renames, so the file polled for below
        // appears only once it is complete. The call to arg fills each %1 with the output path and
        // leaves the %s of printf alone.
        file.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > \"%1.tmp\" && mv \"%1.tmp\" \"%1\"\n")
                       .arg(output)
                       .toUtf8());
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The quotes keep the script's path together as one program name, even if the folder contains
    // blanks.
    ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"Metin Editörü Komutu"_s, u"\""_s + script + u"\""_s));
    // Blanks, quotes, a semicolon and Turkish letters: split at blanks or read by a shell, this
    // name would not arrive as one unchanged argument.
    const QString fileName = u"Fiş şablonu 'A'; rm -rf x.txt"_s;
    EXPECT_TRUE(OpenInNotepad(fileName));

    // The editor is a process of its own that may still be running when OpenInNotepad returns, so
    // the test polls for its output for up to ten seconds.
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(output) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile result(output);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly)) << "the editor did not run";
    EXPECT_EQ(QString::fromUtf8(result.readAll()), fileName);

    // No such program exists, so the start has to fail with false and one message that names the
    // command.
    ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"Hesap Makinesi Komutu"_s, u"kavix-olmayan-hesap-makinesi"_s));
    EXPECT_FALSE(RunCalculator());
    ASSERT_EQ(mDialogs.Texts().size(), 1);
    EXPECT_TRUE(mDialogs.Texts().first().contains(u"kavix-olmayan-hesap-makinesi"_s));
}

KAVIX_BOTH_BACKENDS(DialogSettings);

TEST(KeyedResponseCode, IsHmacOfTheChallengeUnderTheHashedSiteKey)
{
    // Computed independently: HMAC-SHA-512 (first 32 bytes) keyed with BLAKE2b-256 of the key.
    EXPECT_EQ(KeyedResponseCode(0, u"anahtar"_s), u"685873"_s);
    EXPECT_EQ(KeyedResponseCode(1234, u"anahtar"_s), u"894585"_s);
    EXPECT_EQ(KeyedResponseCode(1234, u"Şube Anahtarı"_s), u"529861"_s);
    EXPECT_EQ(KeyedResponseCode(5730, u"x"_s), u"326405"_s);
}

} // namespace
