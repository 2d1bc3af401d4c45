/*
 * Edits a Gregorian date through solar text and can put such a picker in the place of a
 * QDateTimeEdit. mDate holds the value and the line edit only renders it: typed text is read back
 * when editing finishes, then rewritten from mDate. Changes to mDate are announced by dateChanged
 * only when the date really differs, and this is what lets picker and editor follow each other
 * without looping.
 */
#include "tsolardateedit.h"

#include "appglobals.h"
#include "econverterror.h"
#include "solarcalendar.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The first day the solar count holds: 1 Farvardin of year 1.
const QDate kFirstSolarDate(622, 3, 22);

// Checks the shape only: a year of one to four digits, then month and day of one or two, parted by
// slashes or dots. Whether the numbers form a date is left to EncodeSolarDate.
const QRegularExpression& FullDatePattern()
{
    static const QRegularExpression pattern(u"^\\s*(\\d{1,4})[/.](\\d{1,2})[/.](\\d{1,2})\\s*$"_s);
    return pattern;
}

// What may still become a date while it is typed.
const QRegularExpression& PartialDatePattern()
{
    // Every part may be empty, so a cleared field or "1404/" can still be typed on from.
    static const QRegularExpression pattern(u"^\\s*\\d{0,4}([/.]\\d{0,2}([/.]\\d{0,2})?)?\\s*$"_s);
    return pattern;
}

} // namespace

TSolarDateEdit::TSolarDateEdit(QWidget* parent)
    : QAbstractSpinBox(parent), mDate(QDate::currentDate()), mMinimum(kFirstSolarDate), mMaximum(9999, 12, 31)
{
    ShowDate();
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
        // The text is read before it is rewritten; in the other order ShowDate would overwrite
        // what the user typed. Text that is no date in range leaves mDate alone, and ShowDate then
        // restores it.
        TakeTypedDate();
        ShowDate();
    });
}

void TSolarDateEdit::setDate(const QDate& date)
{
    if (!date.isValid())
        return;
    // std::clamp needs mMinimum <= mMaximum, which setDateRange keeps true.
    const QDate bounded = std::clamp(date, mMinimum, mMaximum);
    if (bounded == mDate)
        return;
    mDate = bounded;
    ShowDate();
    Q_EMIT dateChanged(mDate);
}

void TSolarDateEdit::setDateRange(const QDate& minimum, const QDate& maximum)
{
    // The lower bound is never before the first solar day, and an upper bound below the lower one
    // is raised to it, leaving a range of one day.
    mMinimum = std::max(minimum, kFirstSolarDate);
    mMaximum = std::max(maximum, mMinimum);
    const QDate bounded = std::clamp(mDate, mMinimum, mMaximum);
    if (bounded != mDate) {
        mDate = bounded;
        Q_EMIT dateChanged(mDate);
    }
    ShowDate();
}

QValidator::State TSolarDateEdit::validate(QString& input, int& /*pos*/) const
{
    if (DateOfText(input))
        return QValidator::Acceptable;
    // A complete date outside the range still fits the partial pattern, so it is Intermediate and
    // the user can go on correcting it. A fifth year digit, as in "14045", fits neither pattern
    // and is refused.
    return PartialDatePattern().match(input).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
}

void TSolarDateEdit::fixup(QString& input) const
{
    // Text that is still no date when the spin box asks for a repair goes back to the last
    // accepted date.
    if (!DateOfText(input))
        input = TextOfDate(mDate);
}

void TSolarDateEdit::stepBy(int steps)
{
    // One step is one day; setDate stops a larger step at the end of the range.
    setDate(mDate.addDays(steps));
    selectAll();
}

QAbstractSpinBox::StepEnabled TSolarDateEdit::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    StepEnabled enabled = StepNone;
    if (mDate < mMaximum)
        enabled |= StepUpEnabled;
    if (mDate > mMinimum)
        enabled |= StepDownEnabled;
    return enabled;
}

// The picker follows the enabling of the editor it stands in for.
bool TSolarDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mEditor && event->type() == QEvent::EnabledChange)
        setEnabled(mEditor->isEnabled());
    return QAbstractSpinBox::eventFilter(watched, event);
}

std::optional<QDate> TSolarDateEdit::DateOfText(const QString& text) const
{
    const QRegularExpressionMatch match = FullDatePattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const std::optional<QDate> date =
        EncodeSolarDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date || *date < mMinimum || *date > mMaximum)
        return std::nullopt;
    return date;
}

QString TSolarDateEdit::TextOfDate(const QDate& date)
{
    try {
        return FormatSolarDate(QDateTime(date, QTime(0, 0)));
    } catch (const EConvertError&) {
        return {};
    }
}

void TSolarDateEdit::ShowDate()
{
    const QString text = TextOfDate(mDate);
    // Setting equal text again would move the cursor to the end and drop the line edit's undo
    // history.
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

// A typed date takes effect when the user leaves the picker or presses Enter; while typing,
// "1404/12/3" on the way to "1404/12/30" is a date of its own.
void TSolarDateEdit::TakeTypedDate()
{
    const std::optional<QDate> typed = DateOfText(lineEdit()->text());
    if (!typed || *typed == mDate)
        return;
    // No clamping is needed here, since DateOfText has already refused dates outside the range.
    mDate = *typed;
    Q_EMIT dateChanged(mDate);
}

TSolarDateEdit* UseSolarCalendar(QDateTimeEdit* editor)
{
    if (!SolarCalendarActive || !editor || !(editor->displayedSections() & QDateTimeEdit::DateSections_Mask))
        return nullptr;
    QWidget* parent = editor->parentWidget();
    // Marked on the editor, not found by the picker's name: editors without a name share it.
    static constexpr char kInSolarMode[] = "kavixSolarMode";
    if (!parent || editor->property(kInSolarMode).toBool())
        return nullptr;
    editor->setProperty(kInSolarMode, true);

    auto* picker = new TSolarDateEdit(parent);
    picker->setObjectName(u"PERS_"_s + editor->objectName());
    picker->mEditor = editor;
    picker->setFont(editor->font());
    picker->setSizePolicy(editor->sizePolicy());
    picker->setMinimumSize(editor->minimumSize());
    picker->setMaximumSize(editor->maximumSize());
    picker->setReadOnly(editor->isReadOnly());
    picker->setEnabled(editor->isEnabled());
    // Range and date are copied before the signals are connected, so the changes they cause in the
    // picker are not written back to the editor.
    picker->setDateRange(editor->minimumDate(), editor->maximumDate());
    picker->setDate(editor->date());
    picker->ShowDate();

    // The layout hands back the item that held the editor; it is the caller's to delete.
    const std::unique_ptr<QLayoutItem> replaced(
        parent->layout() ? parent->layout()->replaceWidget(editor, picker) : nullptr);
    // Without a layout, or when the layout does not hold the editor, the picker takes over the
    // editor's geometry directly.
    if (!replaced)
        picker->setGeometry(editor->geometry());
    editor->hide();
    picker->setVisible(true);
    editor->setFocusProxy(picker);
    QWidget::setTabOrder(editor, picker);
    editor->installEventFilter(picker);

    // Both directions stop on an equal date. If the editor changes to 20 March 2024, setDate
    // stores it, shows 1403/01/01 and emits dateChanged; the lambda below then finds the editor
    // already at that date and does nothing.
    QObject::connect(editor, &QDateTimeEdit::dateChanged, picker, &TSolarDateEdit::setDate);
    // The editor keeps its time of day.
    QObject::connect(picker, &TSolarDateEdit::dateChanged, editor, [editor](const QDate& date) {
        if (editor->date() != date)
            editor->setDate(date);
    });
    return picker;
}
