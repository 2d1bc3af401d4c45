#pragma once

#include <QString>
#include <QVariantList>

#include <utility>

// One statement of TSorvanaDB::ExecBatch: the system's SQL with positional (?) parameters.
// The run sets what it gave: the rows it changed and the first column of the rows it
// returned, and `done` once it has run.
struct BatchStatement
{
    BatchStatement(QString text, QVariantList values) : sql(std::move(text)), params(std::move(values)) {}

    QString sql;
    QVariantList params;
    int rowsAffected = 0;
    QVariantList firstColumn;
    bool done = false;
};
