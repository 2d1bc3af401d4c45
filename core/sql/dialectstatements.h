#pragma once

#include "resultcolumn.h"

#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <algorithm>
#include <functional>
#include <vector>

// A statement for a connection's own handle: backend SQL with `?` placeholders, and its
// values in their stored form (dates already as text, flags as numbers).
struct DialectStatement
{
    QString sql;
    QVariantList values;
    // Run once, not kept prepared (the transaction's BEGIN).
    bool once = false;
    // Its rows are read whole (every column) rather than their first column only.
    bool wholeRows = false;
    // Its whole rows' columns are described (DescribesResults).
    bool describe = false;
};

// What a statement gave: the rows it changed and the first column of the rows it returned,
// or, for a statement read in whole rows, those rows and the names of their columns (and
// their description where it was asked for).
struct DialectResult
{
    int rowsAffected = 0;
    QVariantList firstColumn;
    std::vector<QVariantList> rows;
    QStringList columns;
    std::vector<ResultColumn> described;
};

// The statements of one connection kept prepared on the driver's own handle and run with
// their values bound by position, without the driver's binding of each value by name.
// PostgreSQL sends the statements of one run together (pipeline mode): one round trip for
// all of them. Made by SqlDialect::MakeStatements for an open connection; it must go
// before the connection closes.
class DialectStatements
{
public:
    virtual ~DialectStatements() = default;

    // How a value is bound: by the kind of its type.
    enum class ValueKind { Null, Integer, Real, Text, Other };
    static ValueKind KindOf(const QVariant& value)
    {
        if (value.isNull())
            return ValueKind::Null;
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return ValueKind::Integer;
        case QMetaType::Double:
        case QMetaType::Float:
            return ValueKind::Real;
        case QMetaType::QString:
            // A null text is bound as NULL, as the drivers bind it.
            return static_cast<const QString*>(value.constData())->isNull() ? ValueKind::Null : ValueKind::Text;
        default:
            return ValueKind::Other;
        }
    }

    // Whether every value is of a type bound here (null, numbers, flags, text); a
    // statement with another one runs through the driver.
    static bool Bindable(const QVariantList& values)
    {
        return std::none_of(values.begin(), values.end(),
                            [](const QVariant& value) { return KindOf(value) == ValueKind::Other; });
    }

    // Makes the handle ready for a run and tells whether it is: false when it cannot take
    // statements (a broken session). Results a driver's query has not taken yet are given
    // up first, as the driver's own next query gives them up: a reader of that query then
    // fails as it would then.
    virtual bool Ready() = 0;

    // Whether the statements of one run go to the database in one exchange, so that a
    // statement more (the transaction's COMMIT) costs no round trip of its own.
    virtual bool SendsTogether() const = 0;

    // Whether a transaction's own statements (BEGIN, COMMIT, savepoints) run here, kept
    // prepared: where preparing such a statement at every transaction costs more than
    // running it.
    virtual bool KeepsTransactionStatements() const = 0;

    // Whether any read of whole rows runs here, as the driver would run it: its columns
    // described as SqlDialect::DescribeResult describes the driver's result, and a
    // statement whose columns follow a table's layout (SELECT *) run once rather than kept,
    // its columns taken as they are when it runs. Elsewhere such reads go through the driver.
    virtual bool DescribesResults() const = 0;

    // How many statements are kept prepared.
    virtual qsizetype KeptCount() const = 0;

    // Runs `statements` in order, each on its kept prepared form (prepared on first use).
    // `started(i)` is called before statement i goes to the database and `finished(i,
    // result)` once its result is in; the result is the receiver's to take. Stops at the first failure: returns its index with
    // the driver's error in `error`, the statements after it not run. Returns -1 when
    // every statement ran. An exception from `finished` is passed on once the handle is
    // ready for the next run; what the statements wrote stays in the caller's transaction.
    virtual qsizetype Run(const std::vector<DialectStatement>& statements,
                          const std::function<void(qsizetype)>& started,
                          const std::function<void(qsizetype, DialectResult&)>& finished, QSqlError& error) = 0;
};
