#pragma once

#include <QAbstractSpinBox>
#include <QDate>
#include <QDateTimeEdit>
#include <QPointer>

#include <optional>

// The solar date picker: shows and takes a date in the solar calendar ("1403/01/01").
// It stands in place of a Gregorian date editor, which stays the one the form reads and
// writes; the two follow each other's date.
class TSolarDateEdit : public QAbstractSpinBox
{
    Q_OBJECT

public:
    explicit TSolarDateEdit(QWidget* parent = nullptr);

    QDate date() const { return mDate; }
    void setDate(const QDate& date);
    void setDateRange(const QDate& minimum, const QDate& maximum);
    // The editor this picker stands in for, or none.
    QDateTimeEdit* Editor() const { return mEditor; }

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void stepBy(int steps) override;

Q_SIGNALS:
    void dateChanged(const QDate& date);

protected:
    StepEnabled stepEnabled() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend TSolarDateEdit* UseSolarCalendar(QDateTimeEdit* editor);

    // The Gregorian date of a solar date typed as "1403/01/01" (or with dots), within the
    // range; none otherwise.
    std::optional<QDate> DateOfText(const QString& text) const;
    // The solar text of `date`; empty for a date before the solar count.
    static QString TextOfDate(const QDate& date);
    void ShowDate();
    void TakeTypedDate();

    QDate mDate;
    QDate mMinimum;
    QDate mMaximum;
    QPointer<QDateTimeEdit> mEditor;
};

// Puts `editor` into solar mode when SolarCalendarActive is on: a TSolarDateEdit named
// "PERS_" + the editor's name takes its place (layout item or geometry, font, focus, tab
// order, enabled and read-only state), the editor is hidden and keeps its time of day.
// Returns the picker (owned by the editor's parent), or none when the calendar is off, the
// editor has no parent, shows no date or is already in solar mode.
TSolarDateEdit* UseSolarCalendar(QDateTimeEdit* editor);
