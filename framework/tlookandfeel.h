#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QTranslator;
class QWidget;
class TFSDM;
class THintBalloon;

// Connects the main data module's look-and-feel hooks to the widgets for as long as it
// lives: the skins, the right-to-left question, the hint balloon, the Turkish texts of
// Qt's own widgets and the status bar of the main window.
class TLookAndFeel
{
public:
    explicit TLookAndFeel(TFSDM& module);
    ~TLookAndFeel();
    TLookAndFeel(const TLookAndFeel&) = delete;
    TLookAndFeel& operator=(const TLookAndFeel&) = delete;

    THintBalloon& HintBalloon() { return *mBalloon; }

    // Writes a status text into panel `panel` of the status bar "SB" of the main window
    // (the window named "FMain", else "FMainS"): the bar's labels are its panels, in the
    // order they were added. Under another language than Turkish a text for panel 0 is
    // left empty. A missing window, bar or panel is ignored.
    static void ShowStatusInMainWindow(const QString& text, int panel);

private:
    void ActivateLocalizer(const QString& iniFile);

    TFSDM& mModule;
    std::unique_ptr<THintBalloon> mBalloon;
    std::unique_ptr<QTranslator> mTranslator;
    std::function<void(const QString&, int)> mPreviousStatusHandler;
};
