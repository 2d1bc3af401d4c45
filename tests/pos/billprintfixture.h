#pragma once

#include "appglobals.h"
#include "codepage.h"
#include "posfixture.h"
#include "posprinters.h"
#include "shippedtemplates.h"
#include "tddset.h"
#include "tfdm.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTime>

#include <gtest/gtest.h>
#include <utility>

// A bill of table 12 of department "01" (Restoran) with fixed times, the table on the floor
// plan, products with VAT rates and order groups, the shipped templates in the site folder
// and the bill printer of the department a file of the temporary folder. The bill is opened
// in the data module by OpenTheBill.
class BillPrintTest : public PosTest
{
protected:
    static constexpr qint64 kBill = 1;

    void SetUp() override
    {
        PosTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTablesOfForm({schema::FindTable("MASALAR"), schema::FindTable("STOKGRUP"),
                            schema::FindTable("GARSONGRUPYETKI"), schema::FindTable("LOG"),
                            schema::FindTable("USER")},
                           Main());
        ASSERT_EQ(InstallShippedTemplates(), QString());
        CompanyTitle = QStringLiteral("Çınaraltı Lokantası");
        Pos.CurrentWaiterGroupId = 1;
        // Merging whole bills marks lines printed on its own; the print's marks are what is tested.
        Pos.MergeSameProducts = false;
        Main().Exec(QStringLiteral("INSERT INTO MASALAR (DEPART, MASANO, STATU) VALUES ('01', '12', 1)"));
        Main().Exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, TARIH, ASAATI, GARSONKODU, "
                                   "KISI, TUR, SERVISORAN, INDORAN, MARS) VALUES (?, '01', '12', ?, ?, ?, 3, "
                                   "'SATIS', 0, 0, 0)"),
                    {kBill, QDateTime(QDate(2026, 12, 14), QTime()), QDateTime(QDate(2026, 12, 14), QTime(19, 45)),
                     Pos.CurrentWaiterCode});
        Product(1, QStringLiteral("Izgara Köfte"), 320, 10, 1);
        Product(2, QStringLiteral("Rakı 70 cl"), 1450, 20, 2);
        Product(3, QStringLiteral("Sütlaç"), 95, 1, 3);
        mBillPrinter = SetBillPrinter(QStringLiteral("01"), QStringLiteral("adisyon.prn"));
        // The text bill unless a test asks for the layout.
        SetConfig(QStringLiteral("Yazdir"), QStringLiteral("Adisyon Cıktısında FR3 Kullan"), QStringLiteral("0"));
    }

    void TearDown() override
    {
        CurrentPrinterName.clear();
        CompanyTitle.clear();
        PosTest::TearDown();
    }

    void Product(int id, const QString& name, double price, double vat, int hyeri,
                 const QString& turu = QStringLiteral("Mamul"))
    {
        Main().Exec(QStringLiteral("INSERT INTO STOK (STOKID, KODU, ADI, SFIYAT1, TURU, SDOVIZ, SATISKDV, HYERI) "
                                   "VALUES (?, ?, ?, ?, ?, 'TL', ?, ?)"),
                    {id, QStringLiteral("K%1").arg(id), name, price, turu, vat, hyeri});
    }

    // A written line of the bill; returns its COUNTER.
    qint64 Line(int stokId, double quantity, double price, int h = 0, bool yaz = false, bool sip = false,
                qint64 bill = kBill)
    {
        Main().Exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ADET, BIRIMFIYAT, TUTAR, YAZ, SIP, "
                                   "GARSONKODU, H, INDORAN, HHOUR, SAAT, SERVIS, GONDERILDI, ZAYII) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, 0, 0, 0)"),
                    {bill, stokId, quantity, price, quantity * price, int(yaz), int(sip), Pos.CurrentWaiterCode, h,
                     QDateTime(QDate(2026, 12, 14), QTime(19, 50))});
        return Scalar(QStringLiteral("SELECT MAX(COUNTER) FROM ADSSATIR")).toLongLong();
    }

    // The usual bill: two köfte, one rakı, one sütlaç.
    void UsualLines()
    {
        Line(1, 2, 320);
        Line(2, 1, 1450);
        Line(3, 1, 95);
    }

    void OpenTheBill()
    {
        ASSERT_TRUE(Fdm().OpenBill(QString(), kBill));
        ASSERT_FALSE(Fdm().tAdisyon->IsEmpty());
    }

    QString PrinterFile(const QString& file) const { return QDir(TempPath()).filePath(file); }

    // Gives department `dept` the bill printer `file` of the temporary folder.
    QString SetBillPrinter(const QString& dept, const QString& file)
    {
        const QString printer = QStringLiteral("file:") + PrinterFile(file);
        EXPECT_TRUE(PosPrinters::SetPrinter(PrinterKeyScheme::Current().Key(PrinterKind::Bill, dept), printer));
        return printer;
    }
    QString SetGroupPrinter(const QString& dept, int group, const QString& file)
    {
        const QString printer = QStringLiteral("file:") + PrinterFile(file);
        EXPECT_TRUE(
            PosPrinters::SetPrinter(PrinterKeyScheme::Plain().Key(PrinterKind::OrderGroup, dept, group), printer));
        return printer;
    }

    QByteArray Printed(const QString& file) const
    {
        QFile f(PrinterFile(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool PrintedSomething(const QString& file) const { return QFile::exists(PrinterFile(file)); }
    bool PrintedText(const QString& file, const QString& text) const
    {
        return Printed(file).contains(StringToCodePage(text, QStringLiteral("CP857")).value_or(QByteArray("?")));
    }

    QVariant BillValue(const QString& column, qint64 bill = kBill)
    {
        return Scalar(QStringLiteral("SELECT %1 FROM ADISYON WHERE FISCOUNTER = ?").arg(column), {bill});
    }
    int UnprintedLines(qint64 bill = kBill)
    {
        return Count(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ? AND COALESCE(YAZ,0)=0"),
                     {bill});
    }
    int TableStatus()
    {
        return Scalar(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART = '01' AND MASANO = '12'")).toInt();
    }
    void GrantRight(const QString& op)
    {
        Main().Exec(QStringLiteral("INSERT INTO GARSONGRUPYETKI (GGRUPID, ISLEMADI, YETKIVAR) VALUES (1, ?, 1)"),
                    {op});
    }

    QString mBillPrinter;
    int mOutputType = OutputType;
};

// The printed bytes with every control code and every byte outside printable ASCII (and "<"
// itself) written as <ddd>, and a line break after each line feed, so a golden file shows
// trailing blanks, code page bytes and printer commands exactly.
inline QString VisibleBytes(const QByteArray& bytes)
{
    QString text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte > 126 || byte == '<')
            text += QStringLiteral("<%1>").arg(QString::number(int(byte)).rightJustified(3, u'0'));
        else
            text += QChar(char16_t(byte));
        if (byte == '\n')
            text += u'\n';
    }
    return text;
}
