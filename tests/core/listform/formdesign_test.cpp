/*
 * Checks how the stored design of a list form is read, validated, used and removed. The
 * FormDesignRules tests work on plain values: parsing, captions, page dropping, file paths and the
 * offer of a structure repair. The FormDesignDb tests work on FORMLAR, with one row per form:
 * ReadFormValues inserts the row from the design at the first opening and reads it back later,
 * CheckFormIdentifiers blanks values that do not fit the database, and DeleteFormDesign and
 * DropFormDesign remove the row together with its FORMDETAY rows. Form names are stored in upper
 * case, so FStokListe is looked up as FSTOKLISTE.
 */
#include "formdesign.h"

#include "appglobals.h"
#include "configtable.h"
#include "edatabaseerror.h"
#include "errorlogtexts.h"
#include "rights.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "tabledefs.h"
#include "tddset.h"
#include "tfsdm.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(FormDesignRules, EtiketlerPairsNeedANameAndAnEqualsSign)
{
    // Three of the six pieces survive: "btnYok" has no equals sign, "=Boş" has no name and "bad
    // name" has a blank inside its name. Blanks around a name are trimmed, as for mnuX, and a
    // letter outside ASCII such as Ş is accepted.
    const QList<CaptionOverride> pairs =
        ParseEtiketler(u"LCount=Kayıt Sayısı;btnYok;=Boş;  mnuX = Ürün = Adı ;bad name=x;Ş1=Şube"_s);
    ASSERT_EQ(pairs.size(), 3);
    EXPECT_EQ(pairs[0].component, u"LCount"_s);
    EXPECT_EQ(pairs[0].caption, u"Kayıt Sayısı"_s);
    // The caption is everything after the first "=", as typed.
    EXPECT_EQ(pairs[1].component, u"mnuX"_s);
    EXPECT_EQ(pairs[1].caption, u" Ürün = Adı "_s);
    EXPECT_EQ(pairs[2].component, u"Ş1"_s);
    EXPECT_TRUE(ParseEtiketler(QString()).isEmpty());
}

TEST(FormDesignRules, PageCaptionsFollowTheListCaptionWhenEqual)
{
    FormValues v;
    v.lBaslik = u"Stoklar"_s;
    v.kBaslik = u"Stoklar"_s;
    v.dBaslik = u"Stok Hareketleri"_s;
    PageCaptions c = FormPageCaptions(v);
    EXPECT_EQ(c.list, u"Stoklar"_s);
    EXPECT_EQ(c.record, u"Stoklar"_s);
    EXPECT_EQ(c.detail, u"Stok Hareketleri"_s);
    // A record caption that differs from the list caption is used as it stands.
    v.kBaslik = u"Stok Kartı"_s;
    EXPECT_EQ(FormPageCaptions(v).record, u"Stok Kartı"_s);
}

TEST(FormDesignRules, EmptyPagesAreDropped)
{
    struct Case
    {
        bool keepSetting;
        int panel3;
        int page;
        bool layout;
        bool kept;
    };
    // One reason out of four is enough to keep the page. The first row sits just below both
    // limits: panel3 at 4 and page at 2 still drop it, while 5 or 3 alone keeps it.
    const Case cases[] = {
        {false, 4, 2, false, false}, {true, 0, 0, false, true},  {false, 5, 0, false, true},
        {false, 0, 3, false, true},  {false, 0, 0, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepRecordPage(c.keepSetting, c.panel3, c.page, c.layout), c.kept)
            << c.keepSetting << c.panel3 << c.page << c.layout;
    EXPECT_FALSE(KeepDetailPage(false, false));
    EXPECT_TRUE(KeepDetailPage(true, false));
    EXPECT_TRUE(KeepDetailPage(false, true));
}

TEST(FormDesignRules, StateTexts)
{
    EXPECT_EQ(DataSetStateText(dsInactive), u"Aktif Değil"_s);
    // Browsing gives an empty text, so nothing is shown in the ordinary state.
    EXPECT_EQ(DataSetStateText(dsBrowse), QString());
    EXPECT_EQ(DataSetStateText(dsEdit), u"Düzelt"_s);
    EXPECT_EQ(DataSetStateText(dsInsert), u"Yeni Kayıt"_s);
    EXPECT_EQ(DataSetStateText(dsFilter), u"Filtreleniyor"_s);
    EXPECT_EQ(OpeningStateText(), u"Açılıyor"_s);
}

TEST(FormDesignRules, UserFolderNamesAreMadeSafe)
{
    struct Case
    {
        QString user;
        QString folder;
    };
    // Outer blanks are trimmed first, then slashes, backslashes, colons and inner blanks become
    // underscores, so " kasa1 " gives kasa1 but "x y:z" gives x_y_z. Dots may stay inside a longer
    // name, but "." and ".." alone would mean the layout folder itself or its parent, so they
    // become "_", as does an empty name.
    const Case cases[] = {
        {u"ALİ"_s, u"ALİ"_s},          {u"../etc"_s, u".._etc"_s}, {u".."_s, u"_"_s},     {u"."_s, u"_"_s},
        {QString(), u"_"_s},           {u"a/b\\c"_s, u"a_b_c"_s},  {u"x y:z"_s, u"x_y_z"_s}, {u" kasa1 "_s, u"kasa1"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeFolderName(c.user), c.folder) << c.user.toStdString();
}

TEST(FormDesignRules, LayoutFileSitsInTheUsersFolderWhenPerUser)
{
    // The user code counts only when the third argument is true. A folder given with or without a
    // closing slash leads to the same path.
    EXPECT_EQ(LayoutFilePath(u"/site/Tnm"_s, u"FStokListe"_s, false, u"ALI"_s), u"/site/Tnm/FStokListe2.tnm"_s);
    EXPECT_EQ(LayoutFilePath(u"/site/Tnm/"_s, u"FStokListe"_s, true, u"ALI"_s),
              u"/site/Tnm/ALI/FStokListe2.tnm"_s);
    // A user code can never lead out of the layout folder.
    EXPECT_EQ(LayoutFilePath(u"/site/Tnm"_s, u"FStokListe"_s, true, u"../.."_s),
              u"/site/Tnm/.._../FStokListe2.tnm"_s);
    EXPECT_TRUE(LayoutFilePath(u"/site/Tnm"_s, u"F"_s, true, u"../x"_s).startsWith(u"/site/Tnm/"_s));
}

// Sets kind and constraint independently, because the repair rule depends on both. The name
// YENIALAN is the same in every case, so it cannot be what decides a result.
EDatabaseError WithConstraint(EDatabaseError::Kind kind, EDatabaseError::Constraint constraint)
{
    EDatabaseError error(kind, u"Hata"_s);
    error.SetConstraint(constraint, u"YENIALAN"_s);
    return error;
}

TEST(FormDesignRules, StructureRepairOnlyForAMissingColumnWithTheDesignRight)
{
    using Kind = EDatabaseError::Kind;
    using Constraint = EDatabaseError::Constraint;
    struct Case
    {
        Kind kind;
        Constraint constraint;
        bool designRight;
        bool offered;
        bool connection;
    };
    // The first two rows differ only in the design right, so the right alone withholds the offer.
    // The other rows all have the right and still get no offer, because no column is missing. A
    // timeout or a refused login does not count as a connection error; only ConnectionFailed does.
    const Case cases[] = {
        {Kind::Statement, Constraint::MissingColumn, true, true, false},
        {Kind::Statement, Constraint::MissingColumn, false, false, false},
        {Kind::Statement, Constraint::MissingTable, true, false, false},
        {Kind::Statement, Constraint::None, true, false, false},
        {Kind::Statement, Constraint::Unique, true, false, false},
        {Kind::ConnectionFailed, Constraint::None, true, false, true},
        {Kind::TimedOut, Constraint::None, true, false, false},
        {Kind::LoginFailed, Constraint::None, true, false, false},
    };
    for (const Case& c : cases) {
        const EDatabaseError error = WithConstraint(c.kind, c.constraint);
        EXPECT_EQ(OfferStructureRepair(error, c.designRight), c.offered) << int(c.kind) << int(c.constraint);
        EXPECT_EQ(IsConnectionError(error), c.connection) << int(c.kind);
    }
}

// The registry and designs on a real company database, with the settings table.
class FormDesignDb : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // A skip or a fatal assertion in the base SetUp leaves only that function, so it has to be
        // asked for here before Db() is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTablesOfForm({schema::FindTable("FORMLAR"), schema::FindTable("FORMDETAY")}, Db());
        // CheckFormIdentifiers is tested against these two tables: TARIH, GRUP and the shared
        // STOKID exist, while names such as SUBE and YOKALAN must stay absent from them.
        Db().Exec(u"CREATE TABLE STOK (STOKID INT NOT NULL PRIMARY KEY, KODU NVARCHAR(20), ADI NVARCHAR(50), "
                  u"TARIH DATETIME, GRUP NVARCHAR(10))"_s);
        Db().Exec(u"CREATE TABLE STOKHAR (STOKHARID INT NOT NULL PRIMARY KEY, STOKID INT, MIKTAR FLOAT)"_s);
    }

    FormValues Design() const
    {
        FormValues d;
        d.caption = u"Stok Kartları"_s;
        d.lGiris = true;
        d.eTableName = u"STOK"_s;
        // These texts are longer than their FORMLAR columns: 200 characters against 150 for the
        // filter, 120 against 100 for the columns and 21 against 15 for the order. Shortening them
        // would leave the cut on insert untested.
        d.eFilter = QString(200, u'x');
        d.eColumns = QString(120, u'c');
        d.eOrder = u"KODU, ADI, TARIH DESC"_s;
        d.width = 800;
        d.height = 600;
        d.tarihAraligi = 2;
        return d;
    }

    // Takes the name as it is stored, in upper case, since PostgreSQL compares text
    // case-sensitively by default.
    int RowCount(const QString& form)
    {
        return Db().Scalar(u"SELECT COUNT(*) FROM FORMLAR WHERE FORMADI = ?"_s, {form}).toInt();
    }

    // Stands in for the user: QueueConfirm sets answers in advance, and Errors, Questions and
    // Texts return what was shown. It must stay declared before mScope, which is built from it,
    // because members are constructed in order of declaration and destroyed in reverse.
    ScriptedDialogs mDialogs;
    DialogsScope mScope{mDialogs};
};

TEST_P(FormDesignDb, FirstOpeningInsertsOneRowWithTheDesignValues)
{
    const FormValues v = ReadFormValues(u"FStokListe"_s, Design(), Db());
    EXPECT_TRUE(v.fromRegistry);
    EXPECT_EQ(RowCount(u"FSTOKLISTE"_s), 1);
    EXPECT_EQ(v.caption, u"Stok Kartları"_s);
    // Design() sets only the form caption; the new row takes its list, record and detail captions
    // from it.
    EXPECT_EQ(v.lBaslik, u"Stok Kartları"_s);
    EXPECT_EQ(v.kBaslik, u"Stok Kartları"_s);
    EXPECT_EQ(v.dBaslik, u"Stok Kartları"_s);
    EXPECT_TRUE(v.tasarimAktif);
    // Design() leaves the record limit empty, so a new row starts with the standard count.
    EXPECT_EQ(v.maxKayit, QString::number(Settings::StdRecordCount()));
    EXPECT_TRUE(v.lGiris);
    EXPECT_FALSE(v.dGiris);
    EXPECT_EQ(v.width, 800);
    EXPECT_EQ(v.tarihAraligi, 2);
    // The design's list query is kept cut to the columns' sizes.
    EXPECT_EQ(v.eFilter, QString(150, u'x'));
    EXPECT_EQ(v.eColumns, QString(100, u'c'));
    // The cut goes by length and not by word: 15 characters end inside TARIH and lose DESC.
    EXPECT_EQ(v.eOrder, u"KODU, ADI, TARI"_s);

    // The second opening reads the row and inserts nothing; edits made in the form list win.
    Db().Exec(u"UPDATE FORMLAR SET KBASLIK = 'Stok Kartı', MAXKAYIT = NULL, TASARIMAKTIF = 0, "
              u"KAYITSAYFASIAKTIF = 1, WSTATE = 2, TABS = 'A' WHERE FORMADI = 'FSTOKLISTE'"_s);
    // The different spelling of the form name must still find the stored row; otherwise a second
    // row would be inserted and the edits above would seem lost.
    const FormValues again = ReadFormValues(u"fStokListe"_s, Design(), Db());
    EXPECT_EQ(RowCount(u"FSTOKLISTE"_s), 1);
    EXPECT_EQ(again.kBaslik, u"Stok Kartı"_s);
    // A NULL limit in an existing row comes back empty; the standard count is filled in only when
    // the row is created.
    EXPECT_EQ(again.maxKayit, QString());
    EXPECT_FALSE(again.tasarimAktif);
    EXPECT_TRUE(again.kayitSayfasiAktif);
    // WSTATE 2 is read as maximized.
    EXPECT_TRUE(again.maximized);
    EXPECT_EQ(again.tabs, u"A"_s);
}

TEST_P(FormDesignDb, NewRowTakesTheRecordAndDetailCaptionsOfTheDesign)
{
    FormValues d = Design();
    // The record page prefers this caption, while the detail page has none of its own here and
    // falls back to the form caption, which is cut from 130 to 100 characters.
    d.stdKayitFormCaption = u"Stok Kartı"_s;
    d.caption = QString(130, u'C');
    d.maximized = true;
    const FormValues v = ReadFormValues(u"FStok2"_s, d, Db());
    EXPECT_EQ(v.kBaslik, u"Stok Kartı"_s);
    EXPECT_EQ(v.dBaslik, QString(100, u'C'));
    EXPECT_EQ(v.caption, QString(100, u'C'));
    EXPECT_TRUE(v.maximized);
}

TEST_P(FormDesignDb, AFailingRegistryLeavesTheDesignValuesAndIsLogged)
{
    // With the table gone neither the read nor the insert can succeed, yet ReadFormValues must
    // return normally so that the form can still open.
    Db().Exec(u"DROP TABLE FORMLAR"_s);
    const FormValues d = Design();
    const FormValues v = ReadFormValues(u"FStokListe"_s, d, Db());
    EXPECT_FALSE(v.fromRegistry);
    // The filter keeps its full 200 characters, because the cut belongs to the stored row and
    // there is none.
    EXPECT_EQ(v.eFilter, d.eFilter);
    EXPECT_EQ(v.maxKayit, QString());
    const QStringList log = ErrorLogTexts(SitePath());
    ASSERT_FALSE(log.isEmpty());
    // ErrorLogTexts lists the oldest section first, so the entry just written is the last one.
    EXPECT_TRUE(log.last().contains(u"FSTOKLISTE"_s)) << log.last().toStdString();
}

TEST_P(FormDesignDb, RegistryNamesThatTheDatabaseLacksAreDropped)
{
    struct Case
    {
        const char* what;
        std::function<void(FormValues&)> set;
        // True while the value, or a part of the link it belongs to, is left. The conditions
        // joined with "||" therefore require a dropped link to lose both fields they name, not
        // just the wrong one.
        std::function<bool(const FormValues&)> kept;
    };
    // A complete, valid link. The broken detail cases start from it and spoil one value each, so a
    // drop can be put down to that value. The lower-case key must still match the column STOKID.
    const auto link = [](FormValues& v) {
        v.detayTablo = u"STOKHAR"_s;
        v.detayKey = u"stokid"_s;
        v.masterKey = u"STOKID"_s;
    };
    // Names have to exist in the database, while queries and filters are judged by their text. A
    // semicolon inside quotes, as in 'A;B', is data and stays; outside quotes it would begin a
    // second statement. A comment or an open string in a filter would swallow the SQL that is
    // placed after it.
    const QList<Case> cases{
        {"a sound detail link", link, [](const FormValues& v) { return v.detayTablo == u"STOKHAR"_s; }},
        {"a missing detail table",
         [&](FormValues& v) {
             link(v);
             v.detayTablo = u"YOKTABLO"_s;
         },
         [](const FormValues& v) { return !v.detayTablo.isEmpty() || !v.detayKey.isEmpty(); }},
        {"a detail table that is a statement",
         [&](FormValues& v) {
             link(v);
             v.detayTablo = u"STOKHAR; DROP TABLE STOK"_s;
         },
         [](const FormValues& v) { return !v.detayTablo.isEmpty(); }},
        {"a missing detail key",
         [&](FormValues& v) {
             link(v);
             v.detayKey = u"YOKALAN"_s;
         },
         [](const FormValues& v) { return !v.detayTablo.isEmpty(); }},
        {"a missing master key",
         [&](FormValues& v) {
             // The master key belongs to the list's own table, passed below as STOK, and not to
             // the detail table.
             link(v);
             v.masterKey = u"STOKID2"_s;
         },
         [](const FormValues& v) { return !v.detayTablo.isEmpty() || !v.masterKey.isEmpty(); }},
        {"a sound date field", [](FormValues& v) { v.tarihAlani = u"TARIH"_s; },
         [](const FormValues& v) { return v.tarihAlani == u"TARIH"_s; }},
        {"a date field that is an expression", [](FormValues& v) { v.tarihAlani = u"TARIH)--"_s; },
         [](const FormValues& v) { return !v.tarihAlani.isEmpty(); }},
        {"date tabs", [](FormValues& v) { v.tabAlan = u"TARIH"_s; },
         [](const FormValues& v) { return v.tabAlan == u"TARIH"_s; }},
        {"a missing tab field", [](FormValues& v) { v.tabAlan = u"SUBE"_s; },
         [](const FormValues& v) { return !v.tabAlan.isEmpty(); }},
        {"a tab query", [](FormValues& v) { v.tabSql = u"SELECT DISTINCT GRUP FROM STOK"_s; },
         [](const FormValues& v) { return !v.tabSql.isEmpty(); }},
        {"a tab query of two statements", [](FormValues& v) { v.tabSql = u"SELECT 1; DELETE FROM STOK"_s; },
         [](const FormValues& v) { return !v.tabSql.isEmpty(); }},
        {"a tab query that is no query", [](FormValues& v) { v.tabSql = u"DELETE FROM STOK"_s; },
         [](const FormValues& v) { return !v.tabSql.isEmpty(); }},
        {"a filter", [](FormValues& v) { v.eFilter = u"GRUP = 'A;B'"_s; },
         [](const FormValues& v) { return v.eFilter == u"GRUP = 'A;B'"_s; }},
        {"a filter with a comment", [](FormValues& v) { v.eFilter = u"1=1 -- x"_s; },
         [](const FormValues& v) { return !v.eFilter.isEmpty(); }},
        {"a filter with an open string", [](FormValues& v) { v.eFilter = u"GRUP = 'A"_s; },
         [](const FormValues& v) { return !v.eFilter.isEmpty(); }},
    };
    // The entries must match the texts in cases letter for letter; a case not found here is
    // expected to keep its value.
    const QStringList bad{u"a missing detail table"_s,       u"a detail table that is a statement"_s,
                          u"a missing detail key"_s,         u"a missing master key"_s,
                          u"a date field that is an expression"_s, u"a missing tab field"_s,
                          u"a tab query of two statements"_s, u"a tab query that is no query"_s,
                          u"a filter with a comment"_s,      u"a filter with an open string"_s};
    for (const Case& c : cases) {
        FormValues v;
        v.caption = u"Stoklar"_s;
        c.set(v);
        // The log keeps growing through the loop, so only the difference counts: a dropped value
        // must add an entry and a kept one must add none.
        const int logged = int(ErrorLogTexts(SitePath()).size());
        CheckFormIdentifiers(v, u"STOK"_s, Db());
        const bool dropped = bad.contains(QString::fromLatin1(c.what));
        EXPECT_EQ(c.kept(v), !dropped) << c.what;
        EXPECT_EQ(int(ErrorLogTexts(SitePath()).size()) > logged, dropped) << c.what;
    }
}

TEST_P(FormDesignDb, DetailCaptionComesFromTheNamedFieldOfTheCurrentRow)
{
    Db().Exec(u"CREATE TABLE SAYACLAR (TABLENAME NVARCHAR(50) NOT NULL PRIMARY KEY, SIRANO INT)"_s);
    Db().Exec(u"INSERT INTO STOK (STOKID, KODU, ADI) VALUES (1, 'B', 'Bar')"_s);
    Db().Exec(u"INSERT INTO STOK (STOKID, KODU, ADI) VALUES (2, 'C', NULL)"_s);
    TDDSet list(&Db());
    list.eTableName = u"STOK"_s;
    list.eOrder = u"STOKID"_s;
    // Before Open there is no current row, so the given caption is used and the counter reads 0 /
    // 0.
    EXPECT_EQ(RecordPageCaption(u"ADI"_s, u"Stok Kartı"_s, &list), u"Stok Kartı"_s);
    EXPECT_EQ(RecordCounterText(list), u"0 / 0"_s);
    list.Open();
    EXPECT_EQ(RecordPageCaption(u"ADI"_s, u"Stok Kartı"_s, &list), u"Bar"_s);
    EXPECT_EQ(RecordPageCaption(u"YOKALAN"_s, u"Stok Kartı"_s, &list), u"Stok Kartı"_s);
    EXPECT_EQ(RecordCounterText(list), u"1 / 2"_s);
    list.Next();
    // ADI is NULL in the second row, and the given caption is used instead of an empty one.
    EXPECT_EQ(RecordPageCaption(u"ADI"_s, u"Stok Kartı"_s, &list), u"Stok Kartı"_s);
    EXPECT_EQ(RecordCounterText(list), u"2 / 2"_s);
    list.Insert();
    // The row being inserted already counts, both as position and in the total: two stored rows
    // and the new one give 3 / 3.
    EXPECT_EQ(RecordCounterText(list), u"3 / 3"_s);
    list.Cancel();
}

TEST_P(FormDesignDb, DroppingTheDesignDeletesBothRegistriesAndTheNextOpeningStartsAgain)
{
    ReadFormValues(u"FStokListe"_s, Design(), Db());
    // A second form with its own rows shows that the delete is limited to the named form.
    ReadFormValues(u"FOther"_s, Design(), Db());
    Db().Exec(u"UPDATE FORMLAR SET KBASLIK = 'Eski' WHERE FORMADI = 'FSTOKLISTE'"_s);
    Db().Exec(u"INSERT INTO FORMDETAY (FORMDETAYID, FORMADI, ALANADI) VALUES (1, 'FSTOKLISTE', 'KODU')"_s);
    Db().Exec(u"INSERT INTO FORMDETAY (FORMDETAYID, FORMADI, ALANADI) VALUES (2, 'FOTHER', 'KODU')"_s);
    EXPECT_TRUE(DeleteFormDesign(u"FStokListe"_s, Db()));
    EXPECT_EQ(RowCount(u"FSTOKLISTE"_s), 0);
    EXPECT_EQ(RowCount(u"FOTHER"_s), 1);
    EXPECT_EQ(Db().Scalar(u"SELECT COUNT(*) FROM FORMDETAY"_s).toInt(), 1);
    // The edited caption "Eski" went with the old row; the new row takes its caption from the
    // design again.
    EXPECT_EQ(ReadFormValues(u"FStokListe"_s, Design(), Db()).kBaslik, u"Stok Kartları"_s);

    // A failure is reported, and nothing of the form's design is gone.
    Db().Exec(u"DROP TABLE FORMDETAY"_s);
    EXPECT_FALSE(DeleteFormDesign(u"FStokListe"_s, Db()));
    // The FORMLAR row inserted by the last ReadFormValues call must outlive the failed delete on
    // FORMDETAY, so the two deletes have to succeed or fail as one.
    EXPECT_EQ(RowCount(u"FSTOKLISTE"_s), 1);
}

TEST_P(FormDesignDb, DroppingTheDesignAsksAndTakesTheLayoutOnlyWhenTold)
{
    const QString layout = QDir(SitePath()).filePath(u"FStokListe2.tnm"_s);
    // A layout is a pair of files, the .tnm and its .ini, and dropping it must take both. A
    // failing ASSERT_TRUE leaves only this lambda, not the test that calls it.
    const auto writeLayout = [&layout] {
        for (const QString& path : {layout, layout + u".ini"_s}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[DBG]\n");
        }
    };
    writeLayout();
    ReadFormValues(u"FStokListe"_s, Design(), Db());

    // Without the right the call shows its error and aborts, so no answer is queued for it.
    EXPECT_THROW(DropFormDesign(u"FStokListe"_s, layout, false), EAbort);
    EXPECT_EQ(mDialogs.Errors(), QStringList{u"Yetkiniz Yok"_s});
    mDialogs.Clear();
    // Answering no to the first question cancels everything: the result is false and the row
    // stays.
    mDialogs.QueueConfirm(false);
    EXPECT_FALSE(DropFormDesign(u"FStokListe"_s, layout, true));
    EXPECT_EQ(RowCount(u"FSTOKLISTE"_s), 1);

    mDialogs.Clear();
    // Answers are used in the order they are queued: yes to deleting the design, no to deleting
    // the column layout. The result is still true, because it tells about the design and not about
    // the layout.
    mDialogs.QueueConfirm(true);
    mDialogs.QueueConfirm(false);
    EXPECT_TRUE(DropFormDesign(u"FStokListe"_s, layout, true));
    EXPECT_EQ(mDialogs.Questions(), (QStringList{u"Kullanıcı Form Dizaynı Silinecektir; Emin misiniz ?"_s,
                                                 u"Kolon Tasarımları da Silinsin mi ?"_s}));
    EXPECT_EQ(mDialogs.Texts().last(), u"Lütfen Formu Kapatıp Tekrar Açınız"_s);
    EXPECT_EQ(RowCount(u"FSTOKLISTE"_s), 0);
    EXPECT_TRUE(QFile::exists(layout));

    // The previous drop deleted the row, so it is created again before the run that also takes the
    // layout.
    ReadFormValues(u"FStokListe"_s, Design(), Db());
    mDialogs.QueueConfirm(true);
    mDialogs.QueueConfirm(true);
    EXPECT_TRUE(DropFormDesign(u"FStokListe"_s, layout, true));
    EXPECT_FALSE(QFile::exists(layout));
    EXPECT_FALSE(QFile::exists(layout + u".ini"_s));

    // A failed delete says so, and neither the layout nor the form is touched.
    writeLayout();
    ReadFormValues(u"FStokListe"_s, Design(), Db());
    Db().Exec(u"DROP TABLE FORMDETAY"_s);
    mDialogs.Clear();
    // One answer is enough, because the failed delete must end the call before the question about
    // the column layout.
    mDialogs.QueueConfirm(true);
    EXPECT_FALSE(DropFormDesign(u"FStokListe"_s, layout, true));
    EXPECT_EQ(mDialogs.Questions().size(), 1);
    EXPECT_EQ(mDialogs.Texts().last(), u"Form tasarımı silinemedi; ayrıntılar hata kaydındadır."_s);
    EXPECT_EQ(RowCount(u"FSTOKLISTE"_s), 1);
    EXPECT_TRUE(QFile::exists(layout));
}

TEST_P(FormDesignDb, RequiredFieldsAreWrittenOnlyWithTheDesignRight)
{
    ReadFormValues(u"FStokListe"_s, Design(), Db());
    EXPECT_THROW(SaveRequiredFields(u"FStokListe"_s, {u"KODU"_s}, false), EAbort);
    EXPECT_EQ(mDialogs.Errors().value(0), u"Yetkiniz Yok"_s);
    SaveRequiredFields(u"FStokListe"_s, {u"KODU"_s, u"ADI"_s}, true);
    // Each name is stored with a comma after it, the last one included.
    EXPECT_EQ(ReadFormValues(u"FStokListe"_s, Design(), Db()).zorunluAlan, u"KODU,ADI,"_s);
    // A list longer than the column is refused rather than cut inside a name.
    QStringList many;
    // Ten names of 8 characters and ten of 9, with a comma each, make 190 characters.
    for (int i = 0; i < 20; ++i)
        many.append(u"ALANADI%1"_s.arg(i));
    EXPECT_THROW(SaveRequiredFields(u"FStokListe"_s, many, true), EAbort);
    // The refusal has to come before the write, so the list saved earlier is still there.
    EXPECT_EQ(ReadFormValues(u"FStokListe"_s, Design(), Db()).zorunluAlan, u"KODU,ADI,"_s);
}

TEST_P(FormDesignDb, CaptionsAreRecordedOnceWhenTheSettingAsks)
{
    const QString path = QDir(SitePath()).filePath(u"Users.Cfg"_s);
    // With the setting off the call still returns true but creates no file, so true does not mean
    // that a line was written.
    EXPECT_TRUE(CaptionKaydet(u"Stok Kartları"_s));
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(WriteConfig(u"Sistem"_s, u"Form Adı Kaydet Modu"_s, u"1"_s));
    EXPECT_TRUE(CaptionKaydet(u"Stok Kartları"_s));
    // The repeated caption adds no line: three calls leave two lines, in the order of their first
    // recording.
    EXPECT_TRUE(CaptionKaydet(u"Stok Kartları"_s));
    EXPECT_TRUE(CaptionKaydet(u"Cariler"_s));
    QFile file(path);
    // The file is opened without text translation, so a carriage return at a line end would stay
    // in the line and fail the comparison.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, (QStringList{u"Stok Kartları"_s, u"Cariler"_s}));
}

TEST_P(FormDesignDb, LayoutFolderFollowsTheUserSetting)
{
    Fsdm().User = u"ALİ/1"_s;
    const QString tnm = QDir(SitePath()).filePath(u"Tnm"_s);
    // Without a stored setting the layout goes to the user's own folder, with the slash in the
    // user name turned into an underscore. Writing "0" moves it to the common folder.
    EXPECT_EQ(LayoutFilePath(u"FStokListe"_s), QDir::cleanPath(tnm + u"/ALİ_1/FStokListe2.tnm"_s));
    ASSERT_TRUE(WriteConfig(u"Formlar"_s, u"Kolon Dizaynlari Kullaniciya Gore Degissin"_s, u"0"_s));
    EXPECT_EQ(LayoutFilePath(u"FStokListe"_s), QDir::cleanPath(tnm + u"/FStokListe2.tnm"_s));
}

TEST_P(FormDesignDb, DesignRightIsRightThreeOfItsRowElseLevelNine)
{
    Db().Exec(u"CREATE TABLE USERD (USERDID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, USERID INT, "
              u"FGRUBU NVARCHAR(15), KODU NVARCHAR(15), FORM NVARCHAR(100), GORUNTULE BIT, LISTE BIT, "
              u"EKLE BIT, YENILE BIT, SIL BIT, SEC BIT, COGALT BIT, YAZDIR BIT, DETAY BIT, RAPOR BIT)"_s);
    // This row and the next differ only in the user and in YENILE, so that column is what grants
    // or refuses the right.
    Db().Exec(u"INSERT INTO USERD (KODU, FORM, LISTE, EKLE, YENILE) VALUES ('TASARIM', 'FORM TASARIMI', 1, 1, 1)"_s);
    Db().Exec(u"INSERT INTO USERD (KODU, FORM, LISTE, EKLE, YENILE) VALUES ('KASA', 'FORM TASARIMI', 1, 1, 0)"_s);
    RightsFormColumn = u"FORM"_s;
    struct Case
    {
        QString user;
        int level;
        bool held;
    };
    // A user's own row outranks the level: TASARIM holds the right at level 0 and KASA lacks it at
    // level 9. ADMIN and GARSON have no row, so level 9 grants the right and level 8 does not.
    const Case cases[] = {
        {u"TASARIM"_s, 0, true}, {u"KASA"_s, 9, false}, {u"ADMIN"_s, 9, true}, {u"GARSON"_s, 8, false},
    };
    // The same results must hold with RightsActive off; switching the rights off does not give the
    // design right to everyone.
    for (const bool rightsActive : {true, false}) {
        RightsActive = rightsActive;
        for (const Case& c : cases) {
            UserLevel = c.level;
            EXPECT_EQ(HasFormDesignRight(c.user), c.held) << c.user.toStdString() << rightsActive;
        }
    }
    // The last pass of the loop left this off, so it is switched on again.
    RightsActive = true;
}

// TEST_P bodies run only through an instantiation, so the FormDesignDb tests depend on this line;
// the plain TEST cases do not.
KAVIX_BOTH_BACKENDS(FormDesignDb);

} // namespace
