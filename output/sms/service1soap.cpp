/*
 * Calls a SOAP web service over HTTP and turns its replies into typed results. A typed method
 * hands its operation name and values to Invoke, which takes the element names from the
 * kOperations table, sends the envelope and either returns the result element or throws. The typed
 * method then reads that element as plain text, a record or a list. The client keeps nothing but
 * its endpoint, so calls do not depend on each other or on an order. GetService1Soap builds a
 * client and falls back to the address in the settings.
 */
#include "service1soap.h"

#include "httpexchange.h"
#include "smssettings.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// One row of the table. A std::initializer_list only views its elements, so copying a row does not
// copy the names; the views stay valid here because the braces initialise kOperations itself,
// which lives as long as the program.
struct Operation
{
    const char16_t* name;
    // Element names on the wire: the parameters message_ and Message_ go as "message" and
    // "Message", Integer ones as their decimal text.
    std::initializer_list<const char16_t*> parameters;
};

// clang-format off
const std::array<Operation, 24> kOperations = {{
    {u"reportSmsSummary", {u"username", u"password", u"startdate", u"enddate"}},
    {u"getSmsDetailFromIDList", {u"username", u"password", u"msgid"}},
    {u"getSmsDetailFromIDListbyStatus", {u"username", u"password", u"msgid", u"BekleyenleriGetir"}},
    {u"reportSmsSummaryList", {u"username", u"password", u"startdate", u"enddate"}},
    {u"getSmsOriginatorListbyList", {u"username", u"password"}},
    {u"getSmsDetailFromID", {u"username", u"password", u"msgid"}},
    {u"getSmsOriginatorList", {u"username", u"password"}},
    {u"getSMSCredit", {u"username", u"password"}},
    {u"getTTKontor", {u"username", u"password"}},
    {u"getBalckList", {u"username", u"password", u"date"}},
    {u"sendSingleSMS", {u"username", u"password", u"numbers", u"message", u"origin", u"sd", u"ed"}},
    {u"sendSingleSMSEndDate", {u"username", u"password", u"numbers", u"message", u"origin", u"sd", u"ed"}},
    {u"sendSingleSMSXML", {u"username", u"password", u"XML"}},
    {u"sendNtoNSMS", {u"username", u"password", u"xmData", u"origin", u"sd", u"ed"}},
    {u"DLL_ALICI_EKLE", {u"username", u"password", u"xmData", u"_mesajXML", u"_MsgTime", u"_startDateXML", u"origin",
                         u"msgcount", u"SPCallNumber"}},
    {u"sendSMSbyInteractive", {u"ACODE", u"UCODE", u"Message", u"senderGSM"}},
    {u"sendSingleSMSobj", {u"username", u"password", u"numbers", u"message", u"origin", u"sd", u"ed"}},
    {u"sendNtoNSMSobjobjeski", {u"username", u"password", u"xmData", u"origin", u"sd", u"ed"}},
    {u"sendNtoNSMSobj", {u"username", u"password", u"xmData", u"origin", u"sd", u"ed"}},
    {u"GetUserInfo", {u"username", u"password"}},
    {u"GetSubUserList", {u"username", u"password"}},
    {u"getGroupList", {u"username", u"password"}},
    {u"SendGroupMessage", {u"username", u"password", u"Message", u"xml", u"SendDate", u"EndDate", u"Origin"}},
    {u"getCreditMobile", {u"username", u"password"}},
}};
// clang-format on

const Operation* FindOperation(const QString& name)
{
    // The match is exact, case included: "getUserInfo" does not find the row "GetUserInfo". The
    // pointer handed back refers to the static table, so the caller neither owns it nor has to
    // watch its lifetime.
    for (const Operation& operation : kOperations) {
        if (name == QString::fromUtf16(operation.name))
            return &operation;
    }
    return nullptr;
}

} // namespace

Service1Soap::Service1Soap(QString endpoint) : mEndpoint(std::move(endpoint)) {}

QStringList Service1Soap::Operations()
{
    QStringList names;
    for (const Operation& operation : kOperations)
        names.append(QString::fromUtf16(operation.name));
    return names;
}

// An unknown operation gives an empty list instead of an error. Invoke can read that as "no such
// operation" because each row of the table names at least two parameters; a row added without
// parameters could not be called.
QStringList Service1Soap::ParameterNames(const QString& operation)
{
    QStringList names;
    if (const Operation* found = FindOperation(operation)) {
        for (const char16_t* parameter : found->parameters)
            names.append(QString::fromUtf16(parameter));
    }
    return names;
}

// The checks after the exchange run from the outside in: no answer, a SOAP fault, an HTTP error
// status, an unreadable body. Their order decides which reason the caller sees.
SoapNode Service1Soap::Invoke(const QString& operation, const QStringList& values)
{
    const QStringList names = ParameterNames(operation);
    // Refused before anything is sent. The size check also keeps values[i] in range below:
    // getSmsDetailFromID has three names, so a call with two values throws here.
    if (names.isEmpty() || names.size() != values.size())
        throw ESystemError(u"SMS servisinde %1 işlemi bu değerlerle yok."_s.arg(operation));
    QList<QPair<QString, QString>> parameters;
    // Names and values are paired by position alone. Two values in swapped order, such as sd and
    // ed, pass the size check and go out under each other's name.
    for (qsizetype i = 0; i < names.size(); ++i)
        parameters.append({names[i], values[i]});
    const QString ns = QString::fromUtf16(kService1Namespace);
    HttpRequest request;
    request.url = mEndpoint;
    request.headers = {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", SoapAction(ns, operation)}};
    request.body = SoapRequestEnvelope(ns, operation, parameters);
    const HttpReply http = CredentialExchange(request);
    if (!http.Answered())
        throw ESystemError(PageNotOpenedText(mEndpoint, http));
    // The body is parsed before the HTTP status is looked at, because SOAP 1.1 delivers a fault
    // with status 500. Testing the status first would replace the service's own fault text with a
    // bare status line.
    const SoapReply reply = ParseSoapReply(http.body, operation);
    if (reply.fault)
        throw ESoapFault(u"SMS servisi hata verdi: %1"_s.arg(reply.faultString));
    // An error status without a fault, such as a 404 with an HTML page. It must come before the
    // reply.error test, or such a page would be reported as an unreadable reply instead of by its
    // status.
    if (!http.Success())
        throw ESoapFault(HttpStatusText(http));
    // The status was a success but the body was not a usable reply. This is the base class
    // ESystemError, so a caller that treats refusals apart must catch ESoapFault first.
    if (!reply.error.isEmpty())
        throw ESystemError(reply.error);
    return reply.result;
}

QString Service1Soap::sendSingleSMS(const QString& username, const QString& password, const QString& numbers,
                                    const QString& message_, const QString& origin, const QString& sd,
                                    const QString& ed)
{
    // The values stand in the order of the table row. The result element's text is returned as it
    // came; telling acceptance from refusal in it is left to the caller.
    return Invoke(u"sendSingleSMS"_s, {username, password, numbers, message_, origin, sd, ed}).text;
}

QString Service1Soap::getSmsDetailFromID(const QString& username, const QString& password, const QString& msgid)
{
    return Invoke(u"getSmsDetailFromID"_s, {username, password, msgid}).text;
}

reportSmsSummaryResult Service1Soap::reportSmsSummary(const QString& username, const QString& password,
                                                      const QString& startdate, const QString& enddate)
{
    return reportSmsSummaryResult::Read(Invoke(u"reportSmsSummary"_s, {username, password, startdate, enddate}));
}

ArrayOfSms Service1Soap::getSmsDetailFromIDList(const QString& username, const QString& password, const QString& msgid)
{
    return ReadSoapArray<Sms>(Invoke(u"getSmsDetailFromIDList"_s, {username, password, msgid}), u"Sms"_s);
}

ArrayOfSms Service1Soap::getSmsDetailFromIDListbyStatus(const QString& username, const QString& password,
                                                        const QString& msgid, int BekleyenleriGetir)
{
    // The one typed call with a number among its values; QString::number writes it without locale
    // grouping, so 1000 goes out as "1000".
    return ReadSoapArray<Sms>(Invoke(u"getSmsDetailFromIDListbyStatus"_s,
                                     {username, password, msgid, QString::number(BekleyenleriGetir)}),
                              u"Sms"_s);
}

ArrayOfSmsPaket Service1Soap::reportSmsSummaryList(const QString& username, const QString& password,
                                                   const QString& startdate, const QString& enddate)
{
    return ReadSoapArray<SmsPaket>(Invoke(u"reportSmsSummaryList"_s, {username, password, startdate, enddate}),
                                   u"SmsPaket"_s);
}

ArrayOfString_ Service1Soap::getSmsOriginatorListbyList(const QString& username, const QString& password)
{
    return ReadSoapStrings(Invoke(u"getSmsOriginatorListbyList"_s, {username, password}));
}

TTQuota Service1Soap::getTTKontor(const QString& username, const QString& password)
{
    return TTQuota::Read(Invoke(u"getTTKontor"_s, {username, password}));
}

BlackListResult Service1Soap::getBalckList(const QString& username, const QString& password, const QString& date)
{
    // The operation name is spelt as in the table, letter for letter; any other spelling makes
    // Invoke throw.
    return BlackListResult::Read(Invoke(u"getBalckList"_s, {username, password, date}));
}

SmsSonuc Service1Soap::sendSingleSMSobj(const QString& username, const QString& password, const QString& numbers,
                                        const QString& message_, const QString& origin, const QString& sd,
                                        const QString& ed)
{
    // Takes the same seven values as sendSingleSMS, but the reply is read as a record with the
    // fields Sonuc and Kontor instead of one text.
    return SmsSonuc::Read(Invoke(u"sendSingleSMSobj"_s, {username, password, numbers, message_, origin, sd, ed}));
}

SmsSonuc Service1Soap::sendNtoNSMSobjobjeski(const QString& username, const QString& password, const QString& xmData,
                                             const QString& origin, const QString& sd, const QString& ed)
{
    return SmsSonuc::Read(Invoke(u"sendNtoNSMSobjobjeski"_s, {username, password, xmData, origin, sd, ed}));
}

SmsSonuc Service1Soap::sendNtoNSMSobj(const QString& username, const QString& password, const QString& xmData,
                                      const QString& origin, const QString& sd, const QString& ed)
{
    return SmsSonuc::Read(Invoke(u"sendNtoNSMSobj"_s, {username, password, xmData, origin, sd, ed}));
}

Kisi Service1Soap::GetUserInfo(const QString& username, const QString& password)
{
    return Kisi::Read(Invoke(u"GetUserInfo"_s, {username, password}));
}

ArrayOfKisiAlt Service1Soap::GetSubUserList(const QString& username, const QString& password)
{
    return ReadSoapArray<KisiAlt>(Invoke(u"GetSubUserList"_s, {username, password}), u"KisiAlt"_s);
}

ArrayOfGroup Service1Soap::getGroupList(const QString& username, const QString& password)
{
    return ReadSoapArray<Group>(Invoke(u"getGroupList"_s, {username, password}), u"Group"_s);
}

std::unique_ptr<Service1Soap> GetService1Soap(const QString& addr)
{
    // An address passed in is used as it stands, so it must already include the service path; only
    // the one from the settings gets the path added.
    QString address = addr;
    if (address.isEmpty()) {
        address = SmsSettings::TTMesajAddress();
        while (address.endsWith(u'/'))
            address.chop(1);
        // An empty setting stays empty instead of turning into a path without a host. The client
        // is created all the same, so the caller gets no null to test for.
        if (!address.isEmpty())
            address += QString::fromUtf16(kService1Path);
    }
    return std::make_unique<Service1Soap>(address);
}
