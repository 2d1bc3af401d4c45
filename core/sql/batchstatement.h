#pragma once

#include "resultcolumn.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <utility>
#include <vector>

// One statement of TSorvanaDB::ExecBatch: the system's SQL with positional (?) parameters.
// The run sets what it gave: the rows it changed and the first column of the rows it
// returned (or, with `wholeRows`, those rows whole in `rows` and the names of their columns
// in `columns`, and with `describe` also their types in `described`, as the driver's
// description of the result gives them), and `done` once it has run.
struct BatchStatement
{
    BatchStatement(QString text, QVariantList values, bool whole = false)
        : sql(std::move(text)), params(std::move(values)), wholeRows(whole)
    {
    }

    QString sql;
    QVariantList params;
    bool wholeRows = false;
    bool describe = false;
    int rowsAffected = 0;
    QVariantList firstColumn;
    std::vector<QVariantList> rows;
    QStringList columns;
    std::vector<ResultColumn> described;
    bool done = false;
};
