/*
 * Sends one SMS through the SOAP service and sorts its reply into an outcome. A SOAP fault or an
 * unrecognised answer counts as refused, a system error as unreachable, and both come back in the
 * result instead of as exceptions. Credit makes no request and returns a fixed error.
 */
#include "ttmesajsmsprovider.h"

#include "service1soap.h"

using namespace Qt::StringLiterals;

TTMesajSmsProvider::TTMesajSmsProvider(QString endpoint) : mEndpoint(std::move(endpoint)) {}

SmsResult TTMesajSmsProvider::Send(const SmsAccount& account, const QString& number, const QString& message)
{
    SmsResult result;
    // Set before the call, so the early returns for failures carry it too.
    result.logAnswer = true;
    QString answer;
    try {
        answer = GetService1Soap(mEndpoint)->sendSingleSMS(account.user, account.password, number, message,
                                                          account.company, u"0"_s, u"0"_s);
    } catch (const ESoapFault& fault) {
        result.outcome = SmsResult::Outcome::Refused;
        result.reason = fault.Message();
        return result;
    } catch (const ESystemError& error) {
        result.outcome = SmsResult::Outcome::Unreachable;
        result.reason = error.Message();
        return result;
    }
    if (answer.startsWith(u"WP:"_s))
        return result;
    // Tested after "WP:", so an answer with both marks returns above without its text. Here
    // "*OK*123" leaves "123" as the answer.
    if (answer.contains(u"*OK*"_s)) {
        result.answer = answer.remove(u"*OK*"_s);
        return result;
    }
    // Left for answers with neither mark. The service's own text is the reason; an empty answer
    // gets a fixed one, so the reason is never empty.
    result.outcome = SmsResult::Outcome::Refused;
    result.reason = answer.isEmpty() ? u"SMS servisi boş cevap verdi."_s : answer;
    return result;
}

SmsCredit TTMesajSmsProvider::Credit(const SmsAccount&)
{
    return {.error = u"Bu SMS servisinin kredi sorgusu yok."_s, .credit = {}, .originators = {}};
}
