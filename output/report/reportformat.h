#pragma once

// The number and date pictures behind FormatFloat and FormatDateTime, written the way the
// system's layouts have always written them and printed in the Turkish form (decimal ",",
// thousands "."). A small version for the expression language until the display-format
// module in core takes its place.
#include <QDateTime>
#include <QString>

namespace report {

// "#,##0.00", "###,###.##", "0.00 TL;-0.00 TL;''": up to three sections (positive;
// negative; zero), "0" a digit always shown, "#" a digit shown when not a leading or
// trailing zero, "," anywhere in the integer part turns grouping on, quoted text and any
// other character stay as written before or after the digits. Halves round away from zero.
// An empty picture gives the general form of up to 15 significant digits.
QString FormatFloatPicture(const QString& picture, double value);

// Delphi-style date pictures: d dd ddd dddd, m mm mmm mmmm (minutes right after an hour),
// yy yyyy, h hh, n nn, s ss, z zzz, am/pm, "/" the date separator ".", ":" the time
// separator, c the date and time, quoted text literal. Letters are case-insensitive, so
// "HH:MM" is hour and minute.
QString FormatDateTimePicture(const QString& picture, const QDateTime& value);

} // namespace report
