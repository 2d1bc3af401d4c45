/*
 * Keeps a named list of tool bars next to the tab widget's own pages and decides which tabs can be
 * seen. Visibility passes through Show, which grants a tab only if its `allowed` flag is set.
 * Plain tabs stay visible while allowed; context tabs follow the application's focus, which the
 * constructor routes to UpdateContexts.
 */
#include "tribbon.h"

#include <QAction>
#include <QApplication>
#include <QToolBar>

using namespace Qt::StringLiterals;

TRibbon::TRibbon(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(u"Ribbon"_s);
    setDocumentMode(true);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { UpdateContexts(now); });
}

QToolBar* TRibbon::AddTab(const QString& name, const QString& caption)
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(name);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(32, 32));
    addTab(bar, caption);
    mTabs.append({name, bar, nullptr, false, true});
    return bar;
}

QToolBar* TRibbon::AddContextTab(const QString& name, const QString& caption, QWidget* context)
{
    QToolBar* bar = AddTab(name, caption);
    // The reference stays valid because nothing is appended to mTabs after AddTab. The tab starts
    // hidden and appears once the focus enters `context`.
    Tab& tab = mTabs.last();
    tab.context = context;
    tab.hasContext = true;
    Show(tab, false);
    return bar;
}

int TRibbon::IndexOf(const QString& name) const
{
    for (int i = 0; i < mTabs.size(); ++i) {
        if (mTabs[i].name == name)
            return i;
    }
    return -1;
}

QToolBar* TRibbon::Bar(const QString& name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : mTabs[i].bar;
}

void TRibbon::AddActions(const QString& name, const QList<QAction*>& actions)
{
    QToolBar* bar = Bar(name);
    if (!bar)
        return;
    for (QAction* action : actions) {
        if (action)
            bar->addAction(action);
        else
            bar->addSeparator();
    }
}

bool TRibbon::TabShown(const QString& name) const
{
    const int i = IndexOf(name);
    return i >= 0 && isTabVisible(indexOf(mTabs[i].bar));
}

void TRibbon::SetTabAllowed(const QString& name, bool allowed)
{
    const int i = IndexOf(name);
    if (i < 0)
        return;
    // The flag is stored before Show is called, because Show reads it. An allowed context tab does
    // not appear at once: the present focus decides.
    mTabs[i].allowed = allowed;
    if (!allowed)
        Show(mTabs[i], false);
    else if (!mTabs[i].hasContext)
        Show(mTabs[i], true);
    else
        UpdateContexts(QApplication::focusWidget());
}

void TRibbon::Show(const Tab& tab, bool shown)
{
    // The page index is looked up from the tool bar, so an entry's place in mTabs need not match
    // its tab position.
    setTabVisible(indexOf(tab.bar), shown && tab.allowed);
}

void TRibbon::UpdateContexts(QWidget* focused)
{
    // Focus moving onto the ribbon itself keeps the context it came from.
    if (focused && (focused == this || isAncestorOf(focused)))
        return;
    for (const Tab& tab : std::as_const(mTabs)) {
        if (!tab.hasContext)
            continue;
        // With no focus widget, or once the context widget is destroyed and its QPointer is null,
        // the tab is hidden.
        const bool inside = focused && tab.context && (focused == tab.context || tab.context->isAncestorOf(focused));
        Show(tab, inside);
    }
}
