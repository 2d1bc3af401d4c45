/*
 * Covers the ClassicList functions that work out texts and positions without a window or a
 * database: the record counter, captions with placeholders, the record page layout, centring,
 * button spacing, the retry decision and file stems. Each test passes plain values and compares
 * the exact result. The pixel numbers depend on how halves are rounded, and that differs between
 * functions, so a change of integer or floating-point arithmetic shows up here.
 */
#include "classiclist.h"

#include "eabort.h"
#include "edatabaseerror.h"

#include <QHash>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The limit is text, as the statement carries it, and empty text means there is no limit.
struct CounterCase
{
    const char* name;
    qint64 count;
    QString eTop;
    bool translated;
    QString expected;
};

// A count that reaches the limit may be cut short, so 1000 rows under a limit of 1000 give the
// hint to filter instead of a total. A limit of 0 must not count as reached by an empty list.
// Thousands are grouped with dots, and the large counts guard against rounded or exponent output.
TEST(ClassicList, CounterText)
{
    const std::vector<CounterCase> cases = {
        {"empty list", 0, u"1000"_s, false, u"Toplam : 0 Kayıt"_s},
        {"fewer rows than the limit", 3, u"1000"_s, false, u"Toplam : 3 Kayıt"_s},
        {"no limit", 3, QString(), false, u"Toplam : 3 Kayıt"_s},
        {"exactly the limit", 1000, u"1000"_s, false, u"İlk 1000 Kayıt ... Hepsi İçin % İle Filitreleyiniz... "_s},
        {"limit of zero rows is no limit", 0, u"0"_s, false, u"Toplam : 0 Kayıt"_s},
        {"thousands are separated", 1234, QString(), false, u"Toplam : 1.234 Kayıt"_s},
        {"large counts stay exact", 123456, QString(), false, u"Toplam : 123.456 Kayıt"_s},
        {"millions stay exact", 1234567, QString(), false, u"Toplam : 1.234.567 Kayıt"_s},
        {"english", 2, QString(), true, u"Total : 2 Records"_s},
    };
    for (const CounterCase& c : cases)
        EXPECT_EQ(ClassicList::CounterText(c.count, c.eTop, c.translated), c.expected) << c.name;
}

struct PlaceholderCase
{
    const char* name;
    QString text;
    QString expected;
};

TEST(ClassicList, ExpandPlaceholders)
{
    const QHash<QString, QString> row = {{u"KODU"_s, u"A1"_s}, {u"ADI"_s, u"Elma"_s}, {u"NOT"_s, u"x:ADI y"_s}};
    // The empty optional tells an unknown field apart from a known field whose value is empty
    // text.
    const auto value = [&row](const QString& name) -> std::optional<QString> {
        if (row.contains(name))
            return row.value(name);
        return std::nullopt;
    };
    const std::vector<PlaceholderCase> cases = {
        {"no placeholder", u"Detay Listesi"_s, u"Detay Listesi"_s},
        {"between words", u"Cari :KODU Hareketleri"_s, u"Cari A1 Hareketleri"_s},
        {"at the end", u"Cari :ADI"_s, u"Cari Elma"_s},
        {"two placeholders", u":KODU :ADI"_s, u"A1 Elma"_s},
        {"unknown field vanishes with its colon", u"Cari :YOK Hareketleri"_s, u"Cari  Hareketleri"_s},
        {"inserted values are not scanned again", u"Not :NOT son"_s, u"Not x:ADI y son"_s},
        {"a bare colon names no field", u"Saat : 10"_s, u"Saat  10"_s},
        {"empty", QString(), QString()},
    };
    // An unknown name is removed along with its colon, but the spaces on both sides stay, hence
    // the double space in the expected caption. The value of NOT contains ":ADI" and must come out
    // as it is, so the text is replaced in a single pass.
    for (const PlaceholderCase& c : cases)
        EXPECT_EQ(ClassicList::ExpandPlaceholders(c.text, value), c.expected) << c.name;
}

TEST(ClassicList, RecordPageLayoutPutsTwoPairsInARow)
{
    using ClassicList::EditorKind;
    // Tag 99 hides a field and tag 98 starts a new row, so this set reaches both special tags and
    // all three editor kinds.
    const QList<ClassicList::RecordField> fields = {
        {u"KODU"_s, 0, EditorKind::Edit},   {u"ADI"_s, 0, EditorKind::Edit},       {u"GIZLI"_s, 99, EditorKind::Edit},
        {u"GRUP"_s, 0, EditorKind::Lookup}, {u"AKTIF"_s, 0, EditorKind::Check}, {u"NOTU"_s, 98, EditorKind::Edit},
    };
    const QList<ClassicList::RecordSlot> slots = ClassicList::RecordPageLayout(fields);
    // The indexing below depends on this count. It also enters the height: five fields give
    // 168.75, rounded to 169, whereas counting the hidden one would give 162.
    ASSERT_EQ(slots.size(), 5) << "tag 99 is left out";
    // Five shown fields: the first row's top is Round((400 - 62.5) / 2) = 169.
    const int top = 169;
    EXPECT_EQ(slots[0].label, QRect(15, top + 3, 110, 17));
    EXPECT_EQ(slots[0].editor, QRect(125, top, 250, 21));
    EXPECT_EQ(slots[1].label.topLeft(), QPoint(385, top + 3));
    EXPECT_EQ(slots[1].editor.topLeft(), QPoint(495, top));
    // A left position beyond 500 starts the next row 25 lower; the skipped field too.
    EXPECT_EQ(slots[2].name, u"GRUP"_s);
    EXPECT_EQ(slots[2].label.topLeft(), QPoint(15, top + 25 + 3));
    EXPECT_EQ(slots[2].editor, QRect(125, top + 25, 250, 21));
    // A check box is placed 3 lower than the text editors of its row and is only 100 by 17.
    EXPECT_EQ(slots[3].kind, EditorKind::Check);
    EXPECT_EQ(slots[3].editor, QRect(495, top + 25 + 3, 100, 17));
    // Tag 98 at the row start (left 15) adds 10 only.
    EXPECT_EQ(slots[4].label.topLeft(), QPoint(15, top + 50 + 10 + 3));
}

TEST(ClassicList, RecordPageLayoutStartsNoHigherThan15AndBreaksWideRows)
{
    using ClassicList::EditorKind;
    QList<ClassicList::RecordField> many;
    for (int i = 0; i < 40; ++i)
        many.append({u"F%1"_s.arg(i), 0, EditorKind::Edit});
    // Forty fields would give (400 - 500) / 2 = -50, above the edge of the page, so the top is
    // held at 15.
    EXPECT_EQ(ClassicList::RecordPageLayout(many).first().editor.top(), 15);
    // Six fields: (400 - 75) / 2 = 162.5 rounds half to even.
    EXPECT_EQ(ClassicList::RecordPageLayout(many.mid(0, 6)).first().editor.top(), 162);
    // Tag 98 after a pair in the row (left 385 + 370 > 100): 35 lower.
    const QList<ClassicList::RecordField> breakRow = {
        {u"A"_s, 0, EditorKind::Edit}, {u"B"_s, 98, EditorKind::Edit}};
    const QList<ClassicList::RecordSlot> slots = ClassicList::RecordPageLayout(breakRow);
    ASSERT_EQ(slots.size(), 2);
    // The 35 is the ordinary row step of 25 plus the extra 10 that tag 98 adds.
    EXPECT_EQ(slots[1].editor.top() - slots[0].editor.top(), 35);
    EXPECT_EQ(slots[1].label.left(), 15);
}

TEST(ClassicList, CentringAndSpreading)
{
    // The 40 is taken off the height only: (1000 - 600) / 2 = 200 across and (600 - 40 - 300) / 2
    // = 130 down.
    EXPECT_EQ(ClassicList::CentredPanel(QSize(1000, 600), 40, QSize(600, 300)), QPoint(200, 130));
    // Halves are cut off here: 150.5 becomes 150 and 149.5 becomes 149.
    EXPECT_EQ(ClassicList::CentredPanel(QSize(501, 400), 0, QSize(200, 101)), QPoint(150, 149));
    // A page smaller than the panel gives negative positions, truncated towards zero.
    EXPECT_EQ(ClassicList::CentredPanel(QSize(100, 100), 0, QSize(201, 201)), QPoint(-50, -50));
    // Each of the 9 buttons gets a share of 900 / 9 = 100 and sits centred in it, so the first
    // starts at (100 - 80) / 2 = 10 and the others follow 100 apart.
    EXPECT_EQ(ClassicList::SpreadButtons(900, 80, 9), (QList<int>{10, 110, 210, 310, 410, 510, 610, 710, 810}));
    EXPECT_EQ(ClassicList::SpreadButtons(905, 81, 9).first(), 9);
    // Zero buttons has to give an empty list before the width is divided by the count.
    EXPECT_TRUE(ClassicList::SpreadButtons(900, 80, 0).isEmpty());
}

// Neither a failed login nor a plain ESystemError whose text mentions the connection counts as a
// lost connection; it takes an EDatabaseError of kind ConnectionFailed.
TEST(ClassicList, OnlyALostConnectionIsRetried)
{
    using Kind = EDatabaseError::Kind;
    EXPECT_TRUE(ClassicList::IsConnectionFailure(EDatabaseError(Kind::ConnectionFailed, u"Bağlantı koptu"_s)));
    EXPECT_FALSE(ClassicList::IsConnectionFailure(EDatabaseError(Kind::Statement, u"CONNECTION in the text"_s)))
        << "the kind decides, never the message text";
    EXPECT_FALSE(ClassicList::IsConnectionFailure(EDatabaseError(Kind::LoginFailed, u"x"_s)));
    EXPECT_FALSE(ClassicList::IsConnectionFailure(ESystemError(u"Bağlantı "_s)));
}

// Names shorter than the limit come back whole. The length is 8 unless the caller passes another
// one.
TEST(ClassicList, FileStemIsTheFirstEightCharacters)
{
    EXPECT_EQ(ClassicList::FileStem(u"FTestAdo"_s), u"FTestAdo"_s);
    EXPECT_EQ(ClassicList::FileStem(u"FMusteriListe"_s), u"FMusteri"_s);
    EXPECT_EQ(ClassicList::FileStem(u"FMust"_s), u"FMust"_s);
    EXPECT_EQ(ClassicList::FileStem(u"FMusteriListe"_s, 7), u"FMuster"_s);
}

} // namespace
