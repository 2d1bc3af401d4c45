#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>
#include <optional>

// The guests' signatures on room-charged bills: one BMP per bill (by its FISCOUNTER) in the
// site's "ADSIMZA" folder, so every terminal of the site sees the same file.
class SignatureStore
{
public:
    virtual ~SignatureStore() = default;

    // The file of bill `counter`; throws when the site folder cannot be used.
    QString PathFor(qint64 counter) const;
    virtual bool Exists(qint64 counter) const;
    // The stored signature; none when there is none or it cannot be read.
    std::optional<QImage> Load(qint64 counter) const;
    // Writes through a temporary file and replaces the old signature; false after showing
    // "İmza kaydedilemedi: <reason>" when it cannot.
    bool Save(qint64 counter, const QImage& image) const;
    void Remove(qint64 counter) const;
};
