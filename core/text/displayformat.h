#pragma once

#include <QChar>
#include <QString>

class QDateTime;
class QVariant;

// Number, date and text pictures as the system's layouts, grids and settings write them
// ("#,##0.00", "%2.2n", "dd.mm.yyyy hh:nn"). They follow the conventions of the platform the
// layouts were first written for, not Qt's: in a date picture "mm" right after an hour is
// minutes, and a number picture has up to three sections. Everything is shown in Turkish.

// The separators of the output. The default is the Turkish form: "1.234,56", "14.12.2026",
// "09:30".
struct FormatSeparators
{
    QChar decimal = u',';
    QChar thousands = u'.';
    QChar date = u'.';
    QChar time = u':';
};

// `value` through a number picture: '0' a digit always shown, '#' a digit shown when
// significant, the first '.' the decimal point, a ',' anywhere turns thousands grouping on,
// "E+"/"E-" scientific form, '…' and "…" literal text, anything else literal. Up to three
// sections "positive;negative;zero"; the negative section shows no minus sign of its own; an
// empty negative or zero section falls back to the positive one, an empty positive section
// or picture gives the plain number ("1234,5", 15 significant digits). A value that rounds
// to zero under its section is shown as zero, without a minus sign. Halves round away from
// zero on the number as written to 15 significant digits: 2.675 → "2,68".
QString FormatFloat(const QString& picture, double value, const FormatSeparators& separators = {});

// `value` through a text with one "%" specifier: %d %u %x %s %e %f %g %n %m, an optional
// "0:" index, '-' for left alignment, a width and a precision ("%-10s", "%5d", "%2.2n");
// "%%" is a percent sign. %n groups thousands, %m is money in the Turkish form ("1.234,50
// TL"). Never throws: a specifier that cannot be read, or a second one (there is one value),
// stays in the text as written; a value that does not fit its specifier is shown as its
// plain text.
QString FormatSpec(const QString& pattern, const QVariant& value, const FormatSeparators& separators = {});

// `value` through a date picture: d dd ddd dddd ddddd dddddd, m mm mmm mmmm, yy yyyy, h hh,
// n nn, s ss, z zzz, t tt, c, am/pm a/p ampm (12-hour clock), '/' and ':' the separators,
// quoted literal text; letters in either case. "m"/"mm" right after "h"/"hh", with only
// separators or literal text between, is minutes: "HH:MM" is hour and minute. Day and month
// names are Turkish. An empty picture is "c"; an invalid value gives "".
QString FormatDateTime(const QString& picture, const QDateTime& value,
                       const FormatSeparators& separators = {});

// The one entry of layouts and grids: a format with a '%' goes to FormatSpec; a date, time
// or date-time value to FormatDateTime; a number (or text that reads as one) to FormatFloat.
// Without a format: numbers in the plain Turkish form without grouping, dates "dd.mm.yyyy",
// date-times with " hh:nn" unless at midnight, times "hh:nn", text as it is. A null value
// gives "".
QString FormatDisplay(const QString& format, const QVariant& value, const FormatSeparators& separators = {});

// The currency editor writes its picture with a leading ',' (",0.00"); the number picture it
// means is "#,##0.00". Other formats are returned unchanged.
QString CurrencyEditFormat(const QString& format);
