/*
 * Installs callbacks in the data module and in the global status handler on construction and takes
 * them out again on destruction. Requests then run from the module through these lambdas to the
 * skin code, the balloon or the translator. The main window is looked up by object name at each
 * use, so it may be created after this object or be absent.
 */
#include "tlookandfeel.h"

#include "appglobals.h"
#include "dialogroutines.h"
#include "skins.h"
#include "tfsdm.h"
#include "thintballoon.h"

#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QStatusBar>
#include <QTranslator>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// "FMain" wins as soon as it is met; "FMainS" is just remembered, because the order of the
// top-level widgets is not fixed.
QWidget* MainWindow()
{
    QWidget* fallback = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"FMain"_s)
            return widget;
        if (widget->objectName() == u"FMainS"_s)
            fallback = widget;
    }
    return fallback;
}

} // namespace

TLookAndFeel::TLookAndFeel(TFSDM& module) : mModule(module), mBalloon(std::make_unique<THintBalloon>())
{
    mModule.IsRightToLeft = [] { return QGuiApplication::isRightToLeft(); };
    mModule.ApplySkinHandler = [](const QString& name) { ApplySkin(name); };
    mModule.ShowHintBalloonHandler = [this](const HintBalloonRequest& request) {
        mBalloon->SetMainWindow(MainWindow());
        mBalloon->ShowBalloon(request);
    };
    mModule.HideHintBalloonHandler = [this] { mBalloon->HintTimerTimer(); };
    mModule.ActivateLocalizer = [this](const QString& iniFile) { ActivateLocalizer(iniFile); };
    // The former handler is kept so that the destructor can put it back; nested instances must
    // therefore end in reverse order.
    mPreviousStatusHandler = std::exchange(ShowStatusHandler, &TLookAndFeel::ShowStatusInMainWindow);
}

TLookAndFeel::~TLookAndFeel()
{
    // Several hooks capture this, so they are cleared before the members they use are destroyed.
    ShowStatusHandler = std::move(mPreviousStatusHandler);
    mModule.IsRightToLeft = nullptr;
    mModule.ApplySkinHandler = nullptr;
    mModule.ShowHintBalloonHandler = nullptr;
    mModule.HideHintBalloonHandler = nullptr;
    mModule.ActivateLocalizer = nullptr;
    if (mTranslator)
        QCoreApplication::removeTranslator(mTranslator.get());
}

void TLookAndFeel::ActivateLocalizer(const QString& /*iniFile*/)
{
    // The site's file named the grid pack's own texts; here Qt's own Turkish catalogue
    // translates the texts of Qt's widgets and dialogs. Without it the texts stay as they are.
    auto translator = std::make_unique<QTranslator>();
    // Loading comes before the old translator is removed, so a failed load leaves the texts as
    // they were.
    if (!translator->load(QLocale(QLocale::Turkish, QLocale::Turkey), u"qtbase"_s, u"_"_s,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    if (mTranslator)
        QCoreApplication::removeTranslator(mTranslator.get());
    mTranslator = std::move(translator);
    QCoreApplication::installTranslator(mTranslator.get());
}

void TLookAndFeel::ShowStatusInMainWindow(const QString& text, int panel)
{
    QWidget* window = MainWindow();
    if (!window)
        return;
    auto* bar = window->findChild<QStatusBar*>(u"SB"_s);
    if (!bar)
        return;
    const QList<QLabel*> panels = bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    // With three labels the valid panels are 0 to 2.
    if (panel < 0 || panel >= panels.size())
        return;
    panels[panel]->setText(TranslationActive && panel == 0 ? QString() : text);
}
