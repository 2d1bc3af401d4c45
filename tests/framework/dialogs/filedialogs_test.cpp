/*
 * Checks QtFileFilter, which turns name|patterns filter strings into the form Qt's file dialogs
 * take, over a table of single cases.
 */
#include "filedialogs.h"

#include "qtprinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct FilterCase
{
    const char* name;
    QString filter;
    QString expected;
};

class FileFilter : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(FileFilter, BecomesTheFormOfQtsFileDialogs)
{
    EXPECT_EQ(QtFileFilter(GetParam().filter), GetParam().expected);
}

// Pairs are joined with ;; and *.* becomes *, while patterns already shown in the name are not
// added twice. The case names become test names, so they have to be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileFilter,
    ::testing::Values(
        FilterCase{"Pairs", u"Metin Dosyaları|*.txt|Tüm Dosyalar|*.*"_s,
                   u"Metin Dosyaları (*.txt);;Tüm Dosyalar (*)"_s},
        FilterCase{"PatternsShownAlready", u"Excel (*.xls;*.xlsx)|*.xls;*.xlsx"_s, u"Excel (*.xls;*.xlsx)"_s},
        FilterCase{"SeveralPatterns", u"Resimler|*.bmp; *.jpg"_s, u"Resimler (*.bmp *.jpg)"_s},
        FilterCase{"PatternOnly", u"*.ini"_s, u"*.ini"_s}, FilterCase{"Empty", QString(), QString()}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

} // namespace
