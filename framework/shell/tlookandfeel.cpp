/*
 * Puts one object in force as both the program's look and its status line. The constructor saves
 * the current pair and installs itself, and the destructor puts the saved pair back, so nested
 * instances must be destroyed in reverse order of creation. Balloon requests and status texts look
 * up the main window again at each call, so the object may exist before that window does.
 */
#include "tlookandfeel.h"

#include "appglobals.h"
#include "skins.h"
#include "thintballoon.h"

#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QStatusBar>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

QWidget* MainWindow()
{
    QWidget* fallback = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"FMain"_s)
            return widget;
        // Only remembered, and the search goes on, because an "FMain" later in the list wins over
        // "FMainS".
        if (widget->objectName() == u"FMainS"_s)
            fallback = widget;
    }
    return fallback;
}

} // namespace

TLookAndFeel::TLookAndFeel()
    : mBalloon(std::make_unique<THintBalloon>()), mPreviousLook(&CurrentLook()),
      mPreviousStatusLine(&CurrentStatusLine())
{
    // The initializers have already read the previous look and status line; installing this object
    // any earlier would save it as its own predecessor.
    SetLook(this);
    SetStatusLine(this);
}

TLookAndFeel::~TLookAndFeel()
{
    SetLook(mPreviousLook);
    SetStatusLine(mPreviousStatusLine);
    if (mTranslator)
        QCoreApplication::removeTranslator(mTranslator.get());
}

bool TLookAndFeel::IsRightToLeft()
{
    return QGuiApplication::isRightToLeft();
}

void TLookAndFeel::ApplySkin(const QString& skinName)
{
    ::ApplySkin(skinName);
}

void TLookAndFeel::ShowHintBalloon(const HintBalloonRequest& request)
{
    mBalloon->SetMainWindow(MainWindow());
    mBalloon->ShowBalloon(request);
}

void TLookAndFeel::HideHintBalloon()
{
    mBalloon->HintTimerTimer();
}

void TLookAndFeel::DeactivateLocalizer()
{
    if (!mTranslator)
        return;
    QCoreApplication::removeTranslator(mTranslator.get());
    mTranslator.reset();
}

bool TLookAndFeel::UseTurkishToolkit()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    ActivateLocalizer(QString());
    return mTranslator != nullptr;
}

void TLookAndFeel::ActivateLocalizer(const QString& /*iniFile*/)
{
    if (mTranslator)
        return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(QLocale::Turkish, QLocale::Turkey), u"qtbase"_s, u"_"_s,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    // Stored only after a successful load, so a null mTranslator means no catalogue is active,
    // which UseTurkishToolkit reports as false.
    mTranslator = std::move(translator);
    QCoreApplication::installTranslator(mTranslator.get());
}

void TLookAndFeel::ShowText(const QString& text, int panel)
{
    QWidget* window = MainWindow();
    if (!window)
        return;
    auto* bar = window->findChild<QStatusBar*>(u"SB"_s);
    if (!bar)
        return;
    const QList<QLabel*> panels = bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    // With three labels, panels 0 to 2 are accepted.
    if (panel < 0 || panel >= panels.size())
        return;
    panels[panel]->setText(TranslationActive && panel == 0 ? QString() : text);
}
