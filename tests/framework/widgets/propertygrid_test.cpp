// The property grid: typed rows, their editors and what an edit reports.

#include "propertygrid.h"

#include <QColor>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Type = PropertyItem::Type;

// Row order matters: MixedValuesShowEmptyUntilSet reaches rows 0 and 3 by position, so a row
// inserted above "bold" would shift what that test marks. After the choices come two flags.
// "dataset" sets the first, and there an edit to a value outside its list is accepted, while
// "align" without it refuses one. "kind" sets the second, and its cell is neither editable nor
// changed by Edit.
QList<PropertyItem> SampleRows()
{
    return {
        {u"text"_s, u"Metin"_s, Type::Text, u"Toplam"_s},
        {u"x"_s, u"Sol"_s, Type::Number, 12.5},
        {u"count"_s, u"Adet"_s, Type::Integer, 3},
        {u"bold"_s, u"Kalın"_s, Type::Bool, false},
        {u"align"_s, u"Hizalama"_s, Type::Choice, u"left"_s, {u"left"_s, u"center"_s, u"right"_s}},
        {u"dataset"_s, u"Veri Kümesi"_s, Type::Choice, u"frDB"_s, {u"frDB"_s}, true},
        {u"color"_s, u"Renk"_s, Type::Color, QColor(Qt::red)},
        {u"kind"_s, u"Tür"_s, Type::Text, u"Memo"_s, {}, false, true},
    };
}

class PropertyGridTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so edits made in one test never reach
    // another.
    void SetUp() override
    {
        mGrid.resize(300, 300);
        mGrid.SetProperties(SampleRows());
        mGrid.show();
    }

    // Column 1 holds the value, the cell that gets the editor, the check state and the display
    // text.
    QModelIndex ValueIndex(const QString& key) const
    {
        return mGrid.Model()->index(mGrid.Model()->RowOf(key), 1);
    }

    PropertyGrid mGrid;
};

TEST_F(PropertyGridTest, AcceptedEditsAreReportedTypedAndRefusedOnesChangeNothing)
{
    struct Case
    {
        QString key;
        QVariant input;
        bool accepted;
        QVariant reported;
    };
    // The cases run in order on one grid, so each starts from what the earlier ones left. "align"
    // is already "right" when "diagonal" is refused, and must stay "right". "color" goes from red
    // to blue, then to an invalid QColor for the empty text, and the refused "no colour" must
    // leave it invalid.
    const std::vector<Case> cases = {
        {u"text"_s, u"Ara Toplam"_s, true, u"Ara Toplam"_s},
        {u"x"_s, 40.0, true, 40.0},
        {u"bold"_s, true, true, true},
        {u"align"_s, u"right"_s, true, u"right"_s},
        {u"align"_s, u"diagonal"_s, false, {}},
        {u"dataset"_s, u"Subeler"_s, true, u"Subeler"_s},
        {u"color"_s, u"#0000ff"_s, true, QColor(Qt::blue)},
        {u"color"_s, u""_s, true, QColor()},
        {u"color"_s, u"no colour"_s, false, {}},
        {u"kind"_s, u"Line"_s, false, {}},
        {u"missing"_s, u"x"_s, false, {}},
    };
    for (const Case& c : cases) {
        // A new spy for each case starts the count at zero, so one accepted edit means exactly one
        // signal.
        QSignalSpy edited(&mGrid, &PropertyGrid::Edited);
        const QVariant before = mGrid.Value(c.key);
        EXPECT_EQ(mGrid.Edit(c.key, c.input), c.accepted) << c.key.toStdString();
        if (c.accepted) {
            // This has to be an ASSERT, since the next lines read the first signal and would go
            // out of range without one.
            ASSERT_EQ(edited.size(), 1) << c.key.toStdString();
            EXPECT_EQ(edited.at(0).at(0).toString(), c.key);
            EXPECT_EQ(edited.at(0).at(1), c.reported) << c.key.toStdString();
            EXPECT_EQ(mGrid.Value(c.key), c.reported);
        } else {
            EXPECT_TRUE(edited.isEmpty()) << c.key.toStdString();
            EXPECT_EQ(mGrid.Value(c.key), before) << c.key.toStdString();
        }
    }
}

TEST_F(PropertyGridTest, EachTypeOpensItsOwnEditor)
{
    struct Case
    {
        QString key;
        const char* editorClass;
    };
    const std::vector<Case> cases = {
        {u"text"_s, "QLineEdit"}, {u"x"_s, "QDoubleSpinBox"}, {u"count"_s, "QSpinBox"},
        {u"align"_s, "QComboBox"}, {u"color"_s, "QLineEdit"},
    };
    for (const Case& c : cases) {
        const QModelIndex index = ValueIndex(c.key);
        mGrid.setCurrentIndex(index);
        mGrid.edit(index);
        QWidget* editor = mGrid.indexWidget(index);
        // When the view gives no widget for the index, the widget holding the focus inside the
        // viewport is taken as the editor.
        if (!editor)
            editor = mGrid.viewport()->focusWidget();
        ASSERT_NE(editor, nullptr) << c.key.toStdString();
        EXPECT_TRUE(editor->inherits(c.editorClass)) << c.key.toStdString() << " " << editor->metaObject()->className();
        // Leaving the cell lets the view close its editor before the next case opens another.
        mGrid.setCurrentIndex(mGrid.Model()->index(0, 0));
    }
    EXPECT_FALSE(mGrid.Model()->flags(ValueIndex(u"kind"_s)) & Qt::ItemIsEditable) << "read-only row";
    EXPECT_TRUE(mGrid.Model()->flags(ValueIndex(u"bold"_s)) & Qt::ItemIsUserCheckable);
}

TEST_F(PropertyGridTest, MixedValuesShowEmptyUntilSet)
{
    QList<PropertyItem> rows = SampleRows();
    // Rows 0 and 3 are "text" and "bold". The flag is set on a copy, so it counts only once
    // SetProperties replaces the rows loaded in SetUp.
    rows[0].mixed = true;
    rows[3].mixed = true;
    mGrid.SetProperties(rows);
    EXPECT_EQ(ValueIndex(u"text"_s).data(Qt::DisplayRole).toString(), QString());
    EXPECT_EQ(ValueIndex(u"bold"_s).data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
    // Setting a value ends the mixed state: the cell that displayed nothing now displays the new
    // text.
    ASSERT_TRUE(mGrid.Edit(u"text"_s, u"Aynı"_s));
    EXPECT_EQ(ValueIndex(u"text"_s).data(Qt::DisplayRole).toString(), u"Aynı"_s);
}

} // namespace
