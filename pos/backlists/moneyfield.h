#pragma once

class TField;

// The largest amount a user types into a money column, either way: 99.999.999,99, as a
// bill line's unit price takes.
inline constexpr double kLargestTypedAmount = 99999999.99;

// Makes `field` a money column the user types into, shown with its two decimals: at most two decimals, within
// ±kLargestTypedAmount, never negative zero and never infinite or NaN. A refused value is
// an ESystemError naming the column's caption, and the row keeps its old value; text that
// is no number is refused by the field itself ("'abc' geçerli bir sayı değil."). A check
// the field had already runs first.
void MakeMoneyField(TField& field);
