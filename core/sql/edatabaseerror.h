#pragma once

#include "eabort.h"
#include "sqlbackend.h"

#include <QSqlError>

// A failed database operation. The kind is taken from the driver's error class and
// native code, never from the message text, so callers can react to it reliably. The
// message is Turkish and meant for the user; the driver's own text and the statement are
// kept apart for the error log (ErrorLogText) and never shown.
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
        NotConnected,     // no connection settings to connect with
        ReadOnly,         // the database, its file or its folder cannot be written
        DiskFull,         // no room left for the database
        Damaged,          // the database file or a page of it is damaged
        TimedOut,         // the server did not answer within the connect or statement time-out
        Conflict          // a row changed or deleted by another terminal since it was read
    };

    // The rule of the database a failed statement broke, from the backend's error code;
    // None for every other failure.
    enum class Constraint {
        None,
        Unique,        // a duplicate key or unique value
        ForeignKey,    // a row refers to a missing row, or a deleted row is referred to
        NotNull,       // a required column was left empty
        MissingColumn, // the statement names a column the table does not have
        MissingTable   // the statement names a table the database does not have
    };

    EDatabaseError(Kind kind, const QString& message, const QString& nativeCode = {},
                   const QString& statement = {})
        : ESystemError(message), mKind(kind), mNativeCode(nativeCode), mStatement(statement)
    {
    }

    // The error of a failed driver call: the kind from the backend's dialect, the kind's
    // Turkish text (UserText) as the message, the driver's text as the detail.
    static EDatabaseError FromDriver(const QSqlError& error, SqlBackend backend, const QString& statement = {});
    // As FromDriver with a message of the caller's (which must carry no driver text).
    static EDatabaseError FromDriver(Kind kind, const QString& message, const QSqlError& error,
                                     const QString& statement = {});
    // As above, with the broken rule (ConstraintOf) read by the backend's dialect.
    static EDatabaseError FromDriver(const QSqlError& error, SqlBackend backend, Kind kind, const QString& message,
                                     const QString& statement = {});

    Kind ErrorKind() const { return mKind; }
    // The broken rule, and the column (NotNull, MissingColumn) or table (MissingTable) the
    // driver named, empty when it named none.
    Constraint ConstraintOf() const { return mConstraint; }
    const QString& ConstraintObject() const { return mConstraintObject; }
    void SetConstraint(Constraint constraint, const QString& object = {})
    {
        mConstraint = constraint;
        mConstraintObject = object;
    }
    const QString& NativeCode() const { return mNativeCode; }
    // The statement that failed, for the error log; never shown to end users.
    const QString& Statement() const { return mStatement; }
    // The driver's own text, for the error log; never shown to end users. Empty for errors
    // the system raises itself.
    const QString& Detail() const { return mDetail; }
    void SetDetail(const QString& detail) { mDetail = detail; }

    // Classifies a driver error by its type and native code.
    static Kind Classify(const QSqlError& error, SqlBackend backend);
    // What the user is told of a failure of that kind.
    static QString UserText(Kind kind);

private:
    Kind mKind;
    Constraint mConstraint = Constraint::None;
    QString mConstraintObject;
    QString mNativeCode;
    QString mStatement;
    QString mDetail;
};

// A driver error's text for the error log: the driver's words, then the database's.
QString DriverText(const QSqlError& error);

// A statement as the logs may keep it. Every statement written to a log passes here, so
// that what a log may not hold is taken out in one place.
QString StatementForLog(const QString& statement);

// The error log's text of a failure: the message, then for a database error the driver's
// text and the statement (StatementForLog), each on the same line.
QString ErrorLogText(const ESystemError& error);
