/*
 * These tests turn the columns of a report grid into a sectioned key and value text and read it
 * back, without a database. FullView builds the columns and Summaries derives the footer items
 * from them; GridLayoutText writes both, and ReadGridLayoutText merges a text into a given view
 * and returns the result, or names the section it could not read. Around this the tests cover
 * loading and saving through a report definition, applying summary items, making captions from
 * field names and matching columns to a field list. A damaged text must leave the caller's columns
 * as they were.
 */
#include "gridlayouttext.h"

#include "dialogs.h"
#include "scripteddialogs.h"
#include "tsrvreportdesigner.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A view whose columns use every key with values other than the defaults.
TSrvGridView FullView()
{
    TSrvGridView view;
    TSrvGridColumn code;
    code.name = view.UniqueColumnName(u"KODU"_s);
    code.id = 0;
    code.fieldName = u"KODU"_s;
    code.caption = u"Kod"_s;
    code.width = 80;
    // Sort order 2 is descending and 1 ascending. Sort index 1 places this column behind GRUP,
    // which has index 0.
    code.sortOrder = 2;
    code.sortIndex = 1;
    code.tag = 1;
    code.editor = TSrvEditorKind::TextEdit;
    code.alignment = 2;
    code.displayFormat = u"@"_s;

    TSrvGridColumn group;
    group.name = view.UniqueColumnName(u"GRUP"_s);
    group.id = 3;
    group.fieldName = u"GRUP"_s;
    group.caption = u"Ürün Grubu"_s;
    // The only hidden column, and the only one with a group index of 0 or more. The damage test
    // relies on its Visible=0.
    group.visible = false;
    group.width = 120;
    group.groupIndex = 0;
    group.sortOrder = 1;
    group.sortIndex = 0;
    // For a lookup column this field carries the source of the list, here a SELECT, and the key
    // and list field names below refer to its columns.
    group.alternateCaption = u"SELECT KODU, ADI FROM STOKGRUP"_s;
    group.editor = TSrvEditorKind::LookupComboBox;
    group.keyFieldNames = u"KODU"_s;
    group.listFieldNames = u"ADI"_s;
    group.alignment = 0;

    TSrvGridColumn date;
    date.name = view.UniqueColumnName(u"TARIH"_s);
    date.id = 4;
    date.fieldName = u"TARIH"_s;
    date.caption = u"Tarih"_s;
    date.editor = TSrvEditorKind::DateEdit;
    date.dateKind = 1;
    date.displayFormat = u"dd.mm.yyyy"_s;
    date.alignment = 1;

    TSrvGridColumn amount;
    amount.name = view.UniqueColumnName(u"TUTAR"_s);
    amount.id = 7;
    amount.fieldName = u"TUTAR"_s;
    amount.caption = u"Tutar"_s;
    amount.editor = TSrvEditorKind::CurrencyEdit;
    amount.displayFormat = u",0.00"_s;
    amount.alignment = 1;
    // The three entries are positions, each with its own kind and format, and kind 0 means no
    // summary there. The formats contain colons and commas, which the text has to carry unchanged.
    amount.summaryKind = {1, 1, 5};
    amount.summaryFormat = {u"Toplam: ,0.00"_s, u",0.00"_s, u"Ort: ,0.00"_s};

    TSrvGridColumn paid;
    paid.name = view.UniqueColumnName(u"ODENDI"_s);
    paid.id = 8;
    paid.fieldName = u"ODENDI"_s;
    paid.caption = u"Ödendi"_s;
    paid.editor = TSrvEditorKind::CheckBox;
    paid.alignment = 2;
    // This order sets the positions the tests index by: 0 KODU, 1 GRUP, 2 TARIH, 3 TUTAR, 4
    // ODENDI.
    for (const TSrvGridColumn& column : {code, group, date, amount, paid})
        view.columns.append(column);
    return view;
}

// Derives the items from the columns, column by column and then by position. For FullView that
// gives three items, all of them for TUTAR, with kinds 1, 1 and 5.
QList<TSrvGridSumItem> Summaries(const TSrvGridView& view)
{
    QList<TSrvGridSumItem> items;
    for (const TSrvGridColumn& column : view.columns) {
        for (int position = 0; position < 3; ++position) {
            if (column.summaryKind[position] != 0)
                items.append(TSrvGridSumItem::CreateItem(column.name, column.summaryFormat[position], position,
                                                         column.summaryKind[position]));
        }
    }
    return items;
}

TEST(GridLayoutText, EveryKeyIsWrittenAndReadBack)
{
    const TSrvGridView written = FullView();
    // Default values are keyed by the column's component name, not by its field name. Only TARIH
    // has them here; the other columns are written with empty ones.
    const QHash<QString, QString> defaults1{{written.columns[2].name, u"BUGUN-7"_s}};
    const QHash<QString, QString> defaults2{{written.columns[2].name, u"BUGUN"_s}};
    const QByteArray text = GridLayoutText(written, Summaries(written), defaults1, defaults2);
    // The text opens with the UTF-8 byte order mark.
    ASSERT_TRUE(text.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(text.count("\r\n"), text.count("\n")) << "every line ends with CR LF";

    // Read into a view that has the columns in another order and with other values.
    TSrvGridView target;
    // The written order is KODU, GRUP, TARIH, TUTAR, ODENDI. Starting from another one shows that
    // columns are matched by field name and then moved to the position the text gives them.
    for (const char16_t* field : {u"TUTAR", u"ODENDI", u"KODU", u"TARIH", u"GRUP"}) {
        TSrvGridColumn column;
        column.fieldName = QString::fromUtf16(field);
        column.caption = column.fieldName;
        column.name = target.UniqueColumnName(column.fieldName);
        target.columns.append(column);
    }
    const GridLayoutRead read = ReadGridLayoutText(target, text);
    // The message is evaluated only when the assertion fails, so the optional has a value whenever
    // it is dereferenced.
    ASSERT_FALSE(read.damagedSection.has_value()) << read.damagedSection->toStdString();
    ASSERT_EQ(read.view.columns.size(), written.columns.size());
    for (int i = 0; i < written.columns.size(); ++i) {
        SCOPED_TRACE(written.columns[i].fieldName.toStdString());
        // A copy, because name and id are replaced before the comparison while the written view
        // stays as it is.
        TSrvGridColumn expected = written.columns[i];
        const TSrvGridColumn& got = read.view.columns[i];
        // The column keeps the view's own component name and id.
        expected.name = got.name;
        expected.id = got.id;
        EXPECT_EQ(got, expected);
    }
    // Looked up by the name in the view that was read, since that is the component the value now
    // belongs to.
    EXPECT_EQ(read.defaults1.value(read.view.columns[2].name), u"BUGUN-7"_s);
    EXPECT_EQ(read.defaults2.value(read.view.columns[2].name), u"BUGUN"_s);
    EXPECT_EQ(read.defaults1.value(read.view.columns[0].name), QString()) << "kept, also when empty";
    // QHash::value also returns an empty string for a missing key, so the line above cannot tell
    // kept from absent; this one can.
    EXPECT_TRUE(read.defaults1.contains(read.view.columns[0].name));
    EXPECT_EQ(read.summaries, Summaries(read.view));
    // Written again, the text is the same.
    EXPECT_EQ(GridLayoutText(read.view, read.summaries, read.defaults1, read.defaults2),
              GridLayoutText(read.view, Summaries(read.view), read.defaults1, read.defaults2));
}

TEST(GridLayoutText, TheWrittenTextIsTheFormatOlderLayoutsCarry)
{
    TSrvGridView view;
    TSrvGridColumn amount;
    // The column's own summaryKind stays unset. The footer lines expected below can therefore only
    // come from the item passed to GridLayoutText, at position 0 with kind 1.
    amount.name = u"cxGrid1DBTableView1TUTAR"_s;
    amount.id = 2;
    amount.fieldName = u"TUTAR"_s;
    amount.caption = u"Tutar"_s;
    amount.width = 90;
    amount.editor = TSrvEditorKind::CurrencyEdit;
    amount.displayFormat = u",0.00"_s;
    amount.alignment = 1;
    view.columns.append(amount);
    const QByteArray text =
        GridLayoutText(view, {TSrvGridSumItem::CreateItem(amount.name, u",0.00"_s, 0, 1)}, {}, {});
    ASSERT_TRUE(text.startsWith("\xEF\xBB\xBF"));
    // Skips the three bytes of the byte order mark. The comparison pins the order of the keys, -1
    // for no group and no sort index, empty values written out, and the blank line that ends the
    // section.
    EXPECT_EQ(QString::fromUtf8(text.mid(3)),
              u"[TUTAR]\r\nIndex=0\r\nID=2\r\nCaption=Tutar\r\nFieldName=TUTAR\r\nVisible=1\r\nWidth=90\r\n"
              u"GroupIndex=-1\r\nSortOrder=0\r\nSortIndex=-1\r\nAlternateCaption=\r\nTag=0\r\nDefaultValue1=\r\n"
              u"DefaultValue2=\r\nProperties=TcxCurrencyEditProperties\r\nProperties.KeyFieldNames=\r\n"
              u"Properties.ListFieldNames=\r\nProperties.DisplayFormat=,0.00\r\nProperties.Kind=-1\r\n"
              u"Properties.Alignment=1\r\nSummary.FooterKind=1\r\nSummary.FooterFormat=,0.00\r\n\r\n"_s);
}

TEST(GridLayoutText, ADamagedTextNamesItsSectionAndChangesNothing)
{
    const TSrvGridView written = FullView();
    const QByteArray text = GridLayoutText(written, Summaries(written), {}, {});
    // Has only KODU and a caption that the text does not contain, so even a partly applied layout
    // would show as a difference.
    TSrvGridView defaults;
    TSrvGridColumn only;
    only.fieldName = u"KODU"_s;
    only.caption = u"Varsayılan"_s;
    only.name = defaults.UniqueColumnName(u"KODU"_s);
    defaults.columns.append(only);

    struct Case
    {
        const char* name;
        QByteArray text;
        QString section;
    };
    // Both replacements hit GRUP as FullView fills it: its width 120 gets a letter O for the zero,
    // and its Visible=0 a word in place of the digit.
    QByteArray badNumber = text;
    badNumber.replace("Width=120", "Width=12O");
    QByteArray badFlag = text;
    badFlag.replace("Visible=0", "Visible=belki");
    const qsizetype half = text.size() / 2;
    // The section the cut falls into: the last one begun before it.
    const QByteArray firstHalf = text.left(half);
    // Takes the name between the brackets: for [GRUP] at offset 0 the closing bracket is at 5, so
    // 5 - 0 - 1 = 4 characters are read. The cut has to lie behind that bracket.
    const qsizetype open = firstHalf.lastIndexOf('[');
    const QString cutSection = QString::fromUtf8(firstHalf.mid(open + 1, firstHalf.indexOf(']', open) - open - 1));
    const Case cases[] = {
        {"cut in half", firstHalf, cutSection},
        {"a number that does not read", badNumber, u"GRUP"_s},
        {"a switch that does not read", badFlag, u"GRUP"_s},
        {"a stray line", QByteArray("[KODU]\r\nCaption=Kod\r\nbu satır anahtar değil\r\n\r\n"), u"KODU"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GridLayoutRead read = ReadGridLayoutText(defaults, c.text);
        ASSERT_TRUE(read.damagedSection.has_value());
        EXPECT_EQ(*read.damagedSection, c.section);
        // The sections in front of the damaged one are not applied either: a text is taken as a
        // whole or not at all.
        EXPECT_EQ(read.view, defaults);
        EXPECT_TRUE(read.summaries.isEmpty());

        // Through the definition: the message names the section, the grid keeps its columns.
        ScriptedDialogs dialogs;
        // A fresh recorder for each case, so that Texts holds the message of this case alone.
        DialogsScope scope(dialogs);
        TSrvReportDesigner definition;
        definition.GridDesign = c.text;
        definition.SummaryItems = {TSrvGridSumItem::CreateItem(u"X"_s, {}, 0, 1)};
        // A copy for LoadGridDesign to work on; defaults is still needed for the comparison and
        // for the next case.
        TSrvGridView grid = defaults;
        EXPECT_FALSE(LoadGridDesign(grid, definition));
        EXPECT_EQ(grid, defaults);
        EXPECT_EQ(dialogs.Texts(), QStringList{u"Grid tasarım okunurken hata oluştu.\r   Alan : "_s + c.section});
    }
}

TEST(GridLayoutText, ConvertedLayoutsComeAfterTheColumnsAViewHas)
{
    // Each pair is a field name and a caption, and each becomes a section with an index of its
    // own.
    const QByteArray converted = ConvertedLayoutText({{u"KODU"_s, u"Kod"_s}, {u"ADI"_s, u"Ad"_s}, {u"FIYAT"_s, u"Fiyat"_s}});
    EXPECT_EQ(QString::fromUtf8(converted).count(u"Index="_s), 3);
    TSrvGridView view;
    view.columns.append({.name = u"cxGrid1DBTableView1X"_s, .fieldName = u"X"_s, .caption = u"X"_s});
    // The view has none of the three fields, so reading adds columns for them. X is not mentioned
    // in the text and keeps its place in front, although the converted sections count their
    // indexes on their own.
    const GridLayoutRead read = ReadGridLayoutText(view, converted);
    ASSERT_FALSE(read.damagedSection.has_value());
    QStringList order;
    for (const TSrvGridColumn& column : read.view.columns)
        order << column.fieldName + u'=' + column.caption;
    EXPECT_EQ(order, (QStringList{u"X=X"_s, u"KODU=Kod"_s, u"ADI=Ad"_s, u"FIYAT=Fiyat"_s}));
}

TEST(GridLayoutText, ColumnsSharingAFieldShareOneSectionTheLastWins)
{
    TSrvGridView view;
    view.columns.append({.name = u"a"_s, .fieldName = u"KODU"_s, .caption = u"Birinci"_s});
    view.columns.append({.name = u"b"_s, .fieldName = u"KODU"_s, .caption = u"İkinci"_s});
    // Sections are named after the field, so both columns write to [KODU] and the values of the
    // second replace those of the first.
    const QString text = QString::fromUtf8(GridLayoutText(view, {}, {}, {}));
    EXPECT_EQ(text.count(u"[KODU]"_s), 1);
    EXPECT_TRUE(text.contains(u"Caption=İkinci"_s));
    EXPECT_FALSE(text.contains(u"Caption=Birinci"_s));
}

TEST(GridLayoutText, SavingAViewWithoutColumnsKeepsTheDesign)
{
    TSrvReportDesigner definition;
    definition.GridDesign = "onceki tasarim";
    // An empty view has nothing to write. Were it saved all the same, the layout stored earlier
    // would be lost.
    SaveGridDesign(TSrvGridView{}, definition);
    EXPECT_EQ(definition.GridDesign, QByteArray("onceki tasarim"));
}

TEST(GridLayoutText, SummaryItemsApplyToTheirColumns)
{
    TSrvGridView view = FullView();
    // Clears the kinds 1, 1, 5 from FullView, so that whatever is found afterwards comes from the
    // items.
    view.columns[3].summaryKind = {0, 0, 0};
    TSrvReportDesigner definition;
    // Position 1 with kind 4 gives {0, 4, 0} for TUTAR. The second item names no column of the
    // view and is passed over.
    definition.SummaryItems = {TSrvGridSumItem::CreateItem(view.columns[3].name, u"T: ,0"_s, 1, 4),
                               TSrvGridSumItem::CreateItem(u"yok"_s, u"X"_s, 0, 1),
                               TSrvGridSumItem::CreateItem(view.columns[0].name, u"Y"_s, 0, 0)};
    ApplySummaryItems(view, definition);
    EXPECT_EQ(view.columns[3].summaryKind, (std::array<int, 3>{0, 4, 0}));
    EXPECT_EQ(view.columns[3].summaryFormat[1], u"T: ,0"_s);
    EXPECT_EQ(view.columns[0].summaryKind, (std::array<int, 3>{0, 0, 0})) << "kind 0 sets nothing";
}

TEST(GridLayoutText, FieldDisplayNames)
{
    const std::pair<QString, QString> cases[] = {
        {u"ADI"_s, u"Adi"_s},
        {u"KDV_ORANI"_s, u"Kdv Orani"_s},
        {u"URUN_ADI"_s, u"Urun Adi"_s},
        {u"TUTAR_"_s, u"Tutar_"_s},
        {u"ÜRÜN_ADI"_s, u"ÜrÜn Adi"_s},
        {u"stok kodu"_s, u"Stok Kodu"_s},
        {u"_X"_s, u" X"_s},
    };
    for (const auto& [field, display] : cases)
        EXPECT_EQ(FieldDisplayName(field), display) << field.toStdString();
    TSrvGridView view;
    // This caption merely repeats the field name and is replaced. The next one was chosen
    // separately, so it stays.
    view.columns.append({.fieldName = u"URUN_ADI"_s, .caption = u"URUN_ADI"_s});
    view.columns.append({.fieldName = u"KDV"_s, .caption = u"Vergi"_s});
    PrettifyColumnCaptions(view);
    EXPECT_EQ(view.columns[0].caption, u"Urun Adi"_s);
    EXPECT_EQ(view.columns[1].caption, u"Vergi"_s);
}

TEST(GridLayoutText, SyncingColumnsWithTheFields)
{
    TSrvGridView view;
    view.columns.append({.name = u"v1"_s, .fieldName = u"ESKI"_s});
    view.columns.append({.name = u"v2"_s, .fieldName = u"KODU"_s});
    // With false, ESKI stays although it is no longer among the fields, and the missing ADI is
    // added at the end: 2 + 1 = 3 columns.
    view.SyncGridColumns({u"KODU"_s, u"ADI"_s}, false);
    ASSERT_EQ(view.columns.size(), 3);
    EXPECT_EQ(view.columns[2].fieldName, u"ADI"_s);
    EXPECT_TRUE(view.columns[2].visible);
    // With true, columns without a field are removed, which moves KODU to the front.
    view.SyncGridColumns({u"KODU"_s, u"ADI"_s}, true);
    ASSERT_EQ(view.columns.size(), 2);
    EXPECT_EQ(view.columns[0].fieldName, u"KODU"_s);
}

} // namespace
