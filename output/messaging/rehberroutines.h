#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The address book's work without its window: the mail and web links of contacts and the
// import of the customer accounts.

// "mailto:" with every address followed by ";" (the order kept). Characters that would
// start a header or a second part of the link ("?", "&", "#", …) are escaped, so an
// address cannot add recipients or a body.
QUrl MailtoAll(const QStringList& addresses);
// "mailto:" + address + "?body=" + `body`.
QUrl MailtoOne(const QString& address, const QString& body);
// The web page a contact's WEB text names: an http or https address, or a bare host and
// path ("www.firma.com.tr"), read as http. std::nullopt for anything else (a file, a
// program, another scheme), which is never opened.
std::optional<QUrl> WebAddressUrl(const QString& text);
inline constexpr char16_t kNotAWebAddress[] = u"Yalnızca http ve https adresleri açılır: %1";

// The statement adding to REHBER every customer account of the view QMUH_HESAP whose title
// is not yet a contact's name. Two accounts with the same title are both added by the
// first run; a contact without a name does not stop the others being added.
QString AccountCardsImportSql();
// Runs AccountCardsImportSql through RunSql (its errors handled there).
void ImportAccountCards();
