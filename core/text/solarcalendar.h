#pragma once

#include <QChar>
#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class QDateTime;

// The Persian solar (Solar Hijri) calendar the base form shows dates in when
// "Semsi Takvim Aktif" is on: conversion of the platform's date-times (days since 30 December
// 1899, fraction = time of day) to solar dates, and a formatter that writes them with the
// usual date letters. Years follow the official calendar (1399, 1403 and 1408 are leap years).

// A date-time split as the solar routines count it: Date is the day number where day 1 is
// 1 Farvardin of year 1, Time the milliseconds since midnight.
struct TSolarTimeStamp
{
    std::int32_t Time = 0;
    std::int32_t Date = 0;
};

// A solar date and time of day. DayOfWeek: 0 = Saturday .. 6 = Friday.
struct TSolarDateTimeRec
{
    std::uint16_t Year = 0;
    std::uint16_t Month = 0;
    std::uint16_t DayOfWeek = 0;
    std::uint16_t Day = 0;
    std::uint16_t Hour = 0;
    std::uint16_t Minute = 0;
    std::uint16_t Second = 0;
    std::uint16_t MilliSecond = 0;
};

// Separators, pictures and names the solar formatter writes with.
struct TSolarFormatSettings
{
    QString CurrencyString;
    std::uint8_t CurrencyFormat = 0;
    std::uint8_t CurrencyDecimals = 0;
    QChar DateSeparator;
    QChar TimeSeparator;
    QChar ListSeparator;
    QString ShortDateFormat;
    QString LongDateFormat;
    QString TimeAMString;
    QString TimePMString;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QChar ThousandSeparator;
    QChar DecimalSeparator;
    std::array<QString, 12> ShortMonthNames;
    std::array<QString, 12> LongMonthNames;
    // Saturday first.
    std::array<QString, 7> ShortDayNames;
    std::array<QString, 7> LongDayNames;
};

// The fixed Persian settings: "yyyy/MM/dd", Persian month and day names, ق.ظ / ب.ظ.
const TSolarFormatSettings& SolarFormatSettings();

bool IsSolarLeapYear(int year);

// The whole days and the time of day of `dateTime` (a negative value keeps its day in the
// whole part and its time, without the sign, in the fraction).
TSolarTimeStamp DateTimeToSolarTimeStamp(double dateTime);
TSolarTimeStamp DateTimeToSolarTimeStamp(const QDateTime& dateTime);

// Throws EConvertError "'date.time' is not a valid timestamp" for a day number below 1 or a
// negative time. A time of a whole day or more moves to the following days.
TSolarDateTimeRec DecodeSolarTimeStamp(const TSolarTimeStamp& stamp);
TSolarDateTimeRec DecodeSolarDateTime(double dateTime);
TSolarDateTimeRec DecodeSolarDateTime(const QDateTime& dateTime);

// The Gregorian date of a solar date; none when the solar date does not exist.
std::optional<QDate> EncodeSolarDate(int year, int month, int day);

// The date letters of the platform's formatter (c, d .. dddddd, m .. mmmm, n, h, s, t, y, z,
// am/pm, a/p, ampm, '/', ':', quoted text) applied to a solar record.
QString FormatSolarDateTime(const QString& format, const TSolarDateTimeRec& rec,
                            const TSolarFormatSettings& settings);
// The decoding routines' EConvertError passes to the caller.
QString FormatSolarDateTimeWith(const QString& format, const TSolarFormatSettings& settings, double dateTime);
QString FormatSolarDateShort(const TSolarFormatSettings& settings, double dateTime);
QString FormatSolarDate(double dateTime);
QString FormatSolarDate(const QDateTime& dateTime);
