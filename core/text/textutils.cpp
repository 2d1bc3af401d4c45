#include "textutils.h"

#include "eabort.h"
#include "turkishtext.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringView>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView kUnitWords[] = {u"",      u" bir",   u" iki",  u" üç",    u" dört",
                                      u" beş",  u" altı",  u" yedi", u" sekiz", u" dokuz"};
constexpr QStringView kTenWords[] = {u"",       u" on",     u" yirmi",   u" otuz",   u" kırk",
                                     u" elli",  u" altmış", u" yetmiş", u" seksen", u" doksan"};

// Digits kept by RoundToDecimals; binary arithmetic leaves noise only beyond them.
constexpr int kSignificantDigits = 15;

// Money and dates are always shown in the Turkish forms, whatever the process locale.
const QLocale& TurkishLocale()
{
    static const QLocale locale(QLocale::Turkish, QLocale::Turkey);
    return locale;
}

// The amount (not negative) in whole kuruş. Halves go to the even kuruş, decided on the
// amount as written, not on its binary value: the amount is taken to 15 significant digits
// first, as RoundToDecimals does, so 0.015 (stored as 0.01499…) is a half and gives 2 kuruş,
// 0.135 gives 14 and 0.29 (stored as 0.28999…) gives 29, as for money rounded where stored.
// Where 15 digits do not reach the kuruş (a trillion and more), the double is taken as it is
// and its exact halves (x.125, x.375, …) go to the even kuruş as well.
double WholeKurus(double amount)
{
    const double scaled = RoundToDecimals(amount, 2) * 100.0;
    double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    return whole;
}

// The absolute value with `decimals` decimals and its side: " (B)" for a debit, " (A)" for a
// credit, `zeroMark` when it rounds to zero.
QString SidedAmountText(double value, int decimals, const QString& zeroMark)
{
    const double rounded = RoundToDecimals(value, decimals);
    const QString number = TurkishLocale().toString(std::fabs(rounded), 'f', decimals);
    if (rounded > 0)
        return number + u" (B)"_s;
    if (rounded < 0)
        return number + u" (A)"_s;
    return number + zeroMark;
}

// The words of a group of three digits (0–999).
QString GroupWords(int group)
{
    const int hundreds = group / 100;
    const int tens = group / 10 % 10;
    const int units = group % 10;
    QString words;
    if (hundreds > 0) {
        // "yüz" alone for one hundred, else glued to its digit: "ikiyüz".
        if (hundreds > 1)
            words += kUnitWords[hundreds];
        words += u"yüz"_s;
    }
    words += kTenWords[tens];
    words += kUnitWords[units];
    return words;
}

} // namespace

QString FoldTurkishLetters(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Blanks and control characters at both ends, as the keys were always trimmed.
    while (first < last && text.at(first).unicode() <= u' ')
        ++first;
    while (last > first && text.at(last - 1).unicode() <= u' ')
        --last;
    // Written in place: the key is built for every caption a form translates.
    QString key(last - first, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(key.data());
    qsizetype size = 0;
    for (qsizetype i = first; i < last; ++i) {
        char16_t c = text.at(i).unicode();
        if (c == u'&')
            continue;
        if (c >= u'a' && c <= u'z') {
            c = char16_t(c - (u'a' - u'A'));
        } else if (c >= 0x80) {
            // Only letters outside ASCII can be Turkish ones.
            switch (c) {
            case u'ç': case u'Ç': c = u'C'; break;
            case u'ş': case u'Ş': c = u'S'; break;
            case u'ı': case u'İ': c = u'I'; break;
            case u'ğ': case u'Ğ': c = u'G'; break;
            case u'ü': case u'Ü': c = u'U'; break;
            case u'ö': case u'Ö': c = u'O'; break;
            default: break;
            }
        }
        out[size++] = c;
    }
    key.truncate(size);
    return key;
}

QString NumberToWords(double x)
{
    if (!std::isfinite(x) || !(x > 0))
        return {};
    const auto number = static_cast<long long>(std::fmod(std::round(x), 1e15));
    const int groups[] = {
        static_cast<int>(number / 1000000000000LL % 1000), // trillions
        static_cast<int>(number / 1000000000LL % 1000),    // billions
        static_cast<int>(number / 1000000LL % 1000),       // millions
        static_cast<int>(number / 1000LL % 1000),          // thousands
        static_cast<int>(number % 1000),                   // units
    };
    QString result = GroupWords(groups[4]);
    if (groups[3] == 1)
        result = u"Bin"_s + result;
    else if (groups[3] > 1)
        result = GroupWords(groups[3]) + u" bin"_s + result;
    if (groups[2] > 0)
        result = GroupWords(groups[2]) + u" milyon"_s + result;
    if (groups[1] > 0)
        result = GroupWords(groups[1]) + u" milyar"_s + result;
    if (groups[0] > 0)
        result = GroupWords(groups[0]) + u" trilyon"_s + result;
    return result;
}

QString AmountInWords(double amount)
{
    if (!std::isfinite(amount))
        return {};
    const double totalKurus = WholeKurus(std::fabs(amount));
    const double kurus = std::fmod(totalKurus, 100.0);
    const double lira = (totalKurus - kurus) / 100.0;
    QString text = NumberToWords(lira) + u" TL"_s;
    if (kurus > 0)
        text += u"-"_s + NumberToWords(kurus) + u" KR"_s;
    text = text.trimmed();
    // A refund must still show its amount.
    if (amount < 0 && totalKurus > 0)
        text = u"Eksi "_s + text;
    return TurkishUpper(text.left(1)) + text.mid(1);
}

QString DebitCreditText(double value, int decimals)
{
    return SidedAmountText(value, std::max(decimals, 0), u" (-)"_s);
}

QString BalanceText(double balance)
{
    return SidedAmountText(balance, 2, u" "_s);
}

QString CurrencyText(double amount)
{
    static const QLocale locale(QLocale::Turkish, QLocale::Turkey);
    const double rounded = RoundToDecimals(amount, 2);
    return locale.toString(rounded == 0.0 ? 0.0 : rounded, 'f', 2) + u" TL"_s;
}

double RoundToDecimals(double value, int digits)
{
    if (!std::isfinite(value) || value == 0.0)
        return value == 0.0 ? 0.0 : value;
    // A value that already is the nearest double of a whole number of units of `digits`
    // decimals (a price, most amounts) is its own rounding: its 15 digits end in zeros after
    // those units, and the units parsed back give the same double.
    if (digits >= 0 && digits < kSignificantDigits) {
        static constexpr double kScales[kSignificantDigits] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6, 1e7,
                                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14};
        const double scale = kScales[digits];
        const double units = value * scale;
        if (std::fabs(units) < 1e15 && units == std::trunc(units) && units / scale == value)
            return value;
    }
    const bool negative = value < 0;

    // The value as 15 significant decimal digits: "d.dddddddddddddde±xx".
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific, kSignificantDigits - 1);
    const std::string text(buffer, written.ptr);
    const std::size_t ePos = text.find('e');
    std::string mantissa = text.substr(0, 1) + text.substr(2, ePos - 2);
    const int exponent = std::stoi(text.substr(ePos + 1));

    // Mantissa digits that stay in front of the rounding point.
    const int kept = exponent + 1 + digits;
    if (kept >= kSignificantDigits)
        return value;
    if (kept < 0)
        return 0.0;
    long long units = kept == 0 ? 0 : std::stoll(mantissa.substr(0, kept));
    const int next = mantissa[kept] - '0';
    const bool restNonZero = mantissa.find_first_not_of('0', kept + 1) != std::string::npos;
    if (next > 5 || (next == 5 && (restNonZero || units % 2 != 0)))
        ++units;
    if (units == 0)
        return 0.0;

    // Parsed back from decimal text so 2.68 is the same double as the literal 2.68.
    const std::string rounded = std::to_string(units) + 'e' + std::to_string(-digits);
    double result = 0.0;
    std::from_chars(rounded.data(), rounded.data() + rounded.size(), result);
    return negative ? -result : result;
}

QDate ParseDdMmYyyy(const QString& text)
{
    static const QRegularExpression pattern(u"^\\s*(\\d{1,2})[./-](\\d{1,2})[./-](\\d{4})(?:\\s.*)?$"_s,
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(text);
    QDate date;
    if (match.hasMatch())
        date = QDate(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    if (!date.isValid())
        throw ESystemError(u"'%1' geçerli bir tarih değil; tarih GG.AA.YYYY biçiminde olmalı."_s.arg(text));
    return date;
}

QDate FirstDayOfMonth(const QDate& date)
{
    return date.isValid() ? QDate(date.year(), date.month(), 1) : QDate();
}

QDate LastDayOfMonth(const QDate& date)
{
    return date.isValid() ? QDate(date.year(), date.month(), date.daysInMonth()) : QDate();
}

QDate FirstDayOfYear(const QDate& date)
{
    return date.isValid() ? QDate(date.year(), 1, 1) : QDate();
}

QDate LastDayOfYear(const QDate& date)
{
    return date.isValid() ? QDate(date.year(), 12, 31) : QDate();
}

QString AsciiUpper(const QString& text)
{
    QString upper = text;
    for (QChar& c : upper) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return upper;
}
