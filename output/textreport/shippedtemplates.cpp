#include "shippedtemplates.h"

#include "base/eabort.h"
#include "ownerfiles.h"
#include "sitefolder.h"
#include "sqlroutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The site folders that receive shipped files; the build puts each folder's files of data/
// among the program's resources under ":/kavix/<folder>/".
const QString kTemplateFolder = u"Tsr"_s;
// Always the base layout folder: the language folders are copied from it on first use.
const QString kLayoutFolder = u"FR3"_s;
// The base report folder, for the same reason.
const QString kReportFolder = u"RPR"_s;

QString ResourceFolder(const QString& folder)
{
    return u":/kavix/"_s + folder + u'/';
}

QStringList ShippedNames(const QString& folder)
{
    return QDir(ResourceFolder(folder)).entryList(QDir::Files, QDir::Name);
}

QByteArray ShippedBytes(const QString& folder, const QString& name)
{
    QFile file(ResourceFolder(folder) + name);
    if (name.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Writes `text` as the new file `path`; never replaces a file that appeared meanwhile.
// Returns the reason of a failure, empty on success.
QString WriteNewFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!OpenOwnerOnly(file, QIODevice::WriteOnly | QIODevice::NewOnly))
        return file.errorString();
    if (file.write(text) != text.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.close();
        // A half-written file would print half a bill; the next start tries again.
        file.remove();
        return reason;
    }
    return {};
}

void InstallFolder(const QString& folder, QStringList& failures)
{
    for (const QString& name : ShippedNames(folder)) {
        QString reason;
        QString path = folder + u'/' + name;
        try {
            if (QFileInfo::exists(ResolveSitePath(folder + u'/' + name)))
                continue;
            path = AppSubFolder(folder) + name;
            reason = WriteNewFile(path, ShippedBytes(folder, name));
        } catch (const ESystemError& error) {
            reason = error.Message();
        }
        if (reason.isEmpty())
            continue;
        const QString line = u"Şablon kurulamadı: %1 (%2)"_s.arg(path, reason);
        SaveErrorLog(line);
        failures << line;
    }
}

} // namespace

QStringList ShippedTemplateNames()
{
    return ShippedNames(kTemplateFolder);
}

QByteArray ShippedTemplateText(const QString& name)
{
    return ShippedBytes(kTemplateFolder, name);
}

QStringList ShippedLayoutNames()
{
    return ShippedNames(kLayoutFolder);
}

QByteArray ShippedLayoutText(const QString& name)
{
    return ShippedBytes(kLayoutFolder, name);
}

QStringList ShippedReportNames()
{
    return ShippedNames(kReportFolder);
}

QByteArray ShippedReportText(const QString& name)
{
    return ShippedBytes(kReportFolder, name);
}

QString InstallShippedTemplates()
{
    QStringList failures;
    InstallFolder(kTemplateFolder, failures);
    InstallFolder(kLayoutFolder, failures);
    InstallFolder(kReportFolder, failures);
    return failures.join(u'\n');
}
