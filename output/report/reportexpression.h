#pragma once

// The layouts' small expression language: literals, field and variable references,
// arithmetic, mod, comparison, and/or/not, text concatenation, a fixed set of functions
// and the host's own. Nothing else runs: a layout cannot reach files, processes or SQL.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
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
// total of the scope it is asked in.
struct AggregateCall
{
    int id = 0;                              // unique within its Expression
    AggregateKind kind = AggregateKind::Sum;
    const Expression* argument = nullptr;    // null for COUNT(band)
    QString band;                            // the data band named by the call
};

// What an expression can see; the engine implements it for the band being printed.
class ExpressionContext
{
public:
    virtual ~ExpressionContext() = default;
    // [ds."FIELD"] / <ds."FIELD">; throws ExpressionError for an unknown dataset or field.
    virtual QVariant FieldValue(const QString& dataSet, const QString& field) = 0;
    // A bare name: system variables (Date, Time, Page#, TotalPages#, Line#, Line), report
    // variables, the host's values. nullopt: unknown (the expression then fails).
    virtual std::optional<QVariant> NameValue(const QString& name) = 0;
    // A dotted path such as MasterData1.Dataset.RecordCount; nullopt: unknown.
    virtual std::optional<QVariant> PathValue(const QStringList& path) = 0;
    // The running value of `call` in the current scope.
    virtual QVariant Aggregate(const AggregateCall& call) = 0;
    // A host function (Yaziyla, AktifUserID, …); nullopt: not the host's.
    virtual std::optional<QVariant> CallFunction(const QString& name, const QVariantList& arguments) = 0;
};

// A parsed expression. Values are QVariant: null, bool, qint64, double, QString, QDate,
// QDateTime.
class Expression
{
public:
    // Throws ExpressionError on a syntax error.
    static std::unique_ptr<Expression> Parse(const QString& text);
    virtual ~Expression() = default;

    // Throws ExpressionError (unknown name, division by zero, wrong argument types).
    virtual QVariant Evaluate(ExpressionContext& context) const = 0;
    const QString& Text() const { return mText; }
    // The aggregate calls in this expression, outermost first.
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

// Splits "Toplam: [frDB."TOPLAM"] TL" into its parts; "[[" is a literal bracket. Throws
// ExpressionError when a part does not parse or a bracket is left open.
std::vector<MemoPart> ParseMemoText(const QString& text);

// The text of a value as a memo shows it without a display format.
QString ValueText(const QVariant& value);

} // namespace report
