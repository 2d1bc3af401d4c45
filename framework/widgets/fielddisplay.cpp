/*
 * Converts between field values and the text of controls, with the field's type choosing the
 * format and one fixed locale serving both directions. Numbers shown by FieldDisplayText can
 * therefore be read back by FieldInputValue.
 */
#include "fielddisplay.h"

#include "tfield.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

const QLocale& DisplayLocale()
{
    static const QLocale locale(QLocale::Turkish, QLocale::Turkey);
    return locale;
}

QString FieldDisplayText(const TField& field, const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (field.DataType()) {
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        // 1234.5 shows as "1.234,50" in a currency field and as "1.234,5" in another.
        if (field.Currency())
            return DisplayLocale().toString(value.toDouble(), 'f', 2);
        return DisplayLocale().toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case ftDate:
        return value.toDateTime().toString(u"dd.MM.yyyy");
    case ftTime:
        return value.toDateTime().toString(u"HH:mm:ss");
    case ftDateTime: {
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight cannot be told from a date without a time, so it is left out.
        return dt.time() == QTime(0, 0) ? dt.toString(u"dd.MM.yyyy") : dt.toString(u"dd.MM.yyyy HH:mm:ss");
    }
    case ftBoolean:
        return value.toBool() ? u"Evet"_s : u"Hayır"_s;
    case ftBlob:
        return u"(BLOB)"_s;
    default:
        return TField::Convert(value, ftString).toString();
    }
}

QVariant FieldInputValue(const TField& field, const QString& text)
{
    const QString trimmed = text.trimmed();
    // Text fields are excepted because an empty or blank text is a value of its own there.
    if (trimmed.isEmpty() && field.DataType() != ftString && field.DataType() != ftMemo)
        return {};
    if (field.IsNumeric()) {
        bool ok = false;
        // "1.250" is read as 1250, since the point groups thousands.
        const double number = DisplayLocale().toDouble(trimmed, &ok);
        const bool whole = field.DataType() == ftInteger || field.DataType() == ftSmallint ||
                           field.DataType() == ftLargeint;
        // A fraction typed into a whole-number field goes on as text, for the field to refuse.
        if (ok && (!whole || number == std::floor(number)))
            return number;
    }
    // The untrimmed text is passed on, so spaces typed into a text field are kept.
    return text;
}
