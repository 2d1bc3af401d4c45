/*
 * Parses report expressions in a Pascal-like syntax into trees and evaluates them against a
 * host-supplied context. Parser reads the text by recursive descent and builds Node objects owned
 * by a ParsedExpression, which also keeps the list of aggregate calls found on the way. Evaluating
 * passes an Eval down the tree, with fields, names, aggregates and unknown functions asked of the
 * ExpressionContext, and each result held as a typed Value between the conversions from and to
 * QVariant. Faults in the text surface while parsing, faults in the values while evaluating, both
 * as ExpressionError. ParseMemoText cuts memo text into literals and bracketed expressions, and
 * ValueText writes a value the way text joining does.
 */
#include "reportexpression.h"

#include "displayformat.h"
#include "sqlfunctions.h"
#include "textutils.h"
#include "turkishtext.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <variant>

namespace report {
namespace {

// Deeper nesting is refused so that parsing and evaluating never exhaust the stack.
constexpr int kMaxDepth = 100;

using Value = std::variant<std::monostate, bool, qint64, double, QString, QDate, QDateTime, QTime>;
// Mirrors the order of the alternatives in Value, since KindOf casts the variant's index straight
// to this enum. A type added or moved in one must be added or moved at the same place in the
// other.
enum Kind : std::size_t { KNull, KBool, KInt, KFloat, KText, KDate, KDateTime, KTime };

Kind KindOf(const Value& v)
{
    return Kind(v.index());
}

// Bool is left out on purpose of the result: True + 1 is a type mismatch here, not 2.
bool IsNumber(Kind k)
{
    return k == KInt || k == KFloat;
}

// A bare time of day does not count as a date, so day arithmetic and date comparisons refuse it.
bool IsDate(Kind k)
{
    return k == KDate || k == KDateTime;
}

QString KindName(Kind k)
{
    switch (k) {
    case KNull: return QStringLiteral("boş");
    case KBool: return QStringLiteral("mantıksal");
    case KInt:
    case KFloat: return QStringLiteral("sayı");
    case KText: return QStringLiteral("metin");
    case KDate:
    case KDateTime: return QStringLiteral("tarih");
    case KTime: return QStringLiteral("saat");
    }
    return {};
}

// Narrows the many QVariant types to the eight kinds the evaluator knows. A null variant and an
// invalid date, date-time or time all become the null Value, so later code never meets an invalid
// date that came from the host.
Value FromVariant(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return qint64(v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const quint64 u = v.toULongLong();
        // An unsigned value above the signed 64-bit maximum would turn negative in a qint64, so it
        // goes on as a double and may lose its last digits.
        if (u > quint64(std::numeric_limits<qint64>::max()))
            return double(u);
        return qint64(u);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QChar:
        return QString(v.toChar());
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        return d.isValid() ? Value(d) : Value();
    }
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        return d.isValid() ? Value(d) : Value();
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        return t.isValid() ? Value(t) : Value();
    }
    default:
        return v.toString();
    }
}

// The way back from FromVariant. Integers come out as qint64 whatever width they came in with, and
// the null Value gives an invalid QVariant.
QVariant ToVariant(const Value& v)
{
    switch (KindOf(v)) {
    case KNull: return {};
    case KBool: return std::get<bool>(v);
    case KInt: return std::get<qint64>(v);
    case KFloat: return std::get<double>(v);
    case KText: return std::get<QString>(v);
    case KDate: return std::get<QDate>(v);
    case KDateTime: return std::get<QDateTime>(v);
    case KTime: return std::get<QTime>(v);
    }
    return {};
}

// Fifteen significant digits hide binary noise: 0.1 + 0.2 is stored as 0.30000000000000004 and
// comes out as "0,3". The comma matches what NumberFromText reads back.
QString DoubleText(double d)
{
    // Catches negative zero as well, which compares equal to 0 and would otherwise print with a
    // minus sign.
    if (d == 0)
        return QStringLiteral("0");
    QString text = QString::number(d, 'g', 15);
    text.replace(u'.', u',');
    return text;
}

// The one text form of each kind, shared by joining with '+', the text functions and ValueText, so
// a change here shows in every one of them. Null gives empty text.
QString TextOf(const Value& v)
{
    switch (KindOf(v)) {
    case KNull: return {};
    case KBool: return std::get<bool>(v) ? QStringLiteral("True") : QStringLiteral("False");
    case KInt: return QString::number(std::get<qint64>(v));
    case KFloat: return DoubleText(std::get<double>(v));
    case KText: return std::get<QString>(v);
    case KDate: return std::get<QDate>(v).toString(QStringLiteral("dd.MM.yyyy"));
    case KDateTime: return std::get<QDateTime>(v).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case KTime: return std::get<QTime>(v).toString(QStringLiteral("HH:mm:ss"));
    }
    return {};
}

// Accepts only the two date kinds; on another kind std::get throws std::bad_variant_access, which
// is not an ExpressionError. Callers test with IsDate first. A plain date becomes its midnight.
QDateTime AsDateTime(const Value& v)
{
    return KindOf(v) == KDate ? QDateTime(std::get<QDate>(v), QTime(0, 0)) : std::get<QDateTime>(v);
}

// SQLite hands dates over as text in its storage form; such text counts as the date it holds.
std::optional<QDateTime> DateTimeInText(const QString& text)
{
    // Text recognised as the storage form is settled here: if its date is invalid, the result is
    // empty and the ISO reading below is not tried.
    if (const std::optional<QDateTime> stored = sqlfunctions::ParseStorageForm(text.trimmed()))
        return stored->isValid() ? stored : std::nullopt;
    const QDateTime iso = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    return iso.isValid() ? std::optional<QDateTime>(iso) : std::nullopt;
}

// Drops the time of day. As with AsDateTime, the caller must have checked that the value is a
// date.
QDate AsDate(const Value& v)
{
    return KindOf(v) == KDate ? std::get<QDate>(v) : std::get<QDateTime>(v).date();
}

// An operand after conversion. isInt says which of i and d holds the value; keeping the two apart
// lets integer arithmetic stay exact as long as it fits.
struct Number
{
    bool isInt = true;
    qint64 i = 0;
    double d = 0;
    double AsDouble() const { return isInt ? double(i) : d; }
};

Number IntNumber(qint64 i)
{
    return Number{true, i, 0};
}

Number FloatNumber(double d)
{
    return Number{false, 0, d};
}

// A number written as text: an integer, or a decimal with "." or "," (no grouping).
std::optional<Number> NumberFromText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (const QChar c : t) {
        if (c.isLetter() && c != u'e' && c != u'E')
            return std::nullopt;
    }
    bool ok = false;
    // The integer reading comes first so that "12" stays an integer. One too large for 64 bits
    // fails here and is read as a double below.
    const qint64 i = t.toLongLong(&ok);
    if (ok)
        return IntNumber(i);
    QString decimal = t;
    decimal.replace(u',', u'.');
    const double d = decimal.toDouble(&ok);
    if (ok && std::isfinite(d))
        return FloatNumber(d);
    return std::nullopt;
}

class ParsedExpression;

// What one evaluation carries: the host's context and the expression whose text errors name.
struct Eval
{
    ExpressionContext& context;
    const Expression& expression;
};

// Ends the evaluation with the reason followed by the expression's text. Being noreturn, it lets
// functions such as Logic and Compare end in a failure without a return value.
[[noreturn]] void Fail(const Eval& e, const QString& what)
{
    throw ExpressionError(what + QStringLiteral(": ") + e.expression.Text());
}

// Reads an operand as a number: null counts as 0 and text is parsed, while a bool, date or time
// fails. `what` names the operator or function in the message.
Number ToNumber(const Eval& e, const Value& v, QStringView what)
{
    switch (KindOf(v)) {
    case KNull: return IntNumber(0);
    case KInt: return IntNumber(std::get<qint64>(v));
    case KFloat: return FloatNumber(std::get<double>(v));
    case KText:
        if (const auto n = NumberFromText(std::get<QString>(v)))
            return *n;
        break;
    default:
        break;
    }
    Fail(e, QStringLiteral("%1 için sayı bekleniyor").arg(what));
}

// A double passes if it has no fraction, so 3.0 gives 3 and 3.5 fails rather than being rounded.
qint64 ToInteger(const Eval& e, const Value& v, QStringView what)
{
    const Number n = ToNumber(e, v, what);
    if (n.isInt)
        return n.i;
    // The bound lies just under 2^63 (about 9.223e18), because casting a double outside the
    // integer range is undefined behaviour.
    if (std::trunc(n.d) == n.d && std::fabs(n.d) < 9.2e18)
        return qint64(n.d);
    Fail(e, QStringLiteral("%1 için tam sayı bekleniyor").arg(what));
}

// Rounds half to even, as Pascal's Round does; fails beyond the integer range.
qint64 RoundHalfEven(const Eval& e, double d, QStringView what)
{
    // std::round moves halves away from zero, so an exact half is redone through d / 2: 2.5 gives
    // 2 * round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4. Negative halves work alike, -2.5
    // giving -2.
    double r = std::round(d);
    if (std::fabs(d - std::trunc(d)) == 0.5)
        r = 2 * std::round(d / 2);
    // Written as a negated "less than" so that NaN, for which each such comparison is false, fails
    // here too instead of reaching the cast.
    if (!(std::fabs(r) < 9.2e18))
        Fail(e, QStringLiteral("%1 için sayı çok büyük").arg(what));
    return qint64(r);
}

enum class Op { Add, Subtract, Multiply, Divide, IntDiv, Mod, And, Or, Eq, Ne, Lt, Gt, Le, Ge };

QString OpText(Op op)
{
    switch (op) {
    case Op::Add: return QStringLiteral("'+'");
    case Op::Subtract: return QStringLiteral("'-'");
    case Op::Multiply: return QStringLiteral("'*'");
    case Op::Divide: return QStringLiteral("'/'");
    case Op::IntDiv: return QStringLiteral("div");
    case Op::Mod: return QStringLiteral("mod");
    case Op::And: return QStringLiteral("and");
    case Op::Or: return QStringLiteral("or");
    case Op::Eq: return QStringLiteral("'='");
    case Op::Ne: return QStringLiteral("'<>'");
    case Op::Lt: return QStringLiteral("'<'");
    case Op::Gt: return QStringLiteral("'>'");
    case Op::Le: return QStringLiteral("'<='");
    case Op::Ge: return QStringLiteral("'>='");
    }
    return {};
}

// Fails with the operator and the kinds of both operands, for pairs of types an operator has no
// meaning for.
[[noreturn]] void Mismatch(const Eval& e, Op op, const Value& a, const Value& b)
{
    Fail(e, QStringLiteral("Tür uyuşmazlığı (%1): %2 ile %3").arg(OpText(op), KindName(KindOf(a)), KindName(KindOf(b))));
}

constexpr double kMsecsPerDay = 86400000.0;

// A date moved by a number of days; a fraction of a day turns a date into a date-time.
Value AddDays(const Eval& e, const Value& date, const Value& days, bool subtract, Op op)
{
    // `op` serves only the message if `days` is not a number; the direction comes from `subtract`.
    // Null days count as 0 and leave the date as it is.
    const Number n = ToNumber(e, days, OpText(op));
    if (n.isInt || (std::trunc(n.d) == n.d && std::fabs(n.d) < 1e9)) {
        // Whole days keep the wall-clock time.
        const qint64 count = (n.isInt ? n.i : qint64(n.d)) * (subtract ? -1 : 1);
        if (KindOf(date) == KDate)
            return std::get<QDate>(date).addDays(count);
        return std::get<QDateTime>(date).addDays(count);
    }
    // A fraction is applied in milliseconds from the date's midnight or its own time: a plain date
    // plus 1.5 moves by 129600000 ms and becomes noon of the next day, now a date-time.
    const double d = subtract ? -n.AsDouble() : n.AsDouble();
    return AsDateTime(date).addMSecs(qint64(std::llround(d * kMsecsPerDay)));
}

// Two integers give an integer unless the sum overflows 64 bits; the builtin reports that, and the
// sum is then made in doubles, trading exact digits for range. SubtractNumbers and MultiplyNumbers
// keep the same rule.
Value AddNumbers(Number x, Number y)
{
    qint64 r = 0;
    if (x.isInt && y.isInt && !__builtin_add_overflow(x.i, y.i, &r))
        return r;
    return x.AsDouble() + y.AsDouble();
}

Value SubtractNumbers(Number x, Number y)
{
    qint64 r = 0;
    if (x.isInt && y.isInt && !__builtin_sub_overflow(x.i, y.i, &r))
        return r;
    return x.AsDouble() - y.AsDouble();
}

Value MultiplyNumbers(Number x, Number y)
{
    qint64 r = 0;
    if (x.isInt && y.isInt && !__builtin_mul_overflow(x.i, y.i, &r))
        return r;
    return x.AsDouble() * y.AsDouble();
}

// Applies one arithmetic operator. Two nulls give null; a single null counts as 0 beside a number
// or date and as empty text in a join. The order of the tests decides mixed types, so text is
// looked for before dates and dates before plain numbers.
Value Arithmetic(const Eval& e, Op op, const Value& a, const Value& b)
{
    const Kind ka = KindOf(a);
    const Kind kb = KindOf(b);
    if (ka == KNull && kb == KNull)
        return {};
    switch (op) {
    case Op::Add:
        // Text on either side makes '+' a join, even if it looks like a number: 5 + '3' is "53".
        // The other operators parse such text instead, so 5 * '3' is 15.
        if (ka == KText || kb == KText)
            return TextOf(a) + TextOf(b);
        if (IsDate(ka) && (IsNumber(kb) || kb == KNull))
            return AddDays(e, a, b, false, op);
        if (IsDate(kb) && (IsNumber(ka) || ka == KNull))
            return AddDays(e, b, a, false, op);
        // The bool test has to stand before ToNumber to give a message naming both types. Two
        // dates also end here, as their sum has no meaning.
        if (ka == KBool || kb == KBool || IsDate(ka) || IsDate(kb) || ka == KTime || kb == KTime)
            Mismatch(e, op, a, b);
        return AddNumbers(ToNumber(e, a, OpText(op)), ToNumber(e, b, OpText(op)));
    case Op::Subtract:
        // Two plain dates differ by a whole number of days, 10 March minus 1 March being the
        // integer 9. If either carries a time, the result is a double in days: noon minus midnight
        // of the same day is 0.5.
        if (IsDate(ka) && IsDate(kb)) {
            if (ka == KDate && kb == KDate)
                return std::get<QDate>(b).daysTo(std::get<QDate>(a));
            return double(AsDateTime(b).msecsTo(AsDateTime(a))) / kMsecsPerDay;
        }
        // What is left on the right is a number, null or text; AddDays parses the text, so a date
        // minus '3' goes back three days although a date plus '3' is a join.
        if (IsDate(ka) && kb != KBool && kb != KTime && !IsDate(kb))
            return AddDays(e, a, b, true, op);
        // A date can be taken only from another date; a number, null or text minus a date is
        // refused.
        if (IsDate(kb))
            Mismatch(e, op, a, b);
        return SubtractNumbers(ToNumber(e, a, OpText(op)), ToNumber(e, b, OpText(op)));
    case Op::Multiply:
        return MultiplyNumbers(ToNumber(e, a, OpText(op)), ToNumber(e, b, OpText(op)));
    case Op::Divide: {
        // Division works in doubles even for two integers, so 7 / 2 is 3.5; div is the operator
        // that stays whole. A null divisor counts as 0 and fails as a division by zero.
        const double x = ToNumber(e, a, OpText(op)).AsDouble();
        const double y = ToNumber(e, b, OpText(op)).AsDouble();
        if (y == 0)
            Fail(e, QStringLiteral("Sıfıra bölme"));
        return x / y;
    }
    case Op::IntDiv:
    case Op::Mod: {
        const qint64 x = ToInteger(e, a, OpText(op));
        const qint64 y = ToInteger(e, b, OpText(op));
        if (y == 0)
            Fail(e, QStringLiteral("Sıfıra bölme"));
        // The lowest 64-bit integer divided by -1 does not fit in 64 bits, and both / and % are
        // undefined for it. The remainder by -1 is 0 in every case, and the quotient is made as 0
        // - x, which falls back to a double on overflow.
        if (y == -1)
            return op == Op::Mod ? Value(qint64(0)) : SubtractNumbers(IntNumber(0), IntNumber(x));
        // C++ division cuts toward zero: -7 div 2 is -3 and -7 mod 2 is -1.
        return op == Op::Mod ? x % y : x / y;
    }
    default:
        break;
    }
    return {};
}

// and/or: logic on bools, bitwise on integers; null stands for false or 0.
Value Logic(const Eval& e, Op op, Value a, Value b)
{
    Kind ka = KindOf(a);
    Kind kb = KindOf(b);
    if (ka == KNull && kb == KNull)
        return {};
    if (ka == KNull)
        a = kb == KBool ? Value(false) : Value(qint64(0));
    if (kb == KNull)
        b = ka == KBool ? Value(false) : Value(qint64(0));
    ka = KindOf(a);
    kb = KindOf(b);
    if (ka == KBool && kb == KBool)
        return op == Op::And ? std::get<bool>(a) && std::get<bool>(b) : std::get<bool>(a) || std::get<bool>(b);
    // Bit by bit: 6 and 3 is 2, 6 or 3 is 7. Doubles are not accepted, not even whole ones.
    if (ka == KInt && kb == KInt)
        return op == Op::And ? std::get<qint64>(a) & std::get<qint64>(b) : std::get<qint64>(a) | std::get<qint64>(b);
    Mismatch(e, op, a, b);
}

int Sign(qint64 x)
{
    return x < 0 ? -1 : (x > 0 ? 1 : 0);
}

// Gives -1, 0 or 1. Two integers are compared exactly; as soon as one side is a double, the
// tolerance below applies.
int CompareNumbers(Number x, Number y)
{
    if (x.isInt && y.isInt)
        return x.i < y.i ? -1 : (x.i > y.i ? 1 : 0);
    const double a = x.AsDouble();
    const double b = y.AsDouble();
    if (a == b)
        return 0;
    // Sums of money carry binary noise; a billionth of the larger value is no difference.
    const double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
    // With 0.1 + 0.2 against 0.3 the gap is about 5.6e-17 and the limit 1e-9, so they are equal.
    // The scale never drops below 1, which keeps the limit at 1e-9 for small values; at a million
    // it is 0.001.
    if (std::fabs(a - b) <= 1e-9 * scale)
        return 0;
    return a < b ? -1 : 1;
}

// Null sorts before every date or time and is read as 0, '' or false beside anything else.
int Compare(const Eval& e, Op op, const Value& a, const Value& b)
{
    const Kind ka = KindOf(a);
    const Kind kb = KindOf(b);
    // One null is swapped for the neutral value of the other side's type and the comparison runs
    // once more; that value is not null, so it recurses a single time. Dates and times have no
    // neutral value, so null is simply the smaller one.
    if (ka == KNull || kb == KNull) {
        if (ka == kb)
            return 0;
        Value stand;
        switch (ka == KNull ? kb : ka) {
        case KInt:
        case KFloat: stand = qint64(0); break;
        case KText: stand = QString(); break;
        case KBool: stand = false; break;
        default: return ka == KNull ? -1 : 1;
        }
        return ka == KNull ? Compare(e, op, stand, b) : Compare(e, op, a, stand);
    }
    if (IsNumber(ka) && IsNumber(kb))
        return CompareNumbers(ToNumber(e, a, OpText(op)), ToNumber(e, b, OpText(op)));
    // Compares by character code and with case, not in Turkish alphabetical order. Text beside a
    // number or a date is not parsed but falls through to the mismatch at the end.
    if (ka == KText && kb == KText)
        return Sign(std::get<QString>(a).compare(std::get<QString>(b)));
    if (IsDate(ka) && IsDate(kb)) {
        const QDateTime x = AsDateTime(a);
        const QDateTime y = AsDateTime(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (ka == KTime && kb == KTime) {
        const QTime x = std::get<QTime>(a);
        const QTime y = std::get<QTime>(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (ka == KBool && kb == KBool)
        return int(std::get<bool>(a)) - int(std::get<bool>(b));
    Mismatch(e, op, a, b);
}

// Turns the three-way result of Compare into the answer of one operator. An Op that is not a
// comparison gives false.
bool CompareResult(Op op, int c)
{
    switch (op) {
    case Op::Eq: return c == 0;
    case Op::Ne: return c != 0;
    case Op::Lt: return c < 0;
    case Op::Gt: return c > 0;
    case Op::Le: return c <= 0;
    case Op::Ge: return c >= 0;
    default: return false;
    }
}

// ---- the tree ----

class Node
{
public:
    virtual ~Node() = default;
    virtual Value Evaluate(const Eval& e) const = 0;
};

using NodePtr = std::unique_ptr<Node>;

class ConstantNode : public Node
{
public:
    explicit ConstantNode(Value value) : mValue(std::move(value)) {}
    Value Evaluate(const Eval&) const override { return mValue; }

private:
    Value mValue;
};

// Reads one dataset field through the context on every evaluation, so the value follows the
// dataset's current row.
class FieldNode : public Node
{
public:
    FieldNode(QString dataSet, QString field) : mDataSet(std::move(dataSet)), mField(std::move(field)) {}
    Value Evaluate(const Eval& e) const override
    {
        try {
            return FromVariant(e.context.FieldValue(mDataSet, mField));
        } catch (const ExpressionError& error) {
            // The host names the field; the layout's author also needs the expression.
            Fail(e, error.Message());
        }
    }

private:
    QString mDataSet;
    QString mField;
};

// Which clock reading a system name falls back on when the host does not answer it; None for names
// without one.
enum class Clock { None, Date, Time, Now };

class NameNode : public Node
{
public:
    NameNode(QString name, Clock clock) : mName(std::move(name)), mClock(clock) {}
    Value Evaluate(const Eval& e) const override
    {
        // The order matters: the host is asked first, so its fixed Date or Now holds over the
        // machine's clock for a whole run. The clock comes next, and last the name is tried as a
        // function without arguments, so a host function can be written without parentheses.
        if (const auto v = e.context.NameValue(mName))
            return FromVariant(*v);
        switch (mClock) {
        case Clock::Date: return QDate::currentDate();
        case Clock::Time: return QTime::currentTime();
        case Clock::Now: return QDateTime::currentDateTime();
        case Clock::None: break;
        }
        if (const auto v = e.context.CallFunction(mName, {}))
            return FromVariant(*v);
        Fail(e, QStringLiteral("Bilinmeyen ad '%1'").arg(mName));
    }

private:
    QString mName;
    Clock mClock;
};

// A dotted name of two or more parts without quotes, handed to the host whole. There is no
// fallback: a path the host does not know fails.
class PathNode : public Node
{
public:
    explicit PathNode(QStringList path) : mPath(std::move(path)) {}
    Value Evaluate(const Eval& e) const override
    {
        if (const auto v = e.context.PathValue(mPath))
            return FromVariant(*v);
        Fail(e, QStringLiteral("Bilinmeyen ad '%1'").arg(mPath.join(u'.')));
    }

private:
    QStringList mPath;
};

class NegateNode : public Node
{
public:
    explicit NegateNode(NodePtr operand) : mOperand(std::move(operand)) {}
    Value Evaluate(const Eval& e) const override
    {
        const Value v = mOperand->Evaluate(e);
        if (KindOf(v) == KNull)
            return {};
        // Negates as 0 - x so that the lowest integer, which has no positive counterpart, becomes
        // a double instead of overflowing. Text is parsed first, so -'5' is -5; null stays null.
        return SubtractNumbers(IntNumber(0), ToNumber(e, v, QStringLiteral("'-'")));
    }

private:
    NodePtr mOperand;
};

class NotNode : public Node
{
public:
    explicit NotNode(NodePtr operand) : mOperand(std::move(operand)) {}
    Value Evaluate(const Eval& e) const override
    {
        const Value v = mOperand->Evaluate(e);
        switch (KindOf(v)) {
        case KNull: return {};
        case KBool: return !std::get<bool>(v);
        // On an integer, not flips the bits, matching the bitwise and/or of Logic: not 0 is -1.
        case KInt: return ~std::get<qint64>(v);
        default: Fail(e, QStringLiteral("Tür uyuşmazlığı (not): %1").arg(KindName(KindOf(v))));
        }
    }

private:
    NodePtr mOperand;
};

// A run of operators of one precedence, applied left to right; a flat list keeps long sums
// from nesting deeply. A false left side ends an and, a true one an or, without reading
// the right side.
class ChainNode : public Node
{
public:
    explicit ChainNode(NodePtr first) : mFirst(std::move(first)) {}
    void Add(Op op, NodePtr operand) { mRest.emplace_back(op, std::move(operand)); }
    Value Evaluate(const Eval& e) const override
    {
        Value v = mFirst->Evaluate(e);
        for (const auto& [op, operand] : mRest) {
            if (op == Op::And || op == Op::Or) {
                // An or is settled when the left side is true, an and when it is false, hence the
                // comparison with op == Op::Or. The loop goes on instead of returning because the
                // same run may hold other operators: or shares its level with + and -, and with *
                // and /. A null or integer on the left always has the right side read.
                if (KindOf(v) == KBool && std::get<bool>(v) == (op == Op::Or))
                    continue;
                v = Logic(e, op, std::move(v), operand->Evaluate(e));
            } else {
                v = Arithmetic(e, op, v, operand->Evaluate(e));
            }
        }
        return v;
    }

private:
    NodePtr mFirst;
    std::vector<std::pair<Op, NodePtr>> mRest;
};

class CompareNode : public Node
{
public:
    CompareNode(Op op, NodePtr left, NodePtr right) : mOp(op), mLeft(std::move(left)), mRight(std::move(right)) {}
    Value Evaluate(const Eval& e) const override
    {
        const Value a = mLeft->Evaluate(e);
        const Value b = mRight->Evaluate(e);
        return CompareResult(mOp, Compare(e, mOp, a, b));
    }

private:
    Op mOp;
    NodePtr mLeft;
    NodePtr mRight;
};

// Stands for one aggregate call by its place in the expression's list; the context supplies the
// value. The index is looked up in the expression carried by the Eval, so a tree must be evaluated
// together with the expression it was registered in.
class AggregateNode : public Node
{
public:
    explicit AggregateNode(int index) : mIndex(index) {}
    Value Evaluate(const Eval& e) const override
    {
        return FromVariant(e.context.Aggregate(e.expression.Aggregates()[std::size_t(mIndex)]));
    }

private:
    int mIndex;
};

// A call to a function that is not built in. The arguments are evaluated from left to right before
// the host is asked, and only if it returns nullopt is the name reported as unknown, so a misspelt
// function shows at evaluation and not at parsing.
class HostCallNode : public Node
{
public:
    HostCallNode(QString name, std::vector<NodePtr> arguments) : mName(std::move(name)), mArguments(std::move(arguments)) {}
    Value Evaluate(const Eval& e) const override
    {
        QVariantList arguments;
        arguments.reserve(qsizetype(mArguments.size()));
        for (const NodePtr& a : mArguments)
            arguments << ToVariant(a->Evaluate(e));
        if (const auto v = e.context.CallFunction(mName, arguments))
            return FromVariant(*v);
        Fail(e, QStringLiteral("Bilinmeyen işlev '%1'").arg(mName));
    }

private:
    QString mName;
    std::vector<NodePtr> mArguments;
};

// ---- built-in functions ----

enum class Func {
    Iif, Date, Now, Time, IncDay, IncMonth, StartOfTheMonth, EndOfTheMonth, StartOfTheYear, FormatDateTime,
    FormatFloat, Copy, Length, Pos, UpperCase, LowerCase, Trim, Str, IntToStr, FloatToStr, Val, StrToInt,
    StrToFloat, Round, Trunc, Abs, Min, Max
};

struct FuncInfo
{
    QStringView key;      // as FoldTurkishLetters writes it
    QStringView name;     // for messages
    Func func;
    int minArgs;
    int maxArgs;
};

// The built-in functions with their argument limits. The keys are matched against the folded name,
// so they must be spelled as folding leaves them. A function added here also needs its case in
// CallNode::Evaluate, or it yields null.
constexpr FuncInfo kFunctions[] = {
    {u"IIF", u"IIF", Func::Iif, 3, 3},
    {u"DATE", u"Date", Func::Date, 0, 0},
    {u"NOW", u"Now", Func::Now, 0, 0},
    {u"TIME", u"Time", Func::Time, 0, 0},
    {u"INCDAY", u"IncDay", Func::IncDay, 1, 2},
    {u"INCMONTH", u"IncMonth", Func::IncMonth, 1, 2},
    {u"STARTOFTHEMONTH", u"StartOfTheMonth", Func::StartOfTheMonth, 1, 1},
    {u"ENDOFTHEMONTH", u"EndOfTheMonth", Func::EndOfTheMonth, 1, 1},
    {u"STARTOFTHEYEAR", u"StartOfTheYear", Func::StartOfTheYear, 1, 1},
    {u"FORMATDATETIME", u"FormatDateTime", Func::FormatDateTime, 2, 2},
    {u"FORMATFLOAT", u"FormatFloat", Func::FormatFloat, 2, 2},
    {u"COPY", u"Copy", Func::Copy, 2, 3},
    {u"LENGTH", u"Length", Func::Length, 1, 1},
    {u"POS", u"Pos", Func::Pos, 2, 2},
    {u"UPPERCASE", u"UpperCase", Func::UpperCase, 1, 1},
    {u"LOWERCASE", u"LowerCase", Func::LowerCase, 1, 1},
    {u"TRIM", u"Trim", Func::Trim, 1, 1},
    {u"STR", u"Str", Func::Str, 1, 1},
    {u"INTTOSTR", u"IntToStr", Func::IntToStr, 1, 1},
    {u"FLOATTOSTR", u"FloatToStr", Func::FloatToStr, 1, 1},
    {u"VAL", u"Val", Func::Val, 1, 1},
    {u"STRTOINT", u"StrToInt", Func::StrToInt, 1, 1},
    {u"STRTOFLOAT", u"StrToFloat", Func::StrToFloat, 1, 1},
    {u"ROUND", u"Round", Func::Round, 1, 1},
    {u"TRUNC", u"Trunc", Func::Trunc, 1, 1},
    {u"ABS", u"Abs", Func::Abs, 1, 1},
    {u"MIN", u"Min", Func::Min, 2, 2},
    {u"MAX", u"Max", Func::Max, 2, 2},
};

// A null result is no error: ParseIdentifier then treats the name as a host function.
const FuncInfo* FindFunction(const QString& key)
{
    for (const FuncInfo& f : kFunctions) {
        if (f.key == key)
            return &f;
    }
    return nullptr;
}

// Strips every character up to and including the space, control characters with it. A no-break
// space stays, which QString::trimmed would remove.
QString TrimBlanks(const QString& s)
{
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && s.at(first).unicode() <= u' ')
        ++first;
    while (last > first && s.at(last - 1).unicode() <= u' ')
        --last;
    return s.mid(first, last - first);
}

// A call to a built-in function. CheckArity has checked the number of arguments before a node is
// made, so the cases index them freely; only optional ones test the size. Arguments are evaluated
// when a case asks for them, not beforehand.
class CallNode : public Node
{
public:
    CallNode(const FuncInfo& info, std::vector<NodePtr> arguments) : mInfo(info), mArguments(std::move(arguments)) {}

    Value Evaluate(const Eval& e) const override
    {
        const QStringView what = mInfo.name;
        switch (mInfo.func) {
        case Func::Iif: {
            // Only the chosen branch is evaluated, so IIF(x = 0, 0, 10 / x) does not divide by
            // zero. A null condition takes the else branch, and a number is refused as a
            // condition.
            const Value condition = Arg(e, 0);
            switch (KindOf(condition)) {
            case KNull: return Arg(e, 2);
            case KBool: return Arg(e, std::get<bool>(condition) ? 1 : 2);
            default: Fail(e, QStringLiteral("IIF için mantıksal değer bekleniyor"));
            }
        }
        case Func::IncDay:
        case Func::IncMonth: {
            const Value date = Arg(e, 0);
            // The count defaults to 1. It is read before the date is looked at, so a bad count
            // fails even when the date is null.
            const qint64 count = mArguments.size() > 1 ? ToInteger(e, Arg(e, 1), what) : 1;
            switch (KindOf(date)) {
            case KNull: return {};
            case KDate:
                // Qt cuts a day the target month lacks back to that month's last one: 31 January
                // plus one month is 28 or 29 February.
                return mInfo.func == Func::IncDay ? std::get<QDate>(date).addDays(count)
                                                  : std::get<QDate>(date).addMonths(int(count));
            case KDateTime:
                return mInfo.func == Func::IncDay ? std::get<QDateTime>(date).addDays(count)
                                                  : std::get<QDateTime>(date).addMonths(int(count));
            default: DateExpected(e, what);
            }
        }
        case Func::StartOfTheMonth:
        case Func::StartOfTheYear: {
            const Value date = Arg(e, 0);
            if (KindOf(date) == KNull)
                return {};
            if (!IsDate(KindOf(date)))
                DateExpected(e, what);
            const QDate d = AsDate(date);
            const QDate first = mInfo.func == Func::StartOfTheMonth ? FirstDayOfMonth(d) : FirstDayOfYear(d);
            // The result keeps the kind of the argument; a date-time goes to midnight of the first
            // day.
            return KindOf(date) == KDate ? Value(first) : Value(QDateTime(first, QTime(0, 0)));
        }
        case Func::EndOfTheMonth: {
            const Value date = Arg(e, 0);
            if (KindOf(date) == KNull)
                return {};
            if (!IsDate(KindOf(date)))
                DateExpected(e, what);
            // Always a date-time, even for a plain date, set to the last millisecond of the month
            // so that a <= test takes in the whole last day.
            return QDateTime(LastDayOfMonth(AsDate(date)), QTime(23, 59, 59, 999));
        }
        case Func::FormatDateTime: {
            const QString picture = TextOf(Arg(e, 0));
            const Value date = Arg(e, 1);
            switch (KindOf(date)) {
            case KNull: return QString();
            case KDate:
            case KDateTime: return ::FormatDateTime(picture, AsDateTime(date));
            // A bare time needs some day to be formatted with; 30.12.1899 is day zero of Delphi's
            // date type, so date parts in the picture come out as they would for a Delphi time.
            case KTime: return ::FormatDateTime(picture, QDateTime(QDate(1899, 12, 30), std::get<QTime>(date)));
            case KText:
                if (const std::optional<QDateTime> stored = DateTimeInText(std::get<QString>(date)))
                    return ::FormatDateTime(picture, *stored);
                DateExpected(e, what);
            default: DateExpected(e, what);
            }
        }
        case Func::FormatFloat: {
            const QString picture = TextOf(Arg(e, 0));
            return ::FormatFloat(picture, ToNumber(e, Arg(e, 1), what).AsDouble());
        }
        case Func::Copy: {
            const QString s = TextOf(Arg(e, 0));
            // Positions count from 1, and a lower index is raised to 1 without shortening the
            // count. Copy('Rapor', 2, 3) takes mid(1, 3), "apo". Without a count the rest of the
            // text is taken.
            const qint64 index = std::max<qint64>(1, ToInteger(e, Arg(e, 1), what));
            const qint64 count = mArguments.size() > 2 ? ToInteger(e, Arg(e, 2), what) : s.size();
            if (count <= 0 || index > s.size())
                return QString();
            // Limiting the count to the text's length keeps the conversion to qsizetype in range;
            // QString::mid cuts off what runs past the end.
            return s.mid(index - 1, qsizetype(std::min<qint64>(count, s.size())));
        }
        case Func::Length: return qint64(TextOf(Arg(e, 0)).size());
        case Func::Pos: {
            const QString sub = TextOf(Arg(e, 0));
            const QString s = TextOf(Arg(e, 1));
            // Positions start at 1 and 0 means not found, which is what indexOf's -1 plus 1 gives.
            // An empty search text is handled apart, as indexOf would find it at the start and
            // give 1.
            return sub.isEmpty() ? qint64(0) : qint64(s.indexOf(sub) + 1);
        }
        case Func::UpperCase: return TurkishUpper(TextOf(Arg(e, 0)));
        case Func::LowerCase: return TurkishLower(TextOf(Arg(e, 0)));
        case Func::Trim: return TrimBlanks(TextOf(Arg(e, 0)));
        case Func::Str: return TextOf(Arg(e, 0));
        case Func::IntToStr: return QString::number(ToInteger(e, Arg(e, 0), what));
        case Func::FloatToStr: return DoubleText(ToNumber(e, Arg(e, 0), what).AsDouble());
        // The forgiving conversion: a number passes unchanged and whatever cannot be read, null
        // included, is 0. StrToInt and StrToFloat fail on the same input.
        case Func::Val: {
            const Value v = Arg(e, 0);
            if (IsNumber(KindOf(v)))
                return v;
            const auto n = NumberFromText(TextOf(v));
            if (!n)
                return qint64(0);
            return n->isInt ? Value(n->i) : Value(n->d);
        }
        case Func::StrToInt: {
            const Value v = Arg(e, 0);
            if (KindOf(v) == KInt)
                return v;
            const auto n = NumberFromText(TextOf(v));
            // Text such as '12,0' is read as a decimal and so refused, whole or not. A double
            // argument goes through its text, so 3.0 becomes "3" and passes while 3.5 does not.
            if (!n || !n->isInt)
                Fail(e, QStringLiteral("Geçersiz tam sayı '%1'").arg(TextOf(v)));
            return n->i;
        }
        case Func::StrToFloat: {
            const Value v = Arg(e, 0);
            if (IsNumber(KindOf(v)))
                return ToNumber(e, v, what).AsDouble();
            const auto n = NumberFromText(TextOf(v));
            if (!n)
                Fail(e, QStringLiteral("Geçersiz sayı '%1'").arg(TextOf(v)));
            return n->AsDouble();
        }
        case Func::Round:
        case Func::Trunc: {
            const Number n = ToNumber(e, Arg(e, 0), what);
            if (n.isInt)
                return n.i;
            if (mInfo.func == Func::Round)
                return RoundHalfEven(e, n.d, what);
            // The same range check as in RoundHalfEven, also catching NaN before the cast. Trunc
            // cuts toward zero, so -2.7 gives -2.
            if (!(std::fabs(n.d) < 9.2e18))
                Fail(e, QStringLiteral("%1 için sayı çok büyük").arg(what));
            return qint64(std::trunc(n.d));
        }
        case Func::Abs: {
            const Number n = ToNumber(e, Arg(e, 0), what);
            // The lowest integer cannot be negated within 64 bits, so its absolute value is given
            // as a double.
            if (n.isInt && n.i != std::numeric_limits<qint64>::min())
                return n.i < 0 ? -n.i : n.i;
            return std::fabs(n.AsDouble());
        }
        case Func::Min:
        case Func::Max: {
            Value a = Arg(e, 0);
            Value b = Arg(e, 1);
            const int c = Compare(e, Op::Lt, a, b);
            // Min takes a when c <= 0 and Max takes a when c > 0, so on a tie Min gives the first
            // value and Max the second. The value is returned as it came: Min(null, 5) compares
            // null as 0 but returns null, not 0.
            return (mInfo.func == Func::Min) == (c <= 0) ? a : b;
        }
        // ParseIdentifier turns these three into NameNodes after the arity check, so that the host
        // can answer them; they are listed only to complete the switch.
        case Func::Date:
        case Func::Now:
        case Func::Time:
            break;
        }
        return {};
    }

private:
    Value Arg(const Eval& e, std::size_t i) const { return mArguments[i]->Evaluate(e); }

    [[noreturn]] static void DateExpected(const Eval& e, QStringView what)
    {
        Fail(e, QStringLiteral("%1 için tarih bekleniyor").arg(what));
    }

    const FuncInfo& mInfo;
    std::vector<NodePtr> mArguments;
};

// ---- the parsed expression ----

class ParsedExpression : public Expression
{
public:
    explicit ParsedExpression(const QString& text) { mText = text; }

    QVariant Evaluate(ExpressionContext& context) const override
    {
        // The Eval lives for this one call and binds the tree to this expression, whose text goes
        // into errors and whose list the aggregate nodes index.
        const Eval e{context, *this};
        return ToVariant(mRoot->Evaluate(e));
    }

    NodePtr mRoot;
    // The arguments of the aggregate calls, owned here so that their pointers stay valid.
    std::vector<std::unique_ptr<ParsedExpression>> mArguments;

    // Gives the parser write access to the inherited list. Entries may only be appended, since an
    // AggregateNode holds its call's position.
    std::vector<AggregateCall>& AggregateCalls() { return mAggregates; }
};

// ---- the parser ----

enum class Tok {
    End, Int, Float, String, QuotedName, Ident, LParen, RParen, LBracket, RBracket, Comma, Dot,
    Plus, Minus, Star, Slash, Eq, Ne, Lt, Gt, Le, Ge
};

// One lexical unit. start and end are offsets into the text with end exclusive, used for error
// positions and for cutting out the source of aggregate arguments. A default token means the end
// of the text.
struct Token
{
    Tok kind = Tok::End;
    qsizetype start = 0;
    qsizetype end = 0;
    QString text;       // the string's value, the name, or the folded name of an identifier
    QString folded;     // identifiers: the key keywords and functions are matched on
    qint64 integer = 0;
    double number = 0;
};

// Ties the folded key of a system name to the spelling passed to the host, so that "PAGE#" and
// "page#" both arrive as "Page#".
struct SystemName
{
    QStringView key;
    QStringView name;
    Clock clock;
};

constexpr SystemName kSystemNames[] = {
    {u"DATE", u"Date", Clock::Date},
    {u"TIME", u"Time", Clock::Time},
    {u"NOW", u"Now", Clock::Now},
    {u"PAGE#", u"Page#", Clock::None},
    {u"TOTALPAGES#", u"TotalPages#", Clock::None},
    {u"LINE#", u"Line#", Clock::None},
    {u"LINE", u"Line", Clock::None},
};

const SystemName* FindSystemName(const QString& key)
{
    for (const SystemName& s : kSystemNames) {
        if (s.key == key)
            return &s;
    }
    return nullptr;
}

bool IsKeyword(const QString& key)
{
    return key == u"NOT" || key == u"DIV" || key == u"MOD" || key == u"AND" || key == u"OR" || key == u"TRUE"
           || key == u"FALSE";
}

// Recursive descent over one current token, mTok. From loosest to tightest the levels are
// comparison, then + - or, then * / div mod and, then not and signs, then single values, as in
// Pascal. Lex changes no state, so looking a token further is just another Lex(mTok.end). Each
// Parse method expects mTok on its first token and leaves it on the first one it did not use.
class Parser
{
public:
    Parser(const QString& text, ParsedExpression& owner) : mText(text), mOwner(owner) {}

    NodePtr ParseAll()
    {
        Advance(0);
        if (mTok.kind == Tok::End)
            Error(QStringLiteral("Boş ifade"), 0);
        NodePtr root = ParseRelation();
        // The grammar stops at a token it cannot use, so leftovers such as the 2 in "1 2" would
        // pass unnoticed without this test.
        if (mTok.kind != Tok::End)
            Unexpected();
        return root;
    }

private:
    [[noreturn]] void Error(const QString& what, qsizetype position) const
    {
        // Offsets count from 0 inside the parser and from 1 in messages.
        throw ExpressionError(
            QStringLiteral("%1 (konum %2): %3").arg(what, QString::number(position + 1), mText));
    }

    [[noreturn]] void Unexpected() const
    {
        if (mTok.kind == Tok::End)
            Error(QStringLiteral("İfade eksik"), mTok.start);
        Error(QStringLiteral("Beklenmeyen '%1'").arg(mText.mid(mTok.start, mTok.end - mTok.start)), mTok.start);
    }

    void Expect(Tok kind, QStringView shown)
    {
        if (mTok.kind != kind)
            Error(QStringLiteral("'%1' bekleniyor").arg(shown), mTok.start);
        Next();
    }

    bool IsWord(QStringView key) const { return mTok.kind == Tok::Ident && mTok.folded == key; }

    void Next()
    {
        // Remembers where the token just used ended, before the blanks in front of the next one.
        // ParseAggregateArgument cuts the argument's source text at this point.
        mLastEnd = mTok.end;
        Advance(mTok.end);
    }

    void Advance(qsizetype position) { mTok = Lex(position); }

    Token Lex(qsizetype position) const
    {
        const qsizetype n = mText.size();
        while (position < n && mText.at(position).isSpace())
            ++position;
        Token t;
        t.start = position;
        if (position >= n) {
            t.end = position;
            return t;
        }
        const QChar c = mText.at(position);
        qsizetype i = position + 1;
        const auto single = [&](Tok kind) {
            t.kind = kind;
            t.end = i;
            return t;
        };
        if (c.isDigit()) {
            while (i < n && mText.at(i).isDigit())
                ++i;
            bool isFloat = false;
            // The dot belongs to the number only if a digit follows it; otherwise it is left as a
            // Dot token. The exponent below is handled the same way: "2e5" is one number, while in
            // "2em" the 2 stands alone and "em" is a name.
            if (i + 1 < n && mText.at(i) == u'.' && mText.at(i + 1).isDigit()) {
                isFloat = true;
                i += 2;
                while (i < n && mText.at(i).isDigit())
                    ++i;
            }
            if (i < n && (mText.at(i) == u'e' || mText.at(i) == u'E')) {
                qsizetype j = i + 1;
                if (j < n && (mText.at(j) == u'+' || mText.at(j) == u'-'))
                    ++j;
                if (j < n && mText.at(j).isDigit()) {
                    isFloat = true;
                    i = j;
                    while (i < n && mText.at(i).isDigit())
                        ++i;
                }
            }
            const QString digits = mText.mid(position, i - position);
            bool ok = false;
            if (!isFloat) {
                t.integer = digits.toLongLong(&ok);
                t.kind = Tok::Int;
            }
            // Reached by decimals and also by whole numbers too large for 64 bits, for which
            // toLongLong left ok false; those go on as doubles.
            if (!ok) {
                t.number = digits.toDouble(&ok);
                t.kind = Tok::Float;
                if (!ok || !std::isfinite(t.number))
                    Error(QStringLiteral("Geçersiz sayı '%1'").arg(digits), position);
            }
            t.end = i;
            return t;
        }
        if (c == u'\'' || c == u'"') {
            QString value;
            for (;;) {
                if (i >= n)
                    Error(c == u'"' ? QStringLiteral("Kapanmamış alan adı") : QStringLiteral("Kapanmamış metin"),
                          position);
                if (mText.at(i) == c) {
                    // A doubled quote stands for one quote character, so 'a''b' holds a'b. The
                    // same rule serves names in double quotes.
                    if (i + 1 < n && mText.at(i + 1) == c) {
                        value += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += mText.at(i++);
            }
            t.kind = c == u'"' ? Tok::QuotedName : Tok::String;
            t.text = value;
            t.end = i;
            return t;
        }
        if (c.isLetter() || c == u'_') {
            // '#' may follow the first character so that Page# and Line# are read as one name.
            while (i < n && (mText.at(i).isLetterOrNumber() || mText.at(i) == u'_' || mText.at(i) == u'#'))
                ++i;
            t.kind = Tok::Ident;
            t.text = mText.mid(position, i - position);
            t.folded = FoldTurkishLetters(t.text);
            t.end = i;
            return t;
        }
        switch (c.unicode()) {
        case u'(': return single(Tok::LParen);
        case u')': return single(Tok::RParen);
        case u'[': return single(Tok::LBracket);
        case u']': return single(Tok::RBracket);
        case u',': return single(Tok::Comma);
        case u'.': return single(Tok::Dot);
        case u'+': return single(Tok::Plus);
        case u'-': return single(Tok::Minus);
        case u'*': return single(Tok::Star);
        case u'/': return single(Tok::Slash);
        case u'=': return single(Tok::Eq);
        case u'<':
            if (i < n && mText.at(i) == u'>') {
                ++i;
                return single(Tok::Ne);
            }
            if (i < n && mText.at(i) == u'=') {
                ++i;
                return single(Tok::Le);
            }
            return single(Tok::Lt);
        case u'>':
            if (i < n && mText.at(i) == u'=') {
                ++i;
                return single(Tok::Ge);
            }
            return single(Tok::Gt);
        default:
            break;
        }
        Error(QStringLiteral("Beklenmeyen karakter '%1'").arg(c), position);
    }

    static std::optional<Op> RelationOp(Tok kind)
    {
        switch (kind) {
        case Tok::Eq: return Op::Eq;
        case Tok::Ne: return Op::Ne;
        case Tok::Lt: return Op::Lt;
        case Tok::Gt: return Op::Gt;
        case Tok::Le: return Op::Le;
        case Tok::Ge: return Op::Ge;
        default: return std::nullopt;
        }
    }

    NodePtr ParseRelation()
    {
        NodePtr left = ParseSimple();
        const auto op = RelationOp(mTok.kind);
        if (!op)
            return left;
        Next();
        NodePtr right = ParseSimple();
        // Comparisons do not chain. Because and binds tighter than =, "a = 1 and b = 2" reads as a
        // = (1 and b) and then meets a second =; the error asks for the parentheses in (a = 1) and
        // (b = 2).
        if (RelationOp(mTok.kind))
            Error(QStringLiteral("Karşılaştırmalar parantez ister"), mTok.start);
        return std::make_unique<CompareNode>(*op, std::move(left), std::move(right));
    }

    std::optional<Op> AddingOp() const
    {
        if (mTok.kind == Tok::Plus)
            return Op::Add;
        if (mTok.kind == Tok::Minus)
            return Op::Subtract;
        if (IsWord(u"OR"))
            return Op::Or;
        return std::nullopt;
    }

    std::optional<Op> MultiplyingOp() const
    {
        if (mTok.kind == Tok::Star)
            return Op::Multiply;
        if (mTok.kind == Tok::Slash)
            return Op::Divide;
        if (IsWord(u"DIV"))
            return Op::IntDiv;
        if (IsWord(u"MOD"))
            return Op::Mod;
        if (IsWord(u"AND"))
            return Op::And;
        return std::nullopt;
    }

    NodePtr ParseSimple()
    {
        NodePtr first = ParseTerm();
        auto op = AddingOp();
        // A lone term is returned without a ChainNode around it, which keeps trees small and
        // shallow.
        if (!op)
            return first;
        auto chain = std::make_unique<ChainNode>(std::move(first));
        while (op) {
            Next();
            chain->Add(*op, ParseTerm());
            op = AddingOp();
        }
        return chain;
    }

    NodePtr ParseTerm()
    {
        NodePtr first = ParseFactor();
        auto op = MultiplyingOp();
        if (!op)
            return first;
        auto chain = std::make_unique<ChainNode>(std::move(first));
        while (op) {
            Next();
            chain->Add(*op, ParseFactor());
            op = MultiplyingOp();
        }
        return chain;
    }

    // Counts the levels of ParseFactor that are open. Each parenthesis, bracket, call argument,
    // sign and not goes through ParseFactor, so the one guard there bounds the depth of the parser
    // and also of the tree that Evaluate later walks.
    struct DepthGuard
    {
        explicit DepthGuard(Parser& p) : parser(p)
        {
            if (++parser.mDepth > kMaxDepth)
                parser.Error(QStringLiteral("İfade çok derin iç içe (en çok %1 düzey)").arg(kMaxDepth),
                             parser.mTok.start);
        }
        ~DepthGuard() { --parser.mDepth; }
        Parser& parser;
    };

    NodePtr ParseFactor()
    {
        const DepthGuard guard(*this);
        if (IsWord(u"NOT")) {
            Next();
            // The operand is a factor, so not binds tighter than and: "not a and b" is (not a) and
            // b. The minus below binds alike.
            return std::make_unique<NotNode>(ParseFactor());
        }
        if (mTok.kind == Tok::Minus) {
            Next();
            return std::make_unique<NegateNode>(ParseFactor());
        }
        if (mTok.kind == Tok::Plus) {
            Next();
            return ParseFactor();
        }
        return ParsePrimary();
    }

    NodePtr ParsePrimary()
    {
        switch (mTok.kind) {
        case Tok::Int: {
            const qint64 v = mTok.integer;
            Next();
            return std::make_unique<ConstantNode>(v);
        }
        case Tok::Float: {
            const double v = mTok.number;
            Next();
            return std::make_unique<ConstantNode>(v);
        }
        case Tok::String: {
            QString v = mTok.text;
            Next();
            return std::make_unique<ConstantNode>(std::move(v));
        }
        case Tok::LParen: {
            Next();
            NodePtr inner = ParseRelation();
            Expect(Tok::RParen, u")");
            return inner;
        }
        // Square brackets group like parentheses, so a bracketed part nested inside a memo
        // expression also parses.
        case Tok::LBracket: {
            Next();
            NodePtr inner = ParseRelation();
            Expect(Tok::RBracket, u"]");
            return inner;
        }
        // A '<' where a value is due opens a reference. After a complete value ParseRelation has
        // already taken it as "less than", so the two uses do not clash.
        case Tok::Lt:
            return ParseAngleReference();
        case Tok::Ident:
            return ParseIdentifier();
        case Tok::QuotedName:
            Error(QStringLiteral("Çift tırnak yalnız alan adında kullanılır"), mTok.start);
        default:
            break;
        }
        if (mTok.kind == Tok::End)
            Error(QStringLiteral("İfade eksik"), mTok.start);
        Error(QStringLiteral("Değer bekleniyor, '%1' bulundu").arg(mText.mid(mTok.start, mTok.end - mTok.start)),
              mTok.start);
    }

    // <ds."FIELD">, <Line#>, <MasterData1.Dataset.RecordCount>
    NodePtr ParseAngleReference()
    {
        const qsizetype open = mTok.start;
        Next();
        if (mTok.kind != Tok::Ident)
            Error(QStringLiteral("'<' sonrasında ad bekleniyor"), mTok.start);
        NodePtr reference = ParseReference();
        // The closing '>' may have been read together with what follows ("<Line#>=1").
        if (mTok.kind != Tok::Gt && mTok.kind != Tok::Ge)
            Error(QStringLiteral("'>' bekleniyor ('<' konum %1)").arg(open + 1), mTok.start);
        // Steps over the '>' alone and lexes again from there. Next would skip the whole ">="
        // token, and the = of "<Line#>=1" would be lost. mLastEnd is set by hand so that an
        // aggregate argument ending in a reference keeps its '>'.
        mLastEnd = mTok.start + 1;
        Advance(mLastEnd);
        return reference;
    }

    // A name, a dataset field or a dotted path, starting at an identifier.
    NodePtr ParseReference()
    {
        // Copied, not referenced, because Next overwrites mTok.
        const Token first = mTok;
        Next();
        if (mTok.kind != Tok::Dot)
            return NameReference(first);
        Next();
        // A quoted name straight after the first dot makes a dataset field; unquoted parts make a
        // path that the host resolves. The two forms do not mix: after the quoted field the
        // reference is complete.
        if (mTok.kind == Tok::QuotedName) {
            QString field = mTok.text;
            Next();
            return std::make_unique<FieldNode>(first.text, std::move(field));
        }
        QStringList path{first.text};
        for (;;) {
            if (mTok.kind != Tok::Ident)
                Error(QStringLiteral("Alan adı bekleniyor"), mTok.start);
            path << mTok.text;
            Next();
            if (mTok.kind != Tok::Dot)
                break;
            Next();
        }
        return std::make_unique<PathNode>(std::move(path));
    }

    // Turns a bare identifier into a NameNode. Operators and the words true and false cannot be
    // names; a system name gets its standard spelling and its clock. Whether another name exists
    // is found out only on evaluation.
    NodePtr NameReference(const Token& name) const
    {
        if (IsKeyword(name.folded))
            Error(QStringLiteral("Değer bekleniyor, '%1' bulundu").arg(name.text), name.start);
        if (const SystemName* s = FindSystemName(name.folded))
            return std::make_unique<NameNode>(s->name.toString(), s->clock);
        return std::make_unique<NameNode>(name.text, Clock::None);
    }

    NodePtr ParseIdentifier()
    {
        if (IsWord(u"TRUE") || IsWord(u"FALSE")) {
            const bool v = IsWord(u"TRUE");
            Next();
            return std::make_unique<ConstantNode>(v);
        }
        // Looks past the name for an opening parenthesis without using anything up; only then is
        // it a call.
        if (Lex(mTok.end).kind != Tok::LParen)
            return ParseReference();
        const Token name = mTok;
        // The first step leaves the name, the second the opening parenthesis, so the argument
        // parsers start on the first argument.
        Next();
        Next();
        const QString& key = name.folded;
        // The aggregates are caught before the built-in table because their last argument is a
        // band name, not an expression. Of these names only Min and Max are in the table too, and
        // ParseMinMax tells their two meanings apart.
        if (key == u"SUM")
            return ParseAggregate(name, AggregateKind::Sum);
        if (key == u"AVG")
            return ParseAggregate(name, AggregateKind::Avg);
        if (key == u"COUNT")
            return ParseCount(name);
        if (key == u"MIN" || key == u"MAX")
            return ParseMinMax(name, key == u"MIN" ? AggregateKind::Min : AggregateKind::Max);
        std::vector<NodePtr> arguments = ParseArguments();
        const FuncInfo* info = FindFunction(key);
        if (!info)
            return std::make_unique<HostCallNode>(name.text, std::move(arguments));
        CheckArity(*info, arguments.size(), name.start);
        // Date() thus means the same as Date: both become a NameNode that asks the host first.
        if (const SystemName* s = FindSystemName(key))
            return std::make_unique<NameNode>(s->name.toString(), s->clock);
        return std::make_unique<CallNode>(*info, std::move(arguments));
    }

    // After the opening parenthesis; reads up to and including the closing one.
    std::vector<NodePtr> ParseArguments()
    {
        std::vector<NodePtr> arguments;
        if (mTok.kind == Tok::RParen) {
            Next();
            return arguments;
        }
        for (;;) {
            arguments.push_back(ParseRelation());
            if (mTok.kind == Tok::Comma) {
                Next();
                continue;
            }
            Expect(Tok::RParen, u")");
            return arguments;
        }
    }

    void CheckArity(const FuncInfo& info, std::size_t count, qsizetype position) const
    {
        if (int(count) >= info.minArgs && int(count) <= info.maxArgs)
            return;
        const QString wanted = info.minArgs == info.maxArgs
                                   ? QString::number(info.minArgs)
                                   : QStringLiteral("%1 ya da %2").arg(info.minArgs).arg(info.maxArgs);
        Error(QStringLiteral("%1 %2 değer alır").arg(info.name.toString(), wanted), position);
    }

    // True for a plain name directly followed by the closing parenthesis. Keywords and system
    // names are excluded, so the second argument of Min(x, Line) is the value Line and not a band.
    bool AtBandName() const
    {
        return mTok.kind == Tok::Ident && !IsKeyword(mTok.folded) && !FindSystemName(mTok.folded)
               && Lex(mTok.end).kind == Tok::RParen;
    }

    QString ParseBandName()
    {
        if (!AtBandName())
            Error(QStringLiteral("Bant adı bekleniyor"), mTok.start);
        QString band = mTok.text;
        Next();
        Expect(Tok::RParen, u")");
        return band;
    }

    // The argument of an aggregate, parsed as an expression of its own.
    struct AggregateArgument
    {
        NodePtr node;
        qsizetype start = 0;
        qsizetype end = 0;
        // The length of the owner's aggregate list before the argument was parsed; Register
        // compares it to find aggregates inside the argument.
        std::size_t aggregatesBefore = 0;
    };

    AggregateArgument ParseAggregateArgument()
    {
        AggregateArgument a;
        a.start = mTok.start;
        a.aggregatesBefore = mOwner.Aggregates().size();
        a.node = ParseRelation();
        // The end of the argument's last token, not the start of the comma, so blanks before the
        // comma stay out of the copied text.
        a.end = mLastEnd;
        return a;
    }

    // Records an aggregate call and returns the node standing for it. The call's id is its index
    // in the owner's list. The argument moves into a ParsedExpression of its own, with its own
    // text, so it can be evaluated apart from the whole expression.
    NodePtr Register(const Token& name, AggregateKind kind, AggregateArgument argument, QString band)
    {
        // A grown list means that the argument holds an aggregate. That is refused because its
        // node would index the owner's list while being evaluated with the argument's own
        // expression, whose list is empty. Count has no argument, hence the test for node.
        if (argument.node && mOwner.Aggregates().size() != argument.aggregatesBefore)
            Error(QStringLiteral("%1 içinde toplam işlevi kullanılamaz").arg(name.text), name.start);
        AggregateCall call;
        call.id = int(mOwner.Aggregates().size());
        call.kind = kind;
        call.band = std::move(band);
        if (argument.node) {
            auto owned = std::make_unique<ParsedExpression>(mText.mid(argument.start, argument.end - argument.start));
            owned->mRoot = std::move(argument.node);
            // The raw pointer stays valid because the unique_ptr moved into the owner keeps the
            // object at the same address, also when the vector grows.
            call.argument = owned.get();
            mOwner.mArguments.push_back(std::move(owned));
        }
        mOwner.AggregateCalls().push_back(call);
        return std::make_unique<AggregateNode>(call.id);
    }

    NodePtr ParseAggregate(const Token& name, AggregateKind kind)
    {
        AggregateArgument argument = ParseAggregateArgument();
        Expect(Tok::Comma, u",");
        QString band = ParseBandName();
        return Register(name, kind, std::move(argument), std::move(band));
    }

    NodePtr ParseCount(const Token& name)
    {
        QString band = ParseBandName();
        return Register(name, AggregateKind::Count, AggregateArgument{}, std::move(band));
    }

    // MIN(<ds."f">, Band) is an aggregate; Min(a, b) with any other second argument the
    // smaller of two values.
    NodePtr ParseMinMax(const Token& name, AggregateKind kind)
    {
        AggregateArgument first = ParseAggregateArgument();
        if (mTok.kind == Tok::Comma) {
            Next();
            // A bare name that is neither keyword nor system name is taken as a band: Min(a, b)
            // aggregates over the band b, while Min(a, (b)) starts with a parenthesis here and
            // compares two values.
            if (AtBandName()) {
                QString band = ParseBandName();
                return Register(name, kind, std::move(first), std::move(band));
            }
            std::vector<NodePtr> arguments;
            // The first argument goes into the call as parsed, without the check in Register, so
            // it may hold aggregates: Min(SUM(<ds."F">, Band), 5) is accepted.
            arguments.push_back(std::move(first.node));
            for (NodePtr& rest : ParseArguments())
                arguments.push_back(std::move(rest));
            const FuncInfo* info = FindFunction(name.folded);
            CheckArity(*info, arguments.size(), name.start);
            return std::make_unique<CallNode>(*info, std::move(arguments));
        }
        Error(QStringLiteral("%1 2 değer alır").arg(name.text), name.start);
    }

    const QString& mText;
    ParsedExpression& mOwner;
    Token mTok;
    qsizetype mLastEnd = 0;
    int mDepth = 0;
};

} // namespace

// Parses the whole text or throws ExpressionError. The expression exists before the parser because
// aggregates and their arguments are stored in it during parsing; if that fails, the unique_ptr
// releases what was built.
std::unique_ptr<Expression> Expression::Parse(const QString& text)
{
    auto expression = std::make_unique<ParsedExpression>(text);
    Parser parser(expression->Text(), *expression);
    expression->mRoot = parser.ParseAll();
    return expression;
}

// Splits memo text into literal parts and bracketed expressions, in order: "Toplam: [A] TL" gives
// the literal "Toplam: ", the expression A and the literal " TL". Each part has either literal
// text or an expression. Throws ExpressionError for an unclosed bracket or a faulty expression;
// empty text gives no parts.
std::vector<MemoPart> ParseMemoText(const QString& text)
{
    std::vector<MemoPart> parts;
    QString literal;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c != u'[') {
            literal += c;
            ++i;
            continue;
        }
        // "[[" in literal text always stands for one '[', so an expression cannot begin with a
        // bracket directly: "[[a] + 1]" is literal text, while "[ [a] + 1]" with a blank is an
        // expression.
        if (i + 1 < n && text.at(i + 1) == u'[') {
            literal += u'[';
            i += 2;
            continue;
        }
        int depth = 1;
        QChar quote;
        qsizetype j = i + 1;
        for (; j < n; ++j) {
            const QChar d = text.at(j);
            // Brackets within quotes do not count, so the ] in [Copy('a]', 1, 1)] does not end the
            // expression. A doubled quote closes and reopens at once, which leaves the state
            // right.
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
            } else if (d == u'\'' || d == u'"') {
                quote = d;
            } else if (d == u'[') {
                ++depth;
            } else if (d == u']' && --depth == 0) {
                break;
            }
        }
        if (j >= n)
            throw ExpressionError(QStringLiteral("Kapanmamış '[' (konum %1): %2").arg(QString::number(i + 1), text));
        // Pending literal text is stored before the expression to keep the order of the parts; an
        // empty one is left out, so neighbouring expressions have no blank part between them.
        if (!literal.isEmpty()) {
            parts.push_back(MemoPart{literal, nullptr});
            literal.clear();
        }
        parts.push_back(MemoPart{QString(), Expression::Parse(text.mid(i + 1, j - i - 1))});
        i = j + 1;
    }
    if (!literal.isEmpty())
        parts.push_back(MemoPart{literal, nullptr});
    return parts;
}

// Goes through the same conversion as '+' on text, so a value shown alone and the same value
// joined inside an expression read alike: 1.5 is "1,5" and null is empty.
QString ValueText(const QVariant& value)
{
    return TextOf(FromVariant(value));
}

} // namespace report
