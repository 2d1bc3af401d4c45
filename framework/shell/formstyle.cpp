#include "formstyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

bool BigScreenMode = false;
bool TouchScreenForms = false;

namespace {

constexpr qreal kBigScreenFactor = 1.5;
constexpr int kTouchTarget = 44;
constexpr int kTouchRowHeight = 34;

// A button the form made and named: Qt's own (the scroll arrows of a tab bar, a line edit's
// clear button, a calendar's arrows) have no name or a "qt_" one and keep their size.
bool FormButton(const QAbstractButton* button)
{
    if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button))
        return false;
    const QString name = button->objectName();
    return !name.isEmpty() && !name.startsWith(QStringLiteral("qt_"));
}

// A minimum set on a widget overrides the one its caption needs: the caption's is kept as
// well, so a layout short of room never cuts a caption down to the finger's size.
void GrowAlong(QWidget* widget, Qt::Orientation along, int target)
{
    const QSize needed = widget->minimumSizeHint();
    if (along == Qt::Horizontal) {
        widget->setMaximumWidth(std::max(widget->maximumWidth(), target));
        widget->setMinimumWidth(std::max({widget->minimumWidth(), target, std::min(needed.width(),
                                                                                  widget->maximumWidth())}));
    } else {
        widget->setMaximumHeight(std::max(widget->maximumHeight(), target));
        widget->setMinimumHeight(std::max(widget->minimumHeight(), target));
    }
}

int Depth(const QWidget* widget)
{
    int depth = 0;
    for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        ++depth;
    return depth;
}

// The laid-out panels between `button` and `form`: each passes the button's growth on to the
// one around it, and one of fixed width or height must make room for it.
void NotePanels(QAbstractButton* button, QWidget* form, QList<QWidget*>& panels)
{
    for (QWidget* panel = button->parentWidget(); panel && panel != form; panel = panel->parentWidget()) {
        if (panel->layout() && !panels.contains(panel))
            panels.append(panel);
    }
}

// Inner panels first, each panel is laid out anew at once (a layout otherwise tells the panel
// around it of a grown child only at the next turn of the event loop, after the fit), and a
// fixed one takes the least size its layout now needs.
void MakeRoom(QList<QWidget*> panels)
{
    std::sort(panels.begin(), panels.end(),
              [](const QWidget* a, const QWidget* b) { return Depth(a) > Depth(b); });
    for (QWidget* panel : std::as_const(panels)) {
        panel->layout()->invalidate();
        panel->layout()->activate();
        const QSize needed = panel->layout()->totalMinimumSize();
        if (panel->minimumWidth() == panel->maximumWidth() && panel->maximumWidth() < needed.width())
            panel->setFixedWidth(needed.width());
        if (panel->minimumHeight() == panel->maximumHeight() && panel->maximumHeight() < needed.height())
            panel->setFixedHeight(needed.height());
    }
}

} // namespace

int TouchSize(int pixels)
{
    return BigScreenMode ? int(std::lround(pixels * kBigScreenFactor)) : pixels;
}

int TouchTarget()
{
    return TouchSize(kTouchTarget);
}

int TouchRowHeight()
{
    return TouchSize(kTouchRowHeight);
}

void FitForTouch(QWidget* form)
{
    const int target = TouchTarget();
    QList<QWidget*> panels;
    const QList<QAbstractButton*> buttons = form->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        if (!FormButton(button) || (button->minimumHeight() >= target && button->minimumWidth() >= target))
            continue;
        GrowAlong(button, Qt::Vertical, target);
        GrowAlong(button, Qt::Horizontal, target);
        NotePanels(button, form, panels);
    }
    MakeRoom(panels);
    const QList<QTableView*> tables = form->findChildren<QTableView*>();
    for (QTableView* table : tables) {
        QHeaderView* rows = table->verticalHeader();
        if (rows->defaultSectionSize() < TouchRowHeight())
            rows->setDefaultSectionSize(TouchRowHeight());
    }
    if (form->isWindow()) {
        if (QLayout* layout = form->layout())
            layout->activate();
        form->resize(form->size().expandedTo(form->minimumSizeHint()));
    }
}

QFont FormFont(qreal relativeSize, bool bold)
{
    QFont font = QApplication::font();
    const qreal factor = relativeSize * (BigScreenMode ? kBigScreenFactor : 1.0);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else if (font.pixelSize() > 0)
        font.setPixelSize(int(std::lround(font.pixelSize() * factor)));
    font.setBold(bold);
    return font;
}

const QIcon& SharedStandardIcon(QStyle::StandardPixmap which, const QStyle& style)
{
    static QHash<std::pair<QString, int>, QIcon> icons;
    if (icons.isEmpty()) {
        // A picture must not outlive the application.
        qAddPostRoutine([] { icons.clear(); });
    }
    const std::pair<QString, int> key{style.name(), int(which)};
    auto known = icons.find(key);
    if (known == icons.end())
        known = icons.insert(key, style.standardIcon(which));
    return *known;
}

bool DrawsOneWidth(const QFont& font)
{
    // Narrow and wide letters, digits, punctuation, a space and the Turkish letters a
    // fallback family might otherwise draw.
    static const QString probe = u"ilIWMm0.: İıŞşĞğÜüÖöÇç"_s;
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(probe.front());
    return width > 0 && std::all_of(probe.begin(), probe.end(), [&metrics, width](QChar letter) {
               return qFuzzyCompare(metrics.horizontalAdvance(letter), width);
           });
}

QString EvenWidthFamily(const QStringList& families)
{
    for (const QString& family : families) {
        QFont font(family);
        font.setStyleHint(QFont::TypeWriter);
        if (!family.isEmpty() && DrawsOneWidth(font))
            return QFontInfo(font).family();
    }
    return {};
}

QFont FixedPitchFont(int pointSize)
{
    // Chosen once: the installed fonts do not change while the program runs. Whether a
    // family is marked fixed-pitch is not asked, as some one-width families are not marked.
    static const QString family = [] {
        const QString chosen =
            EvenWidthFamily({u"DejaVu Sans Mono"_s, QFontDatabase::systemFont(QFontDatabase::FixedFont).family(),
                             u"monospace"_s});
        return chosen.isEmpty() ? EvenWidthFamily(QFontDatabase::families()) : chosen;
    }();
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!family.isEmpty())
        font.setFamily(family);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

QPushButton* TouchKey(const QString& caption, const QString& name, QWidget* parent)
{
    auto* key = new QPushButton(caption, parent);
    key->setObjectName(name);
    key->setFont(FormFont(1.2, true));
    key->setMinimumSize(TouchTarget(), TouchTarget());
    key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    key->setFocusPolicy(Qt::NoFocus);
    key->setAutoDefault(false);
    return key;
}

void FillWorkArea(QWidget& window)
{
    // Out of the maximized state meanwhile: a geometry asked for while maximized is not kept
    // as the window's own.
    window.setWindowState(window.windowState() & ~Qt::WindowMaximized);
    if (const QScreen* shownOn = window.screen())
        window.setGeometry(shownOn->availableGeometry());
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
}
