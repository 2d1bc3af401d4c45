/*
 * Checks the text a value is shown as for a field's type: comma decimals, dots between thousands,
 * day before month, Evet and Hayır for yes and no. A case carries type, value and expected text;
 * the test builds a field of that type and hands the value over beside it, so no database is
 * opened. Nulls give empty text.
 */
#include "fielddisplay.h"

#include "qtprinters.h"
#include "tfield.h"

#include <QByteArray>
#include <QDateTime>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct DisplayCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    TFieldType type;
    QVariant value;
    QString shown;
};

class FieldDisplay : public ::testing::TestWithParam<DisplayCase>
{
};

TEST_P(FieldDisplay, ShowsTheValueInTheTurkishForm)
{
    const DisplayCase& c = GetParam();
    const TField field(nullptr, u"ALAN"_s, c.type, 20, fkData);
    EXPECT_EQ(FieldDisplayText(field, c.value), c.shown);
}

// The time decides the form of a date-time: at midnight the date stands alone, at 14:05:09 the
// time follows it. Both constants stand above the case list, which copies them during static
// initialisation.
const QDateTime kMidnight(QDate(2024, 1, 2), QTime(0, 0));
const QDateTime kAfternoon(QDate(2024, 1, 2), QTime(14, 5, 9));

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldDisplay,
    ::testing::Values(DisplayCase{"FloatGrouped", ftFloat, 1234.75, u"1.234,75"_s},
                      DisplayCase{"FloatShortest", ftFloat, 12.5, u"12,5"_s},
                      DisplayCase{"CurrencyWhole", ftCurrency, 3.0, u"3"_s},
                      DisplayCase{"BcdNegative", ftBCD, -0.25, u"-0,25"_s},
                      DisplayCase{"FloatFromText", ftFloat, u"7.5"_s, u"7,5"_s},
                      DisplayCase{"IntegerNotGrouped", ftInteger, 12345, u"12345"_s},
                      DisplayCase{"Date", ftDate, kMidnight, u"02.01.2024"_s},
                      DisplayCase{"Time", ftTime, kAfternoon, u"14:05:09"_s},
                      DisplayCase{"DateTimeAtMidnight", ftDateTime, kMidnight, u"02.01.2024"_s},
                      DisplayCase{"DateTimeWithTime", ftDateTime, kAfternoon, u"02.01.2024 14:05:09"_s},
                      DisplayCase{"Yes", ftBoolean, true, u"Evet"_s},
                      DisplayCase{"No", ftBoolean, false, u"Hayır"_s},
                      DisplayCase{"Blob", ftBlob, QByteArray("\x01\x02", 2), u"(BLOB)"_s},
                      DisplayCase{"Text", ftString, u"Çay"_s, u"Çay"_s},
                      DisplayCase{"MemoFromBytes", ftMemo, QByteArray("Şiş"), u"Şiş"_s},
                      DisplayCase{"NullNumber", ftFloat, QVariant(), QString()},
                      DisplayCase{"NullYesNo", ftBoolean, QVariant(), QString()}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

} // namespace
