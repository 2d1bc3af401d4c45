#include "charactercells.h"
#include "codepage.h"
#include "dialogs.h"
#include "filemodes.h"
#include "reportprinter.h"
#include "samplereport.h"
#include "scripteddialogs.h"

#include <QDialog>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class PrintPreparedTest : public ::testing::Test
{
protected:
    QString Path(const QString& name) const { return mDir.filePath(name); }

    PrintResult Print(const QString& printerName, int pageNumber = 0, int copies = 1, bool dialog = false)
    {
        report::ReportPrintOptions options;
        options.printerName = printerName;
        options.pageNumber = pageNumber;
        options.copies = copies;
        options.showDialog = dialog;
        return report::PrintPrepared(mBill, options);
    }

    QTemporaryDir mDir;
    report::PreparedReport mBill = sample::Bill();
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_F(PrintPreparedTest, ARawSinkGetsCharacterCells)
{
    const QString path = Path(u"yazici.prn"_s);
    const PrintResult result = Print(u"file:"_s + path);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QByteArray bytes = sample::ReadAll(path);
    EXPECT_TRUE(bytes.contains(StringToCodePage(u"Toplam: 62,50\r\n"_s, u"CP857"_s).value()));
    EXPECT_TRUE(bytes.contains(StringToCodePage(u"İkinci sayfa"_s, u"CP857"_s).value()));
    EXPECT_TRUE(mDialogs.FormsShown().isEmpty());
}

TEST_F(PrintPreparedTest, OnlyTheAskedPageIsPrinted)
{
    const QString path = Path(u"yazici.prn"_s);
    ASSERT_TRUE(Print(u"file:"_s + path, 2).ok);
    const QByteArray bytes = sample::ReadAll(path);
    EXPECT_TRUE(bytes.contains(StringToCodePage(u"İkinci sayfa"_s, u"CP857"_s).value()));
    EXPECT_FALSE(bytes.contains("Masa: 12"));
}

TEST_F(PrintPreparedTest, AnUnknownPrinterOrPageIsRefusedWithTheReason)
{
    const PrintResult unknown = Print(u"Yok Böyle Bir Yazıcı"_s);
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.error, u"Yazıcı bulunamadı: Yok Böyle Bir Yazıcı"_s);
    mBill.pages[0].dotMatrix = true;
    EXPECT_EQ(Print(u"Yok Böyle Bir Yazıcı"_s).error, u"Yazıcı bulunamadı: Yok Böyle Bir Yazıcı"_s);
    const PrintResult noPage = Print(u"file:"_s + Path(u"a.prn"_s), 3);
    EXPECT_FALSE(noPage.ok);
    EXPECT_EQ(noPage.error, u"Raporda 3. sayfa yok."_s);
    EXPECT_FALSE(QFile::exists(Path(u"a.prn"_s)));
    EXPECT_EQ(Print(u"pdf:"_s).error, u"Yazıcı bulunamadı: pdf:"_s);
    EXPECT_EQ(report::PrintPrepared(report::PreparedReport{}, {}).error, u"Raporda sayfa yok."_s);
}

TEST_F(PrintPreparedTest, ThePdfPrinterDrawsThePagesThroughQPrinter)
{
    if (!sample::HavePoppler())
        GTEST_SKIP() << "pdftotext/pdfinfo (poppler-utils) is not installed";
    const QString path = Path(u"yazici.pdf"_s);
    const PrintResult result = Print(u"pdf:"_s + path);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(sample::PdfPageCount(path), 2);
    const QString text = sample::PdfText(path);
    EXPECT_TRUE(text.contains(u"Garson: Ayşe"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"İkinci sayfa"_s)) << text.toStdString();
    const QString info = sample::Poppler(u"pdfinfo"_s, {path});
    EXPECT_TRUE(info.contains(QRegularExpression(u"Page size: +360 x 240 pts"_s))) << info.toStdString();
}

TEST_F(PrintPreparedTest, ThePdfPrinterPrintsOnePageAndCopies)
{
    if (!sample::HavePoppler())
        GTEST_SKIP() << "pdftotext/pdfinfo (poppler-utils) is not installed";
    const QString onePage = Path(u"sayfa2.pdf"_s);
    ASSERT_TRUE(Print(u"pdf:"_s + onePage, 2).ok);
    EXPECT_EQ(sample::PdfPageCount(onePage), 1);
    const QString text = sample::PdfText(onePage);
    EXPECT_TRUE(text.contains(u"İkinci sayfa"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Çay"_s));
    const QString copies = Path(u"kopya.pdf"_s);
    ASSERT_TRUE(Print(u"pdf:"_s + copies, 0, 2).ok);
    EXPECT_EQ(sample::PdfPageCount(copies), 4);
    EXPECT_EQ(sample::PdfText(copies).count(u"İkinci sayfa"_s), 2);
}

TEST_F(PrintPreparedTest, ThePrintDialogGoesThroughTheDialogSeam)
{
    UsualUmask umask;
    const QString path = Path(u"dialog.pdf"_s);
    mDialogs.QueueModalForm(QString::fromUtf16(report::kPrintDialogFormName), QDialog::Rejected);
    const PrintResult cancelled = Print(u"pdf:"_s + path, 0, 1, true);
    EXPECT_FALSE(cancelled.ok);
    EXPECT_EQ(cancelled.error, QString::fromUtf16(report::kPrintCancelled));
    EXPECT_FALSE(QFile::exists(path));
    mDialogs.QueueModalForm(QString::fromUtf16(report::kPrintDialogFormName), QDialog::Accepted);
    ASSERT_TRUE(Print(u"pdf:"_s + path, 0, 1, true).ok);
    EXPECT_EQ(Mode(path), 0600) << "a printed file is its owner's only";
    EXPECT_EQ(mDialogs.FormsShown(), QStringList(2, QString::fromUtf16(report::kPrintDialogFormName)));
}

TEST_F(PrintPreparedTest, TheDefaultPrinterIsTheSystemsAndItsAbsenceIsSaid)
{
    if (!QPrinterInfo::defaultPrinterName().isEmpty())
        GTEST_SKIP() << "this computer has a default printer; nothing may be printed on it";
    for (const QString& name : {QString(), u"Default"_s, u" default "_s})
        EXPECT_EQ(Print(name).error, u"Varsayılan yazıcı tanımlı değil."_s) << name.toStdString();
}

TEST_F(PrintPreparedTest, AnUnwritablePdfTargetIsRefused)
{
    const PrintResult result = Print(u"pdf:"_s + Path(u"yok/yazici.pdf"_s));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, u"Klasör bulunamadı: "_s + Path(u"yok"_s));
}

} // namespace
