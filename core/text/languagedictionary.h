#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The language dictionary behind Translate and the in-place caption editor. This default
// has no entries, so every text comes back as given; the program body installs the
// database dictionary (DatabaseDictionary) in its place.
class LanguageDictionary
{
public:
    // The kinds of entries, as LANGDICT.TYPE stores them.
    enum Kind { WordKind = 0, MessageKind = 1 };

    virtual ~LanguageDictionary() = default;

    // The translation of `text` in the active language; empty when it has none.
    virtual QString Lookup(const QString& /*text*/) { return {}; }
    // The translation of a message under its folded key; empty when it has none. The
    // default asks Lookup.
    virtual QString LookupMessage(const QString& key) { return Lookup(key); }
    // The dictionary key of a caption as shown; std::nullopt when the dictionary does not
    // know it (the caption as designed is the key then).
    virtual std::optional<QString> ReverseLookup(const QString& /*caption*/) { return std::nullopt; }
    // Stores `text` as the active language's translation of the folded `key`. The default
    // tells the user there is no dictionary to store it in.
    virtual void StoreTranslation(const QString& key, Kind kind, const QString& text);
};

// What the user is told when a translation cannot be stored.
inline constexpr char16_t kNoDictionary[] = u"Sözlük bu sürümde henüz yok.";
// What LoadDictionary raises for a language code that is not two or three letters.
inline constexpr char16_t kBadLanguageCode[] = u"Dil kodu geçersiz: %s";

// The dictionary in force; never null.
LanguageDictionary& CurrentLanguageDictionary();
// Installs `dictionary` (not owned; nullptr restores the empty default).
void SetLanguageDictionary(LanguageDictionary* dictionary);

// The words and messages of the active language in LANGDICT of the setup database
// (FSDM->DBSetup), keyed by FoldTurkishLetters of the Turkish text. Words of the running
// application are read once per login; messages one at a time on first use. A word that
// is missing is registered with an empty translation for the translators.

// Translations of the active language by folded key: words (type 0) loaded by
// LoadDictionary, messages (type 1) cached as they are found.
extern QHash<QString, QString> WordDictionary;
extern QHash<QString, QString> MessageDictionary;

// LANGDICT.APPNAME of this program's module (ModuleNo): 1 "VIRIVIDU4", 8 "POS", 16 "JOQ",
// any other empty.
QString AppNameForModule();

// Whether `code` may name a language column: two or three ASCII letters.
bool IsLanguageCode(const QString& code);

// Sets LangCode to `langCode` and TranslationActive to whether it is not Turkish, then
// loads the dictionary. A code that is not two or three letters raises ESystemError
// (kBadLanguageCode) and changes nothing.
void LoadDictionary(const QString& langCode);
// For LangCode: adds the language's column to LANGDICT when missing, refills
// WordDictionary with the application's and the shared words that have a translation
// (of keys that fold alike, the first read wins) and empties MessageDictionary. Turkish
// or a blank code loads nothing. A database error is raised again with the last key read
// appended after a carriage return; the dictionaries are left as they were and LangCode
// and TranslationActive go back to the language they hold (Turkish, translation off, when
// none was loaded since ClearDictionaries).
void LoadDictionary();

// The translation of one text; the text itself while translation is off. Words: empty
// when the word has no translation; a word not in WordDictionary is registered
// (AddDictionaryWord) and remembered as empty. Messages: empty when none is stored; a
// miss is not remembered.
QString TranslateText(const QString& text, bool isMessage);
// The stored translation of the message with the folded `key`, cached on a hit; empty
// when there is none or the language is Turkish.
QString LoadMessageTranslation(const QString& key);
// Registers the folded `text` as an entry of `type` for this application unless present,
// with `translation` (may be empty), and remembers it in WordDictionary. A failure to
// write (a read-only setup database) is logged, never raised.
void AddDictionaryWord(const QString& text, int type, const QString& translation = {});
// Writes `translation` for the folded `text` in the active language (a new row, or the
// row of that key) and puts it in the map of `type`. A blank text or translation does
// nothing. Raises a database error.
void SetDictionaryTranslation(const QString& text, int type, const QString& translation);
// The key whose word translation is `text` (of several, the smallest key); `text` itself
// when none or while translation is off.
QString ReverseTranslate(const QString& text);

// The list rule of the component walk: the items joined with commas are one key; the
// translated pieces, when their count is the item count and they differ from the items.
// std::nullopt when the list stays as it is (translation off, no translation, the same
// text, or another count, which is logged).
std::optional<QStringList> TranslateList(const QStringList& items);

// Empties both maps and forgets the lists already logged (the state at start-up).
void ClearDictionaries();
