/*
 * Converts the parsed elements of a SOAP reply into plain structs. Each Read starts from a default
 * value and looks up its members by element name, through helpers for texts, numbers and nested
 * lists, so the order of elements in the reply does not matter. Nothing here throws for a missing
 * member: it just keeps its default. The summary report is the exception in form, since it keeps a
 * whole subtree and can write it back as XML text.
 */
#include "service1types.h"

#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace {

// An element that is present but empty still sets the flag, so a caller can tell "given as empty"
// from "not given" by `specified`, not by the text.
void ReadText(const SoapNode& node, const QString& name, Specified<QString>& member)
{
    if (const SoapNode* child = node.Child(name))
        member.Set(child->text);
}

// A number the reply left out or could not give as one stays 0.
int ReadInteger(const SoapNode& node, const QString& name)
{
    // The whole text must be a decimal int: "12" gives 12, while "12a", "1.5" and "3000000000"
    // (beyond int) give 0. A caller cannot tell these from a real 0.
    return node.ChildText(name).trimmed().toInt();
}

// The list counts as given when its element exists, even with no matching items: the member is
// then an empty list with the flag on. T needs a static Read taking a SoapNode.
template <typename T>
void ReadList(const SoapNode& node, const QString& name, const QString& item, Specified<QList<T>>& member)
{
    if (const SoapNode* child = node.Child(name))
        member.Set(ReadSoapArray<T>(*child, item));
}

// Writes the element and its subtree depth first by calling itself, so children come out in their
// stored order. The writer escapes characters such as "<" and "&" in texts and attribute values.
void WriteNode(QXmlStreamWriter& writer, const SoapNode& node)
{
    writer.writeStartElement(node.name);
    for (const auto& [name, value] : node.attributes)
        writer.writeAttribute(name, value);
    // Text is written only for an element without children. In one that has both, the text is
    // dropped, so mixed content does not come back complete.
    if (node.children.isEmpty() && !node.text.isEmpty())
        writer.writeCharacters(node.text);
    for (const SoapNode& child : node.children)
        WriteNode(writer, child);
    writer.writeEndElement();
}

} // namespace

Sms Sms::Read(const SoapNode& node)
{
    Sms sms;
    sms.ServisHata = ReadInteger(node, u"ServisHata"_s);
    ReadText(node, u"Id"_s, sms.Id);
    ReadText(node, u"PaketId"_s, sms.PaketId);
    ReadText(node, u"GonderimTarih"_s, sms.GonderimTarih);
    ReadText(node, u"UlasimTarih"_s, sms.UlasimTarih);
    ReadText(node, u"Origin"_s, sms.Origin);
    ReadText(node, u"Alici"_s, sms.Alici);
    // The lookup needs the wire spelling with "ğ". Using the member's own spelling would raise no
    // error, only leave the length at 0.
    sms.MesajUzunlugu = ReadInteger(node, u"MesajUzunluğu"_s);
    sms.GonderimDurum = ReadInteger(node, u"GonderimDurum"_s);
    ReadText(node, u"GonderimDurumAciklama"_s, sms.GonderimDurumAciklama);
    ReadText(node, u"Icerik"_s, sms.Icerik);
    return sms;
}

SmsPaket SmsPaket::Read(const SoapNode& node)
{
    SmsPaket paket;
    paket.ServisHata = ReadInteger(node, u"ServisHata"_s);
    ReadText(node, u"PaketId"_s, paket.PaketId);
    ReadText(node, u"Icerik"_s, paket.Icerik);
    ReadText(node, u"Origin"_s, paket.Origin);
    paket.MesajUzunlugu = ReadInteger(node, u"MesajUzunluğu"_s);
    paket.MesajAdeti = ReadInteger(node, u"MesajAdeti"_s);
    ReadText(node, u"GonderimTarih"_s, paket.GonderimTarih);
    paket.Iletilen = ReadInteger(node, u"İletilen"_s);
    paket.Bekleyen = ReadInteger(node, u"Bekleyen"_s);
    paket.Hatali = ReadInteger(node, u"Hatali"_s);
    paket.ZamanAsimi = ReadInteger(node, u"ZamanAsimi"_s);
    return paket;
}

SmsSonuc SmsSonuc::Read(const SoapNode& node)
{
    SmsSonuc sonuc;
    ReadText(node, u"Sonuc"_s, sonuc.Sonuc);
    ReadText(node, u"Kontor"_s, sonuc.Kontor);
    return sonuc;
}

TTQuota TTQuota::Read(const SoapNode& node)
{
    TTQuota quota;
    // Here ServisHata is read as text, unlike the int of the same name in Sms, so its absence
    // shows in the flag instead of as 0.
    ReadText(node, u"ServisHata"_s, quota.ServisHata);
    quota.Amount = ReadInteger(node, u"Amount"_s);
    quota.ExtID = ReadInteger(node, u"ExtID"_s);
    ReadText(node, u"ExpireTime"_s, quota.ExpireTime);
    quota.InitialAmount = ReadInteger(node, u"InitialAmount"_s);
    return quota;
}

User User::Read(const SoapNode& node)
{
    User user;
    ReadText(node, u"GSM"_s, user.GSM);
    ReadText(node, u"Date"_s, user.Date);
    return user;
}

BlackListResult BlackListResult::Read(const SoapNode& node)
{
    BlackListResult result;
    ReadText(node, u"ServisHata"_s, result.ServisHata);
    ReadList(node, u"UserList"_s, u"User"_s, result.UserList);
    return result;
}

Originn Originn::Read(const SoapNode& node)
{
    Originn origin;
    ReadText(node, u"OriginName"_s, origin.OriginName);
    origin.ID = ReadInteger(node, u"ID"_s);
    return origin;
}

Kisi Kisi::Read(const SoapNode& node)
{
    Kisi kisi;
    kisi.ServisHata = ReadInteger(node, u"ServisHata"_s);
    ReadText(node, u"Unvan"_s, kisi.Unvan);
    ReadText(node, u"Kontor"_s, kisi.Kontor);
    ReadText(node, u"SMSTip"_s, kisi.SMSTip);
    ReadList(node, u"OriginList"_s, u"Originn"_s, kisi.OriginList);
    ReadText(node, u"url"_s, kisi.url);
    return kisi;
}

KisiAlt KisiAlt::Read(const SoapNode& node)
{
    KisiAlt alt;
    alt.ServisHata = ReadInteger(node, u"ServisHata"_s);
    ReadText(node, u"KullaniciAdi"_s, alt.KullaniciAdi);
    ReadText(node, u"Unvan"_s, alt.Unvan);
    return alt;
}

Group Group::Read(const SoapNode& node)
{
    Group group;
    ReadText(node, u"Name"_s, group.Name_);
    group.ID = ReadInteger(node, u"ID"_s);
    group.Adet = ReadInteger(node, u"Adet"_s);
    return group;
}

reportSmsSummaryResult reportSmsSummaryResult::Read(const SoapNode& node)
{
    reportSmsSummaryResult result;
    // Set takes its argument by value, so the result holds its own copy of the subtree and does
    // not depend on the reply node.
    if (const SoapNode* schema = node.Child(u"schema"_s))
        result.schema.Set(*schema);
    return result;
}

QString reportSmsSummaryResult::SchemaXml() const
{
    if (!schema.specified)
        return {};
    QString xml;
    // The writer is never told to start a document, so the text has no XML declaration and can be
    // placed inside another document.
    QXmlStreamWriter writer(&xml);
    WriteNode(writer, schema.value);
    return xml;
}

ArrayOfString_ ReadSoapStrings(const SoapNode& list)
{
    ArrayOfString_ texts;
    // Only direct children count. Order, duplicates and empty texts are kept, so the list has one
    // entry for each "string" item.
    for (const SoapNode& child : list.children) {
        if (child.name == u"string")
            texts.append(child.text);
    }
    return texts;
}
