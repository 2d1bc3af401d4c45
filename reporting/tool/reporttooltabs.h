#pragma once

#include <QString>

#include <array>

// The ribbon tabs of the reporting tool's main window, in the design's order.
enum class ToolTab { Rapor, Tasarim, GridTasarim, Servis, AgacTasarim, TreeMain };
inline constexpr int kToolTabCount = 6;

// The two roles of the window: the catalogue of a module's reports (ShowReports) and the
// modal designer of one definition (DesignReport).
enum class ToolRole { Catalogue, Designer };

// Which tabs the window shows, which is active and which page (0 tree, 1 design frame) is
// in front; the window shows what this says.
struct ToolTabState
{
    std::array<bool, kToolTabCount> visible{};
    ToolTab active = ToolTab::TreeMain;
    int page = 0;
    // The user may design: the context tabs may show.
    bool designer = false;

    bool Visible(ToolTab tab) const { return visible[static_cast<int>(tab)]; }
    void SetVisible(ToolTab tab, bool on) { visible[static_cast<int>(tab)] = on; }
};

// The tabs a window of `role` opens with for a user of `userLevel` under the limit of
// "Sistem" / "Yetki Seviyesinin Altında Kurulusu Gosterme": the catalogue shows
// "Tasarım" (TreeMain) only above the limit, and without it no tab at all; the designer
// shows "Tasarım" and "Grid Tasarım" and starts on "Tasarım".
ToolTabState InitialToolTabs(ToolRole role, int userLevel, int levelLimit);

// Activating `tab`: the page follows it ("Tasarım" and "Grid Tasarım" the design frame,
// "Rapor" and "Ağaç Tasarım" the tree; the others keep the page).
void ActivateToolTab(ToolTabState& state, ToolTab tab);

// Whether the change from the active tab to `next` may happen. Moving from a visible
// "Rapor" to "Tasarım" while neither frame is loading needs a new report being started
// or the tree's "Raporu Düzenle" running; every other change may.
bool ToolTabChangeAllowed(const ToolTabState& state, ToolTab next, bool framesLoading, bool startingNewReport,
                          bool editingReport);

// Focus entering (`entered`) or leaving the design frame's grid (context 0, "Grid Tasarım")
// or the tree (context 1, "Ağaç Tasarım") shows or hides that context's tab; only a user
// who may design gets it. Leaving the grid brings "Tasarım" to the front unless "Rapor" is.
void FocusToolContext(ToolTabState& state, ToolTab context, bool entered);

// A command's caption as the ribbon shows it: a caption longer than kRibbonLineLength
// characters is broken at blanks into lines of at most that length (a longer word stands on
// a line of its own), so a row of long commands fits the window.
inline constexpr int kRibbonLineLength = 12;
QString RibbonCaption(const QString& caption);
