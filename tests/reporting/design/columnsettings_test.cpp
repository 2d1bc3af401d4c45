/*
 * Tests the editing of grid columns: the rows the property editor shows, how an edit spreads over
 * the selected columns, how totals become summary items, and which clipboard text is taken as a
 * report. Edits pass through ApplyColumnEdit, and totals also directly through SyncSummaries.
 * Properties of a column change in the view, while default values and summary items are kept in
 * the definition, so the tests look at both.
 */
#include "columnsettings.h"

#include "tsrvgridview.h"
#include "tsrvreportdesigner.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The tests address these columns by position: ADI is 0, TUTAR 1 and TARIH 2.
TSrvGridView ThreeColumns()
{
    TSrvGridView view;
    view.SyncGridColumns({u"ADI"_s, u"TUTAR"_s, u"TARIH"_s}, true);
    return view;
}

QStringList Captions(const QList<ColumnEditorRow>& rows)
{
    QStringList captions;
    for (const ColumnEditorRow& row : rows)
        captions << row.caption;
    return captions;
}

TEST(ColumnSettings, TheRowsFollowTheEditorType)
{
    TSrvReportDesigner definition;
    TSrvGridView view = ThreeColumns();
    const QStringList common = {u"Alan Adı"_s,         u"Başlık"_s,   u"VarsayılanDeğer1"_s, u"VarsayılanDeğer2"_s,
                                u"Görünürlük"_s,       u"FiltredeOtomatikGörünür"_s, u"Tip"_s};
    struct Case
    {
        const char* name;
        QString type;
        QStringList extra;
    };
    const Case cases[] = {
        {"none", QString(), {}},
        {"date", u"TcxDateEditProperties"_s, {u"Hizalama"_s, u"GörüntüBiçimi"_s, u"Tür"_s}},
        {"number", u"TcxCurrencyEditProperties"_s, {u"Hizalama"_s, u"GörüntüBiçimi"_s}},
        {"lookup", u"TcxLookupComboBoxProperties"_s, {u"Hizalama"_s, u"Sorgu"_s, u"AnahtarAlan"_s, u"ListelenecekAlan"_s}},
        {"check box", u"TcxCheckBoxProperties"_s, {u"Hizalama"_s}},
    };
    // One view goes through all the cases, so the rows of the earlier type have to disappear: Tür,
    // shown for a date, must be gone for a number. rows[6] is Tip, the last of the seven common
    // rows.
    for (const Case& c : cases) {
        QList<int> selected{2};
        ApplyColumnEdit(view, definition, selected, 2, u"Tip"_s, c.type);
        const QList<ColumnEditorRow> rows = ColumnEditorRows(view.columns[2], definition);
        EXPECT_EQ(Captions(rows), common + c.extra) << c.name;
        EXPECT_EQ(rows[6].value, c.type) << c.name;
    }
    EXPECT_TRUE(ColumnEditorRows(view.columns[0], definition)[0].readOnly) << "the field name is read only";
    EXPECT_TRUE(definition.isDesigned());
}

TEST(ColumnSettings, AnEditReachesEverySelectedColumn)
{
    TSrvReportDesigner definition;
    TSrvGridView view = ThreeColumns();
    QList<int> selected;
    ClickColumn(selected, 0, false);
    ClickColumn(selected, 1, true);
    ClickColumn(selected, 2, true);
    EXPECT_EQ(selected, (QList<int>{0, 1, 2}));
    ApplyColumnEdit(view, definition, selected, 2, u"Görünürlük"_s, u"Hayır"_s);
    for (const TSrvGridColumn& column : view.columns)
        EXPECT_FALSE(column.visible) << column.fieldName.toStdString();
    ClickColumn(selected, 1, true);
    EXPECT_EQ(selected, (QList<int>{0, 2})) << "Ctrl on a selected column removes it";
    ApplyColumnEdit(view, definition, selected, 2, u"FiltredeOtomatikGörünür"_s, u"Evet"_s);
    EXPECT_EQ(view.columns[0].tag, 1);
    EXPECT_EQ(view.columns[1].tag, 0);
    ApplyColumnEdit(view, definition, selected, 2, u"VarsayılanDeğer1"_s, u"BUGUN"_s);
    // Default values live in the definition under the column's name. Column 0 shows the same value
    // in its editor row, as it was selected too.
    EXPECT_EQ(definition.FDefaultValues.value(view.columns[2].name), u"BUGUN"_s);
    EXPECT_EQ(ColumnEditorRows(view.columns[0], definition)[2].value, u"BUGUN"_s);
    ClickColumn(selected, 1, false);
    EXPECT_EQ(selected, QList<int>{1}) << "a plain click selects one";
}

TEST(ColumnSettings, TotalsMirrorIntoSummaryItems)
{
    TSrvReportDesigner definition;
    TSrvGridView view = ThreeColumns();
    const QString tutar = view.columns[1].name;
    QList<int> selected{0};

    // A group-footer total on the focused column adds it to the selection first.
    ApplyColumnEdit(view, definition, selected, 1, u"GrupDipFormat"_s, u"#,##0.00"_s);
    EXPECT_TRUE(definition.SummaryItems.isEmpty()) << "a format alone makes no item";
    // The calculation is what creates the items. Column 1 has joined the selection {0}, so ADI and
    // TUTAR get one item each, which makes two.
    ApplyColumnEdit(view, definition, selected, 1, u"GrupDipHesaplama"_s, u"Toplam"_s);
    EXPECT_EQ(selected, (QList<int>{0, 1}));
    EXPECT_EQ(definition.SummaryItems.size(), 2);
    EXPECT_TRUE(definition.SummaryItems.contains(TSrvGridSumItem::CreateItem(tutar, u"#,##0.00"_s, 1, 1)));

    ApplyColumnEdit(view, definition, selected, 1, u"GrupDipFormat"_s, u"###0"_s);
    EXPECT_TRUE(definition.SummaryItems.contains(TSrvGridSumItem::CreateItem(tutar, u"###0"_s, 1, 1)));
    ApplyColumnEdit(view, definition, selected, 1, u"GrupDipHesaplama"_s, u"Yok"_s);
    EXPECT_TRUE(definition.SummaryItems.isEmpty());

    // A footer total goes to the selection; a group total to the focused column alone.
    selected = {1, 2};
    // The last two arguments are the place (0 footer, 1 group footer, 2 group) and the
    // calculation, where 0 is Yok. Footer with 4 over {1, 2} makes two items, group with 5 on
    // column 2 adds one, and footer with 0 takes two away again. summaryKind is indexed by the
    // place.
    SyncSummaries(view, definition, selected, 1, 0, 4);
    EXPECT_EQ(definition.SummaryItems.size(), 2);
    SyncSummaries(view, definition, selected, 2, 2, 5);
    EXPECT_EQ(definition.SummaryItems.size(), 3);
    EXPECT_EQ(view.columns[2].summaryKind, (std::array<int, 3>{4, 0, 5}));
    SyncSummaries(view, definition, selected, 1, 0, 0);
    EXPECT_EQ(definition.SummaryItems.size(), 1) << "Yok removes the footer items";

    const QList<ColumnEditorRow> totals = TotalsEditorRows(view.columns[2]);
    EXPECT_EQ(Captions(totals),
              (QStringList{view.columns[2].name + u" Dip Toplam"_s, u"DipHesaplama"_s, u"DipFormat"_s,
                           view.columns[2].name + u" Grup Dip Toplam"_s, u"GrupDipHesaplama"_s, u"GrupDipFormat"_s,
                           view.columns[2].name + u" Grup Toplam"_s, u"GrupHesaplama"_s, u"GrupFormat"_s}));
    // Each place has three rows: heading, calculation and format. Row 7 is 2 * 3 + 1, the
    // calculation of the group total, and its value 5 reads Ortalama.
    EXPECT_EQ(totals[7].value, u"Ortalama"_s);
}

TEST(ColumnSettings, OnlyAGuidIsPasted)
{
    struct Case
    {
        QString text;
        std::optional<QString> guid;
    };
    const QString guid = u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"_s;
    // The prefix and one whole braced GUID are both required: text after the closing brace, a
    // missing GUID or a bare GUID gives no result. Lower case is accepted and returned in upper
    // case.
    const Case cases[] = {
        {CopyReportText(guid), guid},
        {u"~copyReport:{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}"_s, guid},
        {u"~copyReport:{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}' OR '1'='1"_s, std::nullopt},
        {u"~copyReport:"_s, std::nullopt},
        {guid, std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PastedReportGuid(c.text), c.guid) << c.text.toStdString();
}

} // namespace
