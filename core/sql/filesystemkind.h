#pragma once

#include <QString>

#include <cstdint>

// Which kind of file system holds a database file. SQLite's locks are only safe where one
// kernel sees every lock, so an SQLite file on a network file system is refused.

enum class FileSystemKind { Local, Nfs, Smb };

// The kind a file system's magic number (statfs f_type) stands for; any number not known
// as a network file system is Local.
FileSystemKind FileSystemKindOf(std::int64_t magic);

// The kind of the file system holding `path`, or its nearest existing folder when the file
// is not there yet; Local when it cannot be told.
FileSystemKind FileSystemKindAt(const QString& path);

// The refusal for an SQLite database `file` on a file system of `kind`, pointing to
// PostgreSQL; empty for a local file system.
QString NetworkFileSystemRefusal(const QString& file, FileSystemKind kind);
