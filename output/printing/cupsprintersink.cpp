/*
 * Sends raw bytes to a CUPS queue as a one-document job and lists the queues the server knows.
 * Print turns a missing library into a failed result and leaves the work to Send, which connects,
 * checks the queue, creates the job, writes the data and finishes it. Each call opens its own
 * connection, closed by its owner on every way out.
 */
#include "cupsprintersink.h"

#include "cupsapi.h"
#include "eabort.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct HttpClose
{
    void operator()(http_t* http) const { Cups().httpClose(http); }
};
using HttpConnection = std::unique_ptr<http_t, HttpClose>;

// A connection to the configured CUPS server with a bounded connect, so a missing server
// never hangs the caller.
HttpConnection ConnectToCups()
{
    // AF_UNSPEC admits IPv4 and IPv6, and the 1 asks for a blocking connection. A failed connect
    // gives null, which both callers test.
    return HttpConnection(Cups().httpConnect2(Cups().cupsServer(), Cups().ippPort(), nullptr, AF_UNSPEC,
                                              Cups().cupsEncryption(), 1, CupsPrinterSink::kConnectTimeoutMs,
                                              nullptr));
}

// CUPS keeps only the latest error, so this must be read before another request replaces it.
QString LastCupsError()
{
    return QString::fromUtf8(Cups().cupsLastErrorString());
}

} // namespace

CupsPrinterSink::CupsPrinterSink(QString queueName) : mQueueName(std::move(queueName)) {}

PrintResult CupsPrinterSink::Print(const QByteArray& bytes, const QString& documentName)
{
    if (mQueueName.trimmed().isEmpty())
        return PrintResult::Failure(u"Yazıcı bulunamadı: %1"_s.arg(mQueueName));
    try {
        return Send(bytes, documentName);
    } catch (const ESystemError& error) {
        // libcups is not installed: a failed job like any other, the sale goes on.
        return PrintResult::Failure(error.Message());
    }
}

PrintResult CupsPrinterSink::Send(const QByteArray& bytes, const QString& documentName)
{
    HttpConnection http = ConnectToCups();
    if (!http)
        return PrintResult::Failure(u"Yazdırma sunucusuna bağlanılamadı: %1"_s.arg(mQueueName));

    // "queue/instance" names an instance of a queue; the job goes to the queue.
    const QByteArray name = mQueueName.toUtf8();
    // "kasa/dar" gives "kasa"; a name without a slash is used whole.
    const QByteArray queue = name.left(name.indexOf('/') < 0 ? name.size() : name.indexOf('/'));
    cups_dest_t* dest = Cups().cupsGetNamedDest(http.get(), queue.constData(), nullptr);
    if (!dest)
        return PrintResult::Failure(u"Yazıcı bulunamadı: %1"_s.arg(mQueueName));
    // Only the queue's existence mattered, so the copy is freed at once.
    Cups().cupsFreeDests(1, dest);

    const QByteArray title = documentName.toUtf8();
    const int jobId = Cups().cupsCreateJob(http.get(), queue.constData(), title.constData(), 0, nullptr);
    if (jobId <= 0)
        return PrintResult::Failure(u"Yazıcı işi kabul etmedi: %1 (%2)"_s.arg(mQueueName, LastCupsError()));
    // The raw format asks CUPS to pass the bytes on unconverted, and the final 1 marks this as the
    // job's last document.
    if (Cups().cupsStartDocument(http.get(), queue.constData(), jobId, title.constData(), CUPS_FORMAT_RAW,
                                 1) != HTTP_STATUS_CONTINUE ||
        Cups().cupsWriteRequestData(http.get(), bytes.constData(), size_t(bytes.size())) !=
            HTTP_STATUS_CONTINUE) {
        // The reason is saved first, because finishing and cancelling are requests of their own
        // and may overwrite it.
        const QString reason = LastCupsError();
        Cups().cupsFinishDocument(http.get(), queue.constData());
        Cups().cupsCancelJob2(http.get(), queue.constData(), jobId, 0);
        return PrintResult::Failure(u"Yazıcı işi kabul etmedi: %1 (%2)"_s.arg(mQueueName, reason));
    }
    if (Cups().cupsFinishDocument(http.get(), queue.constData()) != IPP_STATUS_OK)
        return PrintResult::Failure(u"Yazıcı işi kabul etmedi: %1 (%2)"_s.arg(mQueueName, LastCupsError()));
    return PrintResult::Success();
}

// An unreachable server gives an empty list, but a missing library raises ESystemError here, which
// Print would have caught.
QStringList CupsDestinationNames()
{
    QStringList names;
    HttpConnection http = ConnectToCups();
    if (!http)
        return names;
    cups_dest_t* dests = nullptr;
    const int count = Cups().cupsGetDests2(http.get(), &dests);
    for (int i = 0; i < count; ++i) {
        QString name = QString::fromUtf8(dests[i].name);
        if (dests[i].instance)
            name += u'/' + QString::fromUtf8(dests[i].instance);
        names.append(name);
    }
    Cups().cupsFreeDests(count, dests);
    return names;
}
