#pragma once

#include <QString>

#include <optional>

// An amount typed into a money box of the account screens: digits with at most two decimals
// after "," or ".", without a sign, thousands marks or an exponent, below 100 billion. The
// side of a voucher (debit or credit) carries the direction, so a sign is refused rather
// than read. An empty text is 0.
struct TypedAmount
{
    std::optional<double> value;
    // Why the text was refused, for the user; empty when it was read.
    QString error;
};

TypedAmount ParseTypedAmount(const QString& text);

// The text a money box shows for `value`: two decimals after a comma, no thousands marks,
// empty for 0, so that what is shown reads back as the same amount.
QString TypedAmountText(double value);
