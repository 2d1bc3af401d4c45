/*
 * Turns a field's cell into the type a caller asks for and turns incoming values into the form
 * rows store. The getters fetch the cell from the dataset on each call and convert a copy; the
 * setters pass the value to the dataset's SetFieldValue. Convert and CheckFits belong together:
 * Convert keeps a whole number too large for int instead of cutting it, and CheckFits, which
 * expects a converted value, refuses it under the field's label. The helpers at the top hold the
 * reading rules for numbers, dates and booleans that getters and Convert share, so a text reads
 * the same either way.
 */
#include "tfield.h"

#include "eabort.h"
#include "tdataset.h"
#include "typednumber.h"

#include <QByteArray>
#include <QLocale>
#include <QUuid>

#include <cmath>
#include <limits>

namespace {

// The day SQL Server and the older platform count dates from, for dates read as numbers.
const QDate kDateBase(1899, 12, 30);

// Reads `count` ASCII digits at `from`. It clears `ok` on a short text or another character and
// never sets it, so a caller can share one flag over several calls and test it once at the end.
int Digits(QStringView text, qsizetype from, qsizetype count, bool& ok)
{
    if (from + count > text.size()) {
        ok = false;
        return 0;
    }
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            ok = false;
            return 0;
        }
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The time that may follow a date of ten characters: " hh:mm[:ss]". The ISO form also
// takes "T" as the separator and a fraction of the second, rounded to the millisecond
// (half up), as Qt's PostgreSQL driver reads a timestamp: a finer time written by another
// program reads the same on both backends.
QDateTime WithTimeOfDay(QStringView text, const QDate& date, bool isoForm)
{
    // An impossible date such as 30 February arrives here as an invalid QDate, so neither parser
    // checks month or day itself.
    if (!date.isValid())
        return {};
    if (text.size() == 10)
        return QDateTime(date, QTime(0, 0));
    // The length test must come first: it makes positions 10 and 13 exist, and both minute digits
    // too.
    if (text.size() < 16 || !(text[10] == u' ' || (isoForm && text[10] == u'T')) || text[13] != u':')
        return {};
    bool ok = true;
    const int hour = Digits(text, 11, 2, ok);
    const int minute = Digits(text, 14, 2, ok);
    int second = 0;
    int msec = 0;
    bool roundUp = false;
    qsizetype pos = 16;
    if (pos < text.size() && text[pos] == u':') {
        second = Digits(text, pos + 1, 2, ok);
        pos += 3;
        // The first three digits fill the milliseconds and the fourth alone decides the rounding;
        // later ones are only stepped over. For ".1236", msec grows 100, 120, 123 and the 6 sets
        // roundUp, giving .124.
        if (isoForm && pos < text.size() && text[pos] == u'.') {
            int scale = 100;
            int digits = 0;
            ++pos;
            while (pos < text.size() && text[pos].isDigit()) {
                const int digit = text[pos].unicode() - u'0';
                if (digits < 3)
                    msec += digit * scale;
                else if (digits == 3)
                    roundUp = digit >= 5;
                scale /= 10;
                ++digits;
                ++pos;
            }
        }
    }
    // The whole text must be used up: anything left after the last part read makes the value
    // invalid instead of being dropped.
    if (!ok || pos != text.size())
        return {};
    const QTime time(hour, minute, second, msec);
    if (!time.isValid())
        return {};
    const QDateTime value(date, time);
    // The millisecond is added to the full date and time, not to the time alone, so that it
    // carries: 23:59:59.9996 becomes midnight of the next day.
    return roundUp ? value.addMSecs(1) : value;
}

QDateTime ParseIso(QStringView text)
{
    // yyyy-MM-dd[( |T)hh:mm[:ss[.z...]]]
    bool ok = true;
    const int year = Digits(text, 0, 4, ok);
    const int month = Digits(text, 5, 2, ok);
    const int day = Digits(text, 8, 2, ok);
    // `ok` is tested before the separators because it proves the text has at least 10 characters;
    // only then may positions 4 and 7 be read.
    if (!ok || text[4] != u'-' || text[7] != u'-')
        return {};
    return WithTimeOfDay(text, QDate(year, month, day), true);
}

QDateTime ParseTurkish(QStringView text)
{
    // dd.MM.yyyy[ hh:mm[:ss]]
    bool ok = true;
    const int day = Digits(text, 0, 2, ok);
    const int month = Digits(text, 3, 2, ok);
    const int year = Digits(text, 6, 4, ok);
    if (!ok || text[2] != u'.' || text[5] != u'.')
        return {};
    return WithTimeOfDay(text, QDate(year, month, day), false);
}

// Numbers given as text, typed or written by the system, are read by the one rule users type by.
double ParseNumber(const QString& text)
{
    const TypedNumber number = ReadNumberText(text);
    if (!number.ok())
        throw ESystemError(TypedNumberMessage(text, number.fault));
    return number.value;
}

// Tries a plain 64-bit read first, which keeps every digit; a double is exact only up to about
// 9e15. Other spellings go through ParseNumber, and a number with a fraction is refused, not
// rounded.
qint64 ParseInteger(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (ok)
        return value;
    const double number = ParseNumber(trimmed);
    if (number != std::floor(number))
        throw ESystemError(QStringLiteral("'%1' geçerli bir tamsayı değil.").arg(text));
    return qint64(number);
}

// Gives an int where the value fits and a qint64 otherwise, so the held type itself tells
// CheckFits that an ftInteger value is out of range: 2147483647 comes back as int, 2147483648 as
// qint64.
QVariant WholeOrAsGiven(qint64 value)
{
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max() ? QVariant(int(value))
                                                                                                 : QVariant(value);
}

// Text that matches no word throws instead of reading as false. Blank text matches none either;
// Convert turns it into null before calling this.
bool ParseBoolean(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1")
        || t.compare(QLatin1String("evet"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0")
        || t.compare(QLatin1String("hayır"), Qt::CaseInsensitive) == 0)
        return false;
    throw ESystemError(QStringLiteral("'%1' geçerli bir mantıksal değer değil.").arg(text));
}

// Whole days since kDateBase plus the time as a fraction of a day: 1900-01-01 12:00 gives 2.5.
double DateToNumber(const QDateTime& value)
{
    return double(kDateBase.daysTo(value.date())) + value.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime NumberToDate(double value)
{
    // Rounding down, not towards zero, keeps the time part from going negative for dates before
    // the base: -0.25 splits into day -1 and 0.75, which is 1899-12-29 18:00, and DateToNumber
    // turns that back into -0.25.
    const double days = std::floor(value);
    const qint64 msecs = qRound64((value - days) * 86400000.0);
    return QDateTime(kDateBase.addDays(qint64(days)), QTime::fromMSecsSinceStartOfDay(int(msecs % 86400000)));
}

// Byte arrays count as text: Convert reads them through toString, which decodes them as UTF-8.
bool IsTextType(int typeId)
{
    return typeId == QMetaType::QString || typeId == QMetaType::QByteArray || typeId == QMetaType::QChar;
}

} // namespace

TField::TField(TDataSet* dataSet, const QString& fieldName, TFieldType dataType, int size, TFieldKind kind)
    : mDataSet(dataSet), mFieldName(fieldName), mDataType(dataType),
      mSize(dataType == ftString || dataType == ftGuid ? size : 0), mFieldKind(kind)
{
    // 38 is the length of a GUID in braces, the form Convert writes for a QUuid.
    if (dataType == ftGuid && mSize == 0)
        mSize = 38;
    mInWhere = dataType != ftMemo && dataType != ftBlob;
}

// Only ftString is cut. A GUID field has a size too, but a shortened GUID would be a different or
// broken key.
QString TField::CutToSize(const QString& text) const
{
    return mDataType == ftString ? CutText(text, mSize) : text;
}

QString TField::CutText(const QString& text, int width)
{
    // size() counts UTF-16 units, which are never fewer than the characters, so a text this short
    // surely fits and needs no walk.
    if (width <= 0 || text.size() <= width)
        return text;
    qsizetype end = 0;
    // Steps over one character at a time, two units for a surrogate pair. With width 2, a letter,
    // an emoji and a letter (4 units) end at unit 3, after the emoji. Half a pair standing alone
    // counts as one character.
    for (int count = 0; count < width && end < text.size(); ++count)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate() ? 2 : 1;
    return text.left(end);
}

qsizetype TField::CharacterCount(const QString& text)
{
    qsizetype count = text.size();
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate()) {
            --count;
            // Skips the low half of the pair just counted.
            ++i;
        }
    }
    return count;
}

// Each test relies on the ones before it: text leaves early, nulls pass, then come the field's own
// range and the limits of the column type. Calculated and lookup fields are not checked at all.
void TField::CheckFits(const QVariant& value) const
{
    // Asked of every value set: the checks that need no look at the value come first.
    if (mFieldKind != fkData)
        return;
    if (mDataType == ftString) {
        // Counting only when the text could be too long keeps the common set cheap. A null
        // text is empty.
        if (mSize > 0 && value.typeId() == QMetaType::QString) {
            const QString text = value.toString();
            // The unit count is a quick first test; only a text over it is counted by characters.
            // With size 50, a text of 51 units holding one surrogate pair has 50 characters and
            // passes.
            if (text.size() > mSize && CharacterCount(text) > mSize)
                throw ESystemError(QStringLiteral("%1 en fazla %2 karakter olabilir.").arg(DisplayLabel()).arg(mSize));
        }
        return;
    }
    if (value.isNull())
        return;
    // The locale is made only for a refusal: a bounded field is set on every bill line.
    const auto shown = [](double bound) {
        return QLocale(QLocale::Turkish, QLocale::Turkey).toString(bound, 'f', QLocale::FloatingPointShortest);
    };
    // The field's own range first: where it is set, it is the narrower one.
    if ((mMinValue != 0 || mMaxValue != 0) && IsNumeric()) {
        // One non-zero bound switches both on. A field given only a maximum of 100 also refuses
        // negatives, with the message about zero, and a field given only a minimum has 0 as its
        // upper end, so set both. NaN passes these comparisons and is caught by the finite tests
        // below.
        const double number = value.toDouble();
        if (number > mMaxValue)
            throw ESystemError(QStringLiteral("%1 en fazla %2 olabilir.").arg(DisplayLabel(), shown(mMaxValue)));
        if (number < mMinValue && mMinValue == 0)
            throw ESystemError(QStringLiteral("%1 sıfırdan küçük olamaz.").arg(DisplayLabel()));
        if (number < mMinValue)
            throw ESystemError(QStringLiteral("%1 en az %2 olabilir.").arg(DisplayLabel(), shown(mMinValue)));
    }
    // What the column's type cannot hold: Convert keeps a whole number past int's range as it
    // was given, so it is refused here by name rather than stored cut or wrapped.
    const int typeId = value.typeId();
    // An int held for an ftInteger field cannot be out of range and skips this. An ftSmallint is
    // tested whatever its held type, since Convert gives it an int too: 40000 arrives as int and
    // is refused here.
    if (mDataType == ftSmallint || (mDataType == ftInteger && typeId != QMetaType::Int)) {
        const double whole = typeId == QMetaType::LongLong ? double(value.toLongLong()) : value.toDouble();
        // Convert leaves a double in a whole-number field when it is NaN, infinite or of 4e18 and
        // above; the first two stop here, the last at the limits below.
        if (!std::isfinite(whole))
            throw ESystemError(QStringLiteral("%1 geçerli bir sayı değil.").arg(DisplayLabel()));
        const double largest = mDataType == ftSmallint ? 32767 : 2147483647.0;
        const double least = mDataType == ftSmallint ? -32768 : -2147483648.0;
        if (whole > largest)
            throw ESystemError(QStringLiteral("%1 en fazla %2 olabilir.").arg(DisplayLabel(), shown(largest)));
        if (whole < least)
            throw ESystemError(QStringLiteral("%1 en az %2 olabilir.").arg(DisplayLabel(), shown(least)));
    } else if (typeId == QMetaType::Double && !std::isfinite(*static_cast<const double*>(value.constData()))) {
        throw ESystemError(QStringLiteral("%1 geçerli bir sayı değil.").arg(DisplayLabel()));
    }
}

bool TField::IsNumeric() const
{
    return IsNumericFieldType(mDataType);
}

// A width set above 0 wins. The defaults for ftSmallint and ftInteger hold -32768 and -2147483648
// with their signs, and 19 holds a date and time without milliseconds.
int TField::DisplayWidth() const
{
    if (mDisplayWidth > 0)
        return mDisplayWidth;
    switch (mDataType) {
    case ftString:
    case ftGuid:
        return mSize > 0 ? mSize : 20;
    case ftSmallint:
        return 6;
    case ftInteger:
    case ftAutoInc:
        return 11;
    case ftLargeint:
        return 15;
    case ftBoolean:
        return 5;
    case ftDate:
    case ftTime:
    case ftDateTime:
        return 19;
    default:
        return 10;
    }
}

QVariant TField::Value() const
{
    return mDataSet->FieldValue(*this);
}

QVariant TField::OldValue() const
{
    return mDataSet->FieldOldValue(*this);
}

bool TField::IsNull() const
{
    return mDataSet->FieldCell(*this).isNull();
}

QString TField::AsString() const
{
    return TextOf(mDataSet->FieldCell(*this));
}

QString TField::TextOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // 15 digits hide the binary remainder of a sum: 0.1 + 0.2 is written 0.3. Convert uses the
        // same precision for text fields, so both give the same text.
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.toString(dt.time().msec() ? u"yyyy-MM-dd hh:mm:ss.zzz" : u"yyyy-MM-dd hh:mm:ss");
    }
    case QMetaType::QDate:
        return v.toDate().toString(u"yyyy-MM-dd");
    case QMetaType::Bool:
        // Convert to a text field goes through toString and writes lower case "true" instead;
        // ParseBoolean ignores case and reads both.
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

// Meant for values within int's range; the cast drops the upper bits of a larger one, so read
// those with AsLargeInt.
int TField::AsInteger() const
{
    return int(AsLargeInt());
}

// The held type decides how a fraction is treated: a double is rounded (2.6 gives 3), a text with
// a fraction throws, and a date drops its time of day.
qint64 TField::AsLargeInt() const
{
    const QVariant& v = mDataSet->FieldCell(*this);
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return qRound64(v.toDouble());
    case QMetaType::QString:
        return ParseInteger(v.toString());
    case QMetaType::QDateTime:
        return qint64(std::floor(DateToNumber(v.toDateTime())));
    default:
        return v.toLongLong();
    }
}

double TField::AsFloat() const
{
    const QVariant& v = mDataSet->FieldCell(*this);
    if (v.isNull())
        return 0.0;
    switch (v.typeId()) {
    case QMetaType::QString:
        return ParseNumber(v.toString());
    case QMetaType::QDateTime:
        return DateToNumber(v.toDateTime());
    default:
        return v.toDouble();
    }
}

QDateTime TField::AsDateTime() const
{
    const QVariant& v = mDataSet->FieldCell(*this);
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    // Text that is no date throws, unlike null, which gives an invalid date. That includes an
    // empty text held in a text field, whereas Convert makes null of an empty text for a date
    // field.
    case QMetaType::QString: {
        const QDateTime parsed = ParseDateTime(v.toString().trimmed());
        if (!parsed.isValid())
            throw ESystemError(QStringLiteral("'%1' geçerli bir tarih değil.").arg(v.toString()));
        return parsed;
    }
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return NumberToDate(v.toDouble());
    default:
        return v.toDateTime();
    }
}

bool TField::AsBoolean() const
{
    const QVariant& v = mDataSet->FieldCell(*this);
    if (v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QString:
        return ParseBoolean(v.toString());
    default:
        // Compared as a double, so 0.4 counts as true; reading it as a whole number first would
        // make it false.
        return v.toDouble() != 0.0;
    }
}

// The dataset is told on every call, even when the flag keeps its value. Code that writes mInKey
// directly has to make the same call.
void TField::SetInKey(bool value)
{
    mInKey = value;
    mDataSet->ForgetIdentityKeyField();
}

// This and the setters below neither convert nor check anything themselves; they hand the value to
// the dataset as it is.
void TField::SetValue(const QVariant& value)
{
    mDataSet->SetFieldValue(*this, value);
}

void TField::SetAsString(const QString& value)
{
    // An empty text clears every field but a text field.
    if (value.isEmpty() && mDataType != ftString && mDataType != ftMemo)
        mDataSet->SetFieldValue(*this, QVariant());
    else
        mDataSet->SetFieldValue(*this, value);
}

void TField::SetAsInteger(qint64 value)
{
    mDataSet->SetFieldValue(*this, value);
}

void TField::SetAsFloat(double value)
{
    mDataSet->SetFieldValue(*this, value);
}

void TField::SetAsDateTime(const QDateTime& value)
{
    // An invalid date clears the field, so that null is stored and not a date object without a
    // date.
    mDataSet->SetFieldValue(*this, value.isValid() ? QVariant(value) : QVariant());
}

void TField::SetAsBoolean(bool value)
{
    mDataSet->SetFieldValue(*this, value);
}

void TField::Clear()
{
    mDataSet->SetFieldValue(*this, QVariant());
}

// Works in three steps: null becomes an untyped null, blank text for number and boolean types does
// too, then the target type picks the rule. Within a type, a value already held in the right form
// is returned first and unchanged, which is the common case.
QVariant TField::Convert(const QVariant& value, TFieldType type)
{
    if (value.isNull())
        return {};
    const int id = value.typeId();
    // An emptied number or tick cell holds no value, as SetAsString("") clears it: blanks
    // are no malformed number. Only key columns refuse an empty value, when the row is saved.
    if ((IsNumericFieldType(type) || type == ftBoolean) && IsTextType(id) && value.toString().trimmed().isEmpty())
        return {};
    switch (type) {
    case ftString:
    case ftMemo:
    case ftGuid:
        if (id == QMetaType::QString)
            return value;
        if (id == QMetaType::Double || id == QMetaType::Float)
            return QString::number(value.toDouble(), 'g', 15);
        // Only a QUuid is brought to this form, upper case in braces. A GUID given as text was
        // returned above as typed, so two spellings of one GUID stay different texts.
        if (id == QMetaType::QUuid)
            return value.toUuid().toString(QUuid::WithBraces).toUpper();
        if (id == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            return dt.toString(dt.time().msec() ? u"yyyy-MM-dd hh:mm:ss.zzz" : u"yyyy-MM-dd hh:mm:ss");
        }
        if (id == QMetaType::QByteArray)
            return QString::fromUtf8(value.toByteArray());
        return value.toString();
    case ftInteger:
    case ftSmallint:
    case ftAutoInc:
        if (id == QMetaType::Int)
            return value;
        // SetAsInteger's value: read as it is held, where a general conversion costs more.
        // A number past int's range is kept as given, for the field's check to refuse by name.
        if (id == QMetaType::LongLong)
            return WholeOrAsGiven(value.toLongLong());
        if (IsTextType(id))
            return WholeOrAsGiven(ParseInteger(value.toString()));
        if (id == QMetaType::Double || id == QMetaType::Float) {
            const double number = value.toDouble();
            // The limit lies well inside qint64's range of about 9.2e18, so the rounding cannot
            // overflow. NaN fails the comparison too and stays a double. 3e9 becomes a qint64, 2.6
            // becomes the int 3.
            return std::fabs(number) < 4e18 ? WholeOrAsGiven(qRound64(number)) : QVariant(number);
        }
        if (id == QMetaType::Bool)
            return value.toBool() ? 1 : 0;
        return value.toInt();
    case ftLargeint:
        if (id == QMetaType::LongLong)
            return value;
        if (IsTextType(id))
            return ParseInteger(value.toString());
        if (id == QMetaType::Double || id == QMetaType::Float)
            return qRound64(value.toDouble());
        if (id == QMetaType::Bool)
            return qint64(value.toBool() ? 1 : 0);
        return value.toLongLong();
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        if (id == QMetaType::Double)
            return value;
        if (IsTextType(id))
            return ParseNumber(value.toString());
        if (id == QMetaType::QDateTime)
            return DateToNumber(value.toDateTime());
        return value.toDouble();
    case ftBoolean:
        if (id == QMetaType::Bool)
            return value;
        if (IsTextType(id))
            return ParseBoolean(value.toString());
        return value.toDouble() != 0.0;
    // The three types are stored alike as a QDateTime, and a time of day given to an ftDate field
    // is not cut off.
    case ftDate:
    case ftTime:
    case ftDateTime:
        if (id == QMetaType::QDateTime)
            return value;
        if (id == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        // A bare time needs some day to become a QDateTime. As a number it therefore carries that
        // day: 06:00 reads as 2.25, not 0.25.
        if (id == QMetaType::QTime)
            return QDateTime(QDate(1900, 1, 1), value.toTime());
        if (IsTextType(id)) {
            const QString text = value.toString().trimmed();
            // The blank test at the top covers only number and boolean types, so dates need their
            // own; without it an emptied date cell would throw.
            if (text.isEmpty())
                return {};
            const QDateTime parsed = ParseDateTime(text);
            if (!parsed.isValid())
                throw ESystemError(QStringLiteral("'%1' geçerli bir tarih değil.").arg(text));
            return parsed;
        }
        if (id == QMetaType::Double || id == QMetaType::Int || id == QMetaType::LongLong)
            return NumberToDate(value.toDouble());
        return value.toDateTime();
    case ftBlob:
        if (id == QMetaType::QByteArray)
            return value;
        if (id == QMetaType::QString)
            return value.toString().toUtf8();
        return value.toByteArray();
    // Listed without a default case, so that compilers which check enum switches can report a
    // newly added type. The value is passed on as given.
    case ftUnknown:
        break;
    }
    return value;
}

bool TField::SameValue(const QVariant& a, const QVariant& b, TFieldType type)
{
    const bool aNull = a.isNull();
    const bool bNull = b.isNull();
    if (aNull || bNull)
        return aNull && bNull;
    const int typeId = a.typeId();
    // Values held in the same type are compared as held, without reading them: two texts spelling
    // one date in ISO and Turkish form count as different, even for a date field.
    if (typeId == b.typeId()) {
        // Amounts are compared on every total set: without the general comparison.
        if (typeId == QMetaType::Double)
            return *static_cast<const double*>(a.constData()) == *static_cast<const double*>(b.constData());
        return a == b;
    }
    // Stored forms may differ (date text not yet read as a date); compare in the field's type.
    try {
        // Converting both sides makes the text "2024-01-02" equal to a QDateTime of that day at
        // midnight, and the int 5 equal to 5.0 in a float field.
        return Convert(a, type) == Convert(b, type);
    } catch (const ESystemError&) {
        // A text that cannot be read in the field's type counts as a different value, so a
        // comparison does not throw on it.
        return false;
    }
}

// The separator picks the form: "-" at position 4 or "." at position 2, with the length tested
// first so both can be read. Positions are fixed, so callers trim the text beforehand.
QDateTime TField::ParseDateTime(QStringView text)
{
    if (text.size() >= 10 && text[4] == u'-')
        return ParseIso(text);
    if (text.size() >= 10 && text[2] == u'.')
        return ParseTurkish(text);
    return {};
}

QString TField::TypeName(TFieldType type)
{
    // Indexed by the enum's value without a bounds check: the names must stay in TFieldType's
    // order, and a new type needs its name at the same position.
    static const char* const names[] = {"ftUnknown", "ftString",  "ftMemo",  "ftInteger", "ftSmallint", "ftLargeint",
                                        "ftFloat",   "ftCurrency", "ftBCD",  "ftBoolean", "ftDate",     "ftTime",
                                        "ftDateTime", "ftBlob",    "ftGuid", "ftAutoInc"};
    return QString::fromLatin1(names[type]);
}
