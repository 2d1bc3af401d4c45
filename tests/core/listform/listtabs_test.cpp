/*
 * Tests the two directions between a list's tab rows and their captions. TabCaptions numbers the
 * rows and puts the "all" tab in front; ParseTabText turns a caption back into a typed value, or
 * into nothing when the caption does not fit.
 */
#include "listtabs.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An expected TabValue{} stands for the "all" tab, while nullopt means the caption could not be
// read. The two must not be confused.
struct TabCase
{
    const char* name;
    QString caption;
    bool dateField;
    std::optional<TabValue> expected;
};

TEST(ListTabs, ParseTabText)
{
    // The leading "&1 " is dropped, ": " starts a label and "::" marks a number. So "&2 2,5::
    // Yarım" gives 2.5, with a comma as decimal sign, while a whole number comes back as qint64.
    // Dates are read as day, month, year, and 31.02.2024 fails because no such day exists.
    const std::vector<TabCase> cases = {
        {"all", u"&0 HEPSI"_s, false, TabValue{}},
        {"all in lower case", u"&0 hepsi"_s, false, TabValue{}},
        {"ALL", u"&0 ALL"_s, false, TabValue{}},
        {"all on a date field", u"&0 HEPSI"_s, true, TabValue{}},
        {"text", u"&1 Salon"_s, false, TabValue{TabValue::Text, u"Salon"_s}},
        {"text with a label", u"&2 BAR: Bar Bölümü"_s, false, TabValue{TabValue::Text, u"BAR"_s}},
        {"text keeps later blanks", u"&3 Ön Bahçe"_s, false, TabValue{TabValue::Text, u"Ön Bahçe"_s}},
        {"text with a quote", u"&4 O'Neil"_s, false, TabValue{TabValue::Text, u"O'Neil"_s}},
        {"number", u"&1 5:: Beş"_s, false, TabValue{TabValue::Number, qint64(5)}},
        {"number with a decimal", u"&2 2,5:: Yarım"_s, false, TabValue{TabValue::Number, 2.5}},
        {"number without a label", u"&3 12::"_s, false, TabValue{TabValue::Number, qint64(12)}},
        {"number that is not one", u"&3 A:: Harf"_s, false, std::nullopt},
        {"date", u"&1 16.03.2024"_s, true, TabValue{TabValue::Date, QDate(2024, 3, 16)}},
        {"date with a label", u"&2 01.02.2024: Şubat"_s, true, TabValue{TabValue::Date, QDate(2024, 2, 1)}},
        {"date that is not one", u"&1 31.02.2024"_s, true, std::nullopt},
        {"word on a date field", u"&1 Salon"_s, true, std::nullopt},
    };
    for (const TabCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseTabText(c.caption, c.dateField), c.expected);
    }
}

TEST(ListTabs, CaptionsStartWithAll)
{
    EXPECT_EQ(TabCaptions({u"Salon"_s, u"5:: Beş"_s}), (QStringList{u"&0 HEPSI"_s, u"&1 Salon"_s, u"&2 5:: Beş"_s}));
    EXPECT_EQ(TabCaptions({}), QStringList{u"&0 HEPSI"_s});
    // Every caption reads back as the row it came from.
    const QStringList rows{u"Salon"_s, u"Bahçe Katı"_s};
    const QStringList captions = TabCaptions(rows);
    // The captions are one longer than the rows, since index 0 holds the "all" tab, so row i is
    // found at i + 1.
    for (qsizetype i = 0; i < rows.size(); ++i)
        EXPECT_EQ(ParseTabText(captions[i + 1], false), (TabValue{TabValue::Text, rows[i]}));
}

} // namespace
