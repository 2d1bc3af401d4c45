#pragma once

#include "eabort.h"
#include "service1types.h"
#include "soapenvelope.h"

#include <QString>
#include <QStringList>

#include <memory>

// The namespace of the ttmesaj SMS web service: every operation element lives in it, and
// its SOAPAction is this namespace followed by the operation's name.
inline constexpr char16_t kService1Namespace[] = u"http://tempuri.org/";
// Where the service answers on the provider's host.
inline constexpr char16_t kService1Path[] = u"/service1.asmx";

// The service answered and refused the call: a SOAP fault, or an HTTP error status.
class ESoapFault : public ESystemError
{
public:
    using ESystemError::ESystemError;
};

// The client of the ttmesaj SMS web service (document/literal SOAP 1.1 over HTTPS). Every
// operation of the service is a row of one table (its name and its parameters' element
// names in order), called through Invoke; the two the system uses have typed calls. A
// refusal throws ESoapFault; a transport failure or an unreadable reply ESystemError,
// each with its reason. A result missing from a reply gives an empty text.
class Service1Soap
{
public:
    explicit Service1Soap(QString endpoint);

    const QString& Endpoint() const { return mEndpoint; }

    // Sends one message; the provider's answer text.
    QString sendSingleSMS(const QString& username, const QString& password, const QString& numbers,
                          const QString& message_, const QString& origin, const QString& sd, const QString& ed);
    // The state text of the message `msgid`.
    QString getSmsDetailFromID(const QString& username, const QString& password, const QString& msgid);

    // The operations whose replies are data types, read as such.
    reportSmsSummaryResult reportSmsSummary(const QString& username, const QString& password,
                                            const QString& startdate, const QString& enddate);
    ArrayOfSms getSmsDetailFromIDList(const QString& username, const QString& password, const QString& msgid);
    ArrayOfSms getSmsDetailFromIDListbyStatus(const QString& username, const QString& password, const QString& msgid,
                                              int BekleyenleriGetir);
    ArrayOfSmsPaket reportSmsSummaryList(const QString& username, const QString& password, const QString& startdate,
                                         const QString& enddate);
    ArrayOfString_ getSmsOriginatorListbyList(const QString& username, const QString& password);
    TTQuota getTTKontor(const QString& username, const QString& password);
    BlackListResult getBalckList(const QString& username, const QString& password, const QString& date);
    SmsSonuc sendSingleSMSobj(const QString& username, const QString& password, const QString& numbers,
                              const QString& message_, const QString& origin, const QString& sd, const QString& ed);
    SmsSonuc sendNtoNSMSobjobjeski(const QString& username, const QString& password, const QString& xmData,
                                   const QString& origin, const QString& sd, const QString& ed);
    SmsSonuc sendNtoNSMSobj(const QString& username, const QString& password, const QString& xmData,
                            const QString& origin, const QString& sd, const QString& ed);
    Kisi GetUserInfo(const QString& username, const QString& password);
    ArrayOfKisiAlt GetSubUserList(const QString& username, const QString& password);
    ArrayOfGroup getGroupList(const QString& username, const QString& password);

    // Calls `operation` with `values` in the order of its parameters and returns its result
    // element. Throws ESystemError for an operation the service does not have or a wrong
    // number of values.
    SoapNode Invoke(const QString& operation, const QStringList& values);

    // The operations of the service in order, and the element names of one's parameters.
    static QStringList Operations();
    static QStringList ParameterNames(const QString& operation);

private:
    QString mEndpoint;
};

// The service at `addr`; an empty address is the provider's host from the settings
// ("ttmesaj SMS Adresi") followed by kService1Path.
std::unique_ptr<Service1Soap> GetService1Soap(const QString& addr = {});
