#pragma once

#include <QString>

// The form-caption list (Users.Cfg): one caption a line, kept to offer the forms of the
// program in the rights editor.

// Adds `caption` as a line of the file `filePath` unless a line equals it already. A
// missing file is created. False when the file cannot be read or written.
bool AppendFormCaption(const QString& filePath, const QString& caption);
