#include "deviceprintersink.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

DevicePrinterSink::DevicePrinterSink(QString devicePath) : mDevicePath(std::move(devicePath)) {}

PrintResult DevicePrinterSink::Print(const QByteArray& bytes, const QString& /*documentName*/)
{
    const QByteArray path = QFile::encodeName(mDevicePath);
    // No O_CREAT: a printer that is unplugged must not turn into a file.
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENXIO || error == ENODEV)
            return PrintResult::Failure(u"Yazıcı aygıtı bulunamadı: %1"_s.arg(mDevicePath));
        return PrintResult::Failure(u"Yazıcı aygıtı açılamadı: %1 (%2)"_s.arg(
            mDevicePath, QString::fromLocal8Bit(std::strerror(error))));
    }
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            return PrintResult::Failure(u"Yazıcıya yazılamadı: %1 (%2)"_s.arg(
                mDevicePath, QString::fromLocal8Bit(std::strerror(error))));
        }
        written += n;
    }
    if (::close(fd) != 0) {
        const int error = errno;
        return PrintResult::Failure(
            u"Yazıcıya yazılamadı: %1 (%2)"_s.arg(mDevicePath, QString::fromLocal8Bit(std::strerror(error))));
    }
    return PrintResult::Success();
}
