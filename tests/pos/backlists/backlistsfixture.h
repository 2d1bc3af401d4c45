#pragma once

#include "appglobals.h"
#include "posfixture.h"
#include "shownformfixture.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfield.h"
#include "widgettesthelpers.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QVariant>

// The back-office lists' database: bills of the day and of the archive with the views of
// both, customers and their movements, cash movements, the audit log and the list forms'
// rights and registry, rights checking off.
class BackListsTest : public PosTest
{
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::vector<const schema::TableDef*> tables;
        for (std::string_view name : {"MUSTERI", "MUSTISL", "TPKASA", "LOG", "FORMLAR"})
            tables.push_back(schema::FindTable(name));
        CreateTablesOfForm(tables, Main());
        RightsActive = false;
        UserLevel = 9;
    }

    void TearDown() override
    {
        RightsActive = false;
        ResetFrameworkState();
        PosTest::TearDown();
    }

    // A bill of the day (ADISYON) or of the archive (FISARSIV).
    void Bill(int counter, const QString& table, double total, bool archived = false)
    {
        Main().Exec(QStringLiteral("INSERT INTO %1 (FISCOUNTER, DEPKODU, MASANO, TOPLAM, TARIH) VALUES (?, '01', ?, ?, ?)").arg(
                        archived ? QStringLiteral("FISARSIV") : QStringLiteral("ADISYON")),
                    {counter, table, total, QDateTime(QDate(2026, 5, 4), QTime(20, 0))});
    }
    // A line of a bill of the day or of the archive.
    void Line(int counter, const QString& text, double quantity, double price, bool archived = false)
    {
        Main().Exec(QStringLiteral("INSERT INTO %1 (FISCOUNTER, ACIKLAMA, ADET, BIRIMFIYAT, TUTAR) VALUES (?, ?, ?, ?, ?)").arg(
                        archived ? QStringLiteral("FSSTRARV") : QStringLiteral("ADSSATIR")),
                    {counter, text, quantity, price, quantity * price});
    }
    void Customer(const QString& code, const QString& title)
    {
        Main().Exec(QStringLiteral("INSERT INTO MUSTERI (KODU, UNVAN, TUR) VALUES (?, ?, 'SATIS')"), {code, title});
    }
    // A movement of a customer; `bill` NULL when it came from no bill.
    void Movement(const QString& code, double debit, double credit, const QVariant& bill = {},
                  const QDate& date = QDate(2026, 5, 4))
    {
        Main().Exec(QStringLiteral("INSERT INTO MUSTISL (KODU, TARIH, DEPT, ACOUNTER, ENO, BORC, ALACAK) "
                    "VALUES (?, ?, 'KASA', ?, 'NAKIT', ?, ?)"),
                    {code, date.startOfDay(), bill.isValid() ? bill : QVariant(QMetaType(QMetaType::Int)), debit,
                     credit});
    }
    void Cash(const QString& kind, double amount, const QDate& date = QDate(2026, 5, 4))
    {
        Main().Exec(QStringLiteral("INSERT INTO TPKASA (TARIH, OS, CARI, TOPLAM) VALUES (?, ?, 'KASA', ?)"),
                    {date.startOfDay(), kind, amount});
    }

    // The values of `field` over a dataset's rows, in their order.
    static QStringList Column(TDataSet& rows, const QString& field)
    {
        QStringList values;
        if (!rows.Active())
            return values;
        const TBookmark here = rows.GetBookmark();
        for (rows.First(); !rows.Eof(); rows.Next())
            values.append(rows.FieldByName(field).AsString());
        if (rows.BookmarkValid(here))
            rows.GotoBookmark(here);
        return values;
    }
};

// A back-office list window `Form` shown offscreen over BackListsTest.
template <class Form> class BackListFormTest : public ShownFormTest<Form, BackListsTest>
{
protected:
    void Press(const QString& name) { QTest::mouseClick(this->template Control<QPushButton>(name), Qt::LeftButton); }
};
