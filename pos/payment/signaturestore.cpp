#include "signaturestore.h"

#include "dialogroutines.h"
#include "eabort.h"
#include "ownerfiles.h"
#include "sitefolder.h"

#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

QString SignatureStore::PathFor(qint64 counter) const
{
    return AppSubFolder(u"ADSIMZA"_s) + QString::number(counter) + u".bmp"_s;
}

bool SignatureStore::Exists(qint64 counter) const
{
    try {
        return QFile::exists(PathFor(counter));
    } catch (const ESystemError&) {
        return false;
    }
}

std::optional<QImage> SignatureStore::Load(qint64 counter) const
{
    QImage image;
    try {
        if (!image.load(PathFor(counter), "BMP"))
            return std::nullopt;
    } catch (const ESystemError&) {
        return std::nullopt;
    }
    return image;
}

bool SignatureStore::Save(qint64 counter, const QImage& image) const
{
    QString reason;
    try {
        // Written whole or not at all: a terminal reading the signature never sees half a file.
        QSaveFile file(PathFor(counter));
        if (!OpenOwnerOnly(file, QIODevice::WriteOnly))
            reason = file.errorString();
        else if (!image.save(&file, "BMP"))
            reason = u"BMP yazılamadı"_s;
        else if (!file.commit())
            reason = file.errorString();
    } catch (const ESystemError& error) {
        reason = error.Message();
    }
    if (reason.isEmpty())
        return true;
    ShowWarning(u"İmza kaydedilemedi: "_s + reason);
    return false;
}

void SignatureStore::Remove(qint64 counter) const
{
    try {
        QFile::remove(PathFor(counter));
    } catch (const ESystemError&) {
        // No site folder: there is no signature to remove.
    }
}
