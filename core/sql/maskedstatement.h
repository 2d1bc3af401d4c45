#pragma once

#include <QString>
#include <QStringList>

class EDatabaseError;

// Statement and error texts as the logs and messages may carry them: the values a
// statement holds in its literals and the values bound to it never appear.

// `sql` with every string literal replaced by '***' (N'…' by N'***'); names, numbers,
// placeholders and comments stay. A text that cannot be split (a literal, name or comment
// left open, as in a statement cut short) is masked from the open construct to its end.
QString MaskedStatement(const QString& sql);

// A database's error text with the values it may quote masked: a span in single or double
// quotes stays only when it is a word, number, operator or name that one of `statements`
// shows outside its literals; the values of PostgreSQL's DETAIL lines ("Key (KODU)=(…)",
// "Failing row contains (…)") and the statement lines it quotes ("LINE 1: …") are masked
// as well.
QString MaskedErrorText(const QString& text, const QStringList& statements = {});

// `error` with its message and the driver's text masked (MaskedErrorText with `sql` and
// the error's statement) and its statement masked (MaskedStatement). Connection failures
// stay as they are: they carry no values, and their server and user names help the log.
EDatabaseError MaskedDatabaseError(const EDatabaseError& error, const QString& sql = {});

// `text` (a server's reply, an error built from one) with each of `secrets` masked as '***'
// wherever it shows: as typed, XML-escaped or percent-encoded, the forms a request carries it
// in and a server may echo. Empty secrets are ignored.
QString MaskedSecrets(const QString& text, const QStringList& secrets);
