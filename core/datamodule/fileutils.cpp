#include "fileutils.h"

#include "appglobals.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "ownerfiles.h"
#include "sitefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

// A folder name from the globals that the login sets; the plain name before any login.
QString FolderName(const QString& configured, const QString& fallback)
{
    return configured.trimmed().isEmpty() ? fallback : configured.trimmed();
}

bool IsRegularFile(const QString& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(QFile::encodeName(path).toStdString(), error);
}

} // namespace

QString Fr3Folder()
{
    return AppSubFolder(FolderName(Fr3FolderName, u"FR3"_s));
}

QString FrfFolder()
{
    return AppSubFolder(FolderName(FrfFolderName, u"FRF"_s));
}

QString RprFolder()
{
    return AppSubFolder(FolderName(RprFolderName, u"RPR"_s));
}

QString RprTsrFolder()
{
    return AppSubFolder(u"RPRTSR"_s);
}

QString TsrFolder()
{
    return AppSubFolder(u"TSR"_s);
}

QString DbSqlFolder()
{
    return AppSubFolder(u"DBSQL"_s);
}

QString OptFolder()
{
    return AppSubFolder(u"OPT"_s);
}

QString ExportFolder()
{
    return AppSubFolder(u"EXPORT"_s);
}

void CopyFileStream(const QString& source, const QString& destination)
{
    const QFileInfo sourceInfo(source);
    if (sourceInfo.isDir())
        throw ESystemError(u"Dosya açılamadı: %1 (bir klasör)"_s.arg(source));
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        throw ESystemError(u"Dosya açılamadı: %1 (%2)"_s.arg(source, input.errorString()));
    // Opening the destination would empty a file copied onto itself.
    if (sourceInfo.canonicalFilePath() == QFileInfo(destination).canonicalFilePath())
        return;
    QFile output(destination);
    if (!OpenOwnerOnly(output, QIODevice::WriteOnly | QIODevice::Truncate))
        throw ESystemError(u"Dosya oluşturulamadı: %1 (%2)"_s.arg(destination, output.errorString()));

    QString failure;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    while (failure.isEmpty()) {
        const qint64 read = input.read(buffer.data(), buffer.size());
        if (read < 0)
            failure = input.errorString();
        else if (read == 0)
            break;
        else if (output.write(buffer.constData(), read) != read)
            failure = output.errorString();
    }
    if (failure.isEmpty() && !output.flush())
        failure = output.errorString();
    output.close();
    if (failure.isEmpty())
        return;
    // A truncated template would be taken for a good one on the next run.
    if (IsRegularFile(destination))
        QFile::remove(destination);
    ShowMsg(u"Dosya kopyalanamadı: %1 → %2\n%3"_s.arg(source, destination, failure));
}

void CopyLanguageFile(const QString& fileName, const QString& baseFolderName)
{
    // Language codes are ASCII, so plain lower-casing is right here.
    const QString language = LangCode.trimmed().toLower();
    if (!TranslationActive || language.isEmpty() || language == u"tr"_s)
        return;
    const QString languageFolder = AppSubFolder(baseFolderName + u'_' + language);
    const QString target = ResolveSitePath(languageFolder + fileName);
    if (QFileInfo::exists(target))
        return;

    const QString baseFile = ResolveSitePath(baseFolderName + u'/' + fileName);
    QString source = baseFile;
    if (language != u"en"_s) {
        const QString englishFile = ResolveSitePath(baseFolderName + u"_en/"_s + fileName);
        if (QFileInfo(englishFile).isFile())
            source = englishFile;
    }
    if (!QFileInfo(source).isFile())
        throw ESystemError(u"Şablon dosyası bulunamadı: %1"_s.arg(baseFile));
    QDir().mkpath(QFileInfo(target).absolutePath());
    CopyFileStream(source, target);
}

HostNameAndIp GetHostNameAndIp()
{
    HostNameAndIp result;
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        result.errorText = u"Bilgisayar adı okunamadı: %1"_s.arg(QString::fromLocal8Bit(std::strerror(errno)));
        return result;
    }
    result.hostName = QString::fromLocal8Bit(name);

    // The name often resolves to a loopback address on Linux, so the interfaces are asked.
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) == 0) {
        for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
            if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
                continue;
            if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK))
                continue;
            char text[INET_ADDRSTRLEN] = {};
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) {
                result.address = QString::fromLatin1(text);
                break;
            }
        }
        freeifaddrs(interfaces);
    }
    result.ok = true;
    return result;
}

QString GetCompanyName()
{
    return {};
}

bool HasProperty(const QObject* component, const QString& propertyName)
{
    if (!component || propertyName.isEmpty())
        return false;
    return component->metaObject()->indexOfProperty(propertyName.toUtf8().constData()) >= 0;
}
