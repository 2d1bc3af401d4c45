/*
 * Decides from the form of a printer name alone which sink takes its bytes. Whatever matches
 * neither prefix nor the host and port pattern is taken as a CUPS queue. IsDirectSinkName repeats
 * the tests of OpenPrinterSink, so a new kind of sink has to be added to both.
 */
#include "printersink.h"

#include "cupsprintersink.h"
#include "deviceprintersink.h"
#include "fileprintersink.h"
#include "tcpprintersink.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QString kFilePrefix = u"file:"_s;
const QString kDevicePrefix = u"/dev/"_s;

// "host:9100", "192.168.1.20:9100", "[::1]:9100".
bool SplitHostPort(const QString& name, QString& host, quint16& port)
{
    // An unbracketed host may hold no colon, so "::1:9100" does not match and an IPv6 address
    // needs its brackets.
    static const QRegularExpression pattern(u"^(\\[[^\\]]+\\]|[^:\\s/]+):(\\d{1,5})$"_s);
    const QRegularExpressionMatch match = pattern.match(name.trimmed());
    if (!match.hasMatch())
        return false;
    bool ok = false;
    const uint number = match.captured(2).toUInt(&ok);
    // Five digits reach 99999, so "host:70000" passes the pattern and is refused here.
    if (!ok || number == 0 || number > 65535)
        return false;
    host = match.captured(1);
    if (host.startsWith(u'['))
        host = host.mid(1, host.size() - 2);
    port = quint16(number);
    return true;
}

} // namespace

bool IsDirectSinkName(const QString& printerName)
{
    QString host;
    quint16 port = 0;
    return printerName.startsWith(kFilePrefix) || printerName.startsWith(kDevicePrefix) ||
           SplitHostPort(printerName, host, port);
}

std::unique_ptr<PrinterSink> OpenPrinterSink(const QString& printerName)
{
    // Tested before the port form, because "file:9100" would also match that, with "file" as the
    // host.
    if (printerName.startsWith(kFilePrefix))
        return std::make_unique<FilePrinterSink>(printerName.mid(kFilePrefix.size()));
    if (printerName.startsWith(kDevicePrefix))
        return std::make_unique<DevicePrinterSink>(printerName);
    QString host;
    quint16 port = 0;
    if (SplitHostPort(printerName, host, port))
        return std::make_unique<TcpPrinterSink>(host, port);
    return std::make_unique<CupsPrinterSink>(printerName);
}
