/*
 * Works out paths and settings keys as plain strings. The disk is consulted only to see whether a
 * name is taken; creating, moving or renaming is left to the caller, so a name is known to be free
 * only at the moment of the check.
 */
#include "raporsecfiles.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString FirstFree(const QString& stem)
{
    // Counts up from 1 and so fills gaps: with numbers 1 and 3 taken, the answer ends in 2.
    for (int n = 1;; ++n) {
        const QString candidate = stem + QString::number(n);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

} // namespace

QString RaporSecCopyName(const QString& path)
{
    return FirstFree(path + u" Kopya "_s);
}

QString RaporSecDeletedName(const QString& path)
{
    const QFileInfo file(path);
    // "/r/A.FR3" becomes "/r/SIL/A.FR3 Sil-1"; the number rises with each earlier deletion of that
    // name still kept there.
    return FirstFree(QDir(file.absolutePath()).filePath(u"SIL/"_s + file.fileName() + u" Sil-"_s));
}

QString RaporSecRenameTarget(const QString& path, const QString& newName, QString& error)
{
    error.clear();
    const QFileInfo file(path);
    const QString name = newName.trimmed();
    // Must come before the existence check below, which would report the unchanged name as already
    // taken.
    if (name.isEmpty() || name == file.fileName())
        return {};
    // The answer names a file of this folder, never a way out of it.
    if (name.contains(u'/') || name.contains(u'\\') || name == u"."_s || name.contains(u".."_s)) {
        error = QString::fromUtf16(kRenameNotAName);
        return {};
    }
    const QString target = QDir(file.absolutePath()).filePath(name);
    if (QFileInfo::exists(target)) {
        error = QString::fromUtf16(kRenameExists);
        return {};
    }
    return target;
}

QString RaporSecPrinterKey(const QString& computer, bool perLayout, const QString& folder, const QString& path)
{
    if (!perLayout)
        return computer + u" Std Yazıcı"_s;
    return computer + u' ' + folder + u' ' + path + u" Std Yazıcı"_s;
}

QString RaporSecMailPdf(const QString& exportFolder, const QString& fileName, const QDateTime& now)
{
    // Colons are replaced because Windows file names cannot hold them: 14:05:09 ends the name in
    // "_14_05_09.pdf". `exportFolder` has to end in a separator.
    return exportFolder + fileName + u'_' + now.time().toString(u"HH:mm:ss"_s).replace(u':', u'_') + u".pdf"_s;
}
