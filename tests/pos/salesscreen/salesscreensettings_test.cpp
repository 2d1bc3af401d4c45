// The settings the sales screen reads at its first show: every key, its default and the
// value it sets, on both backends.

#include "posfixture.h"
#include "salesscreensettings.h"
#include "statusline.h"

#include <QHash>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Phase = SalesScreenSettingEntry::Phase;

// Records what is written to the status line.
class RecordingStatusLine : public StatusLine
{
public:
    // Only texts for panel 0 are kept. A text sent to another panel leaves no trace here, so the
    // checks that the list is empty or holds four notes speak of panel 0 alone.
    void ShowText(const QString& text, int panel) override
    {
        if (panel == 0)
            texts.append(text);
    }
    // In order of arrival and never cleared here. A test that loads several times therefore sees
    // the notes of all its loads together.
    QStringList texts;
};

// One row of the expected list, filled in the order step, section, key, stored. The key is written
// with the context already put in: "kasa Buyuk Ekran Kullan" carries the login name and "01 Nolu
// Departmanda Urun Fiyati Elle Girilebilsin" the department. Two steps, "ae" and "ba", name the
// same section and key and so share one CONFIG row; their stored values have to agree.
struct ExpectedSetting
{
    // The label that must equal the step of the table row at the same index. It also names the row
    // in a failure, and "q" is looked up by it as the one key a first start leaves out.
    const char* step;
    QString section;
    QString key;
    // What a first start stores, for the login name "kasa", department "01", base currency
    // "TL" and a product tile font of 9 points.
    QString stored;
};

// clang-format off
const ExpectedSetting kExpected[] = {
    {"a", u"Adisyon"_s, u"Masa Font Buyuklugu"_s, u"8"_s},
    {"b", u"Adisyon"_s, u"Masa Font Koyu Olsun"_s, u"1"_s},
    {"c", u"Adisyon"_s, u"Bucuklu Miktarlari Kullan"_s, u"1"_s},
    {"d", u"Odeme Al"_s, u"Sadece Nakit Odeme Al"_s, u"0"_s},
    {"e", u"Adisyon"_s, u"Garsonlar Sadece Kendi Actiklari Masalari Gorebilir"_s, u"0"_s},
    {"f", u"Adisyon"_s, u"Garsonlar Sadece Kendi Actiklari Masalari Mudahele Edebilir"_s, u"0"_s},
    {"g", u"Siparis"_s, u"Mutfakta LCD ile Siparis Sistemi Kullan"_s, u"0"_s},
    {"h", u"Siparis"_s, u"SIPYAZICI Alanini Kullan"_s, u"0"_s},
    {"i", u"Gorunum"_s, u"Masalar,Adisyon Tab Yuksekligi"_s, u"1"_s},
    {"j", u"Gorunum"_s, u"Ekran Yüksekligi"_s, u"300"_s},
    {"k", u"Gorunum"_s, u"Ekran Genişligi"_s, u"250"_s},
    {"l", u"Gorunum"_s, u"Font Buyuklugu"_s, u"9"_s},
    {"m", u"Gorunum"_s, u"Adisyon Font Buyuklugu"_s, u"9"_s},
    {"n", u"Gorunum"_s, u"Buyuk Ekran Kullan"_s, u"0"_s},
    {"o", u"Gorunum"_s, u"kasa Buyuk Ekran Kullan"_s, u"0"_s},
    {"p", u"Adisyon"_s, u"Folyoya Islenecek Doviz Kodu"_s, u"TL"_s},
    {"q", u"Gorunum"_s, u"Buyuk Ekran Kullan Genislik"_s, u"480"_s},
    {"r", u"Gorunum"_s, u"Kisi Butonları Acık"_s, u"0"_s},
    {"s", u"Gorunum"_s, u"Birim Fiyat Görünmesin"_s, u"0"_s},
    {"t", u"Sube"_s, u"Sube Kodu"_s, u"01"_s},
    {"u", u"Folyo"_s, u"KrediKarti işlemleri Kasa Kodu"_s, u"91"_s},
    {"v", u"POS"_s, u"POS Kasa Kodu"_s, u"090"_s},
    {"w", u"Fiyat"_s, u"Personel ve Ödenmezde Maliyet Uygula"_s, u"0"_s},
    {"x", u"Fiyat"_s, u"ODENMEZ Maliyet Uygula"_s, u"0"_s},
    {"y", u"Fiyat"_s, u"IKRAM Maliyet Uygula"_s, u"0"_s},
    {"z", u"Fiyat"_s, u"PERSONEL Maliyet Uygula"_s, u"0"_s},
    {"aa", u"Adisyon"_s, u"ODENMEZ ise Yazdirma"_s, u"0"_s},
    {"ab", u"Adisyon"_s, u"IKRAM ise Yazdirma"_s, u"0"_s},
    {"ac", u"Adisyon"_s, u"PERSONEL ise Yazdirma"_s, u"0"_s},
    {"ad", u"Adisyon"_s, u"Adisyonu Yazdir Masaya Birak"_s, u"0"_s},
    {"ae", u"Entegrasyon"_s, u"Otel/Restoran/Uye (0/1/2)"_s, u"0"_s},
    {"af", u"Entegrasyon"_s, u"Klup Entegrasyonu"_s, u"0"_s},
    {"ag", u"Kasa"_s, u"Pesin Odeme Departman Kodu"_s, u"90"_s},
    {"ah", u"Hesap"_s, u"Peşin harcamaları peşin folyosuna işle"_s, u"0"_s},
    {"ai", u"Menu"_s, u"Ürünleri Sadece Ürün Listesinde Göster"_s, u"0"_s},
    {"aj", u"Adisyon"_s, u"Yiyecek ve Icecek Toplam Hesapla"_s, u"0"_s},
    {"ak", u"Adisyon"_s, u"Aynı Ürünleri Tek Satırda Birlestir"_s, u"1"_s},
    {"al", u"Sipariş"_s, u"Gönderince Garsona Mesaj Ver"_s, u"1"_s},
    {"am", u"Siparis"_s, u"Siparis Cıktıları Verilsin"_s, u"0"_s},
    {"an", u"Fiyat"_s, u"Adisyonda USDTOPLAM ve EUROTOPLAM ıda Göster"_s, u"1"_s},
    {"ao", u"Adisyon"_s, u"Açılışta varsayılan OdaNo"_s, u"T9999"_s},
    {"ap", u"Fiyat"_s, u"Departmanlarda Farklı Fiyat Uygula"_s, u"0"_s},
    {"aq", u"Happy Hour Uygulanacak Departmanlar, Saatleri ve Oranlari"_s, u"Happy Hours Aktif"_s, u"0"_s},
    {"ar", u"Folyo"_s, u"Folyoya Yazarken Fiyatları SQL Ile Düzenle"_s, u"0"_s},
    {"as", u"Adisyon"_s, u"Hesap Limitini Kontrol Et"_s, u"0"_s},
    {"at", u"Adisyon"_s, u"Personel Limiti Asma Yuzde Orani"_s, u"10"_s},
    {"au", u"Adisyon"_s, u"Misafir Limiti Asma Yuzde Orani"_s, u"20"_s},
    {"av", u"Otel"_s, u"Kart Okutunca Yazdır"_s, u"0"_s},
    {"aw", u"Otel"_s, u"Sadece KartNo Kullan"_s, u"0"_s},
    {"ax", u"Adisyon"_s, u"UrunFis Aktarimi Sube Kodu"_s, u"01"_s},
    {"ay", u"Adisyon"_s, u"Ayni EvrakNoyu Uyar"_s, u"1"_s},
    {"az", u"Adisyon"_s, u"Evrak No Zorunlu"_s, u"0"_s},
    {"az2", u"Adisyon"_s, u"ODENMEZ de Evrak No Zorunlu"_s, u"0"_s},
    {"az3", u"Adisyon"_s, u"IKRAM de Evrak No Zorunlu"_s, u"0"_s},
    {"az4", u"Adisyon"_s, u"PERSONEL de Evrak No Zorunlu"_s, u"0"_s},
    {"ba", u"Entegrasyon"_s, u"Otel/Restoran/Uye (0/1/2)"_s, u"0"_s},
    {"bb", u"Siparis"_s, u"Acılıs Yerine Siparis Saati Kullan"_s, u"1"_s},
    {"bc", u"Görünüm"_s, u"Masa Menu ve Garson Tablerini Goster"_s, u"0"_s},
    {"be", u"Adisyon"_s, u"Adisyon USD Doviz Kodu"_s, u"USD"_s},
    {"bf", u"Adisyon"_s, u"Adisyon EURO Doviz Kodu"_s, u"EURO"_s},
    {"bg", u"Yazici Ayarlari"_s, u"Yazicilar Bilgisayar Ismine Gore Tanimlansin"_s, u"0"_s},
    {"bh", u"Adisyon"_s, u"Adisyon Butonu Aktif"_s, u"0"_s},
    {"bi", u"Gorunum"_s, u"Mars Komutu Devrede"_s, u"0"_s},
    {"bj", u"Gorunum"_s, u"Adisyon Ara Toplam Yaz Aktif"_s, u"0"_s},
    {"bk", u"Gorunum"_s, u"Kusuratli Adet Girisi Aktif"_s, u"0"_s},
    {"bl", u"Siparis"_s, u"Vazgecde Adisyon Satirlarini Silme"_s, u"0"_s},
    {"bm", u"Adisyon"_s, u"Hesap Kapatmada Imza Zorunlu"_s, u"0"_s},
    {"bp", u"Adisyon"_s, u"Adisyon Doviz Kuru KUR4 yerine KUR3 Olsun"_s, u"0"_s},
    {"bq", u"Adisyon"_s, u"01 Nolu Departmanda Urun Fiyati Elle Girilebilsin"_s, u"0"_s},
    {"br", u"Barkod"_s, u"01 Departmaninda Barkod Sistemi Devrede"_s, u"0"_s},
    {"bs", u"Adisyon"_s, u"Urunleri Kutu Kutu Ekrandan Sec"_s, u"0"_s},
    {"bt", u"Adisyon"_s, u"Urun Secme Menusu Sutun Sayisi"_s, u"3"_s},
    {"bu", u"Adisyon"_s, u"Urun Secme Menusu Satir Sayisi"_s, u"6"_s},
    {"bv", u"Adisyon"_s, u"Urun Secme Menusu Font Buyuklugu"_s, u"9"_s},
    {"bw", u"Adisyon"_s, u"Çek Kapat Tusu Aktif"_s, u"1"_s},
    {"bx", u"Adisyon"_s, u"Urun Arama Aktif"_s, u"0"_s},
    {"by", u"Adisyon"_s, u"Default Sube ID"_s, u"1"_s},
    {"bz", u"Adisyon"_s, u"Urun Aramada Urunler Kutu Kutu"_s, u"0"_s},
};
// clang-format on

const SalesScreenContext kContext{u"kasa"_s, u"01"_s, u"TL"_s, 9};

// Compares the two lists index by index, so a swapped, added or dropped row fails even if the set
// of keys is still right. It needs no database: the keys are built from kContext alone.
TEST(SalesScreenSettingTable, HoldsEveryKeyOfTheFirstShowInItsOrder)
{
    const std::vector<SalesScreenSettingEntry>& table = SalesScreenSettingTable();
    // An ASSERT, because the loop below uses one index for both lists and would read past the end
    // of kExpected if the table were longer.
    ASSERT_EQ(table.size(), std::size(kExpected));
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(kExpected[i].step);
        // Compares the characters; EXPECT_EQ on two char pointers would compare their addresses.
        EXPECT_STREQ(table[i].step, kExpected[i].step);
        EXPECT_EQ(table[i].section, kExpected[i].section);
        // The key is compared after the context is put in. At index 14, step "o", the login name
        // "kasa" must give "kasa Buyuk Ekran Kullan".
        EXPECT_EQ(SalesScreenSettingKey(table[i], kContext), kExpected[i].key);
        EXPECT_NE(table[i].apply, nullptr);
    }
}

// Holds the two structures the loader fills and a status line that records its notes. GoogleTest
// builds a new fixture for each test, so the values carry over between loads within a test but not
// between tests.
class SalesScreenSettingsTest : public PosTest
{
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        // The base set-up may have skipped or failed the test; a return inside it ends only that
        // function, so the state has to be asked for here.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The status line is given as a pointer to a member of this fixture, so it must be taken
        // back before the fixture is destroyed.
        SetStatusLine(&mStatus);
    }
    void TearDown() override
    {
        // Done first, so that nothing in the base tear-down can write to the recorder. TearDown
        // also runs after a skipped SetUp, where this merely sets null again.
        SetStatusLine(nullptr);
        PosTest::TearDown();
    }

    void Load(Phase phase, const SalesScreenContext& context = kContext)
    {
        LoadSalesScreenSettings(phase, context, mSession, mSettings);
    }
    // Loads the phases in the order of the program's start. It neither clears the config cache nor
    // resets the two structures: a test that wants a fresh start does both itself.
    void LoadBoth()
    {
        Load(Phase::BeforeLogin);
        Load(Phase::AfterLogin);
    }

    // Asks the CONFIG table by SQL instead of through the settings code, so the answer is what is
    // really stored. A missing row gives nullopt, which differs from a row with an empty text; the
    // test of the unread big-screen width depends on that.
    std::optional<QString> Stored(const QString& section, const QString& key)
    {
        const QVariant value = Scalar(u"SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = ? AND KEYNAME = ?"_s,
                                      {section, key});
        return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
    }

    PosSession mSession;
    SalesScreenSettings mSettings;
    RecordingStatusLine mStatus;
};

// Loading also writes: a key without a row gets one with its default. The test checks the rows,
// then the values set from them, then that a repeated load adds nothing.
TEST_P(SalesScreenSettingsTest, AFirstStartLeavesEveryKeyInConfigWithItsDefault)
{
    LoadBoth();
    for (const ExpectedSetting& e : kExpected) {
        SCOPED_TRACE(e.step);
        // The big-screen width is read only in big-screen mode.
        if (QLatin1StringView(e.step) == "q"_L1)
            EXPECT_EQ(Stored(e.section, e.key), std::nullopt);
        else
            EXPECT_EQ(Stored(e.section, e.key), e.stored);
    }
    // Each default has to be readable by its own setting; one that was not would leave a note
    // here.
    EXPECT_TRUE(mStatus.texts.isEmpty()) << mStatus.texts.join(u" | "_s).toStdString();

    // The defaults in force.
    EXPECT_EQ(mSettings.WindowHeight, 300);
    EXPECT_EQ(mSettings.WindowWidth, 250);
    EXPECT_TRUE(mSession.HalfQuantitySteps);
    // The inverse of "Sadece KartNo Kullan", whose default is "0": the room number is hidden only
    // when that key is on.
    EXPECT_TRUE(mSession.RoomNoFieldVisible);
    EXPECT_EQ(mSession.FolioCurrency, u"TL"_s);
    EXPECT_EQ(mSession.BillRateColumn, u"KUR4"_s);
    EXPECT_DOUBLE_EQ(mSession.GuestLimitTolerancePercent, 20);
    // The 9 is the tile font size given in kContext.
    EXPECT_EQ(mSettings.ProductTileFontSize, 9);
    EXPECT_TRUE(mSettings.CloseBillButtonActive);
    EXPECT_FALSE(mSession.BigScreenMode);

    // A second start finds the rows and adds none.
    const int rows = Count(u"SELECT COUNT(*) FROM CONFIG"_s);
    // Without this the second load could be answered from memory and would not show that the rows
    // themselves are found.
    ConfigCacheClear();
    LoadBoth();
    // Only the number of rows is compared, which catches a second row for the same key but not a
    // changed value.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM CONFIG"_s), rows);
}

// Follows a chain of defaults: the general key "1" becomes the default of the user's key, that
// turns big-screen mode on, and only then is the width read and stored as 480. With the general
// key at its default "0", the width gets no row, as the first-start test checks.
TEST_P(SalesScreenSettingsTest, TheBigScreenWidthIsReadInBigScreenModeOnly)
{
    SetConfig(u"Gorunum"_s, u"Buyuk Ekran Kullan"_s, u"1"_s);
    // The first phase is enough, since both big-screen keys and the width are read in it.
    Load(Phase::BeforeLogin);
    EXPECT_TRUE(mSession.BigScreenMode);
    EXPECT_EQ(Stored(u"Gorunum"_s, u"kasa Buyuk Ekran Kullan"_s), u"1"_s) << "the user's key defaults to the general one";
    EXPECT_EQ(Stored(u"Gorunum"_s, u"Buyuk Ekran Kullan Genislik"_s), u"480"_s);
    EXPECT_EQ(mSettings.BigScreenWidth, 480);
}

// A stored value and what it sets.
struct SettingEffect
{
    const char* name;
    // The rows put into an otherwise empty CONFIG. A key not listed takes its default, which may
    // itself depend on a listed one.
    QList<std::pair<QString, QString>> rows; // "section|key" → value
    // Runs after both phases are loaded and looks only at the fields the case is about.
    std::function<void(const PosSession&, const SalesScreenSettings&)> check;
};

// Runs each case from an empty table, an empty cache and fresh structures, so the cases do not
// depend on their order.
TEST_P(SalesScreenSettingsTest, EachStoredValueSetsItsTarget)
{
    using S = SalesScreenSettings;
    using P = PosSession;
    const SettingEffect cases[] = {
        {"PerUserBigScreenOverGeneral",
         {{u"Gorunum|Buyuk Ekran Kullan"_s, u"1"_s}, {u"Gorunum|kasa Buyuk Ekran Kullan"_s, u"0"_s}},
         [](const P& p, const S&) { EXPECT_FALSE(p.BigScreenMode); }},
        {"PerUserBigScreenOn",
         {{u"Gorunum|kasa Buyuk Ekran Kullan"_s, u"1"_s}, {u"Gorunum|Buyuk Ekran Kullan Genislik"_s, u"800"_s}},
         [](const P& p, const S& s) {
             // The general key has no row here and defaults to off, so the mode can only come from
             // the user's own key.
             EXPECT_TRUE(p.BigScreenMode);
             EXPECT_EQ(s.BigScreenWidth, 800);
         }},
        {"CostDefaultsFollowTheDirectKey",
         {{u"Fiyat|Personel ve Ödenmezde Maliyet Uygula"_s, u"1"_s}, {u"Fiyat|IKRAM Maliyet Uygula"_s, u"0"_s}},
         [](const P&, const S& s) {
             // Unpaid and staff have no row and take the "1" of the general cost key as their
             // default; the treat key has its own "0", which wins over it.
             EXPECT_TRUE(s.CostForUnpaid);
             EXPECT_FALSE(s.CostForTreat);
             EXPECT_TRUE(s.CostForStaff);
         }},
        {"DocumentNoDefaultsFollowTheFirst",
         {{u"Adisyon|Evrak No Zorunlu"_s, u"1"_s}, {u"Adisyon|PERSONEL de Evrak No Zorunlu"_s, u"0"_s}},
         [](const P&, const S& s) {
             // The same pattern as the costs: unpaid and treat inherit the "1" of "Evrak No
             // Zorunlu", while the stored "0" for staff stands.
             EXPECT_TRUE(s.DocumentNoRequired);
             EXPECT_TRUE(s.DocumentNoRequiredUnpaid);
             EXPECT_TRUE(s.DocumentNoRequiredTreat);
             EXPECT_FALSE(s.DocumentNoRequiredStaff);
         }},
        {"RatesWithCommaOrPoint",
         {{u"Adisyon|Personel Limiti Asma Yuzde Orani"_s, u"7.5"_s},
          {u"Adisyon|Misafir Limiti Asma Yuzde Orani"_s, u"12,5"_s}},
         [](const P& p, const S& s) {
             // Both decimal signs are read: "7.5" gives 7.5 and "12,5" gives 12.5, neither cut to
             // a whole number nor replaced by the defaults 10 and 20.
             EXPECT_DOUBLE_EQ(s.StaffLimitTolerancePercent, 7.5);
             EXPECT_DOUBLE_EQ(p.GuestLimitTolerancePercent, 12.5);
         }},
        {"CardNumberOnlyHidesTheRoomNumber",
         {{u"Otel|Sadece KartNo Kullan"_s, u"1"_s}},
         [](const P& p, const S&) { EXPECT_FALSE(p.RoomNoFieldVisible); }},
        {"RateColumn",
         {{u"Adisyon|Adisyon Doviz Kuru KUR4 yerine KUR3 Olsun"_s, u"1"_s}},
         [](const P& p, const S&) { EXPECT_EQ(p.BillRateColumn, u"KUR3"_s); }},
        {"PriceEntryOfTheDepartmentOnly",
         {{u"Adisyon|02 Nolu Departmanda Urun Fiyati Elle Girilebilsin"_s, u"1"_s}},
         [](const P& p, const S&) { EXPECT_FALSE(p.PriceEntryAllowed); }},
        {"PriceEntryOfThisDepartment",
         {{u"Adisyon|01 Nolu Departmanda Urun Fiyati Elle Girilebilsin"_s, u"1"_s}},
         [](const P& p, const S&) { EXPECT_TRUE(p.PriceEntryAllowed); }},
        {"OwnTablesAndCurrencies",
         {{u"Adisyon|Garsonlar Sadece Kendi Actiklari Masalari Gorebilir"_s, u"1"_s},
          {u"Adisyon|Adisyon USD Doviz Kodu"_s, u"DLR"_s},
          {u"Entegrasyon|Klup Entegrasyonu"_s, u"1"_s}},
         [](const P& p, const S&) {
             EXPECT_TRUE(p.OwnTablesOnlyVisible);
             EXPECT_EQ(p.UsdCurrencyCode, u"DLR"_s);
             // This setting is kept as text, not turned into a bool, hence the comparison with
             // "1".
             EXPECT_EQ(p.ClubIntegration, u"1"_s);
         }},
        {"ProductTiles",
         {{u"Adisyon|Urun Secme Menusu Sutun Sayisi"_s, u"4"_s},
          {u"Adisyon|Urun Secme Menusu Satir Sayisi"_s, u"5"_s},
          {u"Adisyon|Urun Secme Menusu Font Buyuklugu"_s, u"12"_s},
          {u"Adisyon|Çek Kapat Tusu Aktif"_s, u"0"_s}},
         [](const P&, const S& s) {
             // The stored 4, 5 and 12 all differ from the defaults 3, 6 and 9, so a value that was
             // not taken over would show.
             EXPECT_EQ(s.ProductTileColumns, 4);
             EXPECT_EQ(s.ProductTileRows, 5);
             EXPECT_EQ(s.ProductTileFontSize, 12);
             EXPECT_FALSE(s.CloseBillButtonActive);
         }},
    };
    for (const SettingEffect& c : cases) {
        SCOPED_TRACE(c.name);
        Main().Exec(u"DELETE FROM CONFIG"_s);
        // Has to follow the DELETE: texts cached by the previous case would otherwise stand in for
        // the rows just removed.
        ConfigCacheClear();
        // The text is split at its first bar: "Gorunum|Buyuk Ekran Kullan" gives the section
        // "Gorunum" and the key "Buyuk Ekran Kullan". A further bar would stay in the key.
        for (const auto& [where, value] : c.rows)
            SetConfig(where.section(u'|', 0, 0), where.section(u'|', 1), value);
        // Starts from the initial values, so that a field set by the previous case cannot make
        // this one pass.
        mSession = PosSession{};
        mSettings = SalesScreenSettings{};
        LoadBoth();
        c.check(mSession, mSettings);
        // The recorder is not cleared between cases, so a note from an earlier case makes the
        // later ones fail here too; the first failing trace names the culprit.
        EXPECT_TRUE(mStatus.texts.isEmpty()) << mStatus.texts.join(u" | "_s).toStdString();
    }
}

// Covers a number that is no number, a number below its lower limit, a rate that is a word and a
// switch that is neither "0" nor "1". Each falls back to its default by itself and the load goes
// on.
TEST_P(SalesScreenSettingsTest, AValueThatDoesNotReadGivesTheDefaultWithANote)
{
    SetConfig(u"Gorunum"_s, u"Ekran Yüksekligi"_s, u"abc"_s);
    SetConfig(u"Gorunum"_s, u"Ekran Genişligi"_s, u"50"_s); // below the smallest window
    SetConfig(u"Adisyon"_s, u"Misafir Limiti Asma Yuzde Orani"_s, u"yüzde"_s);
    SetConfig(u"Adisyon"_s, u"Masa Font Koyu Olsun"_s, u"evet"_s);
    LoadBoth();
    EXPECT_EQ(mSettings.WindowHeight, 300);
    EXPECT_EQ(mSettings.WindowWidth, 250);
    EXPECT_DOUBLE_EQ(mSession.GuestLimitTolerancePercent, 20);
    // The default is on as well, so this alone could not tell a refused "evet" from one read as
    // yes; the note checked below does.
    EXPECT_TRUE(mSettings.TileFontBold);
    // An ASSERT, because the lines below index the list up to 3.
    ASSERT_EQ(mStatus.texts.size(), 4) << mStatus.texts.join(u" | "_s).toStdString();
    // The notes come in the order the settings are read, steps "b", "j", "k", "au", and not in the
    // order the rows were set above. The whole wording is checked once, here; the others are
    // checked for key and value.
    EXPECT_EQ(mStatus.texts[0],
              u"Ayar değeri okunamadı: Adisyon / Masa Font Koyu Olsun = 'evet'; varsayılan değer '1' kullanıldı."_s);
    EXPECT_TRUE(mStatus.texts[1].contains(u"Ekran Yüksekligi = 'abc'"_s));
    EXPECT_TRUE(mStatus.texts[2].contains(u"Ekran Genişligi = '50'"_s));
    EXPECT_TRUE(mStatus.texts[3].contains(u"Misafir Limiti Asma Yuzde Orani = 'yüzde'"_s));
    // A missing row is filled with the default, but an unreadable one is not overwritten, so the
    // text someone entered can still be seen and corrected.
    EXPECT_EQ(Stored(u"Gorunum"_s, u"Ekran Yüksekligi"_s), u"abc"_s) << "the stored text is left as it is";
}

// Tells two ways of reading apart by changing one row of each kind behind the cache's back and
// loading again.
TEST_P(SalesScreenSettingsTest, DirectKeysAreReadPastTheCache)
{
    // This first load also fills the cache, without which the old branch code could not come back
    // below.
    LoadBoth();
    EXPECT_TRUE(mSettings.OrderTimeInsteadOfOpening);
    EXPECT_EQ(mSession.PosBranchCode, u"01"_s);
    // Another terminal changes the rows; the cache still holds the old texts.
    Main().Exec(u"UPDATE CONFIG SET VALUESTR = '0' WHERE KEYNAME = ?"_s, {u"Acılıs Yerine Siparis Saati Kullan"_s});
    Main().Exec(u"UPDATE CONFIG SET VALUESTR = '02' WHERE KEYNAME = ?"_s, {u"Sube Kodu"_s});
    // No ConfigCacheClear before this load: the difference between the two results depends on the
    // cache still being filled.
    LoadBoth();
    // Read from the table, so the "0" written a moment ago is seen at once.
    EXPECT_FALSE(mSettings.OrderTimeInsteadOfOpening);
    // Read through the cache, so the old "01" stays although the row now holds "02".
    EXPECT_EQ(mSession.PosBranchCode, u"01"_s);
}

// The TEST_P bodies run only when instantiated with parameters, which this does for the two
// backends. The plain TEST of the table is outside it and runs once.
KAVIX_BOTH_BACKENDS(SalesScreenSettingsTest);

} // namespace
