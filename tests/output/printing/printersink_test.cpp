/*
 * Sends print jobs through the sinks and checks the bytes that arrive and the error text that
 * comes back. A sink is either built directly or obtained from OpenPrinterSink, which chooses the
 * kind from the printer name; Print then takes the bytes and a title and returns a PrintResult
 * with ok and error. Real targets stand behind the sinks: a temporary folder, the special files
 * /dev/null and /dev/full, and a QTcpServer on the loopback address. The later tests cover the
 * rules on names: which ones bypass CUPS, how a wanted name is matched against a list, and how the
 * list is put together.
 */
#include "cupsprintersink.h"
#include "deviceprintersink.h"
#include "fileprintersink.h"
#include "knownprinters.h"
#include "printersink.h"
#include "tcpprintersink.h"
#include "ttranprn.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Gives the 256 bytes 0 to 255 in order. The job therefore holds NUL, CR, LF and ESC, so a sink
// that stopped at a NUL or translated line ends would fail the comparison.
QByteArray EveryByte()
{
    QByteArray bytes;
    // The counter is an int because a char cannot reach 256, and the loop would not end.
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

// A file that cannot be opened reads as empty, the same as an empty file. Compare the result with
// content that is not empty, or a missing file goes unnoticed.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ---------------------------------------------------------------------------------------
// File and device.

TEST(FilePrinterSink, WritesTheJobsBytesExactlyAndAppendsTheNext)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"yazici.prn"_s);
    FilePrinterSink sink(path);
    const PrintResult first = sink.Print(EveryByte(), u"Adisyon"_s);
    EXPECT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_EQ(ReadAll(path), EveryByte());
    // The second job goes through the same sink to the same path. The file must then hold 257
    // bytes, so opening it again may not truncate what the first job left.
    EXPECT_TRUE(sink.Print("\f", u"Adisyon"_s).ok);
    EXPECT_EQ(ReadAll(path), EveryByte() + "\f");
}

TEST(FilePrinterSink, AFolderThatIsMissingFailsWithTheReason)
{
    QTemporaryDir dir;
    // The folder "yok" is not created inside the temporary folder, so opening the file for writing
    // has to fail.
    const QString path = dir.filePath(u"yok/yazici.prn"_s);
    const PrintResult result = OpenPrinterSink(u"file:"_s + path)->Print("x", {});
    EXPECT_FALSE(result.ok);
    // The comparison stops after the path, leaving free whatever reason follows it.
    EXPECT_TRUE(result.error.startsWith(u"Yazıcı dosyası açılamadı: "_s + path))
        << result.error.toStdString();
}

TEST(FilePrinterSink, AJobThatCannotBeFlushedAtItsEndFails)
{
    // The file is buffered: a full disk shows only when the job is flushed and closed.
    const PrintResult result = OpenPrinterSink(u"file:/dev/full"_s)->Print(EveryByte(), {});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith(u"Yazıcı dosyasına yazılamadı: /dev/full"_s)) << result.error.toStdString();
}

TEST(DevicePrinterSink, AMissingDeviceFailsAndIsNotCreated)
{
    // The path under /dev leads OpenPrinterSink to the device sink. Opening a missing path for
    // writing normally creates a plain file, which would swallow the job and look like success;
    // the last check guards against that.
    const QString device = u"/dev/usb/kavix-yok-lp9"_s;
    const PrintResult result = OpenPrinterSink(device)->Print("x", {});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, u"Yazıcı aygıtı bulunamadı: "_s + device);
    EXPECT_FALSE(QFile::exists(device));
}

TEST(DevicePrinterSink, AWritableDeviceTakesTheBytes)
{
    // /dev/null stands for a device that takes everything.
    const PrintResult result = DevicePrinterSink(u"/dev/null"_s).Print(EveryByte(), {});
    EXPECT_TRUE(result.ok) << result.error.toStdString();
}

TEST(DevicePrinterSink, ADeviceThatRefusesToWriteFails)
{
    // /dev/full fails every write, as a printer out of paper may.
    const PrintResult result = DevicePrinterSink(u"/dev/full"_s).Print(EveryByte(), {});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith(u"Yazıcıya yazılamadı: /dev/full"_s)) << result.error.toStdString();
}

// ---------------------------------------------------------------------------------------
// TCP.

TEST(TcpPrinterSink, AListeningPrinterReceivesTheBytesExactly)
{
    QTcpServer server;
    // No port is given, so the system picks a free one and the test cannot collide with another
    // listener.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // 256 bytes times 16 makes a job of 4096 bytes.
    const QByteArray job = EveryByte().repeated(16);
    // The job is small enough for the socket buffers, so the sink finishes before the
    // server reads.
    const PrintResult result = OpenPrinterSink(u"127.0.0.1:%1"_s.arg(server.serverPort()))->Print(job, {});
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    ASSERT_TRUE(server.waitForNewConnection(10000));
    // The socket is a child of the server, but the unique_ptr is declared later and so deletes it
    // first, which also takes it off the server's list of children.
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    ASSERT_TRUE(peer);
    QByteArray received;
    // Ends when the sink's closing of the connection is noticed. The bound of 200 rounds of at
    // most 100 ms keeps a connection that stays open from hanging the test for more than about 20
    // seconds.
    for (int i = 0; i < 200 && peer->state() == QAbstractSocket::ConnectedState; ++i) {
        peer->waitForReadyRead(100);
        received += peer->readAll();
    }
    // The state can change while bytes are still waiting in the socket, so one last read follows
    // the loop.
    received += peer->readAll();
    EXPECT_EQ(received, job);
}

TEST(TcpPrinterSink, ARefusedConnectionFailsWithTheReason)
{
    quint16 port = 0;
    {
        // The server lives in this inner block just to obtain a port number. Leaving the block
        // closes it, so nobody listens on that port when the sink connects.
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        port = server.serverPort();
    }
    const PrintResult result = TcpPrinterSink(u"127.0.0.1"_s, port).Print("x", {});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, u"Yazıcı bağlantıyı reddetti: 127.0.0.1:%1"_s.arg(port));
}

TEST(TcpPrinterSink, APrinterThatTakesNothingTimesOut)
{
    // The server never accepts nor reads: once the socket buffers are full nothing moves.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    TcpPrinterSink sink(u"127.0.0.1"_s, server.serverPort(), 2000, 300);
    // 64 MiB is far more than the socket buffers take, so the write has to stall part of the way
    // through.
    const PrintResult result = sink.Print(QByteArray(64 * 1024 * 1024, 'x'), {});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, u"Yazıcı zaman aşımına uğradı: 127.0.0.1:%1"_s.arg(server.serverPort()));
}

// ---------------------------------------------------------------------------------------
// CUPS: no server runs in the test environment, or it does not know the queue; either way
// the job fails at once with a reason naming the queue.

TEST(CupsPrinterSink, AMissingQueueFailsWithTheReason)
{
    // Without a colon or a slash the name is no file, device or socket, so it is taken as a CUPS
    // queue.
    const QString queue = u"kavix-yok-kuyruk"_s;
    const PrintResult result = OpenPrinterSink(queue)->Print("x", u"Dokum"_s);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error == u"Yazıcı bulunamadı: "_s + queue ||
                result.error == u"Yazdırma sunucusuna bağlanılamadı: "_s + queue)
        << result.error.toStdString();
}

TEST(CupsPrinterSink, AnEmptyNameIsNoPrinter)
{
    const PrintResult result = CupsPrinterSink(QString()).Print("x", {});
    EXPECT_FALSE(result.ok);
    // The message ends right after the colon and blank because the name put there is empty.
    EXPECT_EQ(result.error, u"Yazıcı bulunamadı: "_s);
}

TEST(TTranPrn, PrintsToTheNamedSinkAndTellsWhyItFailed)
{
    QTemporaryDir dir;
    TTranPrn printer;
    printer.SetPrinterName(u"file:"_s + dir.filePath(u"a.prn"_s));
    EXPECT_TRUE(printer.Print("abc"));
    EXPECT_TRUE(printer.ErrorText().isEmpty());
    EXPECT_EQ(ReadAll(dir.filePath(u"a.prn"_s)), QByteArray("abc"));

    // The same object now gets a printer that fails, so the error text must change from empty to
    // the reason given by the device sink.
    printer.SetPrinterName(u"/dev/kavix-yok"_s);
    EXPECT_FALSE(printer.Print("abc"));
    EXPECT_EQ(printer.ErrorText(), u"Yazıcı aygıtı bulunamadı: /dev/kavix-yok"_s);
}

// ---------------------------------------------------------------------------------------
// Names.

struct NameCase
{
    // Becomes the last part of the test's name, so it may hold just letters, digits and
    // underscores and must be unique in its suite.
    const char* name;
    QString printer;
    bool direct;
};

class SinkNames : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(SinkNames, FileDeviceAndSocketNamesAreDirect)
{
    EXPECT_EQ(IsDirectSinkName(GetParam().printer), GetParam().direct);
}

// Port 70000 is above 65535, the highest TCP port, so "yazici:70000" does not count as a socket
// name. In the Ipv6 case the brackets separate the colons of the address from the one before the
// port.
INSTANTIATE_TEST_SUITE_P(Cases, SinkNames,
                         ::testing::Values(NameCase{"File", u"file:/var/tmp/a.prn"_s, true},
                                           NameCase{"Device", u"/dev/usb/lp0"_s, true},
                                           NameCase{"HostPort", u"mutfak-yazici:9100"_s, true},
                                           NameCase{"Address", u"192.168.1.20:9100"_s, true},
                                           NameCase{"Ipv6", u"[::1]:9100"_s, true},
                                           NameCase{"PortTooLarge", u"yazici:70000"_s, false},
                                           NameCase{"Queue", u"Mutfak_Yazicisi"_s, false},
                                           NameCase{"QueueWithBlank", u"Bar Yazıcısı"_s, false}),
                         [](const ::testing::TestParamInfo<NameCase>& info) {
                             return std::string(info.param.name);
                         });

struct SelectCase
{
    const char* name;
    QString wanted;
    QStringList known;
    // Holds nullopt when no printer may be chosen, which differs from choosing one with an empty
    // name.
    std::optional<QString> selected;
};

class PrinterSelection : public ::testing::TestWithParam<SelectCase>
{
};

// An exact match wins over the later rule: with "Bar" and "Bar2" known, the last name containing
// "Bar" would be "Bar2", yet "Bar" is expected.
TEST_P(PrinterSelection, ExactNameElseTheLastContainingIt)
{
    EXPECT_EQ(SelectPrinter(GetParam().wanted, GetParam().known), GetParam().selected);
}

// The Empty case needs care because any name contains the empty string; matching by content alone
// would select "Bar". The last two cases pass an empty list: a direct sink name is returned as it
// stands.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrinterSelection,
    ::testing::Values(
        SelectCase{"Exact", u"Bar"_s, {u"Bar"_s, u"Bar2"_s}, u"Bar"_s},
        SelectCase{
            "LaterOfTwoContaining", u"Mutfak"_s, {u"Mutfak 1"_s, u"Kasa"_s, u"Mutfak 2"_s}, u"Mutfak 2"_s},
        SelectCase{"None", u"Teras"_s, {u"Bar"_s}, std::nullopt},
        SelectCase{"Empty", QString(), {u"Bar"_s}, std::nullopt},
        SelectCase{"DirectSinkNeedsNoList", u"file:/var/tmp/a.prn"_s, {}, u"file:/var/tmp/a.prn"_s},
        SelectCase{"SocketNeedsNoList", u"10.0.0.5:9100"_s, {}, u"10.0.0.5:9100"_s}),
    [](const ::testing::TestParamInfo<SelectCase>& info) { return std::string(info.param.name); });

TEST(PrinterList, CupsFirstThenSettingsNamesOnceWithoutRenderingSubsystem)
{
    // The first list gives Mutfak and Bar. From the second, Bar is dropped as a duplicate, the
    // empty name is skipped and the blanks around the socket name are trimmed, which leaves four
    // names in the order they were met.
    EXPECT_EQ(KnownPrintersFrom({u"Mutfak"_s, u"Rendering Subsystem"_s, u"Bar"_s},
                              {u"Bar"_s, u"file:/var/tmp/a.prn"_s, QString(), u" 10.0.0.5:9100 "_s}),
              QStringList({u"Mutfak"_s, u"Bar"_s, u"file:/var/tmp/a.prn"_s, u"10.0.0.5:9100"_s}));
}

TEST(PrinterList, WithoutCupsTheSettingsNamesRemain)
{
    // Whatever CUPS answers here, the settings' sinks are listed.
    const QStringList list = KnownPrinters({u"file:/var/tmp/a.prn"_s});
    EXPECT_TRUE(list.contains(u"file:/var/tmp/a.prn"_s));
}

} // namespace
