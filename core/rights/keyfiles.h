#pragma once

#include <QByteArray>
#include <QString>

// Secret keys kept in files of the site folder (the connection password's key, the waiter
// password key): owner-only files of a fixed number of random bytes, made once per site.

// Key bytes that are wiped when they go.
struct KeyBytes
{
    QByteArray bytes;

    KeyBytes() = default;
    KeyBytes(const KeyBytes&) = delete;
    KeyBytes& operator=(const KeyBytes&) = delete;
    ~KeyBytes();
    void Clear();
};

// Reads the key of `size` bytes at `path` into `key`, narrowing the file to its owner when
// others could read it. `key` stays empty when there is no such file or it holds anything
// but `size` bytes.
void ReadKeyFile(const QString& path, qsizetype size, KeyBytes& key);

// Places `fresh` at `path` unless a key is there already: written to a private temporary
// file and linked into place, so two programs of one site starting together keep one key
// (where the file system has no hard links, a plain rename while no key exists). Returns
// the reason it failed, empty on success; `created` tells whether this call placed it.
QString PlaceNewKeyFile(const QString& path, const QByteArray& fresh, bool& created);
