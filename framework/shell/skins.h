#pragma once

#include <QPalette>
#include <QString>
#include <QStringList>

// The program's skins as Qt looks: each skin is the Fusion style with a palette of its
// own, and "Native" is the platform's style with its standard palette. The theme settings
// name the skins as they always have; which skin to use is decided in the data module.

// The skins offered, in the order a skin menu lists them.
QStringList SkinNames();
// The palette of a skin; Fusion's standard palette for a name that is not a skin.
QPalette SkinPalette(const QString& name);
// Applies a skin to the whole application. "Native" brings back the style the platform
// gave the application at start.
void ApplySkin(const QString& name);
