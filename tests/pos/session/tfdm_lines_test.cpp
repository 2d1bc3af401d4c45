#include "eabort.h"
#include "posfixture.h"
#include "shippedtemplates.h"
#include "sqlroutines.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Lines as the sales screen adds them: the product chosen first, its price from the
// pricing rules, then the order sent to the kitchen through the data module.
class TFDMLines : public PosTest
{
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddProduct(7, u"Çay"_s, 12.5);
        AddProduct(8, u"Kuzu Şiş"_s, 300);
        Main().Exec(u"UPDATE STOK SET GGRUP = 'ICE', SERVIS = 2, HYERI = 1 WHERE STOKID IN (7, 8)"_s);
        Main().Exec(u"INSERT INTO UFIYAT (DEPART, STOKID, FIYAT) VALUES ('01', 8, 320)"_s);
    }

    TField& Line(const QString& name) { return Fdm().tAdsSatir->FieldByName(name); }
};

TEST_P(TFDMLines, TheProductGivesTheLineItsPriceGroupAndCourse)
{
    Pos.DeptPricesActive = true;
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"5"_s));
    TDDSet& lines = *Fdm().tAdsSatir;
    lines.Append();
    Line(u"STOKID"_s).SetAsInteger(7);
    EXPECT_DOUBLE_EQ(Line(u"BIRIMFIYAT"_s).AsFloat(), 12.5);
    EXPECT_EQ(Line(u"GGRUP"_s).AsString(), u"ICE"_s);
    EXPECT_EQ(Line(u"SERVIS"_s).AsInteger(), 2);
    EXPECT_FALSE(Line(u"HHOUR"_s).AsBoolean());
    lines.Post();

    // The department's own price wins while department prices are on.
    lines.Append();
    Line(u"STOKID"_s).SetAsInteger(8);
    EXPECT_DOUBLE_EQ(Line(u"BIRIMFIYAT"_s).AsFloat(), 320);
    lines.Post();
    EXPECT_DOUBLE_EQ(Fdm().tAdisyon->FieldByName(u"TOPLAM"_s).AsFloat(), 332.5);
}

TEST_P(TFDMLines, AnUnknownProductOrAPriceAboveTheLimitIsRefused)
{
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"5"_s));
    TDDSet& lines = *Fdm().tAdsSatir;
    lines.Append();
    EXPECT_THROW(Line(u"STOKID"_s).SetAsInteger(999), EAbort);
    EXPECT_EQ(Dialogs().Texts().value(0), u"Bu Ürün Kodu Bulunmamaktadır. Esc ile Vazgeçiniz."_s);
    EXPECT_NE(Line(u"STOKID"_s).AsInteger(), 999) << "the refused product is not kept";

    Line(u"STOKID"_s).SetAsInteger(7);
    EXPECT_THROW(Line(u"BIRIMFIYAT"_s).SetAsFloat(1000.01), EAbort);
    EXPECT_EQ(Dialogs().Texts().value(1), u"Birim Fiyat Maximum Tutarı Aştı : 1000"_s);
    EXPECT_DOUBLE_EQ(Line(u"BIRIMFIYAT"_s).AsFloat(), 12.5);
    Line(u"BIRIMFIYAT"_s).SetAsFloat(1000);
    lines.Post();
}

TEST_P(TFDMLines, SentOrdersPrintOnTheGroupPrinterAndAreMarked)
{
    ASSERT_EQ(InstallShippedTemplates(), QString());
    QTemporaryDir dir;
    const QString printed = dir.filePath(u"mutfak.prn"_s);
    SetConfig(u"Yazici Ayarlari"_s, u"01 Nolu Departman 1.GrupYazicisi"_s, u"file:"_s + printed);
    Pos.OrderSlipsActive = true;
    Pos.WaiterMessageOnSend = false;
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"5"_s));
    AddLine(7, 12.5, 2);
    AddLine(8, 300);

    Fdm().SendKitchenOrders(u"01"_s);
    QFile file(printed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << Dialogs().Texts().join(u'\n').toStdString();
    EXPECT_TRUE(file.readAll().contains("Kuzu"));
    EXPECT_EQ(SQLLookup(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ? AND SIP = 1"_s, Main(),
                        {Fdm().BillCounter()})
                  .toInt(),
              2);
}

KAVIX_BOTH_BACKENDS(TFDMLines);

}  // namespace
