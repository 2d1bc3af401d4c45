#pragma once

#include <QString>

class TSorvanaDB;

// The simple logs of the main data module: audit rows in the company database's LOG table
// for changes made outside the dataset class, the INI-shaped action log files under
// Actions/ in the site folder, the user tag of the main connection and the access table
// ERISIM (one row per user with the last login or login attempt).

// Inserts one LOG row on FSDM->DB (inside the caller's transaction when one is open): today's
// date, the time as "hh:mm:ss" text, the table cut to 50 characters, the user as the first 5
// characters of FSDM->User followed by the first 8 of the computer name in parentheses, the
// action cut to 25 characters, the record number cut to 25, and the change text with secret
// literals masked (RedactSecretLiterals), without single or double quotes, cut to 100
// characters. A database error goes to the error log with the statement and is shown
// without it; the caller goes on (inside the caller's transaction the insert has a
// savepoint of its own, so that transaction stays usable).
void WriteAuditLog(const QString& table, const QString& recordNo, const QString& action, const QString& change);
// The same row on `db`, for a step whose audit row is part of its work: a database error
// is thrown (EDatabaseError), never shown, so the caller's transaction fails with it.
void WriteAuditLogOrThrow(TSorvanaDB& db, const QString& table, const QString& recordNo, const QString& action,
                          const QString& change);
// The audit row of a statement a user typed, on `db`: the change text as WriteAuditLog cuts
// it, and the whole statement in ICERIK1 (secret literals masked, quotes kept). A database
// error is thrown (EDatabaseError), so a statement that cannot be audited does not run.
void WriteStatementAuditLog(TSorvanaDB& db, const QString& table, const QString& action, const QString& statement);

// Appends one entry to Actions/<fileName> in the site folder (file 0600, folder 0700,
// readable by their owner only): section "Liste", key = the
// current date and time (dd.MM.yyyy HH:mm:ss) and " (n)", n from 10 to 98 and different
// from the other entries of that second (99 and up only once all of those are taken), value
// = the text. A "/" in the name becomes ".", and only the name part of a path is used.
// Every error is swallowed.
void LogAction(const QString& fileName, const QString& text);

// Statement text as the logs keep it: when the text names a column (or any other word
// outside its string literals) containing SIFRE, PASSWORD, PSWD or PAROLA (Turkish letters
// and case folded), every string literal becomes '***'; other texts come back unchanged. An
// unterminated literal runs to the end of the text, so a statement cut short is masked too.
QString RedactSecretLiterals(const QString& sql);

// Masks, in `db`'s LOG, the values of secret settings (IsSecretSetting) that change rows of
// CONFIG recorded before such values were kept out: VALUESTR's value becomes "***" in
// DEGISIKLIK and ICERIK1. A row whose key cannot be read is masked too. Returns the number
// of rows changed; database errors are thrown.
int MaskLoggedSecretSettings(TSorvanaDB& db);

// After a successful login, when Log / "Database LogTut Aktif" (default "1") is "1": tags
// FSDM->DB with the user (eUserCode = FSDM->User + " (" + HostName + ")"), which makes
// datasets write their change rows, and sets eUserID from FSDM->UserID when that is not
// blank. A UserID that is not a whole number throws ESystemError.
void SetDbLogUser();

// Creates ERISIM and OTEL on FSDM->DB from their table definitions when they are missing.
// Statement errors are ignored.
void CreateAccessAndHotelTables();

// Records the user's last access ("P": the login window opened, "A": logged in) in ERISIM
// when Sistem / "Erisimleri izle" (default "1") is "1": the user's one row (USERID from the
// USER row of FSDM->User, 0 when there is none) is updated, else inserted, in one
// transaction, with today's date in TARIH, the time of day on 1900-01-01 in SAAT (the
// datetime form of a time of day, as every other time-only value of the system is stored),
// the branch UserBranchId (0 when empty) and the status. The tables are created first when
// missing. A database error goes to the error handler (HandleError), which ends the action.
void TrackAccess(const QString& status);
