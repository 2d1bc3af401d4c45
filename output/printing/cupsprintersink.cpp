#include "cupsprintersink.h"

#include <cups/cups.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct HttpClose
{
    void operator()(http_t* http) const { httpClose(http); }
};
using HttpConnection = std::unique_ptr<http_t, HttpClose>;

// A connection to the configured CUPS server with a bounded connect, so a missing server
// never hangs the caller.
HttpConnection ConnectToCups()
{
    return HttpConnection(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                       CupsPrinterSink::kConnectTimeoutMs, nullptr));
}

QString LastCupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

} // namespace

CupsPrinterSink::CupsPrinterSink(QString queueName) : mQueueName(std::move(queueName)) {}

PrintResult CupsPrinterSink::Print(const QByteArray& bytes, const QString& documentName)
{
    if (mQueueName.trimmed().isEmpty())
        return PrintResult::Failure(u"Yazıcı bulunamadı: %1"_s.arg(mQueueName));
    HttpConnection http = ConnectToCups();
    if (!http)
        return PrintResult::Failure(u"Yazdırma sunucusuna bağlanılamadı: %1"_s.arg(mQueueName));

    // "queue/instance" names an instance of a queue; the job goes to the queue.
    const QByteArray name = mQueueName.toUtf8();
    const QByteArray queue = name.left(name.indexOf('/') < 0 ? name.size() : name.indexOf('/'));
    cups_dest_t* dest = cupsGetNamedDest(http.get(), queue.constData(), nullptr);
    if (!dest)
        return PrintResult::Failure(u"Yazıcı bulunamadı: %1"_s.arg(mQueueName));
    cupsFreeDests(1, dest);

    const QByteArray title = documentName.toUtf8();
    const int jobId = cupsCreateJob(http.get(), queue.constData(), title.constData(), 0, nullptr);
    if (jobId <= 0)
        return PrintResult::Failure(u"Yazıcı işi kabul etmedi: %1 (%2)"_s.arg(mQueueName, LastCupsError()));
    if (cupsStartDocument(http.get(), queue.constData(), jobId, title.constData(), CUPS_FORMAT_RAW, 1) !=
            HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(http.get(), bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE) {
        const QString reason = LastCupsError();
        cupsFinishDocument(http.get(), queue.constData());
        cupsCancelJob2(http.get(), queue.constData(), jobId, 0);
        return PrintResult::Failure(u"Yazıcı işi kabul etmedi: %1 (%2)"_s.arg(mQueueName, reason));
    }
    if (cupsFinishDocument(http.get(), queue.constData()) != IPP_STATUS_OK)
        return PrintResult::Failure(u"Yazıcı işi kabul etmedi: %1 (%2)"_s.arg(mQueueName, LastCupsError()));
    return PrintResult::Success();
}

QStringList CupsDestinationNames()
{
    QStringList names;
    HttpConnection http = ConnectToCups();
    if (!http)
        return names;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(http.get(), &dests);
    for (int i = 0; i < count; ++i) {
        QString name = QString::fromUtf8(dests[i].name);
        if (dests[i].instance)
            name += u'/' + QString::fromUtf8(dests[i].instance);
        names.append(name);
    }
    cupsFreeDests(count, dests);
    return names;
}
