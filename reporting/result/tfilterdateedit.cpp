/*
 * A line edit that reads its text as a date on demand and offers a popup calendar. The text is the
 * only stored value: Date and IsValid parse it afresh, while SetDate, StepDays and the calendar
 * write it back as "dd.MM.yyyy".
 */
#include "tfilterdateedit.h"

#include "filterwhere.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QStyle>

using namespace Qt::StringLiterals;

TFilterDateEdit::TFilterDateEdit(QWidget* parent) : QLineEdit(parent)
{
    setPlaceholderText(u"gg.aa.yyyy"_s);
    setToolTip(u"Tarih: gg.aa.yyyy (Alt+Aşağı: takvim)"_s);
    QAction* pick = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    pick->setObjectName(u"ACalendar"_s);
    pick->setToolTip(u"Takvim"_s);
    connect(pick, &QAction::triggered, this, &TFilterDateEdit::ShowCalendar);
}

TFilterDateEdit::~TFilterDateEdit() = default;

QDate TFilterDateEdit::Date() const
{
    return ParseFilterDate(text()).value_or(QDate());
}

void TFilterDateEdit::SetDate(const QDate& date)
{
    setText(date.isValid() ? date.toString(u"dd.MM.yyyy"_s) : QString());
}

bool TFilterDateEdit::IsValid() const
{
    return IsEmpty() || ParseFilterDate(text()).has_value();
}

void TFilterDateEdit::StepDays(int days)
{
    const QDate date = Date();
    if (date.isValid())
        SetDate(date.addDays(days));
}

void TFilterDateEdit::ShowCalendar()
{
    // Built on first use and then reused; as a child of the box it is deleted with it.
    if (!mCalendar) {
        mCalendar = new QCalendarWidget(this);
        mCalendar->setObjectName(u"Calendar"_s);
        mCalendar->setWindowFlags(Qt::Popup);
        mCalendar->setGridVisible(true);
        mCalendar->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
        mCalendar->setFirstDayOfWeek(Qt::Monday);
        const auto pick = [this](const QDate& date) {
            SetDate(date);
            mCalendar->hide();
            setFocus();
        };
        // Both signals may fire for one choice, which is harmless because pick writes the same
        // date again.
        connect(mCalendar, &QCalendarWidget::clicked, this, pick);
        connect(mCalendar, &QCalendarWidget::activated, this, pick);
    }
    const QDate date = Date();
    // Text that is no date opens the calendar on today but stays in the box until a day is picked.
    const QDate shown = date.isValid() ? date : QDate::currentDate();
    mCalendar->setSelectedDate(shown);
    mCalendar->setCurrentPage(shown.year(), shown.month());
    mCalendar->adjustSize();
    // A popup is a window of its own and is placed in screen coordinates.
    mCalendar->move(mapToGlobal(QPoint(0, height())));
    mCalendar->show();
    mCalendar->setFocus();
}

void TFilterDateEdit::keyPressEvent(QKeyEvent* event)
{
    // Alt must be the sole modifier; other keys keep their normal editing behaviour.
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) {
        ShowCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
