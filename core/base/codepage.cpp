#include "codepage.h"

#include <QStringDecoder>

#include <unicode/ucnv.h>

#include <memory>

QString Cp1254ToString(const QByteArray& bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> converter(ucnv_open("windows-1254", &status), ucnv_close);
    if (U_FAILURE(status))
        return QString::fromLatin1(bytes);
    // A single-byte code page: one UTF-16 unit per byte.
    QString text(bytes.size(), Qt::Uninitialized);
    const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()), int32_t(text.size()),
                                         bytes.constData(), int32_t(bytes.size()), &status);
    if (U_FAILURE(status))
        return QString::fromLatin1(bytes);
    text.truncate(length);
    return text;
}

QString DecodeUtf8OrCp1254(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return Cp1254ToString(bytes);
}

std::optional<QByteArray> StringToCodePage(const QString& text, const QString& codePage)
{
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = codePage.trimmed().toLatin1();
    std::unique_ptr<UConverter, void (*)(UConverter*)> converter(ucnv_open(name.constData(), &status), ucnv_close);
    if (U_FAILURE(status) || name.isEmpty())
        return std::nullopt;
    // A printer prints '?' for what it cannot show rather than the code page's own
    // substitute, which is a control character in some of them.
    ucnv_setSubstChars(converter.get(), "?", 1, &status);
    status = U_ZERO_ERROR;
    const int32_t capacity = UCNV_GET_MAX_BYTES_FOR_STRING(text.size(), ucnv_getMaxCharSize(converter.get()));
    QByteArray bytes(capacity, Qt::Uninitialized);
    const int32_t length = ucnv_fromUChars(converter.get(), bytes.data(), capacity,
                                           reinterpret_cast<const UChar*>(text.constData()), int32_t(text.size()),
                                           &status);
    if (U_FAILURE(status))
        return std::nullopt;
    bytes.truncate(length);
    return bytes;
}
