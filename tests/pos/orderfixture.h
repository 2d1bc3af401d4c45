/*
 * Gives tests of orders and bill lines an open bill, helpers that write products and lines
 * straight into the tables, and a way to read what was printed. Order printers are pointed at
 * files in the temporary folder, so a test compares line flags in ADSSATIR with the bytes in those
 * files. Bill() wraps the bill for the order code with callbacks that only count. The row helpers
 * need the tables that SetUp() builds.
 */
#pragma once

#include "appglobals.h"
#include "codepage.h"
#include "configtable.h"
#include "dialogs.h"
#include "kitchenorders.h"
#include "posprinters.h"
#include "possession.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "shippedtemplates.h"
#include "tabledefs.h"
#include "tfsdm.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QVariant>
#include <gtest/gtest.h>

// A company database with the bill, line and product tables as the schema defines them, the
// shipped templates in the site folder, the point of sale's working values reset and the
// dialogs scripted; one open bill (FISCOUNTER 1) of department "BAHÇE".
class OrderTest : public ConfigTest
{
protected:
    // FISCOUNTER of the bill SetUp() inserts; new lines and Bill() use it unless told otherwise.
    static constexpr qint64 kBill = 1;

    void SetUp() override
    {
        ConfigTest::SetUp();
        // A skip or fatal failure in the base SetUp() returns from that function alone. Without
        // this check the builder would run on a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        SchemaBuilder builder(Db());
        builder.Build(
            {schema::FindTable("ADISYON"), schema::FindTable("ADSSATIR"), schema::FindTable("STOK")});
        ASSERT_TRUE(builder.Result().failures.isEmpty())
            << builder.Result().failures.join(u'\n').toStdString();
        ASSERT_EQ(InstallShippedTemplates(), QString());
        // These values outlive a single test, so they are reset here and again in TearDown() for
        // whatever test runs next.
        ResetPosSession();
        PrintBillKeepAtTable = false;
        Db().Exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO, KISI, GARSONKODU) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {kBill, Dept(), QStringLiteral("12"), 3, QStringLiteral("ŞÜKRÜ")});
    }
    void TearDown() override
    {
        ResetPosSession();
        PrintBillKeepAtTable = false;
        ConfigTest::TearDown();
    }

    // The name holds a non-ASCII letter, so SQL parameters and printer keys built from it are
    // tried with Turkish text.
    static QString Dept() { return QStringLiteral("BAHÇE"); }

    void AddProduct(int id, const QString& name, int hyeri, const QString& sipYazici = {},
                    const QString& ek2 = {}, const QString& turu = QStringLiteral("Mamul"))
    {
        // EK1 is made from the name, "Çay" giving "Çay (2)", which lets a test tell it from ADI.
        Db().Exec(QStringLiteral("INSERT INTO STOK (STOKID, ADI, HYERI, SIPYAZICI, EK1, EK2, TURU) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {id, name, hyeri, sipYazici, name + QStringLiteral(" (2)"), ek2, turu});
    }

    // The defaults describe one piece at 12:00 on the open bill with YAZ, SIP and GONDERILDI off,
    // so a test names just the fields it is about.
    struct NewLine
    {
        int stokId = 0;
        double adet = 1;
        double birimFiyat = 0;
        QString aciklama{};
        int h = 0;
        int servis = 0;
        QString barkod{};
        QTime saat{12, 0};
        bool yaz = false;
        bool sip = false;
        bool gonderildi = false;
        qint64 bill = kBill;
    };
    // Inserts a line and returns its COUNTER.
    qint64 AddLine(TSorvanaDB& db, const NewLine& l)
    {
        // A null description or barcode is stored as NULL, an empty but non-null one as an empty
        // string.
        db.Exec(QStringLiteral(
                    "INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ACIKLAMA, ADET, BIRIMFIYAT, YAZ, "
                    "GARSONKODU, BARKOD, H, SIP, INDORAN, GGRUP, HHOUR, SAAT, SERVIS, GONDERILDI, ZAYII, "
                    "TUTAR) VALUES (?, ?, ?, ?, ?, ?, 'ŞÜKRÜ', ?, ?, ?, 0, 'YIY', 0, ?, ?, ?, 0, 0)"),
                {l.bill, l.stokId, l.aciklama.isNull() ? QVariant() : QVariant(l.aciklama), l.adet,
                 l.birimFiyat, int(l.yaz), l.barkod.isNull() ? QVariant() : QVariant(l.barkod), l.h,
                 int(l.sip), QDateTime(QDate(2026, 12, 14), l.saat), l.servis, int(l.gonderildi)});
        // The highest COUNTER is taken as the new line's, which holds as long as no other
        // connection adds a line between the two statements.
        return db.Scalar(QStringLiteral("SELECT MAX(COUNTER) FROM ADSSATIR")).toLongLong();
    }
    qint64 AddLine(const NewLine& l) { return AddLine(Db(), l); }

    // One column of a line.
    QVariant LineValue(qint64 counter, const QString& column)
    {
        // A parameter cannot stand for a column, so the name goes into the statement text. That
        // also admits expressions such as the COALESCE in Sent().
        return Db().Scalar(QStringLiteral("SELECT %1 FROM ADSSATIR WHERE COUNTER = ?").arg(column),
                           {counter});
    }
    bool Sent(qint64 counter) { return LineValue(counter, QStringLiteral("COALESCE(SIP,0)")).toInt() == 1; }
    bool OnScreen(qint64 counter)
    {
        return LineValue(counter, QStringLiteral("COALESCE(GONDERILDI,0)")).toInt() == 1;
    }

    // Gives order group `group` the file printer `file` of the temporary folder.
    QString SetGroupPrinter(int group, const QString& file)
    {
        const QString printer = QStringLiteral("file:") + QDir(TempPath()).filePath(file);
        EXPECT_TRUE(PosPrinters::SetPrinter(
            PrinterKeyScheme::Current().Key(PrinterKind::OrderGroup, Dept(), group), printer));
        return printer;
    }
    QByteArray Printed(const QString& file)
    {
        // A missing file and an empty one both give an empty array; PrintedSomething() tells them
        // apart.
        QFile f(QDir(TempPath()).filePath(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Whether the printer file holds `text` as the printer's code page writes it.
    bool PrintedText(const QString& file, const QString& text)
    {
        return Printed(file).contains(
            StringToCodePage(text, QStringLiteral("CP857")).value_or(QByteArray("?")));
    }
    bool PrintedSomething(const QString& file) { return QFile::exists(QDir(TempPath()).filePath(file)); }

    PosOrders::OrderBill Bill(qint64 counter = kBill)
    {
        // The bill points to the fixture's database and its callbacks capture the fixture, so it
        // must not be kept beyond the test.
        PosOrders::OrderBill bill;
        bill.db = &Db();
        bill.counter = counter;
        bill.postBill = [this] { ++mPosts; };
        bill.reopenLines = [this] { ++mReopens; };
        return bill;
    }

    int mPosts = 0;
    int mReopens = 0;
    // Declared before mScope because members are built in this order and destroyed in reverse: the
    // scope refers to the dialogs and has to end first.
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};
