/*
 * Answers the dictionary routines with empty results and touches no database or file: lists come
 * back empty, counts are 0, and OpenDictionaryServer returns a null pointer that callers must test
 * before use.
 */
#include "langdictroutines.h"

#include "tsorvanadb.h"

QStringList DictionaryColumns(TSorvanaDB&) { return {}; }
QStringList DictionaryLanguages(TSorvanaDB&) { return {}; }
QList<DictionaryRow> ReadDictionaryRows(TSorvanaDB&, const QList<qint64>&) { return {}; }
std::unique_ptr<TSorvanaDB> OpenDictionaryServer() { return nullptr; }
int FetchFromServer(TSorvanaDB&, TSorvanaDB&, const QList<qint64>&) { return 0; }
int SendToServer(TSorvanaDB&, TSorvanaDB&, const QList<qint64>&) { return 0; }
void SaveDictionaryXml(const QString&, const QList<DictionaryRow>&) {}
QList<DictionaryRow> ReadDictionaryXml(const QString&) { return {}; }
int ImportDictionaryRows(TSorvanaDB&, const QList<DictionaryRow>&) { return 0; }
int FixDictionary(TSorvanaDB&) { return 0; }
