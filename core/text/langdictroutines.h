#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class TSorvanaDB;

// The dictionary editor's work on LANGDICT without its window: the exchange with the
// central dictionary server, the XML file of the dictionary (docs/dictionary-xml.md) and
// the repair of keys stored before folding.

// One LANGDICT row: column name in upper case to text; a NULL column is absent.
using DictionaryRow = QMap<QString, QString>;

// The languages whose translations travel between the local and the central dictionary,
// in the order they are merged.
inline const QStringList kServerLanguages = {QStringLiteral("EN"), QStringLiteral("FR"), QStringLiteral("DE"),
                                             QStringLiteral("RU"), QStringLiteral("AR"), QStringLiteral("IT")};

inline constexpr char16_t kNoDictionaryServer[] = u"Merkezi sözlük sunucusu tanımlı değil.";
inline constexpr char16_t kImportStarts[] = u"Dil dosyası aktarımı başlıyor";
inline constexpr char16_t kImportProgress[] = u"Dil dosyası aktarılıyor...(%d / %d)";
inline constexpr char16_t kDictionaryFixed[] = u"Dictonary is fixed !";
inline constexpr char16_t kBadDictionaryFile[] = u"Sözlük dosyası okunamadı: %s";

// The columns of LANGDICT on `db`, upper case, in table order; the translation columns are
// those of IsLanguageCode apart from TR.
QStringList DictionaryColumns(TSorvanaDB& db);
QStringList DictionaryLanguages(TSorvanaDB& db);

// The rows of LANGDICT on `db` with the given ids, in the order given; all rows ordered by
// ID when `ids` is empty.
QList<DictionaryRow> ReadDictionaryRows(TSorvanaDB& db, const QList<qint64>& ids = {});

// The central dictionary server of the setting Settings::DictionaryServer, connected;
// nullptr, with kNoDictionaryServer shown, when none is set. Throws EDatabaseError when it
// cannot be reached.
std::unique_ptr<TSorvanaDB> OpenDictionaryServer();

// "Sunucudan Çevir": for each local row of `ids`, the central row with the same TR fills
// the local translations (kServerLanguages) that are empty; local texts are kept. Returns
// the local rows changed. Rows done before an error stay done.
int FetchFromServer(TSorvanaDB& local, TSorvanaDB& server, const QList<qint64>& ids);
// "Seçilli kelimeleri sunucuda güncelle": for each local row of `ids`, the central row with
// the same TR (created with TR only when missing) takes the local translations where its
// own are empty. Returns the central rows written.
int SendToServer(TSorvanaDB& local, TSorvanaDB& server, const QList<qint64>& ids);

// Writes `rows` to `fileName` as the dictionary's XML; raises ESystemError when the file
// cannot be written.
void SaveDictionaryXml(const QString& fileName, const QList<DictionaryRow>& rows);
// The rows of a dictionary XML file; raises ESystemError (kBadDictionaryFile) for a file
// that is not one, or a row without TR.
QList<DictionaryRow> ReadDictionaryXml(const QString& fileName);
// Updates LANGDICT on `db` from `rows`, in one transaction: the row of the same APPNAME
// (NULL and empty alike), TYPE and TR takes every non-empty value of a column LANGDICT
// has (ID apart); a row without a match is inserted. The wait text counts the rows.
// Returns the rows written.
int ImportDictionaryRows(TSorvanaDB& db, const QList<DictionaryRow>& rows);

// Rebuilds LANGDICT on `db` with one row per APPNAME, TYPE and folded TR, each language
// and NOTE taking the largest non-empty value of the rows merged; in one transaction, so a
// failure leaves the dictionary as it was. Returns the rows left.
int FixDictionary(TSorvanaDB& db);
