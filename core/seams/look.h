#pragma once

#include <QString>

// A hint balloon to show: at screen position (x, y), where -1 means the main window's
// width - 220 or height - 100; hidden again after `seconds`.
struct HintBalloonRequest
{
    int x = -1;
    int y = -1;
    QString caption;
    QString text;
    int seconds = 0;
    int maxWidth = 0;
};

// The window system's side of the program's look: skins, the writing direction, the hint
// balloon and the Turkish texts of the toolkit's own widgets. This default leaves the look
// alone and shows no balloon, so the core runs headless; the GUI installs the real one.
class Look
{
public:
    virtual ~Look() = default;

    virtual bool IsRightToLeft() { return false; }
    // "Native" means the platform's style without a skin.
    virtual void ApplySkin(const QString& /*skinName*/) {}
    virtual void ShowHintBalloon(const HintBalloonRequest& /*request*/) {}
    virtual void HideHintBalloon() {}
    // Switches the widgets' own texts to Turkish; `iniFile` is the site's translation file.
    virtual void ActivateLocalizer(const QString& /*iniFile*/) {}
    // Leaves the widgets' own texts in their built-in language (a login in another language).
    virtual void DeactivateLocalizer() {}
};

// The look in force; never null.
Look& CurrentLook();
// Installs `look` (not owned; nullptr restores the headless default).
void SetLook(Look* look);
