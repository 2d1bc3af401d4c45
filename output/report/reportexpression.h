#pragma once

// The layouts' small expression language: literals, field and variable references,
// arithmetic, mod, comparison, and/or/not, text concatenation, a fixed set of functions
// and the host's own. Nothing else runs: a layout cannot reach files, processes or SQL.
//
// Precedence is Pascal's, tightest first: not, unary - and +; * / div mod and; + - or;
// = <> < > <= >=. A comparison takes one operator, so "(a = 1) and (b = 2)" needs its
// parentheses as in Pascal. Names, keywords and functions are case-insensitive.
//
// Null is read as 0 beside a number, '' beside a text and false in a condition; an
// operation whose operands are all null gives null. Texts compare case-sensitively,
// numbers numerically (doubles closer than a billionth of the larger, or of 1, are equal),
// dates by time.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace report {

// A parse or evaluation failure, with the expression's text and what is wrong in Turkish,
// ready to show.
class ExpressionError : public std::runtime_error
{
public:
    explicit ExpressionError(const QString& message) : std::runtime_error(message.toStdString()), mMessage(message) {}
    const QString& Message() const { return mMessage; }

private:
    QString mMessage;
};

enum class AggregateKind { Sum, Min, Max, Avg, Count };

class Expression;

// One aggregate call inside an expression: SUM(<ds."f">, MasterData1) … COUNT(MasterData1).
// The engine accumulates `argument` over the band's rows and answers Aggregate() with the
// total of the scope it is asked in. MIN and MAX whose second argument is a bare name are
// aggregates over that band; with any other second argument they are Min/Max of two values.
struct AggregateCall
{
    int id = 0;                              // its index in the expression's Aggregates()
    AggregateKind kind = AggregateKind::Sum;
    const Expression* argument = nullptr;    // null for COUNT(band); holds no aggregate itself
    QString band;                            // the data band named by the call, as written
};

// What an expression can see; the engine implements it for the band being printed.
// Values handed in may be any QVariant of a number, text, bool or date type; SQL null and
// an invalid QVariant are null.
class ExpressionContext
{
public:
    virtual ~ExpressionContext() = default;
    // [ds."FIELD"] / <ds."FIELD">, both names as written (match them case-insensitively);
    // throws ExpressionError for an unknown dataset or field, which the expression's text
    // is then added to.
    virtual QVariant FieldValue(const QString& dataSet, const QString& field) = 0;
    // A bare name: system variables (Date, Time, Now, Page#, TotalPages#, Line#, Line, passed
    // in that spelling whatever the layout wrote), report variables, the host's values; other
    // names as written. nullopt: unknown; a bare name the host knows as a function is then
    // called without arguments, else the expression fails. Date, Time and Now unknown here
    // read the clock.
    virtual std::optional<QVariant> NameValue(const QString& name) = 0;
    // A dotted path such as MasterData1.Dataset.RecordCount; nullopt: unknown.
    virtual std::optional<QVariant> PathValue(const QStringList& path) = 0;
    // The running value of `call` in the current scope.
    virtual QVariant Aggregate(const AggregateCall& call) = 0;
    // A host function (Yaziyla, AktifUserID, …), its name as written; nullopt: not the host's.
    virtual std::optional<QVariant> CallFunction(const QString& name, const QVariantList& arguments) = 0;
};

// A parsed expression. Values are QVariant: null, bool, qint64, double, QString, QDate,
// QDateTime, QTime.
class Expression
{
public:
    // Throws ExpressionError on a syntax error, naming the 1-based position; nesting deeper
    // than 100 levels is refused the same way.
    static std::unique_ptr<Expression> Parse(const QString& text);
    virtual ~Expression() = default;

    // Throws ExpressionError (unknown name, division by zero, wrong argument types).
    virtual QVariant Evaluate(ExpressionContext& context) const = 0;
    const QString& Text() const { return mText; }
    // The aggregate calls in this expression, in the order they are written.
    const std::vector<AggregateCall>& Aggregates() const { return mAggregates; }

protected:
    QString mText;
    std::vector<AggregateCall> mAggregates;
};

// A memo's text: literal runs and [expression] parts.
struct MemoPart
{
    QString literal;                         // when expression is null
    std::shared_ptr<const Expression> expression;
};

// Splits "Toplam: [frDB."TOPLAM"] TL" into its parts; "[[" is a literal bracket, and
// brackets inside a part's quotes or nested brackets stay in the part. Throws
// ExpressionError when a part does not parse or a bracket is left open.
std::vector<MemoPart> ParseMemoText(const QString& text);

// The text of a value as a memo shows it without a display format: integers as they are,
// doubles with up to 15 significant digits, a decimal comma and no grouping (12.5 → "12,5",
// 0.1 + 0.2 → "0,3"), dates "dd.MM.yyyy", date-times "dd.MM.yyyy HH:mm:ss", times
// "HH:mm:ss", bools "True"/"False", null "".
QString ValueText(const QVariant& value);

} // namespace report
