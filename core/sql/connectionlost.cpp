/*
 * Recognises a lost connection by the error's dynamic type and kind, so other exceptions give
 * false, and words the user's message around the caller's outcome.
 */
#include "connectionlost.h"

#include "edatabaseerror.h"

using namespace Qt::StringLiterals;

bool IsConnectionLost(const std::exception& error)
{
    const auto* dbError = dynamic_cast<const EDatabaseError*>(&error);
    return dbError && dbError->ErrorKind() == EDatabaseError::Kind::ConnectionFailed;
}

QString ConnectionLostText(const QString& outcome)
{
    return u"Veritabanı bağlantısı koptu: "_s + outcome + u" Bağlantı gelince yeniden deneyin."_s;
}
