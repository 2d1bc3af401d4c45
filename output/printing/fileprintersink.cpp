#include "fileprintersink.h"

#include "ownerfiles.h"

#include <QFile>

using namespace Qt::StringLiterals;

FilePrinterSink::FilePrinterSink(QString path) : mPath(std::move(path)) {}

PrintResult FilePrinterSink::Print(const QByteArray& bytes, const QString& /*documentName*/)
{
    if (mPath.isEmpty())
        return PrintResult::Failure(u"Yazıcı bulunamadı: file:"_s);
    QFile file(mPath);
    if (!OpenOwnerOnly(file, QIODevice::WriteOnly | QIODevice::Append))
        return PrintResult::Failure(u"Yazıcı dosyası açılamadı: %1 (%2)"_s.arg(mPath, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.flush())
        return PrintResult::Failure(u"Yazıcı dosyasına yazılamadı: %1 (%2)"_s.arg(mPath, file.errorString()));
    file.close();
    if (file.error() != QFileDevice::NoError)
        return PrintResult::Failure(u"Yazıcı dosyasına yazılamadı: %1 (%2)"_s.arg(mPath, file.errorString()));
    return PrintResult::Success();
}
