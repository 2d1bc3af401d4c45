// A whole bill through the real sales screen offscreen, after the real waiter login: a table
// opened from the map, products added by tile, picker and search, changed with "+" and "-",
// the orders sent, the bill printed, a printed line cancelled over the cashier's override and
// the bill handed to the payment screens; the features dialog on adding a product; failing
// printers in the middle of "Sipariş" and "Adisyon"; on both backends.

#include "billprintfixture.h"
#include "golden.h"
#include "posprinters.h"
#include "salesscreenfixture.h"
#include "shippedtemplates.h"
#include "tdbtext.h"
#include "testpaths.h"
#include "tfkasiyersifre.h"
#include "tfkisis.h"
#include "tfozellik.h"
#include "tfsatirsil.h"

#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QString kCancelRight = u"SATIR IADE IPTAL"_s;
const QString kCancelNote = u"İ P T A L"_s;
const QColor kPrintedTile(0xFC, 0xC5, 0xCD);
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

// The sales screen with the drinks group "İçecek" (Çay 10 and Türk Kahvesi 25, ordered
// through group 1) and the food group "Yemek" (Tost 40 through group 2), order slips on,
// the shipped templates in the site folder and the text bill printed to a file; waiter "02"
// Ayşe (PIN 2222, group 2) may cancel lines, Ali may not.
class BillFlowTest : public SalesScreenTest
{
protected:
    void SetUp() override
    {
        SalesScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(InstallShippedTemplates(), QString());
        CompanyTitle = u"Çınaraltı Lokantası"_s;
        Main().Exec(u"INSERT INTO STOKGRUP (KODU, ADI, TURU) VALUES ('ICE', 'İçecek', 'URUN')"_s);
        Main().Exec(u"INSERT INTO STOKGRUP (KODU, ADI, TURU) VALUES ('YEM', 'Yemek', 'URUN')"_s);
        Product(1, u"Çay"_s, 10, u"ICE"_s, 1);
        Product(2, u"Türk Kahvesi"_s, 25, u"ICE"_s, 1);
        Product(3, u"Tost"_s, 40, u"YEM"_s, 2);
        SetConfig(u"Siparis"_s, u"Siparis Cıktıları Verilsin"_s, u"1"_s);
        SetConfig(u"Sipariş"_s, u"Gönderince Garsona Mesaj Ver"_s, u"0"_s);
        SetConfig(u"Yazdir"_s, u"Adisyon Cıktısında FR3 Kullan"_s, u"0"_s);
        // Merging the whole bill on "Sipariş" marks every line printed; the bill print's own
        // marks are what these tests follow.
        SetConfig(u"Adisyon"_s, u"Aynı Ürünleri Tek Satırda Birlestir"_s, u"0"_s);
        for (const QString& op : {u"SIPARIS"_s, u"ADISYON"_s, u"CEK KAPAT"_s})
            SetRight(1, op, 1);
        SetRight(1, kCancelRight, 0);
        AddWaiter(u"02"_s, u"Ayşe"_s, u"2222"_s, u"01"_s, u"5"_s, 2);
        SetRight(2, kCancelRight, 1);
        SetGroupPrinter(1, u"bar.prn"_s);
        SetGroupPrinter(2, u"mutfak.prn"_s);
        SetBillPrinter(u"adisyon.prn"_s);
        SetSalesCommands(&mCommands);
    }

    void TearDown() override
    {
        SetSalesCommands(nullptr);
        CurrentPrinterName.clear();
        CompanyTitle.clear();
        SalesScreenTest::TearDown();
    }

    void Product(int id, const QString& name, double price, const QString& group, int orderGroup)
    {
        Main().Exec(u"INSERT INTO STOK (STOKID, KODU, ADI, SFIYAT1, TURU, SDOVIZ, SATISKDV, HYERI, GGRUP, GRUP) "
                    "VALUES (?, ?, ?, ?, 'Mamul', 'TL', 10, ?, '01', ?)"_s,
                    {id, u"K%1"_s.arg(id), name, price, orderGroup, group});
    }

    QString PrinterFile(const QString& file) const { return QDir(TempPath()).filePath(file); }
    void SetGroupPrinter(int group, const QString& file)
    {
        EXPECT_TRUE(PosPrinters::SetPrinter(PrinterKeyScheme::Plain().Key(PrinterKind::OrderGroup, u"01"_s, group),
                                            u"file:"_s + PrinterFile(file)));
    }
    void SetBillPrinter(const QString& file)
    {
        EXPECT_TRUE(PosPrinters::SetPrinter(PrinterKeyScheme::Current().Key(PrinterKind::Bill, u"01"_s),
                                            u"file:"_s + PrinterFile(file)));
    }
    QByteArray Printed(const QString& file) const
    {
        QFile f(PrinterFile(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    ::testing::AssertionResult MatchesGolden(const QString& file, const QString& golden)
    {
        const QString path = QDir(SourceTreePath(QStringLiteral("tests/pos/golden"))).filePath(golden);
        return MatchesGoldenFile(WithoutClock(Printed(file)), path, Backend() == SqlBackend::Sqlite);
    }

    // Taps the table's tile; a new bill asks for its covers, typed on the dialog's pad.
    void OpenTable(const QString& table, const QString& covers = {})
    {
        if (!covers.isEmpty()) {
            mSteps.Step(u"TFKisiS"_s, [covers] {
                auto* form = ShownForm<TFKisiS>();
                // Entering the covers edit switches the pads, which needs the dialog active.
                EXPECT_TRUE(QTest::qWaitForWindowActive(form));
                form->edtKisi->setFocus();
                for (QChar digit : covers)
                    Click(Child<QAbstractButton>(form, u"tbc1_"_s + digit));
                Click(form->BtnPost);
            });
        }
        TapTable(Window(), table);
        ASSERT_EQ(Page(), 1) << "the bill page is shown";
        ASSERT_TRUE(Fdm().tAdisyon->Active() && !Fdm().tAdisyon->IsEmpty());
    }

    TDDSet& Lines() { return *Fdm().tAdsSatir; }
    double Total() { return Fdm().tAdisyon->FieldByName(u"TOPLAM"_s).AsFloat(); }

    struct Row
    {
        QString name;
        double quantity;
        double price;
        QString note;
        friend bool operator==(const Row&, const Row&) = default;
        friend void PrintTo(const Row& r, std::ostream* os)
        {
            *os << r.name.toStdString() << " x" << r.quantity << " @" << r.price << " " << r.note.toStdString();
        }
    };
    // The open bill's lines as the screen holds them.
    QList<Row> Held()
    {
        QList<Row> rows;
        if (!Lines().Active())
            return rows;
        for (int r = 0; r < Lines().RecordCount(); ++r)
            rows.append({Lines().ValueAt(r, Lines().FieldByName(u"URUNADI"_s)).toString(),
                         Lines().ValueAt(r, Lines().FieldByName(u"ADET"_s)).toDouble(),
                         Lines().ValueAt(r, Lines().FieldByName(u"BIRIMFIYAT"_s)).toDouble(),
                         Lines().ValueAt(r, Lines().FieldByName(u"ACIKLAMA"_s)).toString()});
        return rows;
    }

    qint64 Bill() { return Scalar(u"SELECT MAX(FISCOUNTER) FROM ADISYON"_s).toLongLong(); }
    QVariant BillValue(const QString& column)
    {
        return Scalar(u"SELECT %1 FROM ADISYON WHERE FISCOUNTER = ?"_s.arg(column), {Bill()});
    }
    // (STOKID, SIP, YAZ) of every written product line, by product.
    QList<std::tuple<int, int, int>> Marks()
    {
        QList<std::tuple<int, int, int>> marks;
        QSqlQuery query = Main().Exec(
            u"SELECT STOKID, COALESCE(SIP,0), COALESCE(YAZ,0) FROM ADSSATIR WHERE STOKID > 0 ORDER BY STOKID, COUNTER"_s);
        while (Main().Next(query))
            marks.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt()});
        return marks;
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

    // Table 3 opened for two and Çay ×2 by tile, Tost by the pickers, Türk Kahvesi by search.
    void TakeTheOrder()
    {
        Login();
        OpenTable(u"3"_s, u"2"_s);
        TFMain& w = Window();

        ShowPage(2);
        Choose(w.cbUGrup, u"İçecek"_s);
        PressPad(w, u"2"_s);
        TapTile(w.DBCUrun, u"Çay"_s);

        ShowPage(1);
        Choose(w.dblkcbb1, u"Yemek"_s);
        Choose(w.dblkcbb2, u"Tost"_s);
        Click(w.btnEkle);

        ShowPage(3);
        QTest::keyClicks(w.edtAra, u"kah"_s);
        ASSERT_EQ(Entries(w.cbUrunList), QStringList{u"Türk Kahvesi"_s});
        Choose(w.cbUrunList, u"Türk Kahvesi"_s);
        Click(w.SpeedButton8);
        ShowPage(1);
    }

    RecordingCommands mCommands;
};

TEST_P(BillFlowTest, AWholeBillFromTheTableMapToThePaymentScreen)
{
    TakeTheOrder();
    TFMain& w = Window();
    EXPECT_EQ(Fdm().tAdisyon->FieldByName(u"KISI"_s).AsInteger(), 2);
    EXPECT_EQ(Held(), (QList<Row>{{u"Çay"_s, 2, 10, {}}, {u"Tost"_s, 1, 40, {}}, {u"Türk Kahvesi"_s, 1, 25, {}}}));

    // "+" and "-" step the tapped line.
    TapBillLine(w, 0);
    Press(u"btnArtir"_s);
    Press(u"btnArtir"_s);
    Press(u"btnAzalt"_s);
    EXPECT_EQ(Held().at(0), (Row{u"Çay"_s, 3, 10, {}}));
    EXPECT_DOUBLE_EQ(Total(), 95);

    // "Sipariş": a slip per order group, every line sent, back to the map.
    Press(u"btnSiparis"_s);
    EXPECT_TRUE(mSteps.Messages().isEmpty()) << mSteps.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(MatchesGolden(u"bar.prn"_s, u"akis_siparis_grup1.txt"_s));
    EXPECT_TRUE(MatchesGolden(u"mutfak.prn"_s, u"akis_siparis_grup2.txt"_s));
    EXPECT_EQ(Marks(), (QList<std::tuple<int, int, int>>{{1, 1, 0}, {2, 1, 0}, {3, 1, 0}}));
    EXPECT_EQ(Page(), 0);
    EXPECT_FALSE(Fdm().tAdisyon->Active());

    // "Adisyon" on the table opened again: the bill numbered, printed and marked.
    OpenTable(u"3"_s);
    Press(u"btnAdisyon"_s);
    EXPECT_TRUE(RedMessages().isEmpty()) << mSteps.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(MatchesGolden(u"adisyon.prn"_s, u"akis_adisyon.txt"_s));
    EXPECT_EQ(BillValue(u"FISNO"_s).toInt(), 1);
    EXPECT_EQ(BillValue(u"MASASTATU"_s).toInt(), 2);
    EXPECT_EQ(Marks(), (QList<std::tuple<int, int, int>>{{1, 1, 1}, {2, 1, 1}, {3, 1, 1}}));
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(TableTileColorOf(w, u"3"_s), kPrintedTile);

    // A printed line is cancelled only with the right: Ali's group lacks it, the override
    // left first changes nothing, Ayşe's password then lets one unit go.
    OpenTable(u"3"_s);
    TapBillLine(w, 0);
    mSteps.Step(u"TFKasiyerSifre"_s, [] { Click(ShownForm<TFKasiyerSifre>()->BtnVazgec); });
    Press(u"btnSil"_s);
    EXPECT_EQ(mSteps.Shown().last(), u"TFKasiyerSifre"_s);
    EXPECT_EQ(Lines().RecordCount(), 3);

    mSteps.Step(u"TFKasiyerSifre"_s, [] {
        auto* form = ShownForm<TFKasiyerSifre>();
        QTest::keyClicks(form->ESifre, u"2222"_s);
        Click(form->BtnPost);
    });
    mSteps.Step(u"TFSatirSil"_s, [] { Click(ShownForm<TFSatirSil>()->btnIptal); });
    Press(u"btnSil"_s);
    EXPECT_TRUE(mSteps.AllStepsTaken());
    ASSERT_EQ(Lines().RecordCount(), 4);
    EXPECT_EQ(Held().last(), (Row{u"Çay"_s, -1, 10, kCancelNote}));
    EXPECT_DOUBLE_EQ(Total(), 85);
    EXPECT_EQ(AuditRows().last().value(0), u"KASIYERSIFRE"_s);

    // "Çek Kapat" hands the open, totalled bill to the payment screen.
    Press(u"btnOdemeAl"_s);
    ASSERT_EQ(mCommands.run.size(), 1);
    EXPECT_TRUE(mCommands.billOpen);
    EXPECT_DOUBLE_EQ(mCommands.total, 85);
    EXPECT_TRUE(mSteps.AllStepsTaken());
}

TEST_P(BillFlowTest, AProductWithFeaturesOpensTheFeaturesDialogOnItsNewLine)
{
    SetConfig(u"Adisyon"_s, u"Urunun Ek Ozelliklerini Goster"_s, u"1"_s);
    Main().Exec(u"INSERT INTO OZELLIK (ADI, FIYATI, STOKID) VALUES ('Şekersiz', 0, 2)"_s);
    Main().Exec(u"INSERT INTO OZELLIK (ADI, FIYATI, STOKID) VALUES ('Duble', 15, 2)"_s);
    Login();
    OpenTable(u"3"_s, u"2"_s);
    TFMain& w = Window();

    // Çay has no features: no dialog.
    Choose(w.dblkcbb1, u"İçecek"_s);
    Choose(w.dblkcbb2, u"Çay"_s);
    Click(w.btnEkle);
    EXPECT_TRUE(mSteps.Shown().isEmpty() || mSteps.Shown().last() != u"TFOzellik"_s);

    // Türk Kahvesi has: the dialog opens on its new line and "Duble" goes on it.
    mSteps.Step(u"TFOzellik"_s, [] {
        auto* form = ShownForm<TFOzellik>();
        EXPECT_EQ(form->tOzellik->RecordCount(), 2);
        EXPECT_EQ(form->dbtURUNADI->text(), u"Türk Kahvesi"_s);
        ASSERT_TRUE(form->tOzellik->Locate(u"ADI"_s, u"Duble"_s));
        TDBGrid* grid = Child<TDBGrid>(form, u"dbgrd1"_s);
        const QModelIndex index = grid->model()->index(form->tOzellik->RecNo() - 1, grid->ColumnOfField(u"ADI"_s));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        Click(Child<QPushButton>(form, u"btn4"_s));
    });
    Choose(w.dblkcbb2, u"Türk Kahvesi"_s);
    Click(w.btnEkle);
    EXPECT_TRUE(mSteps.AllStepsTaken()) << "the dialog opened on the new line";
    EXPECT_EQ(Held(), (QList<Row>{{u"Çay"_s, 1, 10, {}}, {u"Türk Kahvesi"_s, 1, 40, u" +Duble"_s}}));
    EXPECT_DOUBLE_EQ(Total(), 50);

    // A plain one does not join the line with the feature: a new line, the dialog again.
    mSteps.Step(u"TFOzellik"_s, [] { Click(Child<QPushButton>(ShownForm<TFOzellik>(), u"btn4"_s)); });
    Click(w.btnEkle);
    EXPECT_TRUE(mSteps.AllStepsTaken());
    EXPECT_EQ(Held().size(), 3);

    // Units joining the plain line open nothing.
    const QStringList shown = mSteps.Shown();
    Click(w.btnEkle);
    EXPECT_EQ(mSteps.Shown(), shown);
    EXPECT_EQ(Held(), (QList<Row>{{u"Çay"_s, 1, 10, {}},
                                  {u"Türk Kahvesi"_s, 1, 40, u" +Duble"_s},
                                  {u"Türk Kahvesi"_s, 2, 25, {}}}));
    EXPECT_DOUBLE_EQ(Total(), 100);
}

TEST_P(BillFlowTest, AFailingPrinterStopsOnlyWhatItWouldHavePrinted)
{
    SetGroupPrinter(2, u"yok/mutfak.prn"_s);
    TakeTheOrder();

    Press(u"btnSiparis"_s);
    EXPECT_EQ(Marks(), (QList<std::tuple<int, int, int>>{{1, 1, 0}, {2, 1, 0}, {3, 0, 0}}))
        << "the failed group's line stays unsent";
    EXPECT_TRUE(MatchesGolden(u"bar.prn"_s, u"akis_siparis_grup1_eksik.txt"_s));
    const QStringList errors = mSteps.Errors();
    ASSERT_EQ(errors.size(), 1) << mSteps.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(errors.at(0).startsWith(u"2 Nolu Grup Siparişleri Yazdırılamadı: "_s)) << errors.at(0).toStdString();
    EXPECT_EQ(Page(), 0);

    // With the printer back, the next "Sipariş" sends only what was held back.
    const QByteArray bar = Printed(u"bar.prn"_s);
    SetGroupPrinter(2, u"mutfak.prn"_s);
    OpenTable(u"3"_s);
    Press(u"btnSiparis"_s);
    EXPECT_EQ(mSteps.Errors().size(), 1);
    EXPECT_EQ(Printed(u"bar.prn"_s), bar) << "nothing sent twice";
    EXPECT_TRUE(MatchesGolden(u"mutfak.prn"_s, u"akis_siparis_grup2.txt"_s));
    EXPECT_EQ(Marks(), (QList<std::tuple<int, int, int>>{{1, 1, 0}, {2, 1, 0}, {3, 1, 0}}));

    SetBillPrinter(u"yok/adisyon.prn"_s);
    OpenTable(u"3"_s);
    Press(u"btnAdisyon"_s);
    EXPECT_EQ(BillValue(u"FISNO"_s).toInt(), 1) << "the number is taken";
    EXPECT_NE(BillValue(u"MASASTATU"_s).toInt(), 2);
    EXPECT_EQ(Marks(), (QList<std::tuple<int, int, int>>{{1, 1, 0}, {2, 1, 0}, {3, 1, 0}}))
        << "no line marked printed";
    const QStringList red = RedMessages();
    ASSERT_EQ(red.size(), 1) << mSteps.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(red.at(0).startsWith(u"Adisyon yazdırılamadı: "_s)) << red.at(0).toStdString();
    EXPECT_NE(TableTileColorOf(Window(), u"3"_s), kPrintedTile);
}

KAVIX_BOTH_BACKENDS(BillFlowTest);

} // namespace
