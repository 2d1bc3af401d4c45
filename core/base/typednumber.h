#pragma once

#include <QString>
#include <QStringView>

// Reads the numbers users type, paste and the system writes, by one rule: the comma is the
// decimal comma; a point groups thousands where it splits the digits before the comma by
// threes ("1.500,25"), and is a decimal point where it cannot be a thousands mark ("2.5",
// "0.250", "1e+20"). "1.500" alone could be either, so it is refused, as is anything else
// that is not one number.
enum class NumberTextFault
{
    None,
    Empty,
    Malformed,
    Ambiguous,
};

struct TypedNumber
{
    double value = 0;
    NumberTextFault fault = NumberTextFault::None;

    bool ok() const { return fault == NumberTextFault::None; }
};

TypedNumber ReadNumberText(QStringView text);

// The refusal of `text` for the field or box called `label` (no label: the text alone).
QString TypedNumberMessage(const QString& text, NumberTextFault fault, const QString& label = {});
