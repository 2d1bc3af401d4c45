#pragma once

#include <QString>

#include <optional>

// The language dictionary behind Translate and the in-place caption editor. This default
// has no entries, so every text comes back as given; the dictionary installs itself once
// it is loaded.
class LanguageDictionary
{
public:
    // The kinds of entries.
    enum Kind { WordKind = 0, MessageKind = 1 };

    virtual ~LanguageDictionary() = default;

    // The translation of `text` in the active language; empty when it has none.
    virtual QString Lookup(const QString& /*text*/) { return {}; }
    // The dictionary key of a caption as shown; std::nullopt when the dictionary does not
    // know it (the caption as designed is the key then).
    virtual std::optional<QString> ReverseLookup(const QString& /*caption*/) { return std::nullopt; }
    // Stores `text` as the active language's translation of the folded `key`. The default
    // tells the user there is no dictionary to store it in.
    virtual void StoreTranslation(const QString& key, Kind kind, const QString& text);
};

// What the user is told when a translation cannot be stored.
inline constexpr char16_t kNoDictionary[] = u"Sözlük bu sürümde henüz yok.";

// The dictionary in force; never null.
LanguageDictionary& CurrentLanguageDictionary();
// Installs `dictionary` (not owned; nullptr restores the empty default).
void SetLanguageDictionary(LanguageDictionary* dictionary);
