/*
 * Forwards lookups and stores to the functions of the language dictionary and keeps no state of
 * its own.
 */
#include "databasedictionary.h"

QString DatabaseDictionary::Lookup(const QString& text)
{
    return TranslateText(text, false);
}

QString DatabaseDictionary::LookupMessage(const QString& key)
{
    return TranslateText(key, true);
}

std::optional<QString> DatabaseDictionary::ReverseLookup(const QString& caption)
{
    const QString key = ReverseTranslate(caption);
    // A caption that comes back unchanged counts as not found, so the caller gets no key.
    if (key == caption)
        return std::nullopt;
    return key;
}

void DatabaseDictionary::StoreTranslation(const QString& key, Kind kind, const QString& text)
{
    SetDictionaryTranslation(key, kind, text);
}
