/*
 * Works out tab visibility, the active tab and the front page as plain state, touching no widget.
 * The initial state is built once per role, and activation and focus changes then edit that same
 * struct. Ribbon captions are wrapped here too.
 */
#include "reporttooltabs.h"

#include <QStringList>

ToolTabState InitialToolTabs(ToolRole role, int userLevel, int levelLimit)
{
    ToolTabState state;
    // The comparison is strict: with a limit of 5, level 5 gets false and level 6 true.
    state.designer = levelLimit < userLevel;
    if (role == ToolRole::Catalogue) {
        state.SetVisible(ToolTab::TreeMain, state.designer);
        state.active = ToolTab::TreeMain;
        state.page = 0;
        return state;
    }
    // The designer is opened by someone already allowed to design this definition.
    state.designer = true;
    state.SetVisible(ToolTab::Tasarim, true);
    state.SetVisible(ToolTab::GridTasarim, true);
    ActivateToolTab(state, ToolTab::Tasarim);
    return state;
}

void ActivateToolTab(ToolTabState& state, ToolTab tab)
{
    state.active = tab;
    switch (tab) {
    case ToolTab::Tasarim:
    case ToolTab::GridTasarim:
        state.page = 1;
        break;
    case ToolTab::Rapor:
    case ToolTab::AgacTasarim:
        state.page = 0;
        break;
    default:
        break;
    }
}

bool ToolTabChangeAllowed(const ToolTabState& state, ToolTab next, bool framesLoading, bool startingNewReport,
                          bool editingReport)
{
    if (framesLoading || next != ToolTab::Tasarim || state.active != ToolTab::Rapor || !state.Visible(ToolTab::Rapor))
        return true;
    return startingNewReport || editingReport;
}

void FocusToolContext(ToolTabState& state, ToolTab context, bool entered)
{
    if (context != ToolTab::GridTasarim && context != ToolTab::AgacTasarim)
        return;
    state.SetVisible(context, entered && state.designer);
    // Hiding the grid's tab could leave it active, so another one is activated, which also sets
    // page 1.
    if (context == ToolTab::GridTasarim && !entered && state.active != ToolTab::Rapor && state.Visible(ToolTab::Tasarim))
        ActivateToolTab(state, ToolTab::Tasarim);
}

QString RibbonCaption(const QString& caption)
{
    if (caption.size() <= kRibbonLineLength)
        return caption;
    QStringList lines;
    // Words fill lines greedily: "Yeni Rapor" takes 10 characters, and "Formatı" would make 18, so
    // it starts a second line. Runs of blanks collapse.
    for (const QString& word : caption.split(u' ', Qt::SkipEmptyParts)) {
        if (!lines.isEmpty() && lines.last().size() + 1 + word.size() <= kRibbonLineLength)
            lines.last() += u' ' + word;
        else
            lines.append(word);
    }
    return lines.join(u'\n');
}
