#pragma once

#include <QString>

// Appends one entry to the error log INI file at `path` (created when missing): under the
// day's section (dd.MM.yyyy, a new one when the day changes), key = time (HH:mm:ss) + " : "
// + `user`, made unique with " (2)", " (3)", … when that second already has the key,
// value = `text` on one line. Terminals sharing the file (and threads of one) take the
// file's lock in turn; the entry goes in with one appending write, so none is ever
// overwritten or lost, and only the file's last lines are read, so the time does not grow
// with the file. Throws ESystemError when the file cannot be written.
void AppendErrorLogEntry(const QString& path, const QString& user, const QString& text);
