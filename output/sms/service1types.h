#pragma once

#include "soapenvelope.h"

#include <QList>
#include <QString>

#include <utility>

// The data types of the SMS web service's replies, each read from its reply element. Every
// text and list member carries a "specified" flag, set when the reply gave the member (and by
// Set); a member the reply left out keeps its empty value with the flag off, an Integer member
// left out is 0. The element names are the service's, Turkish letters included
// ("MesajUzunluğu", "İletilen"); a member whose element name is no C++ name is spelt without
// them (MesajUzunlugu, Iletilen), and `Name_` is the element "Name".

// A member that a message may leave out.
template <typename T>
struct Specified
{
    T value{};
    bool specified = false;

    void Set(T newValue)
    {
        value = std::move(newValue);
        specified = true;
    }
};

struct Sms
{
    int ServisHata = 0;
    Specified<QString> Id;
    Specified<QString> PaketId;
    Specified<QString> GonderimTarih;
    Specified<QString> UlasimTarih;
    Specified<QString> Origin;
    Specified<QString> Alici;
    int MesajUzunlugu = 0;
    int GonderimDurum = 0;
    Specified<QString> GonderimDurumAciklama;
    Specified<QString> Icerik;

    static Sms Read(const SoapNode& node);
};

struct SmsPaket
{
    int ServisHata = 0;
    Specified<QString> PaketId;
    Specified<QString> Icerik;
    Specified<QString> Origin;
    int MesajUzunlugu = 0;
    int MesajAdeti = 0;
    Specified<QString> GonderimTarih;
    int Iletilen = 0;
    int Bekleyen = 0;
    int Hatali = 0;
    int ZamanAsimi = 0;

    static SmsPaket Read(const SoapNode& node);
};

struct SmsSonuc
{
    Specified<QString> Sonuc;
    Specified<QString> Kontor;

    static SmsSonuc Read(const SoapNode& node);
};

struct TTQuota
{
    Specified<QString> ServisHata;
    int Amount = 0;
    int ExtID = 0;
    Specified<QString> ExpireTime;
    int InitialAmount = 0;

    static TTQuota Read(const SoapNode& node);
};

struct User
{
    Specified<QString> GSM;
    Specified<QString> Date;

    static User Read(const SoapNode& node);
};

using ArrayOfUser = QList<User>;

struct BlackListResult
{
    Specified<QString> ServisHata;
    Specified<ArrayOfUser> UserList;

    static BlackListResult Read(const SoapNode& node);
};

struct Originn
{
    Specified<QString> OriginName;
    int ID = 0;

    static Originn Read(const SoapNode& node);
};

using ArrayOfOriginn = QList<Originn>;

struct Kisi
{
    int ServisHata = 0;
    Specified<QString> Unvan;
    Specified<QString> Kontor;
    Specified<QString> SMSTip;
    Specified<ArrayOfOriginn> OriginList;
    Specified<QString> url;

    static Kisi Read(const SoapNode& node);
};

struct KisiAlt
{
    int ServisHata = 0;
    Specified<QString> KullaniciAdi;
    Specified<QString> Unvan;

    static KisiAlt Read(const SoapNode& node);
};

struct Group
{
    Specified<QString> Name_;
    int ID = 0;
    int Adet = 0;

    static Group Read(const SoapNode& node);
};

// The summary report: its "schema" fragment as the reply gave it.
struct reportSmsSummaryResult
{
    Specified<SoapNode> schema;

    // The fragment as XML text (names without their namespace prefix); empty when the reply
    // gave none.
    QString SchemaXml() const;

    static reportSmsSummaryResult Read(const SoapNode& node);
};

using ArrayOfSms = QList<Sms>;
using ArrayOfSmsPaket = QList<SmsPaket>;
using ArrayOfKisiAlt = QList<KisiAlt>;
using ArrayOfGroup = QList<Group>;
using ArrayOfString_ = QList<QString>;

// The items named `item` of a list element, each read as T; other children are skipped.
template <typename T>
QList<T> ReadSoapArray(const SoapNode& list, const QString& item)
{
    QList<T> items;
    for (const SoapNode& child : list.children) {
        if (child.name == item)
            items.append(T::Read(child));
    }
    return items;
}

// The texts of the items named "string" of a list element.
ArrayOfString_ ReadSoapStrings(const SoapNode& list);
