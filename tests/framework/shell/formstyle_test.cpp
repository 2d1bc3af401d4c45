/*
 * Checks how a font is found fit for text in columns, from judging one family to picking the first
 * fitting one from a list and building the font in use. The expected answers hold only where the
 * DejaVu families are installed, since Qt silently substitutes another font for a missing one.
 */
#include "formstyle.h"

#include "columnfont.h"

#include <QFont>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The families scripts/deps.sh installs: one draws every letter one width, two do not.
TEST(FixedPitch, AFamilyIsJudgedByTheWidthsItDraws)
{
    const struct
    {
        QString family;
        bool oneWidth;
    } cases[] = {
        {u"DejaVu Sans Mono"_s, true},
        {u"DejaVu Sans"_s, false},
        {u"DejaVu Serif"_s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family.toStdString());
        EXPECT_EQ(DrawsOneWidth(QFont(c.family, 10)), c.oneWidth);
        EXPECT_EQ(bool(ColumnsLineUp(QFont(c.family, 10))), c.oneWidth);
        // Bold may come from a separate font face with its own widths, so it is judged again, at
        // another size.
        QFont bold(c.family, 14);
        bold.setBold(true);
        EXPECT_EQ(DrawsOneWidth(bold), c.oneWidth);
    }
}

TEST(FixedPitch, TheFirstFamilyDrawingOneWidthIsChosen)
{
    // Order decides, an empty name is passed over, and a list without a fitting family gives an
    // empty text.
    const struct
    {
        QStringList families;
        QString chosen;
    } cases[] = {
        {{u"DejaVu Sans"_s, u"DejaVu Sans Mono"_s, u"DejaVu Serif"_s}, u"DejaVu Sans Mono"_s},
        {{QString(), u"DejaVu Sans Mono"_s}, u"DejaVu Sans Mono"_s},
        {{u"DejaVu Sans"_s, u"DejaVu Serif"_s}, QString()},
        {{}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.families.join(u", "_s).toStdString());
        EXPECT_EQ(EvenWidthFamily(c.families), c.chosen);
    }
}

TEST(FixedPitch, TheFontOfTextInColumnsIsTheInstalledOneWidthFamily)
{
    const QFont font = FixedPitchFont(12);
    EXPECT_EQ(font.pointSize(), 12);
    EXPECT_EQ(font.family(), u"DejaVu Sans Mono"_s);
    EXPECT_TRUE(ColumnsLineUp(font));
    QFont bold = FixedPitchFont();
    bold.setBold(true);
    EXPECT_TRUE(ColumnsLineUp(bold));
}

} // namespace
