/*
 * Checks classic list templates in two stages: the text laid out from column descriptions, and the
 * template files and printed rows that ProgramClassicListOutput makes. The layout tests work on
 * strings alone. The ClassicListPrint tests fill a small stock table, let the output write a
 * template under the site's Tsr folder, read it back and print through it into a recording window,
 * while scripted dialogs collect what the user would have been told. The last test calls the
 * output that is current when the test itself installs none.
 */
#include "classiclistprint.h"

#include "appglobals.h"
#include "configtable.h"
#include "dialogs.h"
#include "golden.h"
#include "scripteddialogs.h"
#include "tdataset.h"
#include "testpaths.h"
#include "textreportwindow.h"
#include "tfsdm.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Widths are given in pixels and become characters at eight to one, so 120 gives 15, 96 gives 12
// and 64 gives 8. The narrow entries reach the lower limits: 16 pixels would leave two characters,
// while "[>TUTAR]" alone needs eight.
QList<ClassicListColumn> SampleColumns()
{
    return {
        // 120 pixels on a five-letter integer field: 15 characters.
        {u"ADEDI"_s, u"Adet"_s, 120, ftInteger, true},
        {u"URUNADI"_s, u"Ürün Adı"_s, 96, ftString, true},
        // A date is at least ten wide, a narrow column at least its slot.
        {u"TARIH"_s, u"Tarih"_s, 40, ftDateTime, true},
        {u"TUTAR"_s, u"Tutar"_s, 16, ftCurrency, true},
        // A column whose field is gone is laid out as text.
        {u"ESKI"_s, u"Eski Alan"_s, 64, ftInteger, false},
    };
}

TEST(ClassicListLayoutText, MatchesTheGoldenTemplate)
{
    // The join puts a newline only between lines, so the last one is added by hand to end the text
    // with a newline too.
    const QString printed =
        ClassicListLayout(SampleColumns(), u"Stok Listesi"_s, u"Otel Deniz A.Ş."_s, false).join(u'\n') + u'\n';
    const QString path = QDir(SourceTreePath(QStringLiteral("tests/output/golden"))).filePath(u"classiclist.txt"_s);
    EXPECT_TRUE(MatchesGoldenFile(printed, path, true));
}

TEST(ClassicListLayoutText, HeaderLinesKeepTheirColumnsWhateverTheBrand)
{
    struct Case
    {
        QString brand;
        bool translated;
        QString start;
        QString label;
        QString slot;
    };
    // The third brand is longer than its room: 120 letters are cut to 85, which with a blank on
    // each side fills columns 0 to 86 and leaves the label at column 87. The slot is 15 characters
    // in each case, and only its number prefix changes with the language, from ">" to "|".
    const Case cases[] = {
        {u"Kavix"_s, false, u" Kavix "_s, u"Tarih :"_s, u"[>ADEDI       ]"_s},
        {u"Kavix"_s, true, u" Kavix "_s, u"Date  :"_s, u"[|ADEDI       ]"_s},
        {QString(120, u'X'), false, u' ' + QString(85, u'X') + u' ', u"Tarih :"_s, u"[>ADEDI       ]"_s},
    };
    for (const Case& c : cases) {
        const QStringList lines = ClassicListLayout(SampleColumns(), u"Liste"_s, c.brand, c.translated);
        ASSERT_EQ(lines.size(), 9);
        // The three header lines share one width: 87 columns of brand or title, a seven-character
        // label, a blank and a ten-character slot make 105.
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(lines[i].size(), 105) << i;
        EXPECT_TRUE(lines[1].startsWith(c.start)) << lines[1].toStdString();
        EXPECT_EQ(lines[1].mid(87, 7), c.label);
        EXPECT_EQ(lines[1].mid(95), u"[BUGUN   ]"_s);
        EXPECT_TRUE(lines[2].startsWith(u" [UNVAN1"_s));
        EXPECT_EQ(lines[4], u" Liste"_s);
        EXPECT_TRUE(lines[8].startsWith(u'{' + c.slot)) << lines[8].toStdString();
    }
}

// Keeps captions and lines in step, one entry per call, and reports success so that printing runs
// to its end without a screen.
class RecordingReportWindow : public TextReportWindow
{
public:
    PrintResult ShowTextReport(const QString& caption, const QStringList& lines) override
    {
        captions.append(caption);
        shown.append(lines);
        return PrintResult::Success();
    }
    QStringList captions;
    QList<QStringList> shown;
};

class ClassicListPrint : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // A base set-up that skips or fails does not end this function, so without the return the
        // statements below would use a database that may not be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE STOKPRN (STOKKODU NVARCHAR(10), ADEDI INT)"_s);
        Db().Exec(u"INSERT INTO STOKPRN (STOKKODU, ADEDI) VALUES ('S1', 4)"_s);
        Db().Exec(u"INSERT INTO STOKPRN (STOKKODU, ADEDI) VALUES ('S2', 12)"_s);
        SetTextReportWindow(&mWindow);
        OutputType = 0;
    }
    void TearDown() override
    {
        // The window was registered by address and is a member of the fixture, so it is
        // unregistered before the fixture is destroyed.
        SetTextReportWindow(nullptr);
        OutputType = 0;
        ConfigTest::TearDown();
    }
    // A file that cannot be opened reads as an empty string, so a template that was never written
    // fails the content checks below.
    QString Read(const QString& name) const
    {
        QFile file(QDir(SitePath()).filePath(u"Tsr/"_s + name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    ScriptedDialogs mDialogs;
    // Declared after mDialogs because it refers to it: members are built in order and destroyed in
    // reverse, so the scope ends while the dialogs still exist.
    DialogsScope mScope{mDialogs};
    RecordingReportWindow mWindow;
    ProgramClassicListOutput mOutput;
};

TEST_P(ClassicListPrint, ListTemplateIsWrittenOnceAndPrintsTheRows)
{
    const QList<ClassicListColumn> columns = {{u"STOKKODU"_s, u"Kod"_s, 80, ftString, true},
                                              {u"ADEDI"_s, u"Adet"_s, 64, ftInteger, true}};
    ASSERT_TRUE(mOutput.WriteListTemplate(u"FSTOKPRN.Lst"_s, columns, u"Stoklar"_s, u"Kavix"_s));
    const QString written = Read(u"FSTOKPRN.Lst"_s);
    // At eight pixels a character, 80 gives the ten of "[STOKKODU]" and 64 the eight of
    // "[>ADEDI]", so neither slot needs padding.
    EXPECT_TRUE(written.contains(u"{[STOKKODU] [>ADEDI]}"_s)) << written.toStdString();

    // The user's template stays as it is.
    ASSERT_TRUE(mOutput.WriteListTemplate(u"FSTOKPRN.LST"_s, {}, u"Başka"_s, u"Başka"_s));
    // The second call differs in the case of the extension, the columns, the title and the brand,
    // and still returns true; unchanged text shows that an existing template counts as success and
    // is not rewritten.
    EXPECT_EQ(Read(u"FSTOKPRN.Lst"_s), written);

    TDataSet stok(&Db());
    stok.SetCommandText(u"SELECT STOKKODU, ADEDI FROM STOKPRN ORDER BY STOKKODU"_s);
    stok.Open();
    // The same dataset serves as master and detail, and both rows have to arrive in a single call
    // to the window.
    ASSERT_TRUE(mOutput.PrintTextReport(u"FSTOKPRN.Lst"_s, &stok, &stok));
    ASSERT_EQ(mWindow.shown.size(), 1);
    const QString text = mWindow.shown.first().join(u'\n');
    EXPECT_TRUE(text.contains(u" Stoklar"_s));
    EXPECT_TRUE(text.contains(u"S1"_s) && text.contains(u"S2"_s)) << text.toStdString();
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

TEST_P(ClassicListPrint, AMissingTemplateIsShownAndNothingPrints)
{
    TDataSet stok(&Db());
    stok.SetCommandText(u"SELECT STOKKODU, ADEDI FROM STOKPRN"_s);
    stok.Open();
    // The failure is reported twice over: false for the caller and exactly one message naming the
    // template for the user.
    EXPECT_FALSE(mOutput.PrintTextReport(u"YOK.Rpf"_s, &stok, nullptr));
    EXPECT_TRUE(mWindow.shown.isEmpty());
    ASSERT_EQ(mDialogs.Texts().size(), 1);
    EXPECT_TRUE(mDialogs.Texts().first().contains(u"YOK"_s)) << mDialogs.Texts().first().toStdString();
}

TEST_P(ClassicListPrint, RecordTemplatesAreWrittenForTheFormsDatasets)
{
    TDataSet stok(&Db());
    stok.SetCommandText(u"SELECT STOKKODU, ADEDI FROM STOKPRN"_s);
    stok.Open();
    // The name passed in is not yet a file name: FSTOKPRN1 ends up in FSTOKPRN.Rpf, without its
    // last character. The list variant below takes the complete file name instead.
    mOutput.EnsureRecordTemplate(stok, u"FSTOKPRN1"_s);
    EXPECT_TRUE(Read(u"FSTOKPRN.Rpf"_s).contains(u"[STOKKODU]"_s));
    mOutput.EnsureListTemplate(stok, u"DFSTOKPR.Lst"_s, u"Stok Raporu"_s);
    EXPECT_TRUE(Read(u"DFSTOKPR.Lst"_s).contains(u" Stok Raporu"_s));
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << mDialogs.Texts().join(u'|').toStdString();
}

KAVIX_BOTH_BACKENDS(ClassicListPrint);

TEST(ClassicListOutputDefault, EveryCommandSaysItIsNotInThisVersion)
{
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    ClassicListOutput& output = CurrentClassicListOutput();
    // Null datasets will do here, since these calls only have to give their message and return
    // false.
    EXPECT_FALSE(output.WriteListTemplate(u"X.Lst"_s, {}, u"X"_s, u"Kavix"_s));
    EXPECT_FALSE(output.PrintTextReport(u"X.Lst"_s, nullptr, nullptr));
    EXPECT_FALSE(output.ShowLaidOutReport(u"X.FR3"_s, nullptr, nullptr, nullptr));
    output.ShowReportDesigner(u"SELECT 1"_s);
    // The texts are compared in call order: writing and printing a list share one message, while
    // the laid-out report and the designer each have their own.
    EXPECT_EQ(dialogs.Texts(), (QStringList{QString::fromUtf16(kNoClassicListPrint),
                                            QString::fromUtf16(kNoClassicListPrint),
                                            QString::fromUtf16(kNoClassicLaidOutPrint),
                                            QString::fromUtf16(kNoClassicReportDesigner)}));

    // The program's output has no designer either.
    ProgramClassicListOutput program;
    program.ShowReportDesigner(u"SELECT 1"_s);
    EXPECT_EQ(dialogs.Texts().last(), QString::fromUtf16(kNoClassicReportDesigner));
}

} // namespace
