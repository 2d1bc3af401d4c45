#pragma once

#include <QChar>
#include <QString>
#include <string_view>

// Turkish case rules for the whole system: i/İ and ı/I are two separate letter pairs, so
// case-insensitive matching must never go through QString::toUpper or Qt::CaseInsensitive.
// Every case-insensitive comparison of user text uses these helpers.

// Upper case by Turkish rules: i → İ, ı → I.
QString TurkishUpper(const QString& text);

// Lower case by Turkish rules: I → ı, İ → i.
QString TurkishLower(const QString& text);

// Full case folding by Turkish rules: I → ı, İ → i; two texts that differ only in case
// fold to the same text.
QString TurkishFold(const QString& text);

// Case folding of one code point by Turkish rules. Never changes the length, so positions
// in a folded text are positions in the original.
char32_t TurkishFoldChar(char32_t c);

// Collation order of the Turkish alphabet, case-insensitive and accent-sensitive (SQL
// Server's Turkish_CI_AS): c < ç < d, ı < i, "İSTANBUL" == "istanbul", "ISTANBUL" !=
// "istanbul". Returns <0, 0 or >0.
int TurkishCompare(const QString& a, const QString& b);
// The same on UTF-8 text, for database collations.
int TurkishCompareUtf8(std::string_view a, std::string_view b);

// SQL LIKE with Turkish case-insensitivity: % any run of characters, _ exactly one
// character, [abc], [a-z] (in alphabet order) and [^...] character classes. A character
// after `escape` (when given) is taken literally.
bool TurkishLike(const QString& text, const QString& pattern, QChar escape = {});
