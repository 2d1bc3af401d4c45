// The main road of a day, through the real windows offscreen on both backends: a new site
// chooses its system password and its first waiter PIN on the waiter login, the waiter opens
// table 5 for two, orders three products (one twice), sends the order, prints the bill and
// takes the payment in cash; the printed order slip and bill are checked against golden files
// and the rows the settlement wrote are read back.

#include "billprintfixture.h"
#include "golden.h"
#include "posprinters.h"
#include "salessettlementfixture.h"
#include "tfgarsonsifre.h"
#include "tfkisis.h"
#include "tfodemeal.h"
#include "tfposodeme.h"
#include "tftslogin.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QString kSystemPassword = u"gün-sonu-2026"_s;
const QString kWaiterPin = u"4826"_s;
constexpr quint32 kRed = 0xFF0000;

// The printed bytes with the clock's date and times put as "GG.AA.YYYY" and "SS:DD", since
// the bill and its lines are stamped when the test runs.
QString WithoutClock(const QByteArray& bytes)
{
    QString text = VisibleBytes(bytes);
    text.replace(QRegularExpression(u"\\d\\d\\.\\d\\d\\.\\d{4}"_s), u"GG.AA.YYYY"_s);
    text.replace(QRegularExpression(u"\\b\\d\\d:\\d\\d\\b"_s), u"SS:DD"_s);
    return text;
}

// A restaurant's first day on a new site: department 01 "Restoran" with tables 1 … 6 and this
// terminal working in it, no waiter and no system password yet; the food group "Yemek"
// (Köfte 100 and Sütlaç 20) and the drinks group "İçecek" (Ayran 20), all ordered through
// order group 1; the order slip and the bill printed to files; the waiters of the default
// group may send orders, print bills and settle them.
class EndOfDayFlow : public SalesSettlementFlow<SettlementTables<SalesScreenTest>>
{
protected:
    using Base = SalesSettlementFlow<SettlementTables<SalesScreenTest>>;

    void SetUp() override
    {
        Base::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Product(3, u"Sütlaç"_s, 20, u"YMK"_s, u"YEM"_s);
        SetConfig(u"Siparis"_s, u"Siparis Cıktıları Verilsin"_s, u"1"_s);
        SetConfig(u"Sipariş"_s, u"Gönderince Garsona Mesaj Ver"_s, u"0"_s);
        SetConfig(u"Adisyon"_s, u"Aynı Ürünleri Tek Satırda Birlestir"_s, u"0"_s);
        EXPECT_TRUE(PosPrinters::SetPrinter(PrinterKeyScheme::Plain().Key(PrinterKind::OrderGroup, u"01"_s, 1),
                                            u"file:"_s + PrinterFile(u"siparis.prn"_s)));
        // The default waiters a new site gets belong to no group.
        for (const QString& op : {u"SIPARIS"_s, u"ADISYON"_s, u"CEK KAPAT"_s, u"ADISYON YAZ VE KAPAT"_s})
            SetRight(0, op, 1);
        CompanyTitle = u"Çınaraltı Lokantası"_s;
        ASSERT_EQ(Count(u"SELECT COUNT(*) FROM GARSON"_s), 0);
    }

    void TearDown() override
    {
        CompanyTitle.clear();
        CurrentPrinterName.clear();
        Base::TearDown();
    }

    QString PrinterFile(const QString& file) const { return QDir(TempPath()).filePath(file); }
    QByteArray Printed(const QString& file) const
    {
        QFile f(PrinterFile(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    ::testing::AssertionResult MatchesGolden(const QString& printed, const QString& golden)
    {
        const QString path = QDir(QStringLiteral(KAVIX_POS_GOLDEN_DIR)).filePath(golden);
        return MatchesGoldenFile(printed, path, Backend() == SqlBackend::Sqlite);
    }

    QStringList RedMessages()
    {
        QStringList texts;
        for (const auto& m : mSteps.PosMessages()) {
            if (m.rgb == kRed)
                texts.append(m.text);
        }
        return texts;
    }

    // The program's start on a site of integration `integration`: the waiter login of the
    // first show, where "Şifre Tanımla" chooses the system password (typed twice) and gives
    // waiter 01 his PIN, which then logs him in to department 01.
    void FirstStart(const QString& integration)
    {
        SetConfig(u"Entegrasyon"_s, u"Otel/Restoran/Uye (0/1/2)"_s, integration);
        LoadPosSessionSettings(Pos);
        mSteps.Step(u"TFTSLogin"_s, [this] {
            auto* login = ShownForm<TFTSLogin>();
            EXPECT_EQ(login->LMsg->text(), u"Garson şifresi yok: Şifre Tanımla ile tanımlayınız."_s);
            mSteps.QueueText(kSystemPassword);
            mSteps.QueueText(kSystemPassword);
            mSteps.Step(u"TFGarsonSifre"_s, [] {
                auto* form = ShownForm<TFGarsonSifre>();
                Choose(form->DBGarson, u"Garson 1"_s);
                form->ESifre->setFocus();
                for (QChar key : kWaiterPin)
                    Click(Child<QAbstractButton>(form, u"btn"_s + key));
                form->ESifre2->setFocus();
                for (QChar key : kWaiterPin)
                    Click(Child<QAbstractButton>(form, u"btn"_s + key));
                Click(form->BtnPost);
            });
            Click(login->btnGarsonSifre);
            EXPECT_EQ(login->LMsg->text(), u"Şifrenizi girip Login'e basınız."_s);
            for (QChar key : kWaiterPin)
                Click(Child<QAbstractButton>(login, u"btn"_s + key));
            Click(login->BtnLogin);
            // The terminal works in department 01 only, the one the new waiter is offered.
            EXPECT_EQ(Entries(login->DBDepKodu), QStringList{u"Restoran"_s});
            Choose(login->DBDepKodu, u"Restoran"_s);
            EXPECT_EQ(login->EDepKodu->text(), u"01"_s);
            Click(login->BtnOk);
            EXPECT_TRUE(login->Completed());
        });
        StartWindow();
        if (HasFatalFailure())
            return;
        Window().MRPageDuzenle();
    }

    // Table 5 opened for two; Köfte by its tile, Ayran by the pickers, Köfte again and Sütlaç
    // by their tiles: three lines, 240,00.
    void TakeTheOrder()
    {
        TFMain& w = Window();
        mSteps.Step(u"TFKisiS"_s, [] {
            auto* form = ShownForm<TFKisiS>();
            // Entering the covers edit switches the pads, which needs the dialog active.
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            form->edtKisi->setFocus();
            Click(Child<QAbstractButton>(form, u"tbc1_2"_s));
            Click(form->BtnPost);
        });
        TapTable(w, u"5"_s);
        ASSERT_EQ(Page(), 1);

        ShowPage(2);
        Choose(w.cbUGrup, u"Yemek"_s);
        TapTile(w.DBCUrun, u"Köfte"_s);
        ShowPage(1);
        Choose(w.dblkcbb1, u"İçecek"_s);
        Choose(w.dblkcbb2, u"Ayran"_s);
        Click(w.btnEkle);
        ShowPage(2);
        Choose(w.cbUGrup, u"Yemek"_s);
        TapTile(w.DBCUrun, u"Köfte"_s);
        TapTile(w.DBCUrun, u"Sütlaç"_s);
        ShowPage(1);
    }

    // Taps the table's tile of a bill already written: it opens without the covers dialog.
    void OpenTable(const QString& table)
    {
        TapTable(Window(), table);
        ASSERT_EQ(Page(), 1);
        ASSERT_TRUE(Fdm().tAdisyon->Active() && !Fdm().tAdisyon->IsEmpty());
    }

    // (STOKID, ADET, BIRIMFIYAT, SIP, YAZ) of every line of bill `counter`, by product.
    QList<QStringList> StoredLines(const QString& table, qint64 counter)
    {
        QList<QStringList> lines;
        QSqlQuery query = Main().Exec(u"SELECT STOKID, ADET, BIRIMFIYAT, COALESCE(SIP,0), COALESCE(YAZ,0) FROM "_s
                                          + table + u" WHERE FISCOUNTER = ? ORDER BY STOKID"_s,
                                      {counter});
        while (Main().Next(query))
            lines.append({query.value(0).toString(), QString::number(query.value(1).toDouble()),
                          QString::number(query.value(2).toDouble()), query.value(3).toString(),
                          query.value(4).toString()});
        return lines;
    }

    // The sale of the day up to the closed bill: the order taken, "Sipariş", "Adisyon" and
    // "Çek Kapat", where `pay` answers the payment screen the site's integration opens; with
    // `closingPrint` that screen prints the closed bill once more.
    qint64 SellTheDay(const QString& integration, const QString& paymentForm, bool closingPrint,
                      std::function<void()> pay)
    {
        FirstStart(integration);
        if (HasFatalFailure())
            return 0;
        EXPECT_EQ(Pos.CurrentWaiterCode, u"01"_s);
        EXPECT_EQ(Pos.CurrentDepartmentCode, u"01"_s);
        const QString stored = Scalar(u"SELECT GSIFRE FROM GARSON WHERE GKODU = '01'"_s).toString();
        EXPECT_FALSE(stored.isEmpty());
        EXPECT_FALSE(stored.contains(kWaiterPin)) << "the PIN is kept as its hash";

        TakeTheOrder();
        if (HasFatalFailure())
            return 0;
        EXPECT_EQ(Fdm().tAdisyon->FieldByName(u"KISI"_s).AsInteger(), 2);
        EXPECT_DOUBLE_EQ(Fdm().tAdisyon->FieldByName(u"TOPLAM"_s).AsFloat(), 240);
        EXPECT_EQ(Fdm().tAdsSatir->RecordCount(), 3);

        // "Sipariş": the slip of order group 1, every line sent, back on the map.
        Press(u"btnSiparis"_s);
        EXPECT_TRUE(mSteps.Messages().isEmpty()) << mSteps.Texts().join(u'\n').toStdString();
        EXPECT_TRUE(MatchesGolden(WithoutClock(Printed(u"siparis.prn"_s)), u"endofday_siparis.txt"_s));
        EXPECT_EQ(Page(), 0);
        const qint64 counter = TheBill();
        EXPECT_GT(counter, 0);
        EXPECT_EQ(StoredLines(u"ADSSATIR"_s, counter),
                  (QList<QStringList>{{u"1"_s, u"2"_s, u"100"_s, u"1"_s, u"0"_s},
                                      {u"2"_s, u"1"_s, u"20"_s, u"1"_s, u"0"_s},
                                      {u"3"_s, u"1"_s, u"20"_s, u"1"_s, u"0"_s}}));

        // "Adisyon" on the table opened again: numbered, printed, every line marked.
        OpenTable(u"5"_s);
        if (HasFatalFailure())
            return 0;
        Press(u"btnAdisyon"_s);
        EXPECT_TRUE(RedMessages().isEmpty()) << mSteps.Texts().join(u'\n').toStdString();
        EXPECT_TRUE(MatchesGolden(WithoutClock(Printed(u"adisyon.prn"_s)), u"endofday_adisyon.txt"_s));
        EXPECT_GT(Stored(counter, u"FISNO"_s).toLongLong(), 0);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER = ? AND YAZ = 1"_s, {counter}), 3);
        EXPECT_EQ(Page(), 0);

        // "Çek Kapat" on the table opened once more: paid in cash, closed, the table free.
        OpenTable(u"5"_s);
        if (HasFatalFailure())
            return 0;
        const QByteArray bill = Printed(u"adisyon.prn"_s);
        mSteps.Step(paymentForm, std::move(pay));
        Press(u"btnOdemeAl"_s);
        EXPECT_TRUE(mSteps.AllStepsTaken());
        EXPECT_TRUE(RedMessages().isEmpty()) << mSteps.Texts().join(u'\n').toStdString();
        EXPECT_EQ(Stored(counter, u"MASANO"_s).toString(), u"Z5"_s);
        EXPECT_DOUBLE_EQ(Stored(counter, u"TOPLAM"_s).toDouble(), 240);
        EXPECT_DOUBLE_EQ(Stored(counter, u"ONAKIT"_s).toDouble(), 240);
        const QByteArray closing = Printed(u"adisyon.prn"_s);
        EXPECT_TRUE(closing.startsWith(bill));
        if (closingPrint)
            EXPECT_TRUE(MatchesGolden(WithoutClock(closing.mid(bill.size())), u"endofday_kapanis.txt"_s));
        else
            EXPECT_EQ(closing, bill) << "printing is off on the payment screen";
        EXPECT_EQ(Page(), 0);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADISYON WHERE MASANO = '5'"_s), 0);
        return counter;
    }
};

// A restaurant site ("1"): "Çek Kapat" opens the restaurant's payment screen, paid in cash.
TEST_P(EndOfDayFlow, ARestaurantDayFromANewSiteToTheSettledBill)
{
    const qint64 counter = SellTheDay(u"1"_s, u"TFOdemeAl"_s, false, [] {
        auto* form = ShownForm<TFOdemeAl>();
        Click(Child<QPushButton>(form, u"btnNakit"_s));
        EXPECT_EQ(Child<QLineEdit>(form, u"dbedtONAKIT"_s)->text(), u"240,00"_s);
        Click(Child<QPushButton>(form, u"BtnYaz"_s));
    });
    ASSERT_GT(counter, 0);
}

// A hotel's outlet ("0") choosing rooms from the list: "Çek Kapat" opens the point of sale's
// payment screen, paid in cash and printing the closed bill; the cash is posted to the cash
// folio.
TEST_P(EndOfDayFlow, AHotelOutletDayFromANewSiteToTheSettledBill)
{
    SetConfig(u"Adisyon"_s, u"Odalari Listeden Sec"_s, u"1"_s);
    const qint64 counter = SellTheDay(u"0"_s, u"TFPosOdeme"_s, true, [] {
        auto* form = ShownForm<TFPosOdeme>();
        Click(Child<QPushButton>(form, u"SpeedButton2"_s));
        EXPECT_EQ(Child<QLineEdit>(form, u"DBEdit1"_s)->text(), u"240,00"_s);
        Click(Child<QPushButton>(form, u"BtnOk"_s));
    });
    ASSERT_GT(counter, 0);
    const auto rows = FolioRows(counter);
    EXPECT_EQ(Revenue(rows), (std::map<QString, qint64>{{u"YEM"_s, 22000}, {u"ICE"_s, 2000}}));
    EXPECT_EQ(Payments(rows), (std::map<QString, qint64>{{u"090"_s, -24000}}));
}

KAVIX_BOTH_BACKENDS(EndOfDayFlow);

} // namespace
