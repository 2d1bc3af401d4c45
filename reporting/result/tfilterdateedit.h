#pragma once

#include <QDate>
#include <QLineEdit>

#include <optional>

class QCalendarWidget;

// A date box of the report filters. The user types a date ("gg.aa.yyyy" and the forms
// ParseFilterDate reads) or picks one from a calendar that opens on the box's date, else on
// today. What was typed stays in the box as typed; an empty box means no value, and a text
// that is not a date is refused by name when the filter is confirmed (TfrmFilter::CheckDates).
class TFilterDateEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TFilterDateEdit(QWidget* parent = nullptr);
    ~TFilterDateEdit() override;

    // The date in the box; an invalid QDate when the box is empty or holds no date.
    QDate Date() const;
    // An invalid date empties the box.
    void SetDate(const QDate& date);
    bool IsEmpty() const { return text().trimmed().isEmpty(); }
    // Empty or a date.
    bool IsValid() const;
    // Moves a date in the box by `days`; an empty box or a wrong text stays as it is.
    void StepDays(int days);

    // Opens the calendar under the box (the button beside it and Alt+Down do the same);
    // picking a day writes it into the box. The calendar belongs to the box.
    void ShowCalendar();
    QCalendarWidget* Calendar() const { return mCalendar; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCalendarWidget* mCalendar = nullptr;
};
