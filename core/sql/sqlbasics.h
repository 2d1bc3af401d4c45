#pragma once

#include <QString>
#include <QStringView>

#include <functional>

class TSorvanaDB;

// The small SQL routines the engine itself needs and the layers above share.

// Runs `step` so that its failure cannot spoil a transaction the caller holds open on
// `db`: inside a transaction it gets a savepoint of its own, rolled back on failure.
// Exceptions pass on.
void RunInSavepoint(TSorvanaDB& db, const std::function<void()>& step);

// The text between single quotes, every inner quote doubled ("" gives '').
QString SqlQuote(const QString& text);

// What in `text` no database can hold as written: "NUL" for a NUL character (it ends a
// text for the drivers), "yarım Unicode karakteri" for half of a surrogate pair (it
// cannot be written as UTF-8); empty when the text can be stored.
QString UnstorableCharacter(QStringView text);
// The message refusing such text, naming the field when one is given.
QString UnstorableTextMessage(const QString& problem, const QString& field = {});
