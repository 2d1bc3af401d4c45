#include "shippedtemplates.h"

#include "base/eabort.h"
#include "sitefolder.h"
#include "sqlroutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Where the build puts the templates of data/Tsr among the program's resources.
const QString kResourceFolder = u":/kavix/Tsr/"_s;

// Writes `text` as the new file `path`; never replaces a file that appeared meanwhile.
// Returns the reason of a failure, empty on success.
QString WriteNewFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return file.errorString();
    if (file.write(text) != text.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.close();
        // A half-written template would print half a bill; the next start tries again.
        file.remove();
        return reason;
    }
    return {};
}

} // namespace

QStringList ShippedTemplateNames()
{
    return QDir(kResourceFolder).entryList(QDir::Files, QDir::Name);
}

QByteArray ShippedTemplateText(const QString& name)
{
    QFile file(kResourceFolder + name);
    if (name.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString InstallShippedTemplates()
{
    QStringList failures;
    for (const QString& name : ShippedTemplateNames()) {
        QString reason;
        QString path = name;
        try {
            if (QFileInfo::exists(ResolveSitePath(u"Tsr/"_s + name)))
                continue;
            path = AppSubFolder(u"Tsr"_s) + name;
            reason = WriteNewFile(path, ShippedTemplateText(name));
        } catch (const ESystemError& error) {
            reason = error.Message();
        }
        if (reason.isEmpty())
            continue;
        const QString line = u"Şablon kurulamadı: %1 (%2)"_s.arg(path, reason);
        SaveErrorLog(line);
        failures << line;
    }
    return failures.join(u'\n');
}
