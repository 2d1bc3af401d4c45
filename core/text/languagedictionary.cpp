#include "languagedictionary.h"

#include "appglobals.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "sqldialect.h"
#include "sqlroutines.h"
#include "textutils.h"
#include "tfsdm.h"
#include "transactionscope.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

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
    return gCurrent ? *gCurrent : gEmpty;
}

void SetLanguageDictionary(LanguageDictionary* dictionary)
{
    gCurrent = dictionary;
}

// ---------------------------------------------------------------------------------------
// The dictionary of LANGDICT

QHash<QString, QString> WordDictionary;
QHash<QString, QString> MessageDictionary;

namespace {

// The lists whose translation was refused, logged once a run.
QSet<QString> gLoggedLists;

// The language whose words WordDictionary holds (Turkish while none are held). A load
// that fails goes back to it, so translation is never left on without its words.
struct HeldLanguage
{
    QString langCode = u"tr"_s;
    bool translationActive = false;
};
HeldLanguage gHeldLanguage;

const QRegularExpression& LanguageCodePattern()
{
    static const QRegularExpression pattern(u"^[A-Za-z]{2,3}$"_s);
    return pattern;
}

// The translation column of the active language; empty when nothing is to be read:
// Turkish, a blank code, or a code that cannot name a column.
QString LanguageColumn()
{
    const QString code = LangCode.trimmed().toUpper();
    if (code.isEmpty() || code == u"TR"_s || !IsLanguageCode(code))
        return {};
    return code;
}

TSorvanaDB* SetupDb()
{
    return FSDM ? &FSDM->DBSetup : nullptr;
}

QString ColumnName(const QString& code)
{
    return u'[' + code + u']';
}

// Adds the translation column of `code` to LANGDICT when the table lacks it.
void EnsureLanguageColumn(TSorvanaDB& db, const QString& code)
{
    const SqlDialect& dialect = DialectFor(db);
    const auto has = [&] {
        const QList<TableColumn> columns = dialect.Columns(db, u"LANGDICT"_s);
        return std::any_of(columns.begin(), columns.end(),
                           [&](const TableColumn& c) { return c.name.compare(code, Qt::CaseInsensitive) == 0; });
    };
    if (has())
        return;
    TransactionScope scope(db);
    dialect.LockSchema(db);
    // Another terminal may have added it while this one waited for the lock.
    if (!has())
        db.Exec(u"ALTER TABLE LANGDICT ADD %1 NVARCHAR(500) NULL"_s.arg(ColumnName(code)));
    scope.Commit();
}

} // namespace

QString AppNameForModule()
{
    switch (ModuleNo) {
    case 1:
        return u"VIRIVIDU4"_s;
    case 8:
        return u"POS"_s;
    case 16:
        return u"JOQ"_s;
    default:
        return {};
    }
}

bool IsLanguageCode(const QString& code)
{
    return LanguageCodePattern().match(code).hasMatch();
}

void LoadDictionary(const QString& langCode)
{
    const QString code = langCode.trimmed();
    if (!IsLanguageCode(code))
        throw ESystemError(FormatMessage(QString::fromUtf16(kBadLanguageCode), {code}));
    LangCode = code;
    TranslationActive = code.toUpper() != u"TR"_s;
    LoadDictionary();
}

void LoadDictionary()
{
    const QString code = LanguageColumn();
    TSorvanaDB* db = SetupDb();
    if (code.isEmpty() || !db) {
        WordDictionary.clear();
        MessageDictionary.clear();
        gHeldLanguage = {LangCode, TranslationActive};
        return;
    }
    // Read apart, so that a failure leaves the dictionary held as it was.
    QHash<QString, QString> words;
    QString lastKey;
    try {
        EnsureLanguageColumn(*db, code);
        QSqlQuery query = db->Exec(u"SELECT TR, %1 FROM LANGDICT WHERE (APPNAME = ? OR APPNAME IS NULL) AND "
                                   "[TYPE] = 0 AND ISNULL(%1,'') <> '' ORDER BY TR"_s.arg(ColumnName(code)),
                                   {AppNameForModule()});
        while (db->Next(query)) {
            lastKey = FoldTurkishLetters(query.value(0).toString());
            // Of the rows that fold to one key, the first read wins.
            if (!words.contains(lastKey))
                words.insert(lastKey, query.value(1).toString());
        }
    } catch (const ESystemError& error) {
        LangCode = gHeldLanguage.langCode;
        TranslationActive = gHeldLanguage.translationActive;
        throw ESystemError(error.Message() + u'\r' + lastKey);
    }
    WordDictionary = std::move(words);
    MessageDictionary.clear();
    gHeldLanguage = {LangCode, TranslationActive};
}

QString TranslateText(const QString& text, bool isMessage)
{
    if (!TranslationActive)
        return text;
    const QString key = FoldTurkishLetters(text);
    if (key.isEmpty())
        return {};
    if (isMessage) {
        const auto found = MessageDictionary.constFind(key);
        return found != MessageDictionary.constEnd() ? *found : LoadMessageTranslation(key);
    }
    const auto found = WordDictionary.constFind(key);
    if (found != WordDictionary.constEnd())
        return *found;
    AddDictionaryWord(key, LanguageDictionary::WordKind);
    return {};
}

QString LoadMessageTranslation(const QString& key)
{
    const QString code = LanguageColumn();
    TSorvanaDB* db = SetupDb();
    if (code.isEmpty() || !db || key.isEmpty())
        return {};
    QString result;
    try {
        QSqlQuery query = db->Exec(u"SELECT TR, %1 FROM LANGDICT WHERE TR = ? AND [TYPE] = 1 AND "
                                   "ISNULL(%1,'') <> '' ORDER BY TR"_s.arg(ColumnName(code)),
                                   {key});
        while (db->Next(query)) {
            const QString tr = FoldTurkishLetters(query.value(0).toString());
            if (MessageDictionary.contains(tr))
                continue;
            MessageDictionary.insert(tr, query.value(1).toString());
            result = query.value(1).toString();
        }
    } catch (const ESystemError& error) {
        // The message is shown in its own words rather than not at all.
        SaveErrorLog(u"LANGDICT: mesaj çevirisi okunamadı: "_s + ErrorLogText(error));
        return {};
    }
    return result;
}

void AddDictionaryWord(const QString& text, int type, const QString& translation)
{
    if (text.isEmpty())
        return;
    const QString key = FoldTurkishLetters(text);
    if (key.isEmpty())
        return;
    // Remembered first: a setup database that refuses the write is not asked again.
    if (!WordDictionary.contains(key))
        WordDictionary.insert(key, translation);
    TSorvanaDB* db = SetupDb();
    const QString code = LanguageColumn();
    if (!db)
        return;
    try {
        const QString app = AppNameForModule();
        TransactionScope scope(*db);
        const bool present = db->Scalar(u"SELECT COUNT(*) FROM LANGDICT WHERE APPNAME = ? AND [TYPE] = ? AND TR = ?"_s,
                                        {app, type, key})
                                 .toLongLong() > 0;
        if (!present) {
            QStringList columns = {u"APPNAME"_s, u"TYPE"_s, u"TR"_s};
            QVariantList values = {app, type, key};
            if (!code.isEmpty()) {
                columns.append(code);
                values.append(translation);
            }
            DialectFor(*db).InsertOrIgnore(*db, u"LANGDICT"_s, columns, values);
        }
        scope.Commit();
    } catch (const ESystemError& error) {
        // A form being shown never fails for a word it could not register.
        SaveErrorLog(u"LANGDICT: kelime eklenemedi: "_s + ErrorLogText(error));
    }
}

void SetDictionaryTranslation(const QString& text, int type, const QString& translation)
{
    if (text.isEmpty() || translation.trimmed().isEmpty())
        return;
    const QString key = FoldTurkishLetters(text);
    if (key.isEmpty())
        return;
    const QString code = LanguageColumn();
    TSorvanaDB* db = SetupDb();
    if (code.isEmpty() || !db)
        return;
    EnsureLanguageColumn(*db, code);
    const bool word = type == LanguageDictionary::WordKind;
    const QString app = AppNameForModule();
    // The row found is the row written: the key, of this application for words.
    const QString where = word ? u"APPNAME = ? AND [TYPE] = ? AND TR = ?"_s : u"[TYPE] = ? AND TR = ?"_s;
    const QVariantList keyValues = word ? QVariantList{app, type, key} : QVariantList{type, key};
    TransactionScope scope(*db);
    const bool present = db->Scalar(u"SELECT COUNT(*) FROM LANGDICT WHERE "_s + where, keyValues).toLongLong() > 0;
    if (present) {
        db->Exec(u"UPDATE LANGDICT SET %1 = ? WHERE "_s.arg(ColumnName(code)) + where,
                 QVariantList{translation} + keyValues);
    } else {
        QStringList columns = {u"TYPE"_s, u"TR"_s, code};
        QVariantList values = {type, key, translation};
        if (word) {
            columns.prepend(u"APPNAME"_s);
            values.prepend(app);
        }
        DialectFor(*db).InsertOrIgnore(*db, u"LANGDICT"_s, columns, values);
    }
    scope.Commit();
    (word ? WordDictionary : MessageDictionary).insert(key, translation);
}

QString ReverseTranslate(const QString& text)
{
    if (!TranslationActive)
        return text;
    // The smallest key, so the answer does not depend on the map's order.
    std::optional<QString> best;
    for (auto it = WordDictionary.constBegin(); it != WordDictionary.constEnd(); ++it) {
        if (it.value() == text && (!best || it.key() < *best))
            best = it.key();
    }
    return best.value_or(text);
}

std::optional<QStringList> TranslateList(const QStringList& items)
{
    if (!TranslationActive || items.isEmpty())
        return std::nullopt;
    const QString source = items.join(u',');
    if (source.trimmed().isEmpty())
        return std::nullopt;
    const QString translated = CurrentLanguageDictionary().Lookup(source);
    if (translated.trimmed().isEmpty() || translated == source)
        return std::nullopt;
    const QStringList pieces = translated.split(u',');
    if (pieces.size() != items.size()) {
        // Item indexes are stored in data: a list never changes its length. Logged once a
        // run, as the same form is translated at every showing.
        if (!gLoggedLists.contains(source)) {
            gLoggedLists.insert(source);
            SaveErrorLog(u"LANGDICT: %1 öğeli listenin çevirisi %2 öğeli, kullanılmadı: %3"_s.arg(items.size())
                         .arg(pieces.size())
                             .arg(FoldTurkishLetters(source)));
        }
        return std::nullopt;
    }
    return pieces;
}

void ClearDictionaries()
{
    WordDictionary.clear();
    MessageDictionary.clear();
    gLoggedLists.clear();
    gHeldLanguage = {};
}
