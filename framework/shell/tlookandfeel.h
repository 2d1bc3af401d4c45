#pragma once

#include "look.h"
#include "statusline.h"

#include <QString>

#include <memory>

class QTranslator;
class QWidget;
class THintBalloon;

// The program's look and status line over the widgets, installed for as long as it lives
// (the previous ones come back after it): the skins, the right-to-left question, the hint
// balloon, the Turkish texts of Qt's own widgets and the status bar of the main window.
class TLookAndFeel : public Look, public StatusLine
{
public:
    TLookAndFeel();
    ~TLookAndFeel() override;
    TLookAndFeel(const TLookAndFeel&) = delete;
    TLookAndFeel& operator=(const TLookAndFeel&) = delete;

    THintBalloon& HintBalloon() { return *mBalloon; }

    // The program speaks Turkish from its start: the Turkish locale becomes the default for
    // formats (calendar, numbers in Qt's widgets) and Qt's own Turkish catalogue is loaded.
    // False when the catalogue could not be read; the texts of Qt's widgets then stay English.
    bool UseTurkishToolkit();

    bool IsRightToLeft() override;
    void ApplySkin(const QString& skinName) override;
    void ShowHintBalloon(const HintBalloonRequest& request) override;
    void HideHintBalloon() override;
    // The site's file named the grid pack's own texts; here Qt's own Turkish catalogue
    // translates the texts of Qt's widgets and dialogs. Without it the texts stay as they are.
    void ActivateLocalizer(const QString& iniFile) override;
    void DeactivateLocalizer() override;

    // Writes a status text into panel `panel` of the status bar "SB" of the main window
    // (the window named "FMain", else "FMainS"): the bar's labels are its panels, in the
    // order they were added. Under another language than Turkish a text for panel 0 is
    // left empty. A missing window, bar or panel is ignored.
    void ShowText(const QString& text, int panel) override;

private:
    std::unique_ptr<THintBalloon> mBalloon;
    std::unique_ptr<QTranslator> mTranslator;
    Look* mPreviousLook;
    StatusLine* mPreviousStatusLine;
};
