#pragma once

#include <QString>

// Files and folders that hold a site's data (databases, logs, the user's folders) are
// readable by their owner only: files 0600, folders 0700.

// Creates `path` and its missing parent folders with mode 0700; folders that exist are
// left as they are. False when a folder could not be made.
bool CreateOwnerOnlyFolder(const QString& path);

// Narrows an existing file or folder that belongs to the running user to 0600 (folders
// 0700) when others or the group may use it. Anything else is left alone; never throws.
void RestrictToOwner(const QString& path);
