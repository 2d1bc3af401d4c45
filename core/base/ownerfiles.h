#pragma once

#include <QIODevice>
#include <QString>

class QFileDevice;
class QSaveFile;

// Files and folders that hold a site's data (databases, logs, the user's folders) are
// readable by their owner only: files 0600, folders 0700.

// Creates `path` and its missing parent folders with mode 0700; folders that exist are
// left as they are. False when a folder could not be made.
bool CreateOwnerOnlyFolder(const QString& path);

// Narrows an existing file or folder that belongs to the running user to 0600 (folders
// 0700) when others or the group may use it. Anything else is left alone; never throws.
// True when it was narrowed.
bool RestrictToOwner(const QString& path);

// Opens `file` (a QFile or a QSaveFile) in `mode` so that what it holds is readable by its owner
// only: a new file is made 0600, an existing wider one of the running user is narrowed before
// anything is written. Missing folders are not made. False as `open` is.
bool OpenOwnerOnly(QFileDevice& file, QIODevice::OpenMode mode);

// Makes sure `path` is a file readable by its owner only (a new one empty, an existing one
// narrowed with its content kept), for a library that then writes it by name. False when it
// cannot be written.
bool ReserveOwnerOnlyFile(const QString& path);

// Opens `file` to write its whole content, readable by its owner only (0600), also when it
// replaces a wider file; missing folders are made owner-only. Empty on success, else the
// reason.
QString OpenOwnerOnlyFile(QSaveFile& file);

// Writes `bytes` as the whole file `path`, readable by its owner only (0600), also when it
// replaces a wider file; missing folders are made owner-only. The old content stays until
// the new one is complete. Empty on success, else the reason.
QString WriteOwnerOnlyFile(const QString& path, const QByteArray& bytes);
