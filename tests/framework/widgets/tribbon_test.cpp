/*
 * One window holds a ribbon and two line edits, each tied to a context tab, and the test passes
 * the focused widget to UpdateContexts by hand. Shown tabs then follow from two inputs: the last
 * context widget and the per-tab permission.
 */
#include "tribbon.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(Ribbon, ContextTabsFollowTheFocus)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* ribbon = new TRibbon(&window);
    auto* tree = new QLineEdit(&window);
    auto* design = new QLineEdit(&window);
    layout->addWidget(ribbon);
    layout->addWidget(tree);
    layout->addWidget(design);
    ribbon->AddTab(u"rTabMain"_s, u"Ana"_s);
    ribbon->AddContextTab(u"rTabTree"_s, u"Ağaç"_s, tree);
    ribbon->AddContextTab(u"rTabDesign"_s, u"Tasarım"_s, design);
    QAction run(u"Raporla"_s);
    ribbon->AddActions(u"rTabMain"_s, {&run, nullptr});
    // The null entry also becomes an action on the bar, so a list of two gives two.
    EXPECT_EQ(ribbon->Bar(u"rTabMain"_s)->actions().size(), 2);
    EXPECT_EQ(ribbon->Bar(u"yok"_s), nullptr);
    window.show();
    QApplication::setActiveWindow(&window);

    EXPECT_TRUE(ribbon->TabShown(u"rTabMain"_s));
    EXPECT_FALSE(ribbon->TabShown(u"rTabTree"_s));
    ribbon->UpdateContexts(tree);
    EXPECT_TRUE(ribbon->TabShown(u"rTabTree"_s));
    EXPECT_FALSE(ribbon->TabShown(u"rTabDesign"_s));
    ribbon->UpdateContexts(ribbon);
    EXPECT_TRUE(ribbon->TabShown(u"rTabTree"_s)) << "the ribbon's own focus keeps the context";
    ribbon->UpdateContexts(design);
    EXPECT_FALSE(ribbon->TabShown(u"rTabTree"_s));
    EXPECT_TRUE(ribbon->TabShown(u"rTabDesign"_s));

    // A tab the user may not use stays hidden, whatever the focus.
    ribbon->SetTabAllowed(u"rTabDesign"_s, false);
    // Evaluating the context again proves that focus on the tab's own widget does not override the
    // permission.
    ribbon->UpdateContexts(design);
    EXPECT_FALSE(ribbon->TabShown(u"rTabDesign"_s));
    ribbon->SetTabAllowed(u"rTabMain"_s, false);
    EXPECT_FALSE(ribbon->TabShown(u"rTabMain"_s));
    ribbon->SetTabAllowed(u"rTabMain"_s, true);
    // Permission takes effect at once here, with no UpdateContexts call in between.
    EXPECT_TRUE(ribbon->TabShown(u"rTabMain"_s));
}

} // namespace
