#pragma once

#include <QString>

// The simple logs of the main data module: audit rows in the company database's LOG table
// for changes made outside the dataset class, and the INI-shaped action log files under
// Actions/ in the site folder.

// Inserts one LOG row: today's date, the time as "hh:mm:ss" text, the table, the user as
// the first 5 characters of FSDM->User followed by the first 8 of the computer name in
// parentheses, the action cut to 25 characters, the record number, and the change text
// without single or double quotes, cut to 100 characters. A database error is shown with
// the statement and the caller goes on (inside the caller's transaction the insert has a
// savepoint of its own, so that transaction stays usable).
void WriteAuditLog(const QString& table, const QString& recordNo, const QString& action, const QString& change);

// Appends one entry to Actions/<fileName> in the site folder: section "Liste", key = the
// current date and time (dd.MM.yyyy HH:mm:ss) and " (n)", n from 10 to 98 and different
// from the other entries of that second, value = the text. A "/" in the name becomes ".",
// and only the name part of a path is used. Every error is swallowed.
void LogAction(const QString& fileName, const QString& text);
