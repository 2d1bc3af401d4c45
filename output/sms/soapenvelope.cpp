/*
 * Builds SOAP requests and reads replies into a small tree of nodes. A request is written in one
 * forward pass, its parameter values going through WriteXmlTextElement. A reply is scanned once,
 * from the Body on, for a fault or the operation's result; the first one found is read whole by
 * the recursive ReadNode and the scan ends there.
 */
#include "soapenvelope.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace {

const QString kEnvelopeNs = u"http://schemas.xmlsoap.org/soap/envelope/"_s;

// Expects the reader on a start element and leaves it on the matching end element, which lets the
// caller carry on with the next sibling. From <a>x<b>1</b></a> it makes node a with child b
// holding 1; the x is dropped, as text is kept only without child elements.
SoapNode ReadNode(QXmlStreamReader& reader)
{
    SoapNode node;
    node.name = reader.name().toString();
    for (const QXmlStreamAttribute& attribute : reader.attributes())
        node.attributes.append({attribute.qualifiedName().toString(), attribute.value().toString()});
    QString text;
    // Nested elements are consumed whole by the recursive call, so the first end element met here
    // is this node's own. atEnd is also true after a parse error, which ends the loop on truncated
    // XML.
    while (reader.readNext() != QXmlStreamReader::EndElement && !reader.atEnd()) {
        if (reader.isStartElement())
            node.children.append(ReadNode(reader));
        else if (reader.isCharacters())
            text += reader.text();
    }
    if (node.children.isEmpty())
        node.text = text;
    return node;
}

} // namespace

void WriteXmlTextElement(QXmlStreamWriter& writer, const QString& ns, const QString& name, const QString& text)
{
    if (ns.isEmpty())
        writer.writeStartElement(name);
    else
        writer.writeStartElement(ns, name);
    // Splitting at n carriage returns gives n + 1 parts, so a reference goes before each part but
    // the first. "A", CR, LF, "B" becomes A, then &#13;, then LF and B. Two returns in a row leave
    // an empty part, which writes nothing besides its reference.
    const QStringList parts = text.split(u'\r');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            writer.writeEntityReference(u"#13"_s);
        if (!parts[i].isEmpty())
            writer.writeCharacters(parts[i]);
    }
    writer.writeEndElement();
}

const SoapNode* SoapNode::Child(const QString& childName) const
{
    for (const SoapNode& child : children) {
        if (child.name == childName)
            return &child;
    }
    return nullptr;
}

QString SoapNode::ChildText(const QString& childName) const
{
    const SoapNode* child = Child(childName);
    return child ? child->text : QString();
}

QByteArray SoapRequestEnvelope(const QString& ns, const QString& operation,
                               const QList<QPair<QString, QString>>& parameters)
{
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.writeStartDocument();
    // Namespaces written before any start element attach to the next one, so all three prefixes
    // are declared on Envelope.
    writer.writeNamespace(kEnvelopeNs, u"soap"_s);
    writer.writeNamespace(u"http://www.w3.org/2001/XMLSchema-instance"_s, u"xsi"_s);
    writer.writeNamespace(u"http://www.w3.org/2001/XMLSchema"_s, u"xsd"_s);
    writer.writeStartElement(kEnvelopeNs, u"Envelope"_s);
    writer.writeStartElement(kEnvelopeNs, u"Body"_s);
    // Body's start tag is still open, so the default namespace is declared there. The operation
    // and its parameters find it in scope and are written without a prefix; otherwise the writer
    // would make one up.
    writer.writeDefaultNamespace(ns);
    writer.writeStartElement(ns, operation);
    for (const auto& [name, value] : parameters)
        WriteXmlTextElement(writer, ns, name, value);
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return out;
}

QByteArray SoapAction(const QString& ns, const QString& operation)
{
    // Nothing is put between the two, so a separating slash has to be the end of ns. The double
    // quotes are part of the header value.
    return '"' + (ns + operation).toUtf8() + '"';
}

SoapReply ParseSoapReply(const QByteArray& body, const QString& operation)
{
    SoapReply reply;
    QXmlStreamReader reader(body);
    // Both flags are only ever set, never cleared: they demand the order Body, response, result,
    // and keep anything ahead of the Body, such as a header entry, from matching.
    bool inBody = false;
    bool responseSeen = false;
    const QString response = operation + u"Response"_s;
    const QString result = operation + u"Result"_s;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.namespaceUri() == kEnvelopeNs && reader.name() == u"Body") {
            inBody = true;
            continue;
        }
        if (!inBody)
            continue;
        if (reader.namespaceUri() == kEnvelopeNs && reader.name() == u"Fault") {
            const SoapNode fault = ReadNode(reader);
            reply.fault = true;
            reply.faultCode = fault.ChildText(u"faultcode"_s);
            reply.faultString = fault.ChildText(u"faultstring"_s);
            return reply;
        }
        // Response and result are matched by local name alone, while Body and Fault must also be
        // in the envelope namespace. The response is not read with ReadNode, as that would consume
        // the result inside it.
        if (reader.name() == response) {
            responseSeen = true;
            continue;
        }
        if (responseSeen && reader.name() == result) {
            reply.result = ReadNode(reader);
            return reply;
        }
    }
    // Reached only when neither a fault nor a result was found. The parse error goes first because
    // broken XML can be the very reason the response was not seen.
    if (reader.hasError())
        reply.error = u"SOAP cevabı okunamadı: %1"_s.arg(reader.errorString());
    else if (!responseSeen)
        reply.error = u"SOAP cevabında %1 yok."_s.arg(response);
    // A response without its result element: the result keeps its empty value.
    return reply;
}
