#pragma once

#include <QString>
#include <QVariant>

class TField;

// The text a bound control or a grid cell shows for a field's value, in the system's Turkish forms:
// numbers with a decimal comma and grouped thousands, dates as dd.MM.yyyy (with the time
// when it is not midnight), yes/no as "Evet"/"Hayır"; empty for NULL.
QString FieldDisplayText(const TField& field, const QVariant& value);

// The value typed into a control for `field`: numbers are read in the Turkish form first
// (a comma is the decimal separator, so "1,250" is one and a quarter), then as the field
// reads text itself; other types go to the field as typed. An empty text is NULL.
QVariant FieldInputValue(const TField& field, const QString& text);

// The system's fixed Turkish locale for numbers and dates shown in controls.
const QLocale& DisplayLocale();
