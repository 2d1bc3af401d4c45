#include "reportformat.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace report {
namespace {

const QLocale& Turkish()
{
    static const QLocale locale(QLocale::Turkish, QLocale::Turkey);
    return locale;
}

char16_t AsciiLower(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u;
}

// Splits a picture on `;` outside quotes.
QStringList Sections(const QString& picture)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : picture) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

// The digits of a non-negative value rounded half away from zero to `decimals` places,
// taken from its 15 significant digits so that 2.675 rounds as written.
struct Digits
{
    QString integer;   // without leading zeros, "0" at least
    QString fraction;  // exactly `decimals` digits
};

Digits RoundedDigits(double value, int decimals)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    std::string all;
    const char* c = buffer;
    for (; *c != '\0' && *c != 'e'; ++c) {
        if (*c >= '0' && *c <= '9')
            all += *c;
    }
    const int exponent = *c == 'e' ? std::atoi(c + 1) : 0;
    int point = exponent + 1;
    if (point <= 0) {
        all.insert(0, std::size_t(-point), '0');
        point = 0;
    } else if (point > int(all.size())) {
        all.append(std::size_t(point) - all.size(), '0');
    }
    if (int(all.size()) < point + decimals + 1)
        all.append(std::size_t(point + decimals + 1) - all.size(), '0');
    const bool roundUp = all[std::size_t(point + decimals)] >= '5';
    std::string digits = all.substr(0, std::size_t(point + decimals));
    if (roundUp) {
        int i = int(digits.size()) - 1;
        for (; i >= 0 && digits[std::size_t(i)] == '9'; --i)
            digits[std::size_t(i)] = '0';
        if (i >= 0)
            ++digits[std::size_t(i)];
        else
            digits.insert(0, 1, '1');
    }
    const std::size_t integerLength = digits.size() - std::size_t(decimals);
    std::size_t firstDigit = 0;
    while (firstDigit + 1 < integerLength && digits[firstDigit] == '0')
        ++firstDigit;
    Digits result;
    result.integer = integerLength == 0 ? QStringLiteral("0")
                                        : QString::fromLatin1(digits.data() + firstDigit,
                                                              qsizetype(integerLength - firstDigit));
    result.fraction = QString::fromLatin1(digits.data() + integerLength, decimals);
    return result;
}

// One section read apart: the text around the digits and what the placeholders ask for.
struct Section
{
    QString prefix;
    QString suffix;
    bool hasDigits = false;
    int integerZeros = 0;
    int decimalZeros = 0;
    int decimalMax = 0;
    bool grouping = false;
};

Section ReadSection(const QString& text)
{
    Section s;
    bool afterPoint = false;
    bool inDigits = false;
    QString pendingLiteral;
    QChar quote;
    const auto isPlaceholder = [](QChar c) { return c == u'0' || c == u'#'; };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                pendingLiteral += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            inDigits = false;
            continue;
        }
        const bool separator = c == u'.' || c == u',';
        const bool leadsDigits = !s.hasDigits && i + 1 < text.size() && isPlaceholder(text.at(i + 1));
        if (isPlaceholder(c) || (separator && (inDigits || leadsDigits))) {
            if (!s.hasDigits) {
                s.prefix = pendingLiteral;
                pendingLiteral.clear();
            }
            s.hasDigits = true;
            inDigits = true;
            // Literals between placeholders are dropped.
            pendingLiteral.clear();
            if (c == u'.') {
                afterPoint = true;
            } else if (c == u',') {
                if (!afterPoint)
                    s.grouping = true;
            } else if (afterPoint) {
                ++s.decimalMax;
                if (c == u'0')
                    s.decimalZeros = s.decimalMax;
            } else if (c == u'0') {
                ++s.integerZeros;
            }
            continue;
        }
        inDigits = false;
        pendingLiteral += c;
    }
    if (s.hasDigits)
        s.suffix = pendingLiteral;
    else
        s.prefix = pendingLiteral;
    return s;
}

QString Grouped(const QString& digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u'.';
        out += digits[i];
    }
    return out;
}

QString FormatSection(const Section& s, const Digits& digits, bool minus)
{
    if (!s.hasDigits)
        return s.prefix;
    QString integer = digits.integer;
    if (integer == u"0")
        integer.clear();
    if (integer.size() < s.integerZeros)
        integer.prepend(QString(s.integerZeros - integer.size(), u'0'));
    if (s.grouping)
        integer = Grouped(integer);
    QString fraction = digits.fraction;
    while (fraction.size() > s.decimalZeros && fraction.endsWith(u'0'))
        fraction.chop(1);
    QString out = minus ? QStringLiteral("-") : QString();
    out += s.prefix;
    out += integer;
    if (!fraction.isEmpty())
        out += u',' + fraction;
    out += s.suffix;
    return out;
}

// A picture read apart; an empty negative or zero section falls back to the positive one.
struct Picture
{
    QString text;
    Section positive;
    std::optional<Section> negative;
    std::optional<Section> zero;
};

// A layout prints the same few pictures on every line, so the last ones read are kept.
const Picture& ReadPicture(const QString& text)
{
    thread_local std::vector<Picture> recent;
    for (const Picture& p : recent) {
        if (p.text == text)
            return p;
    }
    if (recent.size() >= 16)
        recent.erase(recent.begin());
    const QStringList sections = Sections(text);
    Picture p;
    p.text = text;
    p.positive = ReadSection(sections.at(0));
    if (sections.size() >= 2 && !sections.at(1).isEmpty())
        p.negative = ReadSection(sections.at(1));
    if (sections.size() >= 3 && !sections.at(2).isEmpty())
        p.zero = ReadSection(sections.at(2));
    recent.push_back(std::move(p));
    return recent.back();
}

QString Padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

QString FormatFloatPicture(const QString& picture, double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (picture.isEmpty()) {
        // No picture: the general form of up to 15 significant digits.
        QString general = value == 0 ? QStringLiteral("0") : QString::number(value, 'g', 15);
        general.replace(u'.', u',');
        return general;
    }
    const Picture& p = ReadPicture(picture);
    const Digits digits = RoundedDigits(std::fabs(value), p.positive.decimalMax);
    const bool zero = digits.integer == u"0" && digits.fraction.count(u'0') == digits.fraction.size();
    if (zero) {
        if (p.zero)
            return FormatSection(*p.zero, RoundedDigits(0, p.zero->decimalMax), false);
        return FormatSection(p.positive, digits, false);
    }
    if (value < 0) {
        if (p.negative)
            return FormatSection(*p.negative, RoundedDigits(-value, p.negative->decimalMax), false);
        return FormatSection(p.positive, digits, true);
    }
    return FormatSection(p.positive, digits, false);
}

QString FormatDateTimePicture(const QString& picture, const QDateTime& value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    const bool twelveHour = picture.contains(QStringLiteral("am/pm"), Qt::CaseInsensitive)
                            || picture.contains(QStringLiteral("a/p"), Qt::CaseInsensitive);
    QString out;
    bool afterHour = false;
    const qsizetype n = picture.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = picture.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype close = picture.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? n : close;
            out += picture.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        const char16_t lower = AsciiLower(c);
        qsizetype run = 1;
        while (i + run < n && AsciiLower(picture.at(i + run)) == lower)
            ++run;
        switch (lower) {
        case u'd':
            run = std::min<qsizetype>(run, 6);
            if (run == 1)
                out += QString::number(date.day());
            else if (run == 2)
                out += Padded(date.day(), 2);
            else if (run == 3)
                out += Turkish().dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (run == 4)
                out += Turkish().dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (run == 5)
                out += date.toString(QStringLiteral("dd.MM.yyyy"));
            else
                out += Turkish().toString(date, QStringLiteral("d MMMM yyyy dddd"));
            afterHour = false;
            break;
        case u'm':
            run = std::min<qsizetype>(run, 4);
            if (afterHour && run <= 2) {
                out += run == 1 ? QString::number(time.minute()) : Padded(time.minute(), 2);
            } else if (run == 1) {
                out += QString::number(date.month());
            } else if (run == 2) {
                out += Padded(date.month(), 2);
            } else {
                out += Turkish().monthName(date.month(), run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            }
            afterHour = false;
            break;
        case u'y':
            out += run <= 2 ? Padded(date.year() % 100, 2) : Padded(date.year(), 4);
            afterHour = false;
            break;
        case u'h': {
            run = std::min<qsizetype>(run, 2);
            int hour = time.hour();
            if (twelveHour) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += run == 1 ? QString::number(hour) : Padded(hour, 2);
            afterHour = true;
            break;
        }
        case u'n':
            run = std::min<qsizetype>(run, 2);
            out += run == 1 ? QString::number(time.minute()) : Padded(time.minute(), 2);
            afterHour = false;
            break;
        case u's':
            run = std::min<qsizetype>(run, 2);
            out += run == 1 ? QString::number(time.second()) : Padded(time.second(), 2);
            afterHour = false;
            break;
        case u'z':
            run = run >= 3 ? 3 : 1;
            out += run == 1 ? QString::number(time.msec()) : Padded(time.msec(), 3);
            afterHour = false;
            break;
        case u't':
            run = std::min<qsizetype>(run, 2);
            out += time.toString(run == 1 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
            afterHour = false;
            break;
        case u'c':
            run = 1;
            out += date.toString(QStringLiteral("dd.MM.yyyy"));
            if (time != QTime(0, 0))
                out += u' ' + time.toString(QStringLiteral("HH:mm:ss"));
            afterHour = false;
            break;
        case u'a':
            if (picture.mid(i, 5).compare(QStringLiteral("am/pm"), Qt::CaseInsensitive) == 0) {
                const bool pm = time.hour() >= 12;
                const QString written = picture.mid(i + (pm ? 3 : 0), 2);
                out += written;
                run = 5;
            } else if (picture.mid(i, 3).compare(QStringLiteral("a/p"), Qt::CaseInsensitive) == 0) {
                out += picture.at(i + (time.hour() >= 12 ? 2 : 0));
                run = 3;
            } else {
                out += picture.mid(i, run);
            }
            break;
        case u'/':
            run = 1;
            out += u'.';
            break;
        default:
            out += picture.mid(i, run);
            break;
        }
        i += run;
    }
    return out;
}

} // namespace report
