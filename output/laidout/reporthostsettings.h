#pragma once

#include "typedsettings.h"

#include <QString>

// The settings the laid-out report host reads at every run.
namespace ReportHostSettings {

namespace Keys {
extern const Settings::Text BrandText;
extern const Settings::Switch HideBranchBands;
} // namespace Keys

// The text that heads a generated list's company title and a mailed report's subject
// ("Sorvana "), as stored: a trailing blank separates it from what follows.
QString BrandText();
// The bands and objects "SubeHeader", "SubeMaster" and "SubeFooter" are hidden.
bool HideBranchBands();

} // namespace ReportHostSettings
