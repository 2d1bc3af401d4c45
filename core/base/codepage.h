#pragma once

#include <QByteArray>
#include <QString>

// Text of the Turkish Windows code page (1254), as older files and printers hold it.
QString Cp1254ToString(const QByteArray& bytes);

// Text of a file this system may have written (UTF-8, with or without a byte-order
// mark) or an older one in the Turkish Windows code page.
QString DecodeUtf8OrCp1254(QByteArray bytes);
