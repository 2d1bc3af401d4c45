#include "formcaptionfile.h"

#include "ownerfiles.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

bool AppendFormCaption(const QString& filePath, const QString& caption)
{
    QStringList lines;
    QFile file(filePath);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        const QString text = QString::fromUtf8(file.readAll());
        file.close();
        lines = text.split(u'\n');
        for (QString& line : lines) {
            if (line.endsWith(u'\r'))
                line.chop(1);
        }
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        if (lines.contains(caption))
            return true;
    }
    lines.append(caption);
    QSaveFile out(filePath);
    if (!OpenOwnerOnly(out, QIODevice::WriteOnly))
        return false;
    out.write((lines.join(u'\n') + u'\n').toUtf8());
    return out.commit();
}
