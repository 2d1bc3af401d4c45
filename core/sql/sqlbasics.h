#pragma once

#include <QString>

#include <functional>

class TSorvanaDB;

// The small SQL routines the engine itself needs and the layers above share.

// Runs `step` so that its failure cannot spoil a transaction the caller holds open on
// `db`: inside a transaction it gets a savepoint of its own, rolled back on failure.
// Exceptions pass on.
void RunInSavepoint(TSorvanaDB& db, const std::function<void()>& step);

// The text between single quotes, every inner quote doubled ("" gives '').
QString SqlQuote(const QString& text);
