#include "classicdesign.h"
#include "codepage.h"
#include "dbtest.h"
#include "eabort.h"
#include "errorlogtexts.h"
#include "sitefolder.h"
#include "sqlroutines.h"
#include "tfsdm.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ClassicDesignKeys;

namespace {

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(ClassicDesign, ColumnValues)
{
    struct Case
    {
        QString value;
        QString caption;
        int width;
    };
    const std::vector<Case> cases = {
        {u"Adı,120"_s, u"Adı"_s, 120},
        {u"Adı"_s, u""_s, 30},
        {u"Adı,x"_s, u"Adı"_s, 30},
        {u"Adı, 80 "_s, u"Adı"_s, 80},
        {u",50"_s, u""_s, 50},
        {u"Tutar, TL,90"_s, u"Tutar"_s, 30},
        {u""_s, u""_s, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(ParseColumnValue(u"ADI"_s, c.value), (DesignColumn{u"ADI"_s, c.caption, c.width}));
    }
    EXPECT_EQ(ColumnValueText(u"Adı"_s, 120), u"Adı,120"_s);
}

TEST(ClassicDesign, FileNameIsTheFirstEightCharactersOfTheNameOrOfTheGenericFormsCaption)
{
    struct Case
    {
        QString objectName;
        QString caption;
        QString expected;
    };
    const std::vector<Case> cases = {
        {u"FStokListe"_s, u"Stok"_s, u"FStokLis"_s},
        {u"FManual"_s, u"Manual"_s, u"FManual"_s},
        {u"FGeneric"_s, u"Müşteri Listesi"_s, u"Müşteri "_s},
        {u"FGeneric"_s, u"../../etc"_s, u".._.._et"_s},
        {u"FGeneric"_s, u"a\\b\tc"_s, u"a_b_c"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        EXPECT_EQ(ClassicDesignName(c.objectName, c.caption), c.expected);
    }
}

TEST(ClassicDesign, ChooserWidths)
{
    struct Case
    {
        int n;
        int gridWidth;
        QList<int> expected;
    };
    // 16 columns share (1000 - 39) / 20 each; the 16th takes the rest.
    QList<int> sixteen(15, 48);
    sixteen.append(1000 - 15 * 48 - 45);
    QList<int> twentyFive(19, 48);
    twentyFive.append(1000 - 19 * 48 - 45);
    const std::vector<Case> cases = {
        {0, 1000, {}},
        {1, 600, {555}},
        {3, 600, {187, 187, 600 - 374 - 45}},
        {15, 639, QList<int>(14, 40) << 639 - 14 * 40 - 45},
        {16, 1000, sixteen},
        {25, 1000, twentyFive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(ChooserWidths(c.n, c.gridWidth), c.expected);
    }
}

TEST(ClassicDesign, ChooserColumnsKeepCaptionsAndNameNewOnesByTheirFields)
{
    const QList<DesignColumn> current = {{u"ADI"_s, u"Adı"_s, 100}, {u"KODU"_s, u"Kod"_s, 50}};
    const QList<DesignColumn> columns =
        ChooserColumns({u"KODU"_s, u"FIYAT"_s, u"YOK"_s}, current, {u"ADI"_s, u"KODU"_s, u"FIYAT"_s},
                       {u"Adı"_s, u"Kodu"_s, u"Fiyatı"_s}, 600);
    EXPECT_EQ(columns,
              (QList<DesignColumn>{
                  {u"KODU"_s, u"Kod"_s, 187}, {u"FIYAT"_s, u"Fiyatı"_s, 187}, {u"YOK"_s, u"YOK"_s, 181}}));

    // Beyond the 20th the old width stays.
    QStringList chosen;
    QList<DesignColumn> old;
    for (int i = 1; i <= 22; ++i) {
        chosen << u"F%1"_s.arg(i);
        old.append({u"F%1"_s.arg(i), u"C%1"_s.arg(i), 70 + i});
    }
    const QList<DesignColumn> many = ChooserColumns(chosen, old, {}, {}, 1000);
    ASSERT_EQ(many.size(), 22);
    EXPECT_EQ(many.at(0).width, 48);
    EXPECT_EQ(many.at(19).width, 1000 - 19 * 48 - 45);
    EXPECT_EQ(many.at(20), (DesignColumn{u"F21"_s, u"C21"_s, 91}));
    EXPECT_EQ(many.at(21).width, 92);
}

TEST(ClassicDesign, TabQueryRefusal)
{
    struct Case
    {
        QString sql;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {u"SELECT ADI FROM SALON ORDER BY ADI"_s, true},
        {u"  select distinct ADI from SALON  "_s, true},
        {u"SELECT 'a;b' FROM SALON"_s, true},
        {u"SELECT '--' FROM SALON"_s, true},
        {u"SELECT ADI FROM SALON;"_s, false},
        {u"SELECT ADI FROM SALON; DELETE FROM SALON"_s, false},
        {u"SELECT ADI FROM SALON -- yorum"_s, false},
        {u"SELECT /* yorum */ ADI FROM SALON"_s, false},
        {u"DELETE FROM SALON"_s, false},
        {u"UPDATE SALON SET ADI = 'x'"_s, false},
        {u"SELECT ADI INTO KOPYA FROM SALON"_s, false},
        {u"SELECT 'açık"_s, false},
        {u""_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        EXPECT_EQ(!TabQueryRefusal(c.sql).has_value(), c.allowed);
    }
}

struct StyleCase
{
    const char* what;
    DesignFieldInfo field;
    DesignGrid grid;
    int width;
    QString editMask;
    bool rightAligned;
    QString booleanTexts;
    DesignRgb titleColor;
    DesignRgb titleFont;
    std::optional<DesignRgb> columnColor;
    bool filterEnabled;
    bool dateFilterEdit;
};

TEST(ClassicDesign, ColumnStyle)
{
    using namespace DesignColors;
    const QString mask = u"!99/99/0000;1;_"_s;
    // clang-format off
    const std::vector<StyleCase> cases = {
        {"date on the list", {u"TARIH"_s, ftDateTime}, DesignGrid::List, 80, mask, false, {}, Maroon, White, {}, true, true},
        {"narrow date", {u"TARIH"_s, ftDate}, DesignGrid::List, 55, mask, false, {}, Maroon, White, {}, true, false},
        {"date named SAAT", {u"GIRISSAAT"_s, ftDateTime}, DesignGrid::List, 80, {}, false, {}, Maroon, White, {}, true, true},
        {"date with tag 9", {u"TARIH"_s, ftDateTime, true, false, 9}, DesignGrid::Detail, 80, {}, false, {}, Navy, White, {}, true, true},
        {"time of day", {u"ZAMAN"_s, ftTime}, DesignGrid::List, 80, {}, false, {}, Maroon, White, {}, true, false},
        {"integer", {u"ADET"_s, ftInteger}, DesignGrid::Detail, 40, {}, true, {}, Navy, White, {}, true, false},
        {"money", {u"TUTAR"_s, ftCurrency}, DesignGrid::RecordDetail, 40, {}, true, {}, Blue, White, {}, true, false},
        {"counter", {u"ID"_s, ftAutoInc}, DesignGrid::List, 40, {}, true, {}, Maroon, White, {}, true, false},
        {"text", {u"ADI"_s, ftString}, DesignGrid::List, 40, {}, false, {}, Maroon, White, {}, true, false},
        {"boolean", {u"AKTIF"_s, ftBoolean}, DesignGrid::List, 40, {}, false, u"Evet;Hayır"_s, Maroon, White, {}, true, false},
        {"lookup on the detail", {u"GRUP"_s, ftString, false, true}, DesignGrid::Detail, 40, {}, false, {}, Navy, Yellow, LookupColumn, true, false},
        {"calculated on the detail", {u"KALAN"_s, ftFloat, false, false}, DesignGrid::Detail, 40, {}, true, {}, Navy, Blue, CalculatedColumn, false, false},
        {"lookup on the list", {u"GRUP"_s, ftString, false, true}, DesignGrid::List, 40, {}, false, {}, Maroon, White, LookupColumn, true, false},
        {"calculated on the list", {u"KALAN"_s, ftFloat, false, false}, DesignGrid::List, 40, {}, true, {}, Maroon, White, CalculatedColumn, false, false},
    };
    // clang-format on
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.what);
        const DesignColumnStyle style = ColumnStyle(c.field, c.grid, c.width);
        EXPECT_EQ(style.editMask, c.editMask);
        EXPECT_EQ(style.rightAlignedTitle, c.rightAligned);
        EXPECT_EQ(style.booleanTexts, c.booleanTexts);
        EXPECT_EQ(style.titleColor, c.titleColor);
        EXPECT_EQ(style.titleFontColor, c.titleFont);
        EXPECT_EQ(style.columnColor, c.columnColor);
        EXPECT_EQ(style.filterEnabled, c.filterEnabled);
        EXPECT_EQ(style.dateFilterEdit, c.dateFilterEdit);
        EXPECT_EQ(style.titleBold, c.grid == DesignGrid::List);
    }
}

// A design file in a temporary site folder.
class ClassicDesignFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mTemp.isValid());
        SetSiteFolder(mTemp.path());
    }
    void TearDown() override { SetSiteFolder(QString()); }

    QString TnmPath(const QString& name) const { return QDir(mTemp.path()).filePath(u"Tnm/"_s + name); }

    QTemporaryDir mTemp;
};

TEST_F(ClassicDesignFileTest, PathIsInTheTnmFolderWhateverTheCaseOfTheExtension)
{
    EXPECT_EQ(ClassicDesignPath(u"FManual"_s, u"Manual"_s), TnmPath(u"FManual.tnm"_s));
    EXPECT_TRUE(QFileInfo(TnmPath(QString())).isDir());
    WriteBytes(TnmPath(u"FStokLis.Tnm"_s), "[Alanlar]\nADI=Adı,100\n");
    EXPECT_EQ(ClassicDesignPath(u"FStokListe"_s, u"Stok"_s), TnmPath(u"FStokLis.Tnm"_s));
    EXPECT_EQ(ClassicDesignPath(u"FGeneric"_s, u"Müşteri Listesi"_s), TnmPath(u"Müşteri .tnm"_s));
}

TEST_F(ClassicDesignFileTest, FirstOpeningWritesFieldsRequiredFieldsAndUtf8)
{
    const QString path = TnmPath(u"FTest.tnm"_s);
    {
        ClassicDesignFile file(path);
        EXPECT_FALSE(file.Existed());
        file.WriteDefaultColumns({{u"KODU"_s, u"Kodu"_s, 60, true},
                                  {u"ADI"_s, u"Adı"_s, 120, false},
                                  {u"ŞUBE"_s, u"Şube"_s, 40, true}});
        file.Save();
    }
    EXPECT_EQ(QString::fromUtf8(ReadBytes(path)), u"[Alanlar]\nKODU=Kodu,60\nADI=Adı,120\nŞUBE=Şube,40\n"
                                                  "[Zorunlu Alanlar]\nKODU=Kodu\nŞUBE=Şube\n"_s);
    ClassicDesignFile again(path);
    EXPECT_TRUE(again.Existed());
    EXPECT_EQ(again.Columns(Alanlar),
              (QList<DesignColumn>{
                  {u"KODU"_s, u"Kodu"_s, 60}, {u"ADI"_s, u"Adı"_s, 120}, {u"ŞUBE"_s, u"Şube"_s, 40}}));
    EXPECT_EQ(again.RequiredFields(), (QStringList{u"KODU"_s, u"ŞUBE"_s}));
}

TEST_F(ClassicDesignFileTest, ReadingStoresTheDefaultsOfMissingKeys)
{
    const QString path = TnmPath(u"FTest.tnm"_s);
    WriteBytes(path, "[Alanlar]\nADI=\n");
    {
        ClassicDesignFile file(path);
        EXPECT_EQ(file.WindowState(), 1);
        EXPECT_EQ(file.MaxRecords(500), 500);
        EXPECT_EQ(file.DateFilter(), (DesignDateFilter{}));
        EXPECT_FALSE(file.ListReadOnly());
        EXPECT_EQ(file.Titles(u"Stok Kartları"_s),
                  (DesignTitles{u"Stok Kartları"_s, u"Stok Kartları"_s, u"Stok Kartları"_s}));
        EXPECT_EQ(file.TabSettings().field, QString());
        EXPECT_TRUE(file.UseFrfDesign());
        EXPECT_EQ(file.Columns(Alanlar), (QList<DesignColumn>{{u"ADI"_s, u""_s, 30}}));
        file.Save();
    }
    ClassicDesignFile file(path);
    EXPECT_EQ(file.Stored(Gorunum, WindowState), u"1"_s);
    EXPECT_EQ(file.Stored(Max, MaxRecords), u"500"_s);
    EXPECT_EQ(file.Stored(Genel, DateFilterActive), u"0"_s);
    // The date keys are written only with the date filter on.
    EXPECT_FALSE(file.Keys(Genel).contains(DateField));
    EXPECT_EQ(file.Stored(Baslik, DetailTitle), u"Stok Kartları"_s);
    EXPECT_EQ(file.Stored(Tabs, TabField), QString());
    EXPECT_TRUE(file.Keys(Tabs).contains(TabField));
    EXPECT_FALSE(file.Keys(Tabs).contains(TabWidth));
    EXPECT_EQ(file.Stored(Yazdir, UseFrfDesign), u"1"_s);
}

TEST_F(ClassicDesignFileTest, ValuesReadFromAHandEditedFile)
{
    const QString path = TnmPath(u"FTest.tnm"_s);
    WriteBytes(path, "[Gorunum]\nIlk Form Buyuklugu (1:Normal,2:Max)=2\n"
                     "[Max]\nAçılırken Max Kayıt=abc\n"
                     "[Genel]\nTarih Filitresi Aktif=1\nTablodaki Tarih Alaninin Adi=giris_tarihi\n"
                     "Listeden Bilgi Girilemesin=1\n"
                     "[Ilk Formdaki Tab Ayarlari]\nTab de kullanilacak Alan=SALON\nTab Genisligi=1\n"
                     "1=Bahçe\n2=\n3=Teras\n101=Fazla\n"
                     "[Record Form Detay Alanlar]\nstokkodu=Kod,40\nadet=Adet,30\n"
                     "[Raporlar]\n");
    ClassicDesignFile file(path);
    EXPECT_EQ(file.WindowState(), 2);
    EXPECT_EQ(file.MaxRecords(300), 300);
    EXPECT_EQ(file.DateFilter(), (DesignDateFilter{true, u"GIRIS_TARIHI"_s, false}));
    EXPECT_EQ(file.Stored(Genel, DateFieldHasTime), u"0"_s);
    EXPECT_TRUE(file.ListReadOnly());
    const DesignTabSettings tabs = file.TabSettings();
    EXPECT_EQ(tabs.field, u"SALON"_s);
    EXPECT_EQ(tabs.width, 0);
    EXPECT_EQ(tabs.fileCaptions, (QStringList{u"&1 Bahçe"_s, u"&3 Teras"_s}));
    EXPECT_EQ(file.RecordDetailParams(), (DesignRecordDetailParams{u"STOKKODU"_s, u"ADET"_s}));
    EXPECT_EQ(file.Stored(RecordDetayParametreleri, EditButtonColumn), u"STOKKODU"_s);
    EXPECT_EQ(file.Reports(u"FTest"_s), (QList<DesignReport>{{u"FTest Formu"_s, u"FTest"_s}}));
}

TEST_F(ClassicDesignFileTest, RecordDetailWithOneColumnHasNoAutoOpeningColumn)
{
    const QString path = TnmPath(u"FTest.tnm"_s);
    WriteBytes(
        path,
        "[Record Form Detay Alanlar]\nKOD=Kod,40\n"
        "[Ilk Formdaki Tab Ayarlari]\nTab de kullanilacak Alan=SALON\nTab Genisligi=80\nSQL=SELECT 1\n");
    ClassicDesignFile file(path);
    EXPECT_EQ(file.RecordDetailParams(), (DesignRecordDetailParams{u"KOD"_s, QString()}));
    const DesignTabSettings tabs = file.TabSettings();
    EXPECT_EQ(tabs.width, 80);
    EXPECT_EQ(tabs.sql, u"SELECT 1"_s);
    EXPECT_TRUE(tabs.fileCaptions.isEmpty());
}

TEST_F(ClassicDesignFileTest, OldWindowsTurkishFileIsReadAndRewrittenAsUtf8)
{
    const QString path = TnmPath(u"FEski.tnm"_s);
    WriteBytes(path, QByteArray("[Alanlar]\r\nADI=Ad\xFD Soyad\xFD,120\r\n[Ba\xFEl\xFDk]\r\nListe "
                                "Ba\xFEl\xFD\xF0\xFD=M\xFC\xFEteriler\r\n"));
    ClassicDesignFile file(path);
    EXPECT_EQ(file.Columns(Alanlar), (QList<DesignColumn>{{u"ADI"_s, u"Adı Soyadı"_s, 120}}));
    EXPECT_EQ(file.Titles(u"X"_s).list, u"Müşteriler"_s);
    file.WriteColumns(Alanlar, {{u"ADI"_s, u"Adı"_s, 90}});
    file.Save();
    const QByteArray saved = ReadBytes(path);
    EXPECT_TRUE(saved.contains("ADI=Adı,90"));
    EXPECT_TRUE(saved.contains("Liste Başlığı=Müşteriler"));
}

TEST_F(ClassicDesignFileTest, DamagedFileIsRefusedAndLeftAsItIs)
{
    const QString path = TnmPath(u"FBozuk.tnm"_s);
    QByteArray damaged("[Alanlar]\nADI=Adı,1");
    damaged.append(QByteArray(3, '\0')).append("\xFF\xFE");
    WriteBytes(path, damaged);
    EXPECT_THROW(ClassicDesignFile file(path), ESystemError);
    EXPECT_EQ(ReadBytes(path), damaged);
}

TEST_F(ClassicDesignFileTest, WritingColumnsReplacesTheSection)
{
    const QString path = TnmPath(u"FTest.tnm"_s);
    WriteBytes(path, "[Alanlar]\nA=Bir,10\nB=İki,20\n[Genel]\nTarih Filitresi Aktif=0\n");
    ClassicDesignFile file(path);
    file.WriteColumns(Alanlar, {{u"B"_s, u"İki"_s, 25}, {u"C"_s, u"Üç"_s, 30}});
    EXPECT_EQ(file.Columns(Alanlar), (QList<DesignColumn>{{u"B"_s, u"İki"_s, 25}, {u"C"_s, u"Üç"_s, 30}}));
    file.WriteColumns(Alanlar, {});
    EXPECT_TRUE(file.Columns(Alanlar).isEmpty());
    EXPECT_TRUE(file.HasSection(Alanlar));
    file.Save();
    EXPECT_TRUE(ClassicDesignFile(path).HasSection(Alanlar));
    EXPECT_FALSE(ClassicDesignFile(path).HasSection(DetayAlanlar));
    EXPECT_EQ(file.Stored(Genel, DateFilterActive), u"0"_s);
}

// Tab queries run against both backends.
class ClassicDesignTabQuery : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ExecSql(u"CREATE TABLE SALON (ADI VARCHAR(20), SIRA INT)"_s, &Db());
        ExecSql(u"INSERT INTO SALON (ADI, SIRA) VALUES ('Bahçe', 2)"_s, &Db());
        ExecSql(u"INSERT INTO SALON (ADI, SIRA) VALUES ('Teras', 1)"_s, &Db());
    }
};

TEST_P(ClassicDesignTabQuery, RowsOfTheFirstColumnBecomeTabValues)
{
    QString error;
    EXPECT_EQ(RunTabQuery(Db(), u"SELECT ADI, SIRA FROM SALON ORDER BY SIRA"_s, &error),
              (QStringList{u"Teras"_s, u"Bahçe"_s}));
    EXPECT_EQ(error, QString());
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(RunTabQuery(Db(), u"SELECT ADI FROM SALON WHERE SIRA > 5"_s), QStringList());
}

TEST_P(ClassicDesignTabQuery, RefusedAndFailingQueriesAreLoggedAndGiveNoTabs)
{
    struct Case
    {
        QString sql;
    };
    const std::vector<Case> cases = {
        {u"DELETE FROM SALON"_s},
        {u"SELECT ADI FROM SALON; DELETE FROM SALON"_s},
        {u"SELECT ADI FROM YOKTABLO"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        const qsizetype logged = ErrorLogTexts(SitePath()).size();
        QString error;
        EXPECT_EQ(RunTabQuery(Db(), c.sql, &error), std::nullopt);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_GT(ErrorLogTexts(SitePath()).size(), logged);
        EXPECT_FALSE(Db().InTransaction());
    }
    EXPECT_EQ(SQLLookupInt(u"SELECT COUNT(*) FROM SALON"_s), 2);
}

KAVIX_BOTH_BACKENDS(ClassicDesignTabQuery);

} // namespace
