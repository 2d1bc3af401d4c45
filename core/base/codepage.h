#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Text of the Turkish Windows code page (1254), as older files and printers hold it.
QString Cp1254ToString(const QByteArray& bytes);

// Text of a file this system may have written (UTF-8, with or without a byte-order
// mark) or an older one in the Turkish Windows code page.
QString DecodeUtf8OrCp1254(QByteArray bytes);

// `text` in the single- or multi-byte code page `codePage` (an ICU converter name such as
// "CP857" or "windows-1254"), as raw printers and older files take it. A character the
// code page lacks becomes '?'. std::nullopt when the code page is unknown.
std::optional<QByteArray> StringToCodePage(const QString& text, const QString& codePage);
