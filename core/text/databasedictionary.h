#pragma once

#include "languagedictionary.h"

// The language dictionary of LANGDICT (languagedictionary.h) behind Translate, the message
// box and the in-place caption editor; the program body installs it.
class DatabaseDictionary : public LanguageDictionary
{
public:
    QString Lookup(const QString& text) override;
    QString LookupMessage(const QString& key) override;
    std::optional<QString> ReverseLookup(const QString& caption) override;
    void StoreTranslation(const QString& key, Kind kind, const QString& text) override;
};
