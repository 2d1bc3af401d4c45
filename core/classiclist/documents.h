#pragma once

#include <QString>
#include <QStringList>

class TSorvanaDB;

// Documents attached to a record of a list form: plain files in a folder, with no table of
// their own; additions and deletions leave audit rows in LOG. A record's documents either
// have a folder of their own (BELGELER/<form>/<key>/ in the site folder) or share one folder
// (Belgeler/"Belgeler Klasoru"), where a file belongs to the record whose key and "_" start
// its name.

// Where a record's documents are and which of the folder's files are its own.
struct DocumentsTarget
{
    // Absolute, ending with "/".
    QString folder;
    // The file mask of the list ("" = every file): the name prefix followed by "*".
    QString mask;
    // What the names of the record's files start with in a shared folder ("" = nothing).
    QString namePrefix;

    friend bool operator==(const DocumentsTarget&, const DocumentsTarget&) = default;
};

// A record key or a typed name made safe as one component of a path: blanks around it are
// dropped; "/", "\", ":", control characters and the wildcards "*", "?", "[", "]" become "_";
// so does every run of two or more dots and a lone "." name. An empty result is "00".
QString CleanDocumentKey(const QString& key);

// The target of a record's documents: with `sharedFolder` empty, the per-record folder
// `perRecordRoot` + form + "/" + key + "/"; otherwise `sharedFolder` with the mask key + "_*".
// Form name and key are cleaned. Creates nothing.
DocumentsTarget DocumentsTargetFor(const QString& formName, const QString& key, const QString& perRecordRoot,
                                   const QString& sharedFolder);
// The same from the settings: Belgeler/"Belgeler Sabit Bir Klasorde Kullaniliyor" chooses the
// shared folder Belgeler/"Belgeler Klasoru", else per-record folders under the site's
// BELGELER folder. Throws ESystemError when the BELGELER folder cannot be created.
DocumentsTarget RecordDocumentsTarget(const QString& formName, const QString& key);

// The name a file called `fileName` gets in the target's folder: the prefix is put in front
// unless the name starts with it already. Only the name part of a path is used.
QString DocumentFileName(const DocumentsTarget& target, const QString& fileName);

// Belge/"Izin Verilen Belge Turleri": the open dialog's filter, pairs of description and
// mask separated by "|" ("" = no filter).
QString AllowedDocumentTypes();
// Belge/"Varsayilan Belge Turu": the default extension of the open dialog.
QString DefaultDocumentType();
// Reads the two Belgeler settings, so that their rows exist for the settings editor.
void TouchDocumentsSettings();

// Whether a document may be written to `path`: true when nothing is there; otherwise the user
// is asked whether to replace it (false on No).
bool MayWriteDocument(const QString& path);

// Copies the file `source` into the target's folder (created when missing) under
// DocumentFileName and writes the audit row (`table`, `recordId`, "EKLE", "BELGE -> " + the new
// path) once the copy is complete. Returns the new path; empty when nothing was added: the
// user kept an existing file of that name, the file is that very document already, or the
// copy failed (the failure was shown). Throws ESystemError when either file cannot be opened.
QString AddDocument(const QString& source, const DocumentsTarget& target, const QString& table,
                    const QString& recordId);

// Deletes the files in the order given, asking "Seçilen dosya(lar) silinecektir emin
// misiniz?" for each; a file the user keeps is skipped. Each deleted file gets its audit row
// ("SIL"); a file that cannot be deleted is shown and skipped. Without `deleteRight` nothing
// is asked or deleted: AbortWithError("Yetkiniz Yok"). Returns the paths deleted.
QStringList DeleteDocuments(const QStringList& paths, const QString& table, const QString& recordId,
                            bool deleteRight);

// The audit row of a document written by other means (a saved scan).
void WriteDocumentAudit(const QString& table, const QString& recordId, const QString& action, const QString& path);

// The default name of a new scan: "Form" + (the next "TarananForm" number + 100000), so the
// first scan of a database is "Form100001". Advances the counter on `connection` (FSDM->DB
// when null).
QString NextScanName(TSorvanaDB* connection = nullptr);
