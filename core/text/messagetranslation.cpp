#include "messagetranslation.h"

#include "appglobals.h"
#include "dialogroutines.h"
#include "languagedictionary.h"
#include "textutils.h"

#include <optional>

namespace {

// The dictionary's text for `msg`; std::nullopt when translation is off or the dictionary
// gives the key back unchanged.
std::optional<QString> DictionaryText(const QString& msg)
{
    if (!TranslationActive)
        return std::nullopt;
    const QString key = FoldTurkishLetters(msg);
    QString translated;
    try {
        translated = CurrentLanguageDictionary().LookupMessage(key);
    } catch (...) {
        // A faulty dictionary must not stop the message.
        return std::nullopt;
    }
    // Without a translation the caller's own words are shown, never the key.
    if (translated.trimmed().isEmpty() || FoldTurkishLetters(translated) == key)
        return std::nullopt;
    return translated;
}

} // namespace

QString TranslateMessage(const QString& msg)
{
    return DictionaryText(msg).value_or(msg);
}

QString TranslateMessage(const QString& msg, const QVariantList& args)
{
    return FillTranslation(msg, DictionaryText(msg).value_or(msg), args);
}

QString FillTranslation(const QString& msg, const QString& translation, const QVariantList& args)
{
    // Only the conversions are compared: a translation may change flags, width or precision.
    if (translation != msg && MessagePlaceholders(translation) == MessagePlaceholders(msg))
        return FormatMessage(translation, args);
    return FormatMessage(msg, args);
}

QStringList MessagePlaceholders(const QString& format)
{
    QStringList conversions;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format.at(i) != u'%')
            continue;
        qsizetype pos = i + 1;
        if (pos < format.size() && format.at(pos) == u'%') {
            i = pos;
            continue;
        }
        // Flags, width and precision do not change which argument goes where.
        while (pos < format.size() && (format.at(pos) == u'-' || format.at(pos) == u'.' || format.at(pos).isDigit()))
            ++pos;
        if (pos >= format.size()) {
            conversions.append(QString());
            break;
        }
        conversions.append(format.at(pos).toLower());
        i = pos;
    }
    return conversions;
}
