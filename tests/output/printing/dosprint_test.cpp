/*
 * Drives the raw text printing functions end to end: settings are stored through the configuration
 * table, a job is printed to a file in a temporary directory, and the bytes in that file are
 * compared with what the layout and encoding functions give for the same lines. The fixture joins
 * the parts: one file printer, one module number and one scripted set of dialogs that records each
 * prompt a print raises. The later tests go through PrintBillRpf, which first has to find a
 * printer by name and may open a chooser. Jobs in one bill add to the same file, so a test that
 * prints repeatedly removes it in between.
 */
#include "appglobals.h"
#include "configtable.h"
#include "dialogs.h"
#include "dosprint.h"
#include "errorlogtexts.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tfdoscikti.h"
#include "tfsdm.h"
#include "tprncombobox.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Raw printing as a terminal does it: settings from CONFIG, the bytes to a file printer.
class DosPrint : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The name carries the path that Printed() reads back; the two must keep the same file
        // name.
        mPrinter = u"file:"_s + mDir.filePath(u"yazici.prn"_s);
        mSavedModule = ModuleNo;
        // The module number is global state. The long bill layout is taken under 8 and not under
        // 1, so the tests fix it here and TearDown puts the saved value back.
        ModuleNo = 8;
    }
    void TearDown() override
    {
        ModuleNo = mSavedModule;
        ConfigTest::TearDown();
    }

    void Store(const QString& section, const QString& key, const QString& value)
    {
        ASSERT_TRUE(WriteConfig(section, key, value));
    }
    void StoreStation(const QString& section, const QString& key, const QString& value)
    {
        ASSERT_TRUE(WriteStationConfig(section, key, value));
    }
    QByteArray Printed() const
    {
        QFile file(mDir.filePath(u"yazici.prn"_s));
        // A missing file and an empty one both read as no bytes. Tests that must tell them apart
        // ask QFile::exists instead.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList ErrorLog() const { return ErrorLogTexts(SitePath()); }

    static QStringList Lines(int count)
    {
        // Five heading lines come first and the counter goes on from there: Lines(45) holds the
        // heading plus 40 items, "Çay 5" to "Çay 44". A count below five still returns the five
        // heading lines.
        QStringList lines{u"ŞİŞ KEBAP SALONU"_s, QString(), QString(), u"Ürün       Tutar"_s,
                          u"---------- -----"_s};
        for (int i = static_cast<int>(lines.size()); i < count; ++i)
            lines.append(u"Çay %1"_s.arg(i));
        return lines;
    }

    QTemporaryDir mDir;
    QString mPrinter;
    int mSavedModule = 0;
    ScriptedDialogs mDialogs;
    // Built from mDialogs, so it has to be declared after it. Members are destroyed in reverse
    // order, which ends the scope while the dialogs still exist.
    DialogsScope mScope{mDialogs};
};

TEST_P(DosPrint, LinesGoToThePrinterAsOneJobInItsCodePage)
{
    const PrintResult result = DosPrintLines(Lines(60), {}, {}, mPrinter);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // With nothing stored, the job must equal the one laid out from default settings, in CP857 and
    // unsplit.
    const DosPages pages = DosPageLines(Lines(60), {}, {}, DosPrintSettings{});
    EXPECT_EQ(Printed(), DosJobs(pages.lines, u"CP857"_s, false)->front());
    // Literal bytes pin the encoding apart from the functions under test: in CP857 Ş is 9E and İ
    // is 98. The 0F follows the first line's text, ahead of its line end.
    EXPECT_TRUE(Printed().startsWith(QByteArray("\x9E\x98\x9E KEBAP SALONU\x0f\r\n")));
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

TEST_P(DosPrint, StoredSettingsShapeTheJob)
{
    StoreStation(u"Printer"_s, u"DOS Çıktısında Dar Yazı Komutu Gönder"_s, u"0"_s);
    StoreStation(u"Printer"_s, u"Sayfa Sonu Komutu Gonder"_s, u"0"_s);
    StoreStation(u"Printer"_s, u"DOS Çıktı Satır Sayısı"_s, u"0"_s);
    // The code page is stored per printer, with the printer's full name as the key.
    StoreStation(u"Yazici Kod Sayfasi"_s, mPrinter, u"windows-1254"_s);
    ASSERT_TRUE(DosPrintLines(Lines(80), {}, {}, mPrinter).ok);
    const QByteArray printed = Printed();
    // The same word in windows-1254 starts DE DD DE, and the line now ends without the 0F byte.
    // Eighty lines also come out with no form feed.
    EXPECT_TRUE(printed.startsWith(QByteArray("\xDE\xDD\xDE KEBAP SALONU\r\n")));
    EXPECT_FALSE(printed.contains('\f'));
    EXPECT_FALSE(printed.contains('\x0f'));
}

TEST_P(DosPrint, ASettingThatWouldDivideByZeroIsNotedAndTheDefaultUsed)
{
    // Zero is accepted as a line count in the test above, while 1 is refused. The print still
    // succeeds: it falls back to 55 and leaves a line in the error log, not a message box.
    StoreStation(u"Printer"_s, u"DOS Çıktı Satır Sayısı"_s, u"1"_s);
    ASSERT_TRUE(DosPrintLines(Lines(60), {}, {}, mPrinter).ok);
    const DosPages pages = DosPageLines(Lines(60), {}, {}, DosPrintSettings{});
    EXPECT_EQ(Printed(), DosJobs(pages.lines, u"CP857"_s, false)->front());
    EXPECT_TRUE(ErrorLog().contains(u"DOS Çıktı Satır Sayısı 1 kullanılamaz; 55 kullanıldı."_s))
        << ErrorLog().join(u" | "_s).toStdString();
}

TEST_P(DosPrint, ATwoSheetBillAsksBetweenItsJobs)
{
    const PrintResult result = DosPrintBill(Lines(45), {}, {}, mPrinter);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const DosPages pages = DosBillPageLines(Lines(45), {}, {}, DosPrintSettings{});
    const auto jobs = DosJobs(pages.lines, u"CP857"_s, true);
    ASSERT_EQ(jobs->size(), 2u);
    // Both jobs stand in the file one after the other, so the second is added to the first and
    // does not replace it.
    EXPECT_EQ(Printed(), (*jobs)[0] + (*jobs)[1]);
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"2. Adisyonu Taktiktan Sonra TAMAM a basiniz..."_s});
}

TEST_P(DosPrint, ABillInOneJobAsksNothing)
{
    // The page layout stays the one used for two sheets; this setting only decides whether it is
    // sent as one job or split with a prompt between.
    StoreStation(u"Adisyon"_s, u"Uzun Adisyonlari 2 sayfada bas"_s, u"0"_s);
    ASSERT_TRUE(DosPrintBill(Lines(45), {}, {}, mPrinter).ok);
    const DosPages pages = DosBillPageLines(Lines(45), {}, {}, DosPrintSettings{});
    EXPECT_EQ(Printed(), DosJobs(pages.lines, u"CP857"_s, false)->front());
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

TEST_P(DosPrint, AFailedJobIsReturnedAndLoggedAndEndsTheBill)
{
    // The first job already fails because the device does not exist, so the prompt for the second
    // sheet must not appear. The same error text is returned to the caller and written to the log.
    const PrintResult result = DosPrintBill(Lines(45), {}, {}, u"/dev/kavix-yok"_s);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, u"Yazıcı aygıtı bulunamadı: /dev/kavix-yok"_s);
    EXPECT_TRUE(mDialogs.Messages().isEmpty()) << "no second sheet after a failed first";
    EXPECT_TRUE(ErrorLog().contains(result.error));
}

TEST_P(DosPrint, AnUnknownCodePageFailsBeforeAnythingIsPrinted)
{
    StoreStation(u"Yazici Kod Sayfasi"_s, mPrinter, u"CP-yok"_s);
    const PrintResult result = DosPrintLines(Lines(10), {}, {}, mPrinter);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, u"Yazıcı kod sayfası tanınmıyor: CP-yok"_s);
    EXPECT_TRUE(Printed().isEmpty());
}

TEST_P(DosPrint, AnEmptyListPrintsNothing)
{
    EXPECT_TRUE(DosPrintLines({}, {}, {}, mPrinter).ok);
    EXPECT_TRUE(DosPrintBill({}, {}, {}, mPrinter).ok);
    // Checks for the file itself, because Printed() would also be empty if a job of no bytes had
    // created it.
    EXPECT_FALSE(QFile::exists(mDir.filePath(u"yazici.prn"_s)));
}

TEST_P(DosPrint, PrintBillRpfTakesTheBillLayoutOnlyForTheEpsonBill)
{
    // This byte sequence serves as the mark of the bill layout: finding it means PrintBillRpf took
    // that path, its absence means the plain one.
    const QByteArray cut("\f\x1b\x63\x30\x04");
    ASSERT_TRUE(PrintBillRpf(Lines(45), u"adisyon.rpf"_s, mPrinter, {}, {}).ok);
    EXPECT_FALSE(Printed().contains(cut)) << "the setting is off by default";

    // Removed before each further print so that bytes from the previous one cannot decide the next
    // check.
    QFile::remove(mDir.filePath(u"yazici.prn"_s));
    Store(u"Adisyon"_s, u"Epson TMU Printerda Uzun Adisyon Bas"_s, u"1"_s);
    // Forgets what the first print may have asked, so the single prompt counted below belongs to
    // the long bill.
    mDialogs.Clear();
    ASSERT_TRUE(PrintBillRpf(Lines(45), u"adisyon.rpf"_s, mPrinter, {}, {}).ok);
    EXPECT_TRUE(Printed().contains(cut));
    EXPECT_EQ(mDialogs.Texts().size(), 1);

    QFile::remove(mDir.filePath(u"yazici.prn"_s));
    ASSERT_TRUE(PrintBillRpf(Lines(45), u"SIPARIS.RPF"_s, mPrinter, {}, {}).ok);
    EXPECT_FALSE(Printed().contains(cut));

    QFile::remove(mDir.filePath(u"yazici.prn"_s));
    ModuleNo = 1;
    ASSERT_TRUE(PrintBillRpf(Lines(45), u"ADISYON.RPF"_s, mPrinter, {}, {}).ok);
    EXPECT_FALSE(Printed().contains(cut)) << "only the point of sale prints long bills";
}

// The chooser's printer box set to `printer` by the scripted user.
std::function<void()> PickInChooser(const QString& printer)
{
    // The printer is captured by value because the function runs later, while the chooser is open.
    // A name not in the box gives index -1, so nothing from the list is selected.
    return [printer] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* chooser = qobject_cast<TFDosCikti*>(window))
                chooser->PCB->setCurrentIndex(chooser->PCB->findText(printer));
        }
    };
}

TEST_P(DosPrint, PrintBillRpfAsksThePrinterWhenNoneMatches)
{
    const QString other = u"file:"_s + mDir.filePath(u"diger.prn"_s);
    // Two ways to match nothing: a name no printer contains, and an empty one. An empty string
    // counts as contained in any text, so this pins that it asks instead of matching.
    for (const QString& wanted : {u"Teras"_s, QString()}) {
        QFile::remove(mDir.filePath(u"yazici.prn"_s));
        mDialogs.QueueModalForm(u"TFDosCikti"_s, QDialog::Accepted, PickInChooser(mPrinter));
        const PrintResult result =
            PrintBillRpf(Lines(10), u"SIPARIS.RPF"_s, wanted, {}, {}, {other, mPrinter});
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_TRUE(Printed().startsWith(QByteArray("\x9E\x98\x9E KEBAP SALONU"))) << wanted.toStdString();
        EXPECT_FALSE(QFile::exists(mDir.filePath(u"diger.prn"_s)));
    }
    EXPECT_EQ(mDialogs.FormsShown(), (QStringList{u"TFDosCikti"_s, u"TFDosCikti"_s}));
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
}

TEST_P(DosPrint, PrintBillRpfCancelledInTheChooserPrintsNothingAndSaysNothing)
{
    // The user picks a valid printer and then cancels, so the dialog result alone has to stop the
    // print.
    mDialogs.QueueModalForm(u"TFDosCikti"_s, QDialog::Rejected, PickInChooser(mPrinter));
    // The log is compared with its earlier state, so entries already there do not matter.
    const QStringList logBefore = ErrorLog();
    const PrintResult result = PrintBillRpf(Lines(10), u"SIPARIS.RPF"_s, u"Teras"_s, {}, {}, {mPrinter});
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_FALSE(QFile::exists(mDir.filePath(u"yazici.prn"_s)));
    EXPECT_EQ(mDialogs.FormsShown(), QStringList{u"TFDosCikti"_s});
    EXPECT_TRUE(mDialogs.Messages().isEmpty());
    EXPECT_EQ(ErrorLog(), logBefore);
}

TEST_P(DosPrint, PrintBillRpfWithoutADisplayPrintsNothingWhenNoPrinterMatches)
{
    SetDialogs(nullptr);
    const PrintResult result = PrintBillRpf(Lines(10), u"SIPARIS.RPF"_s, u"Teras"_s, {}, {}, {mPrinter});
    // Put back straight after the call, so the rest of the test and the fixture's teardown have
    // the scripted dialogs again.
    SetDialogs(&mDialogs);
    EXPECT_TRUE(result.ok);
    EXPECT_FALSE(QFile::exists(mDir.filePath(u"yazici.prn"_s)));
}

TEST_P(DosPrint, PrintBillRpfAsksNothingWhenThePrinterMatches)
{
    // The list of printers is empty, yet the full file printer name is accepted as it is, without
    // the chooser.
    ASSERT_TRUE(PrintBillRpf(Lines(10), u"SIPARIS.RPF"_s, mPrinter, {}, {}, {}).ok);
    EXPECT_FALSE(Printed().isEmpty());
    EXPECT_TRUE(mDialogs.FormsShown().isEmpty());
}

TEST_P(DosPrint, PrintBillRpfSelectsTheLastPrinterContainingTheName)
{
    // A queue is not reachable here; a settings-named file printer is.
    const QString other = u"file:"_s + mDir.filePath(u"diger.prn"_s);
    // Only part of a name is given: "yazici" occurs in the path of mPrinter and not in the other
    // file name.
    const PrintResult result =
        PrintBillRpf(Lines(10), u"SIPARIS.RPF"_s, u"yazici"_s, {}, {}, {other, mPrinter});
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_FALSE(Printed().isEmpty());
    EXPECT_FALSE(QFile::exists(mDir.filePath(u"diger.prn"_s)));
}

KAVIX_BOTH_BACKENDS(DosPrint);

} // namespace
