/*
 * Unpacks a whole zip held in memory: it finds the end record from the back, walks the central
 * directory it points to, and copies or inflates the data behind each local header.
 */
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QtEndian>

#include <zlib.h>

// The files of a zip archive (as .xlsx files are), name to uncompressed bytes, read through
// the central directory; stored and deflated entries only. Empty when the bytes are no zip.
inline QMap<QString, QByteArray> ZipEntries(const QByteArray& zip)
{
    QMap<QString, QByteArray> entries;
    const auto u16 = [&zip](qsizetype at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
    const auto u32 = [&zip](qsizetype at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    // The end record takes 22 bytes, more when an archive comment follows, so the search runs
    // backwards from the last place it can start.
    qsizetype end = zip.size() - 22;
    while (end >= 0 && u32(end) != 0x06054b50)
        --end;
    if (end < 0)
        return entries;
    const int count = u16(end + 10);
    qsizetype at = u32(end + 16);
    for (int i = 0; i < count && at + 46 <= zip.size() && u32(at) == 0x02014b50; ++i) {
        const int method = u16(at + 10);
        const quint32 packed = u32(at + 20);
        const quint32 size = u32(at + 24);
        const int nameLength = u16(at + 28);
        const int extraLength = u16(at + 30);
        const int commentLength = u16(at + 32);
        const qsizetype local = u32(at + 42);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        // Moves on before the data is read, so the continue statements below already leave at on
        // the next header.
        at += 46 + nameLength + extraLength + commentLength;
        // The local header has its own name and extra lengths. With local 0, a 5-byte name and no
        // extra field, data starts at 35.
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        const QByteArray raw = zip.mid(data, packed);
        if (method == 0) {
            entries.insert(name, raw);
            continue;
        }
        QByteArray out(qsizetype(size), '\0');
        z_stream stream{};
        // Negative window bits mean raw deflate without a zlib header, as zip stores it.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            continue;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
        stream.avail_in = uInt(raw.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        // The buffer has the full unpacked size, so one call can finish; an entry that does not
        // reach its end is left out.
        const int result = inflate(&stream, Z_FINISH);
        inflateEnd(&stream);
        if (result == Z_STREAM_END)
            entries.insert(name, out);
    }
    return entries;
}
