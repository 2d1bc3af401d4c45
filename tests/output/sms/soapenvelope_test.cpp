/*
 * Exercises both directions of a SOAP exchange in memory, with no server involved. Request bytes
 * from SoapRequestEnvelope are read back through QXmlStreamReader, so the checks concern the
 * parsed XML and not its exact spelling. Replies go the other way: literal XML, mostly wrapped by
 * a small helper, is passed to ParseSoapReply with the operation name, and the outcome is read as
 * a result, a fault or an error.
 */
#include "soapenvelope.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The body is inserted as it stands, so it must already be well-formed and escaped. It may use the
// soap prefix, as the fault case does, because the enclosing element declares it.
QByteArray Envelope(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" +
           body + "</soap:Body></soap:Envelope>";
}

TEST(SoapEnvelope, TheOperationElementHoldsOneChildPerParameterInItsNamespace)
{
    // The password holds markup characters and the msgid non-ASCII letters, so a missing escape or
    // a wrong encoding would change the values read back.
    const QByteArray request = SoapRequestEnvelope(u"http://tempuri.org/"_s, u"getSmsDetailFromID"_s,
                                                   {{u"username"_s, u"ali"_s},
                                                    {u"password"_s, u"a<b&c"_s},
                                                    {u"msgid"_s, u"ÇĞ-1"_s}});
    QXmlStreamReader reader(request);
    QStringList path;
    QList<QPair<QString, QString>> parameters;
    QString operationNamespace;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        // Parameter elements never get here because the inner loop consumes them.
        path.append(reader.namespaceUri().toString() + u'|' + reader.name().toString());
        if (reader.name() == u"getSmsDetailFromID") {
            operationNamespace = reader.namespaceUri().toString();
            // Stops at the operation's end tag. readElementText leaves the reader on the
            // parameter's own end tag, so the next call finds its sibling; the name is copied
            // first because that read moves the reader on.
            while (reader.readNextStartElement()) {
                EXPECT_EQ(reader.namespaceUri(), u"http://tempuri.org/");
                const QString name = reader.name().toString();
                parameters.append({name, reader.readElementText()});
            }
        }
    }
    // atEnd() is also true after a parse error, so the loop alone does not prove that the document
    // was complete.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(path.mid(0, 3), (QStringList{u"http://schemas.xmlsoap.org/soap/envelope/|Envelope"_s,
                                           u"http://schemas.xmlsoap.org/soap/envelope/|Body"_s,
                                           u"http://tempuri.org/|getSmsDetailFromID"_s}));
    EXPECT_EQ(parameters, (QList<QPair<QString, QString>>{
                              {u"username"_s, u"ali"_s}, {u"password"_s, u"a<b&c"_s}, {u"msgid"_s, u"ÇĞ-1"_s}}));
    // The double quotes are part of the expected value.
    EXPECT_EQ(SoapAction(u"http://tempuri.org/"_s, u"sendSingleSMS"_s), QByteArray("\"http://tempuri.org/sendSingleSMS\""));
}

TEST(SoapEnvelope, TheReplyGivesTheResultAFaultOrWhyItCannotBeRead)
{
    const SoapReply text = ParseSoapReply(
        Envelope("<sendSingleSMSResponse xmlns=\"http://tempuri.org/\"><sendSingleSMSResult>*OK*12 &amp; 13"
                 "</sendSingleSMSResult></sendSingleSMSResponse>"),
        u"sendSingleSMS"_s);
    EXPECT_TRUE(text.Ok());
    EXPECT_EQ(text.result.text, u"*OK*12 & 13"_s);

    // Items of an array result, and a member left out.
    const SoapReply groups = ParseSoapReply(
        Envelope("<getGroupListResponse xmlns=\"http://tempuri.org/\"><getGroupListResult>"
                 "<Group><Name>VIP</Name><ID>3</ID><Adet>12</Adet></Group>"
                 "<Group><ID>4</ID><Adet>0</Adet></Group>"
                 "</getGroupListResult></getGroupListResponse>"),
        u"getGroupList"_s);
    ASSERT_TRUE(groups.Ok());
    // An ASSERT, because the lines below index both children.
    ASSERT_EQ(groups.result.children.size(), 2);
    EXPECT_EQ(groups.result.children[0].ChildText(u"Name"_s), u"VIP"_s);
    EXPECT_EQ(groups.result.children[0].ChildText(u"Adet"_s), u"12"_s);
    // An absent member gives a null pointer, not an element with empty text.
    EXPECT_EQ(groups.result.children[1].Child(u"Name"_s), nullptr);
    EXPECT_EQ(groups.result.children[1].ChildText(u"ID"_s), u"4"_s);

    // A response without its result keeps the empty value.
    const SoapReply empty = ParseSoapReply(
        Envelope("<getSMSCreditResponse xmlns=\"http://tempuri.org/\"/>"), u"getSMSCredit"_s);
    EXPECT_TRUE(empty.Ok());
    EXPECT_TRUE(empty.result.text.isEmpty());

    const SoapReply fault = ParseSoapReply(
        Envelope("<soap:Fault><faultcode>soap:Client</faultcode><faultstring>Kullanici adi hatali</faultstring>"
                 "</soap:Fault>"),
        u"sendSingleSMS"_s);
    // A fault is a reply that was understood but is not Ok.
    EXPECT_TRUE(fault.fault);
    EXPECT_FALSE(fault.Ok());
    EXPECT_EQ(fault.faultCode, u"soap:Client"_s);
    EXPECT_EQ(fault.faultString, u"Kullanici adi hatali"_s);

    // In turn: markup that is no envelope, plain text, and a valid envelope whose response element
    // does not belong to the requested operation. Each must set error and leave fault false, which
    // keeps unreadable replies distinct from faults.
    for (const QByteArray& unreadable :
         {QByteArray("<html>Service Unavailable</html>"), QByteArray("*OK*12"),
          Envelope("<otherResponse><otherResult>1</otherResult></otherResponse>")}) {
        const SoapReply reply = ParseSoapReply(unreadable, u"sendSingleSMS"_s);
        EXPECT_FALSE(reply.Ok()) << unreadable.toStdString();
        EXPECT_FALSE(reply.fault);
        EXPECT_FALSE(reply.error.isEmpty());
    }
}

} // namespace
