/*
 * Holds one current dictionary in a global pointer, with a default object to fall back on, and
 * lets callers swap it. The translation functions hand text back unchanged or report that there is
 * no translation.
 */
#include "languagedictionary.h"

#include "dialogroutines.h"

namespace {
LanguageDictionary gEmpty;
LanguageDictionary* gCurrent = nullptr;
} // namespace

void LanguageDictionary::StoreTranslation(const QString& /*key*/, Kind /*kind*/, const QString& /*text*/)
{
    ShowMsg(QString::fromUtf16(kNoDictionary));
}

LanguageDictionary& CurrentLanguageDictionary()
{
    // The fallback means callers get a usable reference even before a dictionary is set.
    return gCurrent ? *gCurrent : gEmpty;
}

void SetLanguageDictionary(LanguageDictionary* dictionary)
{
    // Only the pointer is kept, so the caller must keep the object alive until it sets another;
    // null brings back the default.
    gCurrent = dictionary;
}

// Stubs until the dictionary is filled in.
QHash<QString, QString> WordDictionary;
QHash<QString, QString> MessageDictionary;
QString AppNameForModule() { return {}; }
bool IsLanguageCode(const QString&) { return false; }
void LoadDictionary(const QString&) {}
void LoadDictionary() {}
QString TranslateText(const QString& text, bool) { return text; }
QString LoadMessageTranslation(const QString&) { return {}; }
void AddDictionaryWord(const QString&, int, const QString&) {}
void SetDictionaryTranslation(const QString&, int, const QString&) {}
QString ReverseTranslate(const QString& text) { return text; }
std::optional<QStringList> TranslateList(const QStringList&) { return std::nullopt; }
void ClearDictionaries() {}
