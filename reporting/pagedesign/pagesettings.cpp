/*
 * Converts the page settings of a grid's printing link to versioned JSON and back. Two tables pair
 * each numeric and text key with a GridPrintLink member, and both directions walk them, so what is
 * written can be read again. Reading starts from a caller's link, overlays the keys present and
 * rejects the whole object on the first bad value. The byte-level functions wrap the object form.
 */
#include "pagesettings.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPageSettingsVersion = 1;

struct NumberKey
{
    const char16_t* key;
    double GridPrintLink::*member;
};

struct TextKey
{
    const char16_t* key;
    QString GridPrintLink::*member;
};

// Writer and reader both loop over this table, so a new numeric setting needs one entry here. The
// member must be a double, and the reader refuses negative values for it.
const NumberKey kNumbers[] = {
    {u"paperWidth", &GridPrintLink::paperWidth},         {u"paperHeight", &GridPrintLink::paperHeight},
    {u"marginLeft", &GridPrintLink::marginLeft},         {u"marginTop", &GridPrintLink::marginTop},
    {u"marginRight", &GridPrintLink::marginRight},       {u"marginBottom", &GridPrintLink::marginBottom},
    {u"headerDistance", &GridPrintLink::headerDistance}, {u"footerDistance", &GridPrintLink::footerDistance},
};

const TextKey kTexts[] = {
    {u"headerLeft", &GridPrintLink::headerLeft},     {u"headerCenter", &GridPrintLink::headerCenter},
    {u"headerRight", &GridPrintLink::headerRight},   {u"footerLeft", &GridPrintLink::footerLeft},
    {u"footerCenter", &GridPrintLink::footerCenter}, {u"footerRight", &GridPrintLink::footerRight},
};

} // namespace

QJsonObject PageSettingsToJson(const GridPrintLink& link)
{
    QJsonObject object;
    object.insert(u"version"_s, kPageSettingsVersion);
    object.insert(u"landscape"_s, link.landscape);
    for (const NumberKey& entry : kNumbers)
        object.insert(QString::fromUtf16(entry.key), link.*entry.member);
    for (const TextKey& entry : kTexts)
        object.insert(QString::fromUtf16(entry.key), link.*entry.member);
    return object;
}

// Works on a copy of `defaults`, so a failure halfway hands out nothing partly read. For example,
// version 1 with marginLeft 12 over an A4 link gives that link with its left margin at 12 and the
// rest unchanged.
std::optional<GridPrintLink> PageSettingsFromJson(const QJsonObject& object, const GridPrintLink& defaults,
                                                  QString* error)
{
    const auto fail = [error](const QString& reason) -> std::optional<GridPrintLink> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    // A missing or non-numeric version reads as 0 and is refused like any other mismatch.
    if (object.value(u"version"_s).toInt() != kPageSettingsVersion)
        return fail(u"sayfa ayarlarının sürümü %1 okunamaz"_s.arg(object.value(u"version"_s).toInt()));
    GridPrintLink link = defaults;
    if (const QJsonValue value = object.value(u"landscape"_s); !value.isUndefined()) {
        if (!value.isBool())
            return fail(u"sayfa ayarı landscape hatalı"_s);
        link.landscape = value.toBool();
    }
    for (const NumberKey& entry : kNumbers) {
        const QJsonValue value = object.value(QString::fromUtf16(entry.key));
        // An explicit JSON null is not undefined, so it fails the type check below instead of
        // keeping the default.
        if (value.isUndefined())
            continue;
        if (!value.isDouble() || value.toDouble() < 0)
            return fail(u"sayfa ayarı %1 hatalı"_s.arg(QString::fromUtf16(entry.key)));
        link.*entry.member = value.toDouble();
    }
    for (const TextKey& entry : kTexts) {
        const QJsonValue value = object.value(QString::fromUtf16(entry.key));
        if (value.isUndefined())
            continue;
        if (!value.isString())
            return fail(u"sayfa ayarı %1 hatalı"_s.arg(QString::fromUtf16(entry.key)));
        link.*entry.member = value.toString();
    }
    // Zero passes the loop because a margin may be 0, but paper may not. Checking the merged link
    // also covers a size that came from `defaults`.
    if (link.paperWidth <= 0 || link.paperHeight <= 0)
        return fail(u"kağıt boyutu hatalı"_s);
    return link;
}

QByteArray PageSettingsToBytes(const GridPrintLink& link)
{
    return QJsonDocument(PageSettingsToJson(link)).toJson(QJsonDocument::Compact);
}

// `link` serves as both defaults and result, and is assigned after every check has passed. The 13
// bytes {"version":1} therefore succeed and change nothing.
bool LoadPageDesign(const QByteArray& bytes, GridPrintLink& link)
{
    if (bytes.size() <= 10)
        return false;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const std::optional<GridPrintLink> read = PageSettingsFromJson(document.object(), link);
    if (!read)
        return false;
    link = *read;
    return true;
}
