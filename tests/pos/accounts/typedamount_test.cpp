// Amounts typed into the money boxes of the account screens: what reads, what is refused
// and why.

#include "typedamount.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Expects one of two outcomes: an amount read, with `error` empty, or a refusal, with no `value`
// and the reason in `error`. An empty box belongs to the first and reads 0.0, not nullopt.
struct AmountCase
{
    const char* name;
    QString typed;
    std::optional<double> value;
    QString error;
};

const QString kNotANumber = u"Tutar sayı olmalıdır."_s;
const QString kDecimals = u"Tutar en fazla iki ondalık hane alabilir."_s;
const QString kSigned = u"Tutar işaretsiz yazılmalıdır."_s;

// The points are the subtle part. In '1.500,00' the comma settles that the point marks thousands,
// ' 7.25 ' has two digits after its point and reads as 7.25, while '1.500' could be either and is
// refused. '-0' is refused for its sign although its value is zero.
const AmountCase kCases[] = {
    {"empty is nothing", u""_s, 0.0, {}},
    {"blanks are nothing", u"   "_s, 0.0, {}},
    {"whole", u"500"_s, 500.0, {}},
    {"decimal comma", u"12,5"_s, 12.5, {}},
    {"decimal point and blanks", u" 7.25 "_s, 7.25, {}},
    {"largest", u"100000000000"_s, 100000000000.0, {}},
    {"letters", u"abc"_s, std::nullopt, kNotANumber},
    {"exponent", u"1e9"_s, std::nullopt, kNotANumber},
    {"thousands marks", u"1.500,00"_s, 1500.0, {}},
    {"a point that may be either", u"1.500"_s, std::nullopt,
     u"Tutar: '1.500' belirsiz: binlik ayırıcıyla '1.500,00', ondalık virgülle '1,500' yazın."_s},
    {"negative zero", u"-0"_s, std::nullopt, kSigned},
    {"negative", u"-5"_s, std::nullopt, kSigned},
    {"plus sign", u"+5"_s, std::nullopt, kSigned},
    {"three decimals", u"1,234"_s, std::nullopt, kDecimals},
    {"fifteen decimals", u"0,123456789012345"_s, std::nullopt, kDecimals},
    {"too large", u"999999999999"_s, std::nullopt, u"Tutar çok büyük."_s},
};

TEST(TypedAmount, ReadsMoneyAndRefusesEverythingElseWithItsReason)
{
    for (const AmountCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const TypedAmount amount = ParseTypedAmount(c.typed);
        // Two empty optionals compare equal, so this one line checks refusals too.
        EXPECT_EQ(amount.value, c.value);
        EXPECT_EQ(amount.error, c.error);
    }
}

// What a box shows reads back as the same amount.
TEST(TypedAmount, ShownAmountsReadBack)
{
    for (const double value : {0.0, 0.5, 12.25, 3000.0, 1234567.89}) {
        SCOPED_TRACE(value);
        const QString shown = TypedAmountText(value);
        EXPECT_FALSE(shown.contains(u'.'));
        EXPECT_EQ(ParseTypedAmount(shown).value, value);
    }
    // Zero shows as an empty box, which the first case above reads back as 0.0.
    EXPECT_EQ(TypedAmountText(0), QString());
}

} // namespace
