#pragma once

#include "eabort.h"
#include "sqlbackend.h"

#include <QSqlError>

// A failed database operation. The kind is taken from the driver's error class and
// native code, never from the message text, so callers can react to it reliably.
class EDatabaseError : public ESystemError
{
public:
    enum class Kind {
        Statement,        // the statement itself failed (syntax, constraint, type)
        Rewrite,          // the dialect layer could not rewrite the statement
        ConnectionFailed, // server unreachable or connection lost
        LoginFailed,      // wrong user or password
        DatabaseMissing,  // the named database (schema or file) does not exist
        Locked,           // the database file or a row is locked by another terminal
        NotConnected      // no connection settings to connect with
    };

    EDatabaseError(Kind kind, const QString& message, const QString& nativeCode = {},
                   const QString& statement = {})
        : ESystemError(message), mKind(kind), mNativeCode(nativeCode), mStatement(statement)
    {
    }

    Kind ErrorKind() const { return mKind; }
    const QString& NativeCode() const { return mNativeCode; }
    // The statement that failed, for the error log; never shown to end users.
    const QString& Statement() const { return mStatement; }

    // Classifies a driver error by its type and native code.
    static Kind Classify(const QSqlError& error, SqlBackend backend);

private:
    Kind mKind;
    QString mNativeCode;
    QString mStatement;
};

// A driver error's text for messages and the error log: the driver's words, then the
// database's.
QString DriverText(const QSqlError& error);
