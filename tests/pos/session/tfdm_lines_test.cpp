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

// The message of the ESystemError `action` throws; empty when it throws none.
template <typename Action>
QString RefusalOf(Action action)
{
    try {
        action();
    } catch (const ESystemError& e) {
        return e.Message();
    }
    return {};
}

// A typed price below zero or a quantity past its column is refused when set, naming the
// field; a return is a negative quantity, as the return switch gives it.
TEST_P(TFDMLines, ANegativePriceOrAQuantityPastItsColumnIsRefused)
{
    ASSERT_TRUE(Fdm().OpenOrCreateBill(u"5"_s));
    TDDSet& lines = *Fdm().tAdsSatir;
    lines.Append();
    Line(u"STOKID"_s).SetAsInteger(7);
    EXPECT_EQ(RefusalOf([&] { Line(u"BIRIMFIYAT"_s).SetAsFloat(-12.5); }), u"Birim Fiyat sıfırdan küçük olamaz."_s);
    EXPECT_EQ(RefusalOf([&] { Line(u"BIRIMFIYAT"_s).SetAsString(u"-0,01"_s); }),
              u"Birim Fiyat sıfırdan küçük olamaz."_s);
    EXPECT_DOUBLE_EQ(Line(u"BIRIMFIYAT"_s).AsFloat(), 12.5);
    EXPECT_EQ(RefusalOf([&] { Line(u"ADET"_s).SetAsFloat(1000000000); }), u"Adet en fazla 99.999,999 olabilir."_s);
    EXPECT_EQ(RefusalOf([&] { Line(u"ADET"_s).SetAsString(u"-100000"_s); }), u"Adet en az -99.999,999 olabilir."_s);
    EXPECT_DOUBLE_EQ(Line(u"ADET"_s).AsFloat(), 1);
    // The refusals wrote nothing: the line is still only on this terminal.
    EXPECT_EQ(lines.State(), dsInsert);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR"_s), 0);

    // A return of two, at the product's own price.
    Line(u"ADET"_s).SetAsFloat(-2);
    lines.Post();
    Fdm().PostBill();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR"_s), 1);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT ADET FROM ADSSATIR"_s).toDouble(), -2);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT BIRIMFIYAT FROM ADSSATIR"_s).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT TUTAR FROM ADSSATIR"_s).toDouble(), -25);

    // A written line refuses the same when edited; what it holds stays written.
    lines.Edit();
    EXPECT_EQ(RefusalOf([&] { Line(u"BIRIMFIYAT"_s).SetAsFloat(-1); }), u"Birim Fiyat sıfırdan küçük olamaz."_s);
    EXPECT_EQ(RefusalOf([&] { Line(u"ADET"_s).SetAsFloat(100000); }), u"Adet en fazla 99.999,999 olabilir."_s);
    lines.Cancel();
    Fdm().PostBill();
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT ADET FROM ADSSATIR"_s).toDouble(), -2);

    // The largest quantity and a free line are taken.
    lines.Append();
    Line(u"STOKID"_s).SetAsInteger(7);
    Line(u"BIRIMFIYAT"_s).SetAsFloat(0);
    Line(u"ADET"_s).SetAsFloat(99999.999);
    lines.Post();
    Fdm().PostBill();
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE BIRIMFIYAT = 0"_s), 1);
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
