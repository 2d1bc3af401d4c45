#pragma once

#include <QDate>
#include <QString>

// Small text, number and date routines shared by the whole system: the key normaliser of
// dictionary and rights lookups, money amounts in words and in the debit/credit form,
// decimal rounding of money and the date helpers.

// The key of dictionary lookups and form-caption rights: trimmed, the Turkish letters
// çÇşŞıİğĞüÜöÖ replaced by cCsSiIgGuUoO, every "&" removed, then a–z upper-cased (other
// characters are kept as they are).
QString FoldTurkishLetters(const QString& text);

// `text` with only the letters a to z upper-cased, as file names and older report files
// were: every other character, and so every position, stays as it was.
QString AsciiUpper(const QString& text);

// The whole number nearest to `x` (halves away from zero) in Turkish words, reduced to its
// last 15 digits. Every word carries a leading blank ("yüz" and a lone "Bin" do not), so
// callers trim where needed. Empty for 0 and below.
QString NumberToWords(double x);

// A money amount in words: "On iki TL- otuz dört KR", "Bin TL", "TL" for zero. The amount
// is first rounded to whole kuruş, half to even as RoundToDecimals does (0.125 → 12 kuruş,
// 0.135 → 14 kuruş). A negative amount is led by "Eksi ".
QString AmountInWords(double amount);

// The absolute value in the Turkish number form with `decimals` decimals (rounded as
// RoundToDecimals does; below 0 counts as 0), followed by " (B)" for a debit (positive),
// " (A)" for a credit (negative) and " (-)" when it rounds to zero: "1.234,56 (B)".
QString DebitCreditText(double value, int decimals);

// The balance text of the account routines: as DebitCreditText with two decimals, but a
// lone " " when the balance rounds to zero ("0,00 ").
QString BalanceText(double balance);

// A money amount as the balance lines show it: two decimals in the Turkish number form and
// " TL" ("1.234,50 TL", "-12,00 TL"); an amount that rounds to zero is "0,00 TL".
QString CurrencyText(double amount);

// `value` rounded to `digits` decimals, half to even on the decimal value as written:
// 2.675 → 2.68, 2.665 → 2.66. Noise of binary arithmetic beyond 15 significant digits is
// ignored, so 2.5 * 1.07 rounds like 2.675.
double RoundToDecimals(double value, int digits);

// A date written day, month, year ("05.11.2026", also "5.11.2026" or with "/" or "-"); a
// time after a blank is ignored. Throws ESystemError for anything else or an impossible date.
QDate ParseDdMmYyyy(const QString& text);

// Invalid dates give invalid dates.
QDate FirstDayOfMonth(const QDate& date);
QDate LastDayOfMonth(const QDate& date);
QDate FirstDayOfYear(const QDate& date);
QDate LastDayOfYear(const QDate& date);
