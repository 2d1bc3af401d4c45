/*
 * Builds database errors from driver errors and words them for the user and the log. The
 * FromDriver overloads chain: the shortest classifies the error and picks the user text, then
 * calls the one that also reads the broken constraint, which in turn relies on the overload
 * without a backend for code, statement and driver text. Backend-specific decisions are left to
 * the dialect that DialectFor returns.
 */
#include "edatabaseerror.h"

#include "maskedstatement.h"

#include "sqldialect.h"

using namespace Qt::StringLiterals;

EDatabaseError EDatabaseError::FromDriver(const QSqlError& error, SqlBackend backend, const QString& statement)
{
    const Kind kind = Classify(error, backend);
    return FromDriver(error, backend, kind, UserText(kind), statement);
}

EDatabaseError EDatabaseError::FromDriver(Kind kind, const QString& message, const QSqlError& error,
                                          const QString& statement)
{
    EDatabaseError result(kind, message, error.nativeErrorCode(), statement);
    // The constructor takes no detail, so the driver's text is set here. The constraint stays None
    // on this path, as no dialect is asked.
    result.mDetail = DriverText(error);
    return result;
}

EDatabaseError EDatabaseError::FromDriver(const QSqlError& error, SqlBackend backend, Kind kind,
                                          const QString& message, const QString& statement)
{
    EDatabaseError result = FromDriver(kind, message, error, statement);
    const ConstraintFailure failure = DialectFor(backend).ClassifyConstraint(error);
    result.SetConstraint(failure.constraint, failure.object);
    return result;
}

EDatabaseError::Kind EDatabaseError::Classify(const QSqlError& error, SqlBackend backend)
{
    return DialectFor(backend).ClassifyError(error);
}

QString EDatabaseError::UserText(Kind kind)
{
    // There is no default case, so a compiler that checks switches over enums can report a kind
    // added without its text. The return after the switch covers values outside the enumeration.
    switch (kind) {
    case Kind::Statement:
        return u"Veritabanı komutu çalıştırılamadı."_s;
    case Kind::Rewrite:
        return u"Veritabanı komutu bu veritabanı için çevrilemedi."_s;
    case Kind::ConnectionFailed:
        return u"Veritabanı bağlantısı kurulamadı veya koptu."_s;
    case Kind::LoginFailed:
        return u"Veritabanı sunucusu girişi reddetti: kullanıcı adı veya şifre hatalı."_s;
    case Kind::DatabaseMissing:
        return u"Veritabanı bulunamadı."_s;
    case Kind::Locked:
        return u"Veritabanı başka bir terminal tarafından kilitli; biraz sonra yeniden deneyin."_s;
    case Kind::NotConnected:
        return u"Veritabanı bağlantı bilgileri tanımlı değil."_s;
    case Kind::ReadOnly:
        return u"Veritabanına yazılamıyor: veritabanı, dosyası veya klasörü salt okunur."_s;
    case Kind::DiskFull:
        return u"Veritabanı için diskte yer kalmadı."_s;
    case Kind::Damaged:
        return u"Veritabanı dosyası bozuk."_s;
    case Kind::TimedOut:
        return u"Veritabanı sunucusu zamanında yanıt vermedi."_s;
    case Kind::Conflict:
        return u"Kayıt başka bir kullanıcı tarafından değiştirilmiş veya silinmiş."_s;
    }
    return u"Veritabanı hatası."_s;
}

QString DriverText(const QSqlError& error)
{
    const QString db = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    // Either part may be missing; the colon appears only when both are there, as in "Unable to
    // fetch row: no such table".
    if (db.isEmpty())
        return driver;
    if (driver.isEmpty())
        return db;
    return driver + u": "_s + db;
}

QString StatementForLog(const QString& statement)
{
    // One line per log entry, and no value the statement carries.
    return MaskedStatement(statement).simplified();
}

QString ErrorLogText(const ESystemError& error)
{
    QString text = error.Message();
    // Other system errors have no detail or statement to add, so their message is the whole entry.
    const auto* dbError = dynamic_cast<const EDatabaseError*>(&error);
    if (!dbError)
        return text;
    // simplified() folds line breaks in the driver's text into single spaces, so the detail does
    // not split the entry.
    if (!dbError->Detail().isEmpty())
        text += u" | "_s + dbError->Detail().simplified();
    if (!dbError->Statement().isEmpty())
        text += u" | SQL: "_s + StatementForLog(dbError->Statement());
    return text;
}
