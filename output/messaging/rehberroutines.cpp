#include "rehberroutines.h"

#include "sqlroutines.h"

using namespace Qt::StringLiterals;

namespace {

// An address as a mailto link may carry it: "@" and the characters of addresses kept,
// everything that has a meaning in the link escaped.
QString MailAddress(const QString& address)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(address.trimmed(), "@.+-_!$'*=~"));
}

} // namespace

QUrl MailtoAll(const QStringList& addresses)
{
    QString link = u"mailto:"_s;
    for (const QString& address : addresses)
        link += MailAddress(address) + u';';
    return QUrl(link, QUrl::StrictMode);
}

QUrl MailtoOne(const QString& address, const QString& body)
{
    return QUrl(u"mailto:"_s + MailAddress(address) + u"?body="_s + QString::fromLatin1(QUrl::toPercentEncoding(body)),
                QUrl::StrictMode);
}

std::optional<QUrl> WebAddressUrl(const QString& text)
{
    QString address = text.trimmed();
    if (address.isEmpty())
        return std::nullopt;
    // A scheme is the letters before the first ":" (none of "/", "\\", "."); a host with a
    // port ("www.firma.com.tr:8080") has a dot there.
    const qsizetype colon = address.indexOf(u':');
    const QStringView head = QStringView(address).left(colon);
    const bool hasScheme = colon > 0 && !head.contains(u'/') && !head.contains(u'\\') && !head.contains(u'.');
    if (!hasScheme) {
        // A bare host: no path of this computer ("/", "\", "~", "."), no port-like prefix.
        if (address.startsWith(u'/') || address.startsWith(u'.') || address.startsWith(u'~') ||
            address.contains(u'\\'))
            return std::nullopt;
        address = u"http://"_s + address;
    }
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http"_s && scheme != u"https"_s) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString AccountCardsImportSql()
{
    return u"INSERT INTO REHBER (ADISOYADI, ISADRES, ISADRES2, EMAIL, CEPTEL, ISFAXNO, ISTEL, ISTEL2, GRUBU, "
           u"ISADRES3) SELECT H.UNVANI, H.ADRES1, H.ADRES2, H.EMAIL, H.GSM, H.FAX, H.TEL1, H.TEL2, H.GRUBU, "
           u"H.STATUSU FROM QMUH_HESAP H WHERE NOT EXISTS (SELECT 1 FROM REHBER R WHERE R.ADISOYADI = H.UNVANI)"_s;
}

void ImportAccountCards()
{
    RunSql(AccountCardsImportSql());
}
