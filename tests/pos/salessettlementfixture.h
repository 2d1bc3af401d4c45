#pragma once

#include "billtotals.h"
#include "posprinters.h"
#include "possalescommands.h"
#include "salesscreenfixture.h"
#include "settlementfixture.h"
#include "shippedtemplates.h"
#include "tfkisis.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <map>
#include <vector>

// A bill settled from the real sales screen over `Base` (a settlement fixture of the sales
// screen): the food group "Yemek" (Köfte 100, income group YEM) and the drinks group "İçecek"
// (Ayran 20, income group ICE), the cash folio, the cash register "090", the card type "K1"
// Visa and Ali's group allowed to settle; the bill printer is a file and "Çek Kapat" opens the
// point of sale's payment screens.
template <class Base> class SalesSettlementFlow : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        SeedIncomeGroups();
        SeedSettlementData();
        this->SetConfig(QStringLiteral("Adisyon"), QStringLiteral("OdemeAl da adisyon ciktisi al"), QStringLiteral("0"));
        this->SetConfig(QStringLiteral("Yazdir"), QStringLiteral("Adisyon Cıktısında FR3 Kullan"), QStringLiteral("0"));
        ASSERT_EQ(InstallShippedTemplates(), QString());
        EXPECT_TRUE(PosPrinters::SetPrinter(PrinterKeyScheme::Current().Key(PrinterKind::Bill, QStringLiteral("01")),
                                            QStringLiteral("file:") + BillPrintFile()));
        SetSalesCommands(&mCommands);
    }

    // The income groups YEM and ICE. A test that defines them through the general tables
    // overrides it.
    virtual void SeedIncomeGroups()
    {
        this->AddIncomeGroup(QStringLiteral("YEM"));
        this->AddIncomeGroup(QStringLiteral("ICE"));
    }

    // The site's products, cash folio, registers and rights. A test that defines its groups,
    // products and rights through the back office overrides it.
    virtual void SeedSettlementData()
    {
        this->Main().Exec(QStringLiteral("INSERT INTO STOKGRUP (KODU, ADI, TURU) VALUES ('YMK', 'Yemek', 'URUN')"));
        this->Main().Exec(QStringLiteral("INSERT INTO STOKGRUP (KODU, ADI, TURU) VALUES ('ICK', 'İçecek', 'URUN')"));
        Product(1, QStringLiteral("Köfte"), 100, QStringLiteral("YMK"), QStringLiteral("YEM"));
        Product(2, QStringLiteral("Ayran"), 20, QStringLiteral("ICK"), QStringLiteral("ICE"));
        AddSettlementAccounts();
        for (const QString& op : {QStringLiteral("CEK KAPAT"), QStringLiteral("ADISYON YAZ VE KAPAT")})
            this->SetRight(1, op, 1);
    }

    // The cash folio, the cash register "090" and the card type "K1" Visa.
    void AddSettlementAccounts()
    {
        this->AddCashFolio(900);
        this->AddRegister(QStringLiteral("090"));
        this->AddRegister(QStringLiteral("K1"), QStringLiteral("KK"), QStringLiteral("Visa"));
    }

    void TearDown() override
    {
        SetSalesCommands(nullptr);
        Base::TearDown();
    }

    QString BillPrintFile() const { return QDir(this->TempPath()).filePath(QStringLiteral("adisyon.prn")); }
    bool BillPrinted() const { return QFile(BillPrintFile()).size() > 0; }

    void Product(int id, const QString& name, double price, const QString& stockGroup, const QString& incomeGroup)
    {
        this->Main().Exec(QStringLiteral("INSERT INTO STOK (STOKID, KODU, ADI, SFIYAT1, TURU, SDOVIZ, SATISKDV, "
                                         "HYERI, GGRUP, GRUP) VALUES (?, ?, ?, ?, 'Mamul', 'TL', 10, 1, ?, ?)"),
                          {id, QStringLiteral("K%1").arg(id), name, price, incomeGroup, stockGroup});
    }

    // Ali (logged in) opens table `table` and adds Köfte ×2 by tile and Ayran by the pickers:
    // a bill of 220,00 on the bill page.
    void OrderAt(const QString& table)
    {
        TFMain& w = this->Window();
        this->mSteps.Step(QStringLiteral("TFKisiS"), [] {
            auto* form = ShownForm<TFKisiS>();
            // Entering the covers edit switches the pads, which needs the dialog active.
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            form->edtKisi->setFocus();
            Click(Child<QAbstractButton>(form, QStringLiteral("tbc1_2")));
            Click(form->BtnPost);
        });
        TapTable(w, table);
        EXPECT_EQ(this->Page(), 1);

        this->ShowPage(2);
        Choose(w.cbUGrup, QStringLiteral("Yemek"));
        PressPad(w, QStringLiteral("2"));
        TapTile(w.DBCUrun, QStringLiteral("Köfte"));

        this->ShowPage(1);
        Choose(w.dblkcbb1, QStringLiteral("İçecek"));
        Choose(w.dblkcbb2, QStringLiteral("Ayran"));
        Click(w.btnEkle);
        EXPECT_DOUBLE_EQ(this->Fdm().tAdisyon->FieldByName(QStringLiteral("TOPLAM")).AsFloat(), 220);
    }

    // The key of the last bill, written by "Çek Kapat" before the payment screen shows.
    qint64 TheBill() { return this->Scalar(QStringLiteral("SELECT MAX(FISCOUNTER) FROM ADISYON")).toLongLong(); }

    QVariant Stored(qint64 counter, const QString& column)
    {
        return this->Scalar(QStringLiteral("SELECT %1 FROM ADISYON WHERE FISCOUNTER = ?").arg(column), {counter});
    }

    using StoredFolioRow = typename Base::StoredFolioRow;

    // Kuruş by income group of the revenue rows, and by register of the payment rows.
    std::map<QString, qint64> Revenue(const std::vector<StoredFolioRow>& rows)
    {
        std::map<QString, qint64> sums;
        for (const StoredFolioRow& row : rows)
            if (!row.group.isEmpty())
                sums[row.group] += MinorUnits(row.borc, 2);
        return sums;
    }
    std::map<QString, qint64> Payments(const std::vector<StoredFolioRow>& rows)
    {
        std::map<QString, qint64> sums;
        for (const StoredFolioRow& row : rows)
            if (row.group.isEmpty())
                sums[row.dept] += MinorUnits(row.borc, 2);
        return sums;
    }

    PosSalesCommands mCommands;
};
