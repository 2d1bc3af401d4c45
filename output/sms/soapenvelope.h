#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class QXmlStreamWriter;

// Document/literal SOAP 1.1 messages in UTF-8: the request envelope of one operation and
// the reading of its reply, for any operation of a service.

// One element of a reply: its local name, its attributes (qualified name, value) in order,
// its text (the concatenated text of an element without child elements) and its child
// elements in order.
struct SoapNode
{
    QString name;
    QList<QPair<QString, QString>> attributes;
    QString text;
    QList<SoapNode> children;

    // The first child named `name`; nullptr when there is none (a member left out).
    const SoapNode* Child(const QString& childName) const;
    // The text of that child; empty when it is missing.
    QString ChildText(const QString& childName) const;
};

// Writes the element `name` (in `ns` when not empty) holding `text`, its carriage returns as
// "&#13;": an XML reader turns a raw CR LF into LF, and the message's line ends would be lost.
void WriteXmlTextElement(QXmlStreamWriter& writer, const QString& ns, const QString& name, const QString& text);

// The request of `operation` in namespace `ns`: one body element named after the
// operation, holding one child element per parameter in the given order (name, value).
QByteArray SoapRequestEnvelope(const QString& ns, const QString& operation,
                               const QList<QPair<QString, QString>>& parameters);

// The SOAPAction header value of `operation`: the namespace followed by the operation.
QByteArray SoapAction(const QString& ns, const QString& operation);

// What a reply held: the result element (`operation` + "Result" inside `operation` +
// "Response"), or a fault.
struct SoapReply
{
    bool fault = false;
    QString faultCode;
    QString faultString;
    // Unreadable XML, or no response element for the operation.
    QString error;
    // The result element; empty (no name) when the response had none.
    SoapNode result;

    bool Ok() const { return !fault && error.isEmpty(); }
};

SoapReply ParseSoapReply(const QByteArray& body, const QString& operation);
