/*
 * Checks the default list layout as exact text, then follows it through a real dataset.
 * DefaultListLayout turns column names, titles, number flags and character widths into nine lines:
 * an empty one, three header lines, the title, another empty one, the column titles, a rule and
 * the detail line in braces. The ListTemplate test hides a field, lets LoadTextReportHeader write
 * the file, and then prints that same file with PrintReport, so the written slots and the printed
 * columns are checked against each other.
 */
#include "listlayout.h"

#include "appglobals.h"
#include "configtable.h"
#include "dialogs.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tdataset.h"
#include "textreport.h"
#include "tfield.h"
#include "tfsdm.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString Blanks(int count)
{
    return QString(count, u' ');
}

TEST(DefaultListLayout, HeaderTitleAndTheColumnsSlots)
{
    // Widths here are already characters. ADET asks for 4 but "[>ADET]" takes 7, TARIH asks for 3
    // and gets 10, and NOT keeps its 6 because "[NOT]" needs only 5.
    const QList<ListLayoutColumn> columns = {
        {u"ADI"_s, u"Ürün"_s, false, 12},
        // The slot needs the prefix and both brackets.
        {u"ADET"_s, u"Adet"_s, true, 4},
        // A date is at least ten wide.
        {u"TARIH"_s, u"Tarih"_s, false, 3},
        // A title longer than its column is cut.
        {u"NOT"_s, u"Açıklamalar"_s, false, 6},
    };
    const QStringList lines = DefaultListLayout(columns, u"Masalar"_s, false);
    // Title, rule and slot of a column share one width, with a single blank between columns. The
    // opening brace takes the place of the leading blank, which keeps the slots under their
    // titles.
    const QStringList expected = {
        QString(),
        Blanks(87) + u"Tarih : [BUGUN   ]"_s,
        u" [UNVAN1"_s + Blanks(77) + u"] Saat  : [>BUSAAT ]"_s,
        u" [UNVAN2"_s + Blanks(77) + u"] Yetki.: [PYETKILI]"_s,
        u" Masalar"_s,
        QString(),
        u" Ürün         Adet    Tarih      Açıkla"_s,
        u" ------------ ------- ---------- ------"_s,
        u"{[ADI       ] [>ADET] [TARIH   ] [NOT ]}"_s,
    };
    EXPECT_EQ(lines, expected);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(lines[i].size(), 105) << i;
}

TEST(DefaultListLayout, InAnotherLanguageTheHeaderIsEnglishAndNumbersUseTheBar)
{
    // A width of 8 is exactly what "[|TUTAR]" needs, so the bar prefix shows without padding.
    const QStringList lines = DefaultListLayout({{u"TUTAR"_s, u"Amount"_s, true, 8}}, u"Tables"_s, true);
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[1], Blanks(87) + u"Date  : [BUGUN   ]"_s);
    EXPECT_TRUE(lines[2].endsWith(u"] Time  : [>BUSAAT ]"_s)) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].endsWith(u"] User  : [PYETKILI]"_s)) << lines[3].toStdString();
    EXPECT_EQ(lines[8], u"{[|TUTAR]}"_s);
}

TEST(DefaultListLayout, TheDetailLineHoldsAtMostAThousandCharacters)
{
    QList<ListLayoutColumn> columns;
    // Thirty columns of 48 with a blank between them would take 30 * 49 - 1 = 1469 characters. The
    // limit counts what stands between the braces, hence 1000 + 2 = 1002. It counts characters and
    // not columns, as twenty whole columns would come to only 979.
    for (int i = 0; i < 30; ++i)
        columns.append({u"ALAN%1"_s.arg(i), u"Alan"_s, false, 48});
    const QStringList lines = DefaultListLayout(columns, u"Uzun"_s, false);
    EXPECT_EQ(lines.last().size(), 1002);
    EXPECT_TRUE(lines.last().startsWith(u"{[ALAN0 "_s));
    EXPECT_TRUE(lines.last().endsWith(u'}'));
}

// The template a list form writes for its dataset, and printed from that dataset.
class ListTemplate : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE MASA (MASANO NVARCHAR(6), KISI INT, GIZLI NVARCHAR(10))"_s);
        Db().Exec(u"INSERT INTO MASA (MASANO, KISI, GIZLI) VALUES ('A1', 4, 'x')"_s);
    }
    QString Read(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    ScriptedDialogs mDialogs;
    // Must follow mDialogs, which it refers to and which has to outlive it.
    DialogsScope mScope{mDialogs};
};

TEST_P(ListTemplate, WrittenFromTheVisibleFieldsOnceAndPrintable)
{
    TDataSet masa(&Db());
    masa.SetCommandText(u"SELECT MASANO, KISI, GIZLI FROM MASA"_s);
    masa.Open();
    // Visibility and label are set before the template is written, because the layout takes its
    // columns and titles from the fields as they stand at that moment.
    masa.FieldByName(u"GIZLI"_s).SetVisible(false);
    masa.FieldByName(u"MASANO"_s).SetDisplayLabel(u"Masa"_s);
    LoadTextReportHeader(masa, u"DMASA.Lst"_s, u"Masa Raporu"_s);
    const QString path = QDir(SitePath()).filePath(u"Tsr/DMASA.Lst"_s);
    const QStringList lines = Read(path).split(u'\n');
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines[4], u" Masa Raporu"_s);
    // "Masa" is padded to the 8 characters of "[MASANO]" and KISI to the 11 of its slot. KISI has
    // no display label set, so its field name serves as the title.
    EXPECT_EQ(lines[6], u" Masa     KISI       "_s);
    EXPECT_EQ(lines[8], u"{[MASANO] [>KISI    ]}"_s);
    EXPECT_TRUE(mDialogs.Messages().isEmpty());

    // An existing template is kept as the user left it.
    masa.FieldByName(u"GIZLI"_s).SetVisible(true);
    // GIZLI is visible by now and the title differs, so a rewritten file would show a third column
    // and another heading.
    LoadTextReportHeader(masa, u"DMASA.Lst"_s, u"Başka"_s);
    EXPECT_EQ(Read(path).split(u'\n'), lines);

    ASSERT_TRUE(WriteStationConfig(u"Rapor Ciktisi"_s, u"Listelenen Kismi Yazsin"_s, u"0"_s));
    RpfRunOptions options;
    // Kind 3 writes a text file, and naming the file here makes the run independent of a save
    // dialog.
    options.outputKind = 3;
    options.textFile = QDir(SitePath()).filePath(u"masa.txt"_s);
    const ReportResult result = PrintReport(u"DMASA.Lst"_s, &masa, &masa, QString(), options);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // The printed file ends its lines with CR LF, unlike the template, which is split on a plain
    // newline above.
    const QStringList printed = Read(options.textFile).split(u"\r\n"_s);
    ASSERT_GE(printed.size(), 10);
    EXPECT_EQ(printed[4], u" Masa Raporu"_s);
    // The braces print as blanks. "A1" fills its 8 columns, a blank follows, and the number is
    // right-aligned in 11, so 6 + 1 + 10 = 17 blanks stand before the 4.
    EXPECT_EQ(printed[8].toStdString(), (u" A1"_s + Blanks(17) + u"4 "_s).toStdString());
}

KAVIX_BOTH_BACKENDS(ListTemplate);

} // namespace
