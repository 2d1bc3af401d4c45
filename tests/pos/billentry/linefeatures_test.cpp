/*
 * Checks how a product's extras are kept in a bill line: each is a token of a space, a plus and
 * its name in the note, while its price goes into the unit price, so adding, removing and
 * resetting have to move both together. A refusal must hand back the line as it was given. The
 * second half covers discount rates, first as plain text parsing and then through the CONFIG rows,
 * on both backends.
 */
#include "linefeatures.h"
#include "posdialogsettings.h"
#include "posfixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace LineFeatures;

namespace {

// The token " +Peynir" is 8 characters long, so with this width a note of 92 characters still
// takes it (92 + 8 = 100) and one of 93 is refused (101).
constexpr int kNoteWidth = 100;
constexpr int kDecimals = 2;

const Feature kCheese{u"Peynir"_s, 7.5};
const Feature kSauce{u"Sos"_s, 2};
// This name is the start of the next one, which lets the cases below tell a whole token from its
// first letters.
const Feature kRare{u"Az"_s, 0};
const Feature kRareCooked{u"Az Pişmiş"_s, 1};
const Feature kDiscountFeature{u"Porsiyon Küçük"_s, -20};

struct AddCase
{
    const char* name;
    FeatureLine line;
    Feature feature;
    // The whole line after the call; where a refusal is expected it repeats the input, because
    // note and price must both stay.
    FeatureLine expected;
    QString refusal;
};

class AddFeatureTable : public ::testing::TestWithParam<AddCase>
{
};

TEST_P(AddFeatureTable, AppendsTheTokenAndThePriceOrRefuses)
{
    const AddCase& c = GetParam();
    const FeatureChange change = AddFeature(c.line, c.feature, kNoteWidth, kDecimals);
    EXPECT_EQ(change.refusal, c.refusal);
    EXPECT_EQ(change.line.note, c.expected.note);
    EXPECT_DOUBLE_EQ(change.line.unitPrice, c.expected.unitPrice);
}

// The price may reach zero but not pass it: 20 - 20 = 0 is accepted, 19.99 - 20 = -0.01 is
// refused. The lambda makes each name part of the test's name, so names must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddFeatureTable,
    ::testing::Values(
        AddCase{"OnAnEmptyNote", {{}, 100}, kCheese, {u" +Peynir"_s, 107.5}, {}},
        AddCase{"AfterTypedText", {u"ACILI"_s, 100}, kSauce, {u"ACILI +Sos"_s, 102}, {}},
        AddCase{"TheSameFeatureTwice", {u" +Peynir"_s, 107.5}, kCheese, {u" +Peynir +Peynir"_s, 115}, {}},
        AddCase{"ACheaperPortionDownToZero", {{}, 20}, kDiscountFeature, {u" +Porsiyon Küçük"_s, 0}, {}},
        AddCase{"ACheaperPortionBelowZeroIsRefused", {{}, 19.99}, kDiscountFeature, {{}, 19.99},
                NegativePriceText()},
        AddCase{"ANameOf300CharactersIsRefusedNotCut", {u"ACILI"_s, 10}, {QString(300, u'X'), 1},
                {u"ACILI"_s, 10}, NoteTooLongText(kNoteWidth)},
        AddCase{"ANoteFillingTheWidthExactly", {QString(92, u'N'), 10}, kCheese,
                {QString(92, u'N') + u" +Peynir"_s, 17.5}, {}},
        AddCase{"ANoteOneCharacterTooLong", {QString(93, u'N'), 10}, kCheese, {QString(93, u'N'), 10},
                NoteTooLongText(kNoteWidth)},
        AddCase{"ThePriceIsRoundedToTheDecimals", {{}, 0.1}, {u"Ek"_s, 0.2}, {u" +Ek"_s, 0.3}, {}}),
    [](const ::testing::TestParamInfo<AddCase>& info) { return std::string(info.param.name); });

struct RemoveCase
{
    const char* name;
    FeatureLine line;
    Feature feature;
    FeatureLine expected;
    QString refusal;
};

class RemoveFeatureTable : public ::testing::TestWithParam<RemoveCase>
{
};

TEST_P(RemoveFeatureTable, TakesTheLastTokenOffOrChangesNothing)
{
    const RemoveCase& c = GetParam();
    const FeatureChange change = RemoveFeature(c.line, c.feature, kDecimals);
    EXPECT_EQ(change.refusal, c.refusal);
    EXPECT_EQ(change.line.note, c.expected.note);
    EXPECT_DOUBLE_EQ(change.line.unitPrice, c.expected.unitPrice);
}

// Text that runs on after a name makes it a different token, so " +Az Pişmiş" does not hold "Az".
// Of two equal tokens the later one goes: 117 - 7.5 = 109.5, and the first keeps its place. A
// missing token is no refusal. Taking 7.5 off 5 would give -2.5, so there the note keeps its token
// too.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveFeatureTable,
    ::testing::Values(
        RemoveCase{"AnAddedFeature", {u" +Peynir"_s, 107.5}, kCheese, {{}, 100}, {}},
        RemoveCase{"OneOfTwoEqualTokens", {u" +Peynir +Sos +Peynir"_s, 117}, kCheese, {u" +Peynir +Sos"_s, 109.5}, {}},
        RemoveCase{"TheMiddleToken", {u"ACILI +Peynir +Sos"_s, 109.5}, kCheese, {u"ACILI +Sos"_s, 102}, {}},
        RemoveCase{"AFeatureNeverAddedChangesNothing", {u" +Sos"_s, 102}, kCheese, {u" +Sos"_s, 102}, {}},
        RemoveCase{"ANameThatIsOnlyTheStartOfAnotherIsNotATokenOfIt", {u" +Az Pişmiş"_s, 11}, kRare,
                   {u" +Az Pişmiş"_s, 11}, {}},
        RemoveCase{"TextTypedOnATokenMakesItText", {u" +PeynirA"_s, 107.5}, kCheese, {u" +PeynirA"_s, 107.5}, {}},
        RemoveCase{"ThePriceWouldGoBelowZero", {u" +Peynir"_s, 5}, kCheese, {u" +Peynir"_s, 5},
                   NegativePriceText()}),
    [](const ::testing::TestParamInfo<RemoveCase>& info) { return std::string(info.param.name); });

TEST(ResetFeatures, TakesEveryTokenOffAndGivesBackThePriceBeforeThem)
{
    const QList<Feature> features{kCheese, kSauce, kRare, kRareCooked};
    // 118 is 100 + 7.5 + 1 + 2 + 7.5, so both cheese tokens count. kRare stands before kRareCooked
    // in the list, and taking the first name that fits would leave " Pişmiş" behind.
    const FeatureChange change = ResetFeatures({u"ACILI +Peynir +Az Pişmiş +Sos +Peynir"_s, 118}, features, kDecimals);
    EXPECT_FALSE(change.Refused());
    EXPECT_EQ(change.line.note, u"ACILI"_s);
    EXPECT_DOUBLE_EQ(change.line.unitPrice, 100);
}

TEST(ResetFeatures, ANoteWithoutTokensStaysAsItIs)
{
    // "Yok" is not among the features passed in, so it counts as typed text, and the leading space
    // must not be trimmed.
    const FeatureChange change = ResetFeatures({u" ACILI +Yok"_s, 50}, {kCheese}, kDecimals);
    EXPECT_FALSE(change.Refused());
    EXPECT_EQ(change.line.note, u" ACILI +Yok"_s);
    EXPECT_DOUBLE_EQ(change.line.unitPrice, 50);
}

TEST(ResetFeatures, IsRefusedWhenThePriceWouldGoBelowZero)
{
    // The line's price was lowered by hand after the cheese was added.
    const FeatureChange change = ResetFeatures({u" +Peynir"_s, 5}, {kCheese}, kDecimals);
    EXPECT_EQ(change.refusal, NegativePriceText());
    EXPECT_EQ(change.line.note, u" +Peynir"_s);
    EXPECT_DOUBLE_EQ(change.line.unitPrice, 5);
}

TEST(AppliedFeatures, ReadsTheLongerNameWhereTwoFitAndOneNamePerToken)
{
    const QList<Feature> features{kRare, kRareCooked, kCheese};
    // Names come back in the order of the note, once per token. The last token is left out because
    // its feature is not in the list.
    EXPECT_EQ(AppliedFeatures(u"X +Az Pişmiş +Az +Peynir +Peynir +Sos"_s, features),
              (QStringList{u"Az Pişmiş"_s, u"Az"_s, u"Peynir"_s, u"Peynir"_s}));
    EXPECT_TRUE(AppliedFeatures(u"Peynir + Peynir"_s, features).isEmpty());
}

struct RateCase
{
    const char* text;
    std::optional<double> rate;
    // Differs from rate only above 100, which reads as a number but is refused for a bill.
    std::optional<double> billRate;
};

TEST(DiscountRates, ReadTypedAndStoredRates)
{
    const RateCase cases[] = {
        {"10", 10, 10},     {"12,5", 12.5, 12.5}, {"7.25", 7.25, 7.25}, {" 30 ", 30, 30},
        {"0", 0, 0},        {"100", 100, 100},    {"100,01", 100.01, {}}, {"150", 150, {}},
        {"abc", {}, {}},    {"", {}, {}},         {"-5", {}, {}},         {"1,2,3", {}, {}},
        {",", {}, {}},      {"1e2", {}, {}},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseRate(QString::fromUtf8(c.text)), c.rate);
        EXPECT_EQ(ParseBillDiscountRate(QString::fromUtf8(c.text)), c.billRate);
    }
}

TEST(DiscountRates, StartWithZeroAndKeepOnlyRatesAboveZeroInOrder)
{
    // The leading zero comes from the function itself: the stored "0" stands after "10" and is
    // dropped. Repeated rates stay, nothing is sorted, and the texts are written anew with a
    // comma, so "7.25" becomes "7,25".
    const QList<DiscountRate> rates =
        DiscountRatesFrom({u"10"_s, u"abc"_s, u"0"_s, u"12,5"_s, u"7.25"_s, u""_s, u"-5"_s, u"10"_s});
    QStringList texts;
    QList<double> values;
    for (const DiscountRate& rate : rates) {
        texts.append(rate.text);
        values.append(rate.rate);
    }
    EXPECT_EQ(texts, (QStringList{u"0"_s, u"10"_s, u"12,5"_s, u"7,25"_s, u"10"_s}));
    EXPECT_EQ(values, (QList<double>{0, 10, 12.5, 7.25, 10}));
}

// The rate settings as the discount menu reads them.
class DiscountRateSettings : public PosTest
{
protected:
    QStringList Texts()
    {
        QStringList texts;
        for (const DiscountRate& rate : DiscountRateItems())
            texts.append(rate.text);
        return texts;
    }
};

TEST_P(DiscountRateSettings, TheDefaultsGiveZeroToOneHundredInTens)
{
    EXPECT_EQ(Texts(), (QStringList{u"0"_s, u"10"_s, u"20"_s, u"30"_s, u"40"_s, u"50"_s, u"60"_s, u"70"_s,
                                    u"80"_s, u"90"_s, u"100"_s}));
    // The rows are written with their defaults on the first read.
    EXPECT_EQ(Scalar(u"SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = 'Adisyon' AND KEYNAME = ?"_s,
                     {u"Kullanici Tanimli Indirim Orani 7"_s})
                  .toString(),
              u"70"_s);
}

TEST_P(DiscountRateSettings, AThirdRateOfAbcOrZeroIsLeftOutAndDecimalsAreKept)
{
    const QString key = u"Kullanici Tanimli Indirim Orani 3"_s;
    for (const QString& stored : {u"abc"_s, u"0"_s}) {
        SCOPED_TRACE(stored.toStdString());
        SetConfig(u"Adisyon"_s, key, stored);
        EXPECT_EQ(Texts(), (QStringList{u"0"_s, u"10"_s, u"20"_s, u"40"_s, u"50"_s, u"60"_s, u"70"_s, u"80"_s,
                                        u"90"_s, u"100"_s}));
    }
    SetConfig(u"Adisyon"_s, key, u"12.5"_s);
    SetConfig(u"Adisyon"_s, u"Kullanici Tanimli Indirim Orani 10"_s, u"33,3"_s);
    // Rates keep the order of their keys, not of their values: 12,5 stands between 20 and 40, and
    // 33,3 stays last.
    EXPECT_EQ(Texts(), (QStringList{u"0"_s, u"10"_s, u"20"_s, u"12,5"_s, u"40"_s, u"50"_s, u"60"_s, u"70"_s,
                                    u"80"_s, u"90"_s, u"33,3"_s}));
}

TEST_P(DiscountRateSettings, TheDialogSwitchesHaveTheirDefaults)
{
    EXPECT_TRUE(PosDialogSettings::FeatureAddsOnRowClick());
    EXPECT_FALSE(PosDialogSettings::FeaturesEditable());
    EXPECT_TRUE(PosDialogSettings::DiscountMenuNeedsRight());
    // Each switch is set to the opposite of its default, so a getter that ignored its stored row
    // would fail below.
    SetConfig(u"Ozellik"_s, u"Satıra tıklayınca direk Ekleme yapsin"_s, u"0"_s);
    SetConfig(u"Ozellik"_s, u"Ozellikler Tanımlanabilir"_s, u"1"_s);
    SetConfig(u"Adisyon"_s, u"Indirim Menusu Yetkiye Bagli"_s, u"0"_s);
    EXPECT_FALSE(PosDialogSettings::FeatureAddsOnRowClick());
    EXPECT_TRUE(PosDialogSettings::FeaturesEditable());
    EXPECT_FALSE(PosDialogSettings::DiscountMenuNeedsRight());
}

KAVIX_BOTH_BACKENDS(DiscountRateSettings);

} // namespace
