/*
 * Checks the text routines behind the report designer by exact comparison, without a database or a
 * window. A template is a list of lines in which a caption line, a line of dashes and a line of
 * field slots share the same column positions, and translation has to keep those positions. The
 * other cases cover the statements that may run, the date word, the SELECT built from chosen
 * fields and the listing of a table's structure. Blanks count in the expected strings, so spacing
 * there must not be tidied.
 */
#include "raportasroutines.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString Blanks(int n)
{
    return QString(n, u' ');
}

// A column is its pixel width divided by 8, at most 20 characters, but never narrower than its
// field mark plus the two brackets. Hidden columns and those under 8 pixels are left out.
TEST(DesignerTemplate, SlotsFollowTheColumnWidthsAndMarks)
{
    const QList<DesignerColumn> columns = {
        {u"Ürün Adı"_s, u"ADI"_s, ftString, 200, true},    // 25 -> at most 20
        {u"Tarih"_s, u"TARIH"_s, ftDate, 8, true},         // 1 -> "TARIH:D" + 2 = 9
        {u"Gizli"_s, u"GIZLI"_s, ftString, 100, false},    // hidden
        {u"Dar"_s, u"DAR"_s, ftString, 7, true},           // 7 pixels: left out
        {u"Adet"_s, u"ADET"_s, ftInteger, 80, true},       // 10, ">ADET:N" 7 + 2 = 9 < 10
        {u"Tutar"_s, u"TUTAR"_s, ftCurrency, 40, true},    // 5 -> "$TUTAR:N" 8 + 2 = 10
    };
    const QStringList lines = DesignerTemplate(columns, u"Kavix"_s);
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1], u"Kavix"_s);
    EXPECT_EQ(lines[2], Blanks(78) + u"Tarih       : [BUGUN   ]"_s);
    EXPECT_EQ(lines[3], Blanks(78) + u"Saat        :   [BUSAAT]"_s);
    EXPECT_EQ(lines[4], Blanks(78) + u"Alındığı T. : [GTARIH  ]"_s);
    EXPECT_EQ(lines[6], Blanks(25) + u"............      LİSTESİ  "_s);
    // Each caption is padded to its column, with one blank between columns: 20, 9, 10 and 10
    // characters. The slot line follows the same widths with the brackets counted in, so >ADET:N
    // with 7 characters gets one blank to fill a slot of 10.
    EXPECT_EQ(lines[9], u"  Ürün Adı             Tarih     Adet       Tutar     "_s);
    EXPECT_EQ(lines[10], u"  -------------------- --------- ---------- ----------"_s);
    EXPECT_EQ(lines[11], u"{ [ADI               ] [TARIH:D] [>ADET:N ] [$TUTAR:N]}"_s);
}

// Whole numbers and booleans take > and :N, fractions and money take $ and :N, dates and times
// take :D. Text, memo and guid fields keep the bare name.
TEST(DesignerTemplate, FieldMarksByType)
{
    const struct
    {
        TFieldType type;
        QString mark;
    } cases[] = {
        {ftSmallint, u">F:N"_s}, {ftInteger, u">F:N"_s},  {ftBoolean, u">F:N"_s}, {ftAutoInc, u">F:N"_s},
        {ftLargeint, u">F:N"_s}, {ftFloat, u"$F:N"_s},    {ftCurrency, u"$F:N"_s}, {ftBCD, u"$F:N"_s},
        {ftDate, u"F:D"_s},      {ftTime, u"F:D"_s},      {ftDateTime, u"F:D"_s}, {ftString, u"F"_s},
        {ftMemo, u"F"_s},        {ftGuid, u"F"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesignerFieldMark(u"F"_s, c.type), c.mark) << int(c.type);
}

TEST(DesignerStatementRules, TheDenyListGuardsTheSystemTables)
{
    const struct
    {
        QString sql;
        bool refused;
    } cases[] = {
        {u"select * from ptarih"_s, true},
        {u"SELECT * FROM [USER]"_s, true},
        {u"DELETE FROM FOLYOISL"_s, true},
        {u"update folyoisl set x=1"_s, true},
        {u"SELECT * FROM FOLYOISL"_s, false},
        {u"SELECT * FROM CONFIG"_s, true},
        {u"SELECT * FROM STOK"_s, false},
        {u"DELETE FROM STOK"_s, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesignerDenyListHit(c.sql), c.refused) << c.sql.toStdString();
}

TEST(DesignerStatementRules, OnlyTheDesignersBugunPatternsAreExpanded)
{
    const QString date = u"'2026-05-01'"_s;
    const struct
    {
        QString line;
        QString statement;
    } cases[] = {
        {u"SELECT * FROM A WHERE T=BUGUN)"_s, u"SELECT * FROM A WHERE T='2026-05-01' ) "_s},
        {u"SELECT * FROM A WHERE T<BUGUN"_s, u"SELECT * FROM A WHERE T<BUGUN "_s},
        {u"SELECT * FROM A WHERE T>BUGUN"_s, u"SELECT * FROM A WHERE T>'2026-05-01'  "_s},
        {u"SELECT * FROM A WHERE T = BUGUN"_s, u"SELECT * FROM A WHERE T = '2026-05-01'  "_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesignerStatement(c.line, date), c.statement) << c.line.toStdString();
}

TEST(FieldChooserStatement, BuildsTheSelectWithItsBlanksAndQuotesWhatNeedsIt)
{
    // Two blanks stand before FROM and before ORDER BY. With the flag set the field list is
    // ignored in favour of a star, and an empty order field drops the ORDER BY part.
    EXPECT_EQ(FieldChooserStatement({u"A"_s, u"C"_s}, false, u"T"_s, u"A"_s),
              u"SELECT A,C  FROM T WHERE 1=1  ORDER BY A"_s);
    EXPECT_EQ(FieldChooserStatement({u"A"_s}, true, u"T"_s, QString()), u"SELECT * FROM T WHERE 1=1 "_s);
    // Plain names stay bare. Names with a blank and reserved words such as USER and ORDER are put
    // in brackets, and a closing bracket inside a name is doubled.
    EXPECT_EQ(FieldChooserStatement({u"KODU"_s, u"Ürün Adı"_s}, false, u"USER"_s, u"ORDER"_s),
              u"SELECT KODU,[Ürün Adı]  FROM [USER] WHERE 1=1  ORDER BY [ORDER]"_s);
    EXPECT_EQ(DesignerName(u"A]B"_s), u"[A]]B]"_s);
}

// A translator that records its texts and answers from a table, fitted as the dialog's is.
struct FakeTranslator
{
    // Keyed by the trimmed text. A text without an entry comes back as itself.
    QHash<QString, QString> words;
    QStringList asked;

    QString operator()(const QString& text)
    {
        asked << text;
        // The lookup ignores the padding, but the fitting gets the untrimmed text, so the answer
        // fills the same place in the line.
        return FitDesignerTranslation(text, words.value(text.trimmed(), text.trimmed()));
    }
};

TEST(DesignerTranslation, CaptionsTitleAndHeadingWordsTurnEnglishInTheirPlaces)
{
    const QList<DesignerColumn> columns = {
        {u"Adı"_s, u"ADI"_s, ftString, 80, true},
        {u"Tutar"_s, u"TUTAR"_s, ftFloat, 80, true},
    };
    QStringList memo = {u"SELECT ADI, TUTAR FROM STOK"_s};
    // The statement takes index 0, so line n of the template is memo line n + 1: captions at 10,
    // dashes at 11 and slots at 12.
    memo << DesignerTemplate(columns, u"Kavix"_s);
    memo[7] = Blanks(20) + u"STOK LİSTESİ"_s;
    // The title three lines above the rule line.
    memo[8] = Blanks(10) + u"Stok Raporu"_s;
    FakeTranslator translator;
    translator.words = {{u"Adı"_s, u"Name"_s},       {u"Tutar"_s, u"Sum"_s},     {u"Stok Raporu"_s, u"Stock"_s},
                        {u"Tarih"_s, u"Date"_s},     {u"Saat"_s, u"Time"_s},     {u"STOK"_s, u"ITEM"_s},
                        {u"LİSTESİ"_s, u"LIST"_s}};
    // The lambda refers to the translator, so the texts asked for are collected in this object
    // even if the callable is copied.
    const QStringList out =
        TranslateDesignerTemplate(memo, [&translator](const QString& text) { return translator(text); });
    ASSERT_EQ(out.size(), memo.size());
    EXPECT_EQ(out[0], memo[0]) << "the statement is never touched";
    // The last caption runs to the end of the line and is fitted to its trimmed text.
    EXPECT_EQ(out[10], u"  Name       Sum  "_s);
    EXPECT_EQ(out[11], memo[11]);
    EXPECT_EQ(out[12], memo[12]);
    // The title keeps its indent but gets no padding up to the old length, unlike the heading
    // words: LIST is filled to the 7 characters of LİSTESİ.
    EXPECT_EQ(out[8], Blanks(10) + u"Stock"_s);
    EXPECT_EQ(out[3], Blanks(78) + u"Date        : [BUGUN   ]"_s);
    EXPECT_EQ(out[7], Blanks(20) + u"ITEM LIST   "_s);
    EXPECT_FALSE(translator.asked.contains(u"[BUGUN"_s)) << "slots are no words";
}

TEST(DesignerTranslation, NothingChangesWithoutARuleOrCaptionLine)
{
    FakeTranslator translator;
    const auto translate = [&translator](const QString& text) { return translator(text); };
    // Without a line of dashes, or with only blanks above it, the lines come back unchanged and
    // the translator is not asked at all.
    const QStringList noRule = {u"SELECT 1"_s, u"Başlık"_s, u"{[A]}"_s};
    EXPECT_EQ(TranslateDesignerTemplate(noRule, translate), noRule);
    const QStringList emptyCaption = {u"SELECT 1"_s, u"x"_s, u"   "_s, u" -----"_s};
    EXPECT_EQ(TranslateDesignerTemplate(emptyCaption, translate), emptyCaption);
    EXPECT_TRUE(translator.asked.isEmpty());
}

TEST(DesignerTranslation, ATranslationIsFittedToItsText)
{
    // A shorter translation is padded and a longer one cut to the length of the text, so Name
    // becomes Na in place of Ad. The text of 30 blanks shows a limit: the result has 19
    // characters, not 30.
    const struct
    {
        QString text;
        QString translation;
        QString fitted;
    } cases[] = {
        {u"Adı  "_s, u"Name"_s, u"Name "_s},
        {u"Ad"_s, u"Name"_s, u"Na"_s},
        {Blanks(30), u"X"_s, u"X"_s + Blanks(18)},
        {u"Tutar"_s, u"Tutar"_s, u"Tutar"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitDesignerTranslation(c.text, c.translation), c.fitted) << c.text.toStdString();
}

TEST(TableStructureText, ListsEveryFieldWithItsTypeName)
{
    const QList<DesignerField> fields = {
        {u"KODU"_s, ftString, 20}, {u"ADET"_s, ftSmallint, 0}, {u"STOKID"_s, ftAutoInc, 0},
        {u"FIYAT"_s, ftFloat, 0},  {u"TARIH"_s, ftDateTime, 0}, {u"ACIKLAMA_UZUN_ADI"_s, ftMemo, 0},
        {u"X"_s, ftGuid, 0},
    };
    // Names are padded to 15 characters before the blank and colon. A longer one, here with 17, is
    // not cut and moves its colon to the right. Only the string type shows its size, and a type
    // without a name of its own is listed as UnKnown.
    EXPECT_EQ(TableStructureText(u"STOK"_s, fields),
              (QStringList{u"STOK"_s, QString(), QString(), u"Field Name          Field Type "_s,
                           u"---------------     ------------"_s, u"KODU            :  String(20)"_s,
                           u"ADET            :  SmallInt"_s, u"STOKID          :  AutoNumber"_s,
                           u"FIYAT           :  Float"_s, u"TARIH           :  Date"_s,
                           u"ACIKLAMA_UZUN_ADI :  Memo"_s, u"X               :  UnKnown"_s}));
}

} // namespace
