/*
 * Reads the sales screen's settings through one table of entries and puts the values into
 * PosSession, SalesScreenSettings or, for one entry, a global. The builder functions compose the
 * table's rows. A load walks the table for one phase: it works out the default, skips rows that do
 * not apply, builds the key, reads the text, parses it by the row's rule and hands the result to
 * the row's own setter. Texts in force are remembered during that walk because later rows can take
 * them as their default, so the order of the rows is part of the behaviour.
 */
#include "salesscreensettings.h"

#include "appglobals.h"
#include "possession.h"
#include "possettings.h"
#include "settings.h"
#include "typedsettings.h"
#include "typednumber.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

using E = SalesScreenSettingEntry;
using Rule = E::Rule;
using Phase = E::Phase;
using Apply = void (*)(PosSession&, SalesScreenSettings&, const QVariant&);

// The common base of the builders below. Prefix, source of the default, range and the big-screen
// condition keep their member defaults here; a wrapper or the table row itself changes them
// afterwards.
E Entry(const char* step, const QString& section, const QString& key, const QString& def, Rule rule, Phase phase,
        Apply apply)
{
    // The values are positional and follow the member order of SalesScreenSettingEntry: the false
    // is `direct`, between rule and phase. A member inserted among these seven shifts the meaning
    // of this list.
    E e{step, section, key, def, rule, false, phase};
    e.apply = apply;
    return e;
}

// The setter comes before the phase, so a row without a phase is read before the login; rows of
// the second pass must name theirs.
E Switch(const char* step, const QString& section, const QString& key, const QString& def, Apply apply,
         Phase phase = Phase::BeforeLogin)
{
    return Entry(step, section, key, def, Rule::Switch, phase, apply);
}

// Takes section, key and default from one declared setting, so such a row cannot drift from the
// declaration. The value is still parsed here, by this table's Switch rule.
E Switch(const char* step, const Settings::Switch& setting, Apply apply, Phase phase = Phase::BeforeLogin)
{
    return Switch(step, setting.section, setting.key, setting.defaultValue, apply, phase);
}

// Text rows cannot be rejected: Parse accepts whatever is stored, an empty text included, so the
// setter receives it as it stands.
E Text(const char* step, const QString& section, const QString& key, const QString& def, Apply apply,
       Phase phase = Phase::BeforeLogin)
{
    return Entry(step, section, key, def, Rule::Text, phase, apply);
}

// The counterpart of the Switch overload above for a declared text setting; the three strings are
// passed on unchanged.
E Text(const char* step, const Settings::Text& setting, Apply apply, Phase phase = Phase::BeforeLogin)
{
    return Text(step, setting.section, setting.key, setting.defaultValue, apply, phase);
}

// Both bounds are inclusive. The default has to lie inside them as well, since it goes through the
// same check when the stored text is refused; a default outside the range would leave the target
// untouched.
E Number(const char* step, const QString& section, const QString& key, const QString& def, int minimum, int maximum,
         Apply apply, Phase phase = Phase::BeforeLogin)
{
    E e = Entry(step, section, key, def, Rule::WholeNumber, phase, apply);
    e.minimum = minimum;
    e.maximum = maximum;
    return e;
}

// Has neither a range nor a phase parameter: a decimal is read before the login, and its number is
// accepted whatever its size.
E Decimal(const char* step, const QString& section, const QString& key, const QString& def, Apply apply)
{
    return Entry(step, section, key, def, Rule::Decimal, Phase::BeforeLogin, apply);
}

// Like the two wrappers below, it takes the entry by value and returns the changed copy, so
// wrappers can be nested around a builder in any order.
E Direct(E e)
{
    e.direct = true;
    return e;
}

// The step named must belong to a row further up in the same phase, because the lookup sees just
// the texts already read in that walk. Example: with "1" in force for step "w", the rows "x", "y"
// and "z" default to "1" instead of their written "0". The written default remains as the fallback
// when the step has no text.
E DefaultOf(E e, const char* step)
{
    e.defaultFrom = E::DefaultFrom::Entry;
    e.defaultStep = step;
    return e;
}

// The entry's key then holds the tail alone. Such tails begin with a space in the table, which
// separates them from the login name or department code put in front; removing it changes the key
// that is looked up.
E Keyed(E e, E::KeyPrefix prefix)
{
    e.prefix = prefix;
    return e;
}

// A setting read and kept for a later screen, or only so that its row exists.
void Stored(PosSession&, SalesScreenSettings&, const QVariant&) {}

// Turns a failed reading into an empty optional, so that Parse can treat it like the other refused
// texts.
std::optional<double> ReadDecimal(const QString& text)
{
    const TypedNumber number = ReadNumberText(text);
    return number.ok() ? std::optional<double>(number.value) : std::nullopt;
}

// Gives the typed value for the entry's rule, or nothing when the text does not fit it. The
// variant's type must match what the row's setter asks for: bool, int, double or QString. It
// neither reports nor substitutes anything; the caller does both.
std::optional<QVariant> Parse(const E& e, const QString& text)
{
    const QString trimmed = text.trimmed();
    switch (e.rule) {
    case Rule::Switch:
        // Exactly "1" and "0" count once the spaces around them are gone. An empty text, "true" or
        // "2" is refused, and the caller falls back to the default instead of taking it as off.
        if (trimmed == u"1"_s)
            return QVariant(true);
        if (trimmed == u"0"_s)
            return QVariant(false);
        return std::nullopt;
    case Rule::WholeNumber: {
        bool ok = false;
        const int value = trimmed.toInt(&ok, 10);
        // Conversion and range fail alike. For step "a", with the range 4 to 72, " 12 " gives 12
        // and "72" is accepted, while "73", "12.5" and an empty text are refused; a value out of
        // range is not clamped to the nearest bound.
        if (!ok || value < e.minimum || value > e.maximum)
            return std::nullopt;
        return QVariant(value);
    }
    case Rule::Decimal:
        if (const std::optional<double> value = ReadDecimal(trimmed))
            return QVariant(*value);
        return std::nullopt;
    case Rule::Text:
        // Returns the untrimmed text, unlike the other rules, so spaces around a stored code reach
        // the session or settings as they are.
        return QVariant(text);
    }
    return std::nullopt;
}

} // namespace

// The table is built at the first call and shared afterwards, so references to its entries stay
// valid for the rest of the run. Rows that depend on others must stay below them: "o" after "n",
// "q" after "o", "x" to "z" after "w", and "az2" to "az4" after "az". The setters are lambdas
// without captures because `apply` is a plain function pointer. Two of them do more than copy:
// "aw" stores the inverse of its switch, and "bp" turns its switch into a column name, KUR3 for on
// and KUR4 for off.
const std::vector<SalesScreenSettingEntry>& SalesScreenSettingTable()
{
    namespace Keys = PosSettings::Keys;
    using P = PosSession;
    using S = SalesScreenSettings;
    using V = QVariant;
    constexpr Phase after = Phase::AfterLogin;
    // clang-format off
    static const std::vector<SalesScreenSettingEntry> table{
        Number("a", u"Adisyon"_s, u"Masa Font Buyuklugu"_s, u"8"_s, 4, 72, [](P&, S& s, const V& v) { s.TileFontSize = v.toInt(); }),
        Switch("b", u"Adisyon"_s, u"Masa Font Koyu Olsun"_s, u"1"_s, [](P&, S& s, const V& v) { s.TileFontBold = v.toBool(); }),
        Switch("c", u"Adisyon"_s, u"Bucuklu Miktarlari Kullan"_s, u"1"_s, [](P& p, S&, const V& v) { p.HalfQuantitySteps = v.toBool(); }),
        Switch("d", u"Odeme Al"_s, u"Sadece Nakit Odeme Al"_s, u"0"_s, [](P& p, S&, const V& v) { p.CashOnlyPayment = v.toBool(); }),
        Switch("e", u"Adisyon"_s, u"Garsonlar Sadece Kendi Actiklari Masalari Gorebilir"_s, u"0"_s, [](P& p, S&, const V& v) { p.OwnTablesOnlyVisible = v.toBool(); }),
        Switch("f", u"Adisyon"_s, u"Garsonlar Sadece Kendi Actiklari Masalari Mudahele Edebilir"_s, u"0"_s, [](P& p, S&, const V& v) { p.OwnTablesOnlyEditable = v.toBool(); }),
        Switch("g", Keys::KitchenScreenMode, [](P& p, S&, const V& v) { p.KitchenScreenMode = v.toBool(); }),
        Switch("h", Keys::UseSipYaziciField, [](P& p, S&, const V& v) { p.UseSipYaziciField = v.toBool(); }),
        Number("i", u"Gorunum"_s, u"Masalar,Adisyon Tab Yuksekligi"_s, u"1"_s, 1, 200, [](P&, S& s, const V& v) { s.TabHeight = v.toInt(); }),
        Number("j", u"Gorunum"_s, u"Ekran Yüksekligi"_s, u"300"_s, 100, 10000, [](P&, S& s, const V& v) { s.WindowHeight = v.toInt(); }),
        Number("k", u"Gorunum"_s, u"Ekran Genişligi"_s, u"250"_s, 100, 10000, [](P&, S& s, const V& v) { s.WindowWidth = v.toInt(); }),
        Number("l", u"Gorunum"_s, u"Font Buyuklugu"_s, u"9"_s, 4, 72, [](P&, S& s, const V& v) { s.FormFontSize = v.toInt(); }),
        Number("m", u"Gorunum"_s, u"Adisyon Font Buyuklugu"_s, u"9"_s, 4, 72, [](P&, S& s, const V& v) { s.GridFontSize = v.toInt(); }),
        Switch("n", Keys::BigScreenMode, [](P&, S& s, const V& v) { s.GeneralBigScreen = v.toBool(); }),
        DefaultOf(Keyed(Switch("o", u"Gorunum"_s, u" Buyuk Ekran Kullan"_s, u"0"_s, [](P& p, S&, const V& v) { p.BigScreenMode = v.toBool(); }), E::KeyPrefix::LoginName), "n"),
        [] { E e = Text("p", u"Adisyon"_s, u"Folyoya Islenecek Doviz Kodu"_s, {}, [](P& p, S&, const V& v) { p.FolioCurrency = v.toString(); }); e.defaultFrom = E::DefaultFrom::BaseCurrency; return e; }(),
        [] { E e = Number("q", u"Gorunum"_s, u"Buyuk Ekran Kullan Genislik"_s, u"480"_s, 200, 10000, [](P&, S& s, const V& v) { s.BigScreenWidth = v.toInt(); }); e.bigScreenOnly = true; return e; }(),
        Switch("r", u"Gorunum"_s, u"Kisi Butonları Acık"_s, u"0"_s, [](P&, S& s, const V& v) { s.PersonColumnVisible = v.toBool(); }),
        Switch("s", u"Gorunum"_s, u"Birim Fiyat Görünmesin"_s, u"0"_s, [](P&, S& s, const V& v) { s.UnitPriceHidden = v.toBool(); }),
        Text("t", u"Sube"_s, u"Sube Kodu"_s, u"01"_s, [](P& p, S&, const V& v) { p.PosBranchCode = v.toString(); }),
        Text("u", u"Folyo"_s, u"KrediKarti işlemleri Kasa Kodu"_s, u"91"_s, [](P&, S& s, const V& v) { s.CardCashCode = v.toString(); }),
        Text("v", u"POS"_s, u"POS Kasa Kodu"_s, u"090"_s, [](P&, S& s, const V& v) { s.PosCashCode = v.toString(); }),
        Direct(Switch("w", u"Fiyat"_s, u"Personel ve Ödenmezde Maliyet Uygula"_s, u"0"_s, Stored)),
        DefaultOf(Switch("x", u"Fiyat"_s, u"ODENMEZ Maliyet Uygula"_s, u"0"_s, [](P&, S& s, const V& v) { s.CostForUnpaid = v.toBool(); }), "w"),
        DefaultOf(Switch("y", u"Fiyat"_s, u"IKRAM Maliyet Uygula"_s, u"0"_s, [](P&, S& s, const V& v) { s.CostForTreat = v.toBool(); }), "w"),
        DefaultOf(Switch("z", u"Fiyat"_s, u"PERSONEL Maliyet Uygula"_s, u"0"_s, [](P&, S& s, const V& v) { s.CostForStaff = v.toBool(); }), "w"),
        Switch("aa", u"Adisyon"_s, u"ODENMEZ ise Yazdirma"_s, u"0"_s, [](P&, S& s, const V& v) { s.NoPrintUnpaid = v.toBool(); }),
        Switch("ab", u"Adisyon"_s, u"IKRAM ise Yazdirma"_s, u"0"_s, [](P&, S& s, const V& v) { s.NoPrintTreat = v.toBool(); }),
        Switch("ac", u"Adisyon"_s, u"PERSONEL ise Yazdirma"_s, u"0"_s, [](P&, S& s, const V& v) { s.NoPrintStaff = v.toBool(); }),
        Switch("ad", Keys::PrintBillKeepAtTable, [](P&, S&, const V& v) { PrintBillKeepAtTable = v.toBool(); }),
        Text("ae", Keys::IntegrationMode, [](P& p, S&, const V& v) { p.IntegrationMode = v.toString(); }),
        Text("af", u"Entegrasyon"_s, u"Klup Entegrasyonu"_s, u"0"_s, [](P& p, S&, const V& v) { p.ClubIntegration = v.toString(); }),
        Text("ag", u"Kasa"_s, u"Pesin Odeme Departman Kodu"_s, u"90"_s, [](P&, S& s, const V& v) { s.CashPaymentDeptCode = v.toString(); }),
        Switch("ah", u"Hesap"_s, u"Peşin harcamaları peşin folyosuna işle"_s, u"0"_s, [](P&, S& s, const V& v) { s.CashSpendToCashFolio = v.toBool(); }),
        Switch("ai", u"Menu"_s, u"Ürünleri Sadece Ürün Listesinde Göster"_s, u"0"_s, [](P&, S& s, const V& v) { s.ProductsOnlyInProductList = v.toBool(); }),
        Switch("aj", u"Adisyon"_s, u"Yiyecek ve Icecek Toplam Hesapla"_s, u"0"_s, [](P&, S& s, const V& v) { s.FoodDrinkTotals = v.toBool(); }),
        Switch("ak", Keys::MergeSameProducts, [](P& p, S&, const V& v) { p.MergeSameProducts = v.toBool(); }),
        Switch("al", Keys::WaiterMessageOnSend, [](P& p, S&, const V& v) { p.WaiterMessageOnSend = v.toBool(); }),
        Switch("am", Keys::OrderSlipsActive, [](P& p, S&, const V& v) { p.OrderSlipsActive = v.toBool(); }),
        Switch("an", u"Fiyat"_s, u"Adisyonda USDTOPLAM ve EUROTOPLAM ıda Göster"_s, u"1"_s, [](P&, S& s, const V& v) { s.ShowUsdEuroTotals = v.toBool(); }),
        Text("ao", Keys::DefaultRoomNo, [](P& p, S&, const V& v) { p.DefaultRoomNo = v.toString(); }),
        Switch("ap", Keys::DeptPricesActive, [](P& p, S&, const V& v) { p.DeptPricesActive = v.toBool(); }),
        Switch("aq", u"Happy Hour Uygulanacak Departmanlar, Saatleri ve Oranlari"_s, u"Happy Hours Aktif"_s, u"0"_s, [](P&, S& s, const V& v) { s.HappyHoursActive = v.toBool(); }),
        Switch("ar", u"Folyo"_s, u"Folyoya Yazarken Fiyatları SQL Ile Düzenle"_s, u"0"_s, [](P&, S& s, const V& v) { s.FolioPricesBySql = v.toBool(); }),
        Switch("as", u"Adisyon"_s, u"Hesap Limitini Kontrol Et"_s, u"0"_s, [](P&, S& s, const V& v) { s.CheckAccountLimit = v.toBool(); }),
        Decimal("at", u"Adisyon"_s, u"Personel Limiti Asma Yuzde Orani"_s, u"10"_s, [](P&, S& s, const V& v) { s.StaffLimitTolerancePercent = v.toDouble(); }),
        Decimal("au", u"Adisyon"_s, u"Misafir Limiti Asma Yuzde Orani"_s, u"20"_s, [](P& p, S&, const V& v) { p.GuestLimitTolerancePercent = v.toDouble(); }),
        Switch("av", u"Otel"_s, u"Kart Okutunca Yazdır"_s, u"0"_s, [](P&, S& s, const V& v) { s.PrintOnCardRead = v.toBool(); }),
        Switch("aw", u"Otel"_s, u"Sadece KartNo Kullan"_s, u"0"_s, [](P& p, S&, const V& v) { p.RoomNoFieldVisible = !v.toBool(); }),
        Text("ax", Keys::StockTransferBranchCode, [](P& p, S&, const V& v) { p.StockTransferBranchCode = v.toString(); }),
        Switch("ay", u"Adisyon"_s, u"Ayni EvrakNoyu Uyar"_s, u"1"_s, [](P&, S& s, const V& v) { s.SameDocumentNoWarning = v.toBool(); }),
        Switch("az", u"Adisyon"_s, u"Evrak No Zorunlu"_s, u"0"_s, [](P&, S& s, const V& v) { s.DocumentNoRequired = v.toBool(); }),
        DefaultOf(Switch("az2", u"Adisyon"_s, u"ODENMEZ de Evrak No Zorunlu"_s, u"0"_s, [](P&, S& s, const V& v) { s.DocumentNoRequiredUnpaid = v.toBool(); }), "az"),
        DefaultOf(Switch("az3", u"Adisyon"_s, u"IKRAM de Evrak No Zorunlu"_s, u"0"_s, [](P&, S& s, const V& v) { s.DocumentNoRequiredTreat = v.toBool(); }), "az"),
        DefaultOf(Switch("az4", u"Adisyon"_s, u"PERSONEL de Evrak No Zorunlu"_s, u"0"_s, [](P&, S& s, const V& v) { s.DocumentNoRequiredStaff = v.toBool(); }), "az"),
        Text("ba", Keys::IntegrationMode, [](P& p, S&, const V& v) { p.IntegrationMode = v.toString(); }),
        Direct(Switch("bb", u"Siparis"_s, u"Acılıs Yerine Siparis Saati Kullan"_s, u"1"_s, [](P&, S& s, const V& v) { s.OrderTimeInsteadOfOpening = v.toBool(); })),
        Direct(Switch("bc", u"Görünüm"_s, u"Masa Menu ve Garson Tablerini Goster"_s, u"0"_s, [](P&, S& s, const V& v) { s.TableMenuWaiterTabs = v.toBool(); })),
        Text("be", u"Adisyon"_s, u"Adisyon USD Doviz Kodu"_s, u"USD"_s, [](P& p, S&, const V& v) { p.UsdCurrencyCode = v.toString(); }),
        Text("bf", u"Adisyon"_s, u"Adisyon EURO Doviz Kodu"_s, u"EURO"_s, [](P& p, S&, const V& v) { p.EuroCurrencyCode = v.toString(); }),
        Switch("bg", Settings::Keys::PrintersByComputerName, Stored, after),
        Switch("bh", u"Adisyon"_s, u"Adisyon Butonu Aktif"_s, u"0"_s, [](P&, S& s, const V& v) { s.BillButtonActive = v.toBool(); }, after),
        Switch("bi", u"Gorunum"_s, u"Mars Komutu Devrede"_s, u"0"_s, [](P& p, S&, const V& v) { p.MarchCommandActive = v.toBool(); }, after),
        Switch("bj", u"Gorunum"_s, u"Adisyon Ara Toplam Yaz Aktif"_s, u"0"_s, [](P&, S& s, const V& v) { s.SubtotalLineActive = v.toBool(); }, after),
        Switch("bk", u"Gorunum"_s, u"Kusuratli Adet Girisi Aktif"_s, u"0"_s, [](P&, S& s, const V& v) { s.FractionalQuantityActive = v.toBool(); }, after),
        Switch("bl", u"Siparis"_s, u"Vazgecde Adisyon Satirlarini Silme"_s, u"0"_s, [](P&, S& s, const V& v) { s.KeepBillLinesOnBack = v.toBool(); }, after),
        Switch("bm", u"Adisyon"_s, u"Hesap Kapatmada Imza Zorunlu"_s, u"0"_s, [](P& p, S&, const V& v) { p.SignatureRequired = v.toBool(); }, after),
        Switch("bp", u"Adisyon"_s, u"Adisyon Doviz Kuru KUR4 yerine KUR3 Olsun"_s, u"0"_s, [](P& p, S&, const V& v) { p.BillRateColumn = v.toBool() ? u"KUR3"_s : u"KUR4"_s; }, after),
        Keyed(Switch("bq", u"Adisyon"_s, u" Nolu Departmanda Urun Fiyati Elle Girilebilsin"_s, u"0"_s, [](P& p, S&, const V& v) { p.PriceEntryAllowed = v.toBool(); }, after), E::KeyPrefix::Department),
        Keyed(Switch("br", u"Barkod"_s, u" Departmaninda Barkod Sistemi Devrede"_s, u"0"_s, [](P&, S& s, const V& v) { s.BarcodeActive = v.toBool(); }, after), E::KeyPrefix::Department),
        Switch("bs", u"Adisyon"_s, u"Urunleri Kutu Kutu Ekrandan Sec"_s, u"0"_s, [](P&, S& s, const V& v) { s.ProductTilesOnScreen = v.toBool(); }, after),
        Number("bt", u"Adisyon"_s, u"Urun Secme Menusu Sutun Sayisi"_s, u"3"_s, 1, 20, [](P&, S& s, const V& v) { s.ProductTileColumns = v.toInt(); }, after),
        Number("bu", u"Adisyon"_s, u"Urun Secme Menusu Satir Sayisi"_s, u"6"_s, 1, 20, [](P&, S& s, const V& v) { s.ProductTileRows = v.toInt(); }, after),
        [] { E e = Number("bv", u"Adisyon"_s, u"Urun Secme Menusu Font Buyuklugu"_s, {}, 4, 72, [](P&, S& s, const V& v) { s.ProductTileFontSize = v.toInt(); }, Phase::AfterLogin); e.defaultFrom = E::DefaultFrom::DesignProductFont; return e; }(),
        Switch("bw", u"Adisyon"_s, u"Çek Kapat Tusu Aktif"_s, u"1"_s, [](P&, S& s, const V& v) { s.CloseBillButtonActive = v.toBool(); }, after),
        Switch("bx", u"Adisyon"_s, u"Urun Arama Aktif"_s, u"0"_s, [](P&, S& s, const V& v) { s.ProductSearchActive = v.toBool(); }, after),
        Text("by", Keys::DefaultBranchId, [](P& p, S&, const V& v) { p.DefaultBranchId = v.toString(); }, after),
        Switch("bz", u"Adisyon"_s, u"Urun Aramada Urunler Kutu Kutu"_s, u"0"_s, [](P&, S& s, const V& v) { s.ProductSearchTiles = v.toBool(); }, after),
    };
    // clang-format on
    return table;
}

// Joins prefix and key without adding a separator. With department code "02", step "br" gives "02
// Departmaninda Barkod Sistemi Devrede". An empty code is not caught here and leaves the key
// starting with its space.
QString SalesScreenSettingKey(const SalesScreenSettingEntry& entry, const SalesScreenContext& context)
{
    switch (entry.prefix) {
    case E::KeyPrefix::None:
        return entry.key;
    case E::KeyPrefix::LoginName:
        return context.loginName + entry.key;
    case E::KeyPrefix::Department:
        return context.departmentCode + entry.key;
    }
    // Reached just when the prefix holds none of the listed values; the key is then used as
    // written.
    return entry.key;
}

// Meant to be called once per phase, with a context that is complete for it: the department code
// matters in the pass after the login, the login name in the one before. Targets of rows that are
// skipped keep what they held.
void LoadSalesScreenSettings(SalesScreenSettingEntry::Phase phase, const SalesScreenContext& context,
                             PosSession& session, SalesScreenSettings& settings)
{
    // The texts in force by step, for the entries whose default is another's value.
    QHash<QString, QString> texts;
    for (const E& e : SalesScreenSettingTable()) {
        QString def = e.defaultValue;
        switch (e.defaultFrom) {
        case E::DefaultFrom::Text:
            break;
        case E::DefaultFrom::Entry:
            // `texts` starts empty in each call, so a step from the other phase is not found and
            // the entry's written default is used.
            def = texts.value(QString::fromLatin1(e.defaultStep), e.defaultValue);
            break;
        case E::DefaultFrom::BaseCurrency:
            def = context.baseCurrency;
            break;
        case E::DefaultFrom::DesignProductFont:
            // The size becomes text because defaults take the same road as stored values; it is
            // therefore also held to the row's range of 4 to 72.
            def = QString::number(context.designProductFontSize);
            break;
        }
        // BigScreenMode is tested at this moment, not before the loop, since step "o" sets it
        // during the same walk and step "q" depends on it. A skipped row leaves no text in
        // `texts`.
        if (e.phase != phase || (e.bigScreenOnly && !session.BigScreenMode))
            continue;
        const QString key = SalesScreenSettingKey(e, context);
        QString text;
        // Without a login name the key would consist of the tail alone and be the same for
        // everyone, so nothing is read under it. The text becomes the default, which for step "o"
        // is the text in force for "n".
        if (e.prefix == E::KeyPrefix::LoginName && context.loginName.isEmpty())
            text = def; // no user of its own: the general value
        else
            text = e.direct ? ReadConfigRaw(e.section, key, def) : ReadConfig(e.section, key, def);
        std::optional<QVariant> value = Parse(e, text);
        // Follows the text that really counts, which differs from the stored one after a refusal.
        QString inForce = text;
        // Example: "abc" stored for step "a" is noted together with its default "8", then "8" is
        // parsed, and the setter receives 8. The stored text itself is not rewritten here.
        if (!value) {
            Settings::NoteUnreadableValue(e.section, key, text, def);
            value = Parse(e, def);
            inForce = def;
        }
        // Recorded before the setter runs and also for rows whose setter does nothing, such as
        // "w"; the rows that default to it need the text. After a refusal it is the default, so an
        // unreadable text is not passed on to them.
        texts.insert(QString::fromLatin1(e.step), inForce);
        // The value is still missing if the default was refused too, for instance a design font
        // size of 0; the target then keeps its earlier value.
        if (value && e.apply)
            e.apply(session, settings, *value);
    }
}
