#include "typednumber.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

struct NumberCase
{
    QString text;
    NumberTextFault fault;
    double value;
};

constexpr NumberTextFault kOk = NumberTextFault::None;
constexpr NumberTextFault kBad = NumberTextFault::Malformed;
constexpr NumberTextFault kAmbiguous = NumberTextFault::Ambiguous;

// Both locales' forms, signs, blanks, grouping right and wrong.
const NumberCase kCases[] = {
    // The decimal comma, with any number of decimals.
    {u"2,5"_s, kOk, 2.5},
    {u"12,3456"_s, kOk, 12.3456},
    {u"1,500"_s, kOk, 1.5},
    {u"0,250"_s, kOk, 0.25},
    {u",5"_s, kOk, 0.5},
    {u"5,"_s, kOk, 5},
    // Points grouping thousands before a comma, or more than one of them.
    {u"1.500,25"_s, kOk, 1500.25},
    {u"12.345.678,9"_s, kOk, 12345678.9},
    {u"1.500.000"_s, kOk, 1500000},
    {u"-1.500,5"_s, kOk, -1500.5},
    // A point that cannot group thousands is a decimal point: the system's own written form.
    {u"2.5"_s, kOk, 2.5},
    {u"12.3456"_s, kOk, 12.3456},
    {u"0.250"_s, kOk, 0.25},
    {u"1234.500"_s, kOk, 1234.5},
    {u".5"_s, kOk, 0.5},
    {u"5."_s, kOk, 5},
    {u"1e+20"_s, kOk, 1e20},
    {u"1.5e-07"_s, kOk, 1.5e-7},
    {u"1.500e3"_s, kOk, 1500},
    {u"1,5E-07"_s, kOk, 1.5e-7},
    // Signs and blanks around the number.
    {u"-7"_s, kOk, -7},
    {u"+7"_s, kOk, 7},
    {u"  42 "_s, kOk, 42},
    {u"\u00a012,5\u00a0"_s, kOk, 12.5},
    {u"-0,5"_s, kOk, -0.5},
    // One point with three digits after it could be either.
    {u"1.500"_s, kAmbiguous, 0},
    {u"-1.500"_s, kAmbiguous, 0},
    {u"999.999"_s, kAmbiguous, 0},
    // Grouping that is not by threes, and everything else that is not one number.
    {u"1.50,25"_s, kBad, 0},
    {u"1.5000,25"_s, kBad, 0},
    {u"1500.000,25"_s, kBad, 0},
    {u"0.500,25"_s, kBad, 0},
    {u"1.500.00"_s, kBad, 0},
    {u"1,500,000"_s, kBad, 0},
    {u"1,5.00"_s, kBad, 0},
    {u"1 500"_s, kBad, 0},
    {u"- 5"_s, kBad, 0},
    {u"5-"_s, kBad, 0},
    {u"--5"_s, kBad, 0},
    {u"12a"_s, kBad, 0},
    {u"abc"_s, kBad, 0},
    {u","_s, kBad, 0},
    {u"."_s, kBad, 0},
    {u"-"_s, kBad, 0},
    {u"1e"_s, kBad, 0},
    {u"1e999"_s, kBad, 0},
    {u"inf"_s, kBad, 0},
    {u"nan"_s, kBad, 0},
    {u"0x10"_s, kBad, 0},
    {u"١٢"_s, kBad, 0},
    {u""_s, NumberTextFault::Empty, 0},
    {u"   "_s, NumberTextFault::Empty, 0},
};

} // namespace

TEST(TypedNumber, ReadsEachFormByOneRule)
{
    for (const NumberCase& c : kCases) {
        const TypedNumber number = ReadNumberText(c.text);
        EXPECT_EQ(int(number.fault), int(c.fault)) << c.text.toStdString();
        if (c.fault == kOk && number.ok()) {
            EXPECT_DOUBLE_EQ(number.value, c.value) << c.text.toStdString();
        }
    }
}

TEST(TypedNumber, RefusalsSayWhatWasWrong)
{
    EXPECT_EQ(TypedNumberMessage(u"1.500"_s, kAmbiguous, u"Adet"_s),
              u"Adet: '1.500' belirsiz: binlik ayırıcıyla '1.500,00', ondalık virgülle '1,500' yazın."_s);
    EXPECT_EQ(TypedNumberMessage(u"12a"_s, kBad), u"'12a' geçerli bir sayı değil."_s);
}

// What the system writes a number as reads back as the same number, but for one to three
// whole digits with exactly three decimals ("1.125"), which reads as a typed thousand too.
TEST(TypedNumber, WrittenNumbersReadBack)
{
    for (const double value : {0.0, 1.5, 0.125, -2.75, 1234.5, 1234.125, 99999.999, 99999999.99, 1e20, 1.5e-7,
                               2147483647.0}) {
        const QString written = QString::number(value, 'g', 15);
        const TypedNumber number = ReadNumberText(written);
        ASSERT_TRUE(number.ok()) << written.toStdString();
        EXPECT_EQ(number.value, value) << written.toStdString();
    }
}
