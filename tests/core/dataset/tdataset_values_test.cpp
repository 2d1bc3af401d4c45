// Values a dataset reads from rows other programs wrote, and values it refuses to write.
#include "datasetfixture.h"
#include "edatabaseerror.h"
#include "tfield.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kConflict = u"Kayıt başka bir kullanıcı tarafından değiştirilmiş veya silinmiş."_s;

class TDataSetValuesTest : public DataSetFixture
{
protected:
    // Writes a date-time text into row `id` past the system, as another program would;
    // the same text reads as a timestamp on PostgreSQL and stays text on SQLite.
    void WriteTarih(int id, const QString& text, TSorvanaDB* db = nullptr)
    {
        (db ? *db : Db()).ExecNative(u"UPDATE stok SET tarih = '%1' WHERE stokid = %2"_s.arg(text).arg(id));
    }

    QDateTime StoredTarih(int id)
    {
        return TField::Convert(StokValue(id, u"TARIH"_s), ftDateTime).toDateTime();
    }
};

// Date-times with more than milliseconds read rounded to the millisecond, as the system
// keeps them, and an edit finds its row again.
struct FineTimeCase
{
    const char* written;
    const char* read; // as the dataset shows it
};

const FineTimeCase kFineTimes[] = {
    {"2026-01-02 10:11:12.123456", "2026-01-02 10:11:12.123"},
    {"2026-01-02 10:11:12.123756", "2026-01-02 10:11:12.124"},
    {"2026-01-02 10:11:12.1235", "2026-01-02 10:11:12.124"},
    {"2026-01-02 10:11:12.000001", "2026-01-02 10:11:12.000"},
    {"2026-01-02 10:11:12.999501", "2026-01-02 10:11:13.000"},
    {"2026-12-31 23:59:59.9999", "2027-01-01 00:00:00.000"},
    {"2026-01-02 10:11:12", "2026-01-02 10:11:12.000"},
};

TEST_P(TDataSetValuesTest, DateTimesFinerThanMillisecondsCanBeEdited)
{
    SeedStok();
    for (const FineTimeCase& c : kFineTimes) {
        SCOPED_TRACE(c.written);
        WriteTarih(1, QString::fromLatin1(c.written));
        auto ds = OpenStok();
        ASSERT_TRUE(ds->Locate(u"STOKID"_s, 1));
        EXPECT_EQ(ds->FieldByName(u"TARIH"_s).AsDateTime().toString(u"yyyy-MM-dd hh:mm:ss.zzz"_s), QString::fromLatin1(c.read));
        // The date-time itself changes, so its value as read is in the WHERE.
        const QDateTime changed(QDate(2026, 3, 4), QTime(5, 6, 7, 890));
        ds->Edit();
        ds->FieldByName(u"TARIH"_s).SetAsDateTime(changed);
        ds->FieldByName(u"ADI"_s).SetAsString(u"Düzeltildi"_s);
        ASSERT_NO_THROW(ds->Post());
        EXPECT_EQ(StoredTarih(1), changed);
        EXPECT_EQ(StokValue(1, u"ADI"_s).toString(), u"Düzeltildi"_s);
    }
}

TEST_P(TDataSetValuesTest, AChangeOfAFineDateTimeByAnotherUserIsStillSeen)
{
    SeedStok();
    auto second = SecondConnection();
    struct ChangeCase
    {
        const char* read;
        const char* changedTo;
    };
    const ChangeCase cases[] = {
        {"2026-01-02 10:11:12.123456", "2026-01-02 10:11:12.124456"}, // a millisecond later
        {"2026-01-02 10:11:12.123456", "2026-01-02 10:11:12.122456"}, // a millisecond earlier
        {"2026-01-02 10:11:12.123756", "2026-01-02 10:11:12.123456"}, // reads as the next millisecond
        {"2026-01-02 10:11:12.123456", "2026-01-02 10:11:13.123456"},
        {"2026-01-02 10:11:12", "2026-01-02 10:11:12.001"},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.changedTo);
        WriteTarih(2, QString::fromLatin1(c.read));
        auto ds = OpenStok();
        ASSERT_TRUE(ds->Locate(u"STOKID"_s, 2));
        WriteTarih(2, QString::fromLatin1(c.changedTo), second.get());
        ds->Edit();
        ds->FieldByName(u"TARIH"_s).SetAsDateTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
        try {
            ds->Post();
            ADD_FAILURE() << "the other user's change was overwritten";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), kConflict);
        }
        ds->Cancel();
    }
}

TEST_P(TDataSetValuesTest, AFieldRefusesTextNoDatabaseCanHold)
{
    SeedStok();
    auto ds = OpenStok();
    ASSERT_TRUE(ds->Locate(u"STOKID"_s, 2));
    ds->FieldByName(u"ADI"_s).SetDisplayLabel(u"Stok Adı"_s);
    struct TextCase
    {
        const char* name;
        QString text;
        const char* problem;
    };
    const TextCase cases[] = {
        {"NUL", u"Ar"_s + QChar(u'\0') + u"mut"_s, "NUL"},
        {"a lone high half", u"Armut"_s + QChar(char16_t(0xD83C)), "yarım Unicode karakteri"},
        {"a lone low half", QChar(char16_t(0xDF50)) + u"Armut"_s, "yarım Unicode karakteri"},
    };
    ds->Edit();
    ds->FieldByName(u"KODU"_s).SetAsString(u"S2B"_s);
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = u"'Stok Adı' alanındaki metin veritabanına yazılamayacak bir karakter içeriyor (%1)."_s.arg(
            QString::fromUtf8(c.problem));
        EXPECT_EQ(ErrorOf([&] { ds->FieldByName(u"ADI"_s).SetAsString(c.text); }), message);
        EXPECT_EQ(ErrorOf([&] { ds->FieldByName(u"ADI"_s).SetValue(c.text); }), message);
        // The field keeps what it held and the edit goes on.
        EXPECT_EQ(ds->FieldByName(u"ADI"_s).AsString(), u"Armut"_s);
        EXPECT_EQ(ds->State(), dsEdit);
    }
    // A whole pair is a character like any other.
    const QString pear = u"Armut "_s + QChar(char16_t(0xD83C)) + QChar(char16_t(0xDF50));
    ds->FieldByName(u"ADI"_s).SetAsString(pear);
    ds->Post();
    EXPECT_EQ(StokValue(2, u"ADI"_s).toString(), pear);
    EXPECT_EQ(StokValue(2, u"KODU"_s).toString(), u"S2B"_s);
}

// A text longer than its column is refused when it is set, with the field's caption and
// the column's width, on both backends alike: no statement ever runs with it.
TEST_P(TDataSetValuesTest, AFieldRefusesTextLongerThanItsColumn)
{
    SeedStok();
    auto ds = OpenStok();
    TField& name = ds->FieldByName(u"ADI"_s);
    EXPECT_EQ(name.Size(), 50);
    name.SetDisplayLabel(u"Stok Adı"_s);
    const QString message = u"Stok Adı en fazla 50 karakter olabilir."_s;
    ASSERT_TRUE(ds->Locate(u"STOKID"_s, 2));

    ds->Edit();
    EXPECT_EQ(ErrorOf([&] { name.SetAsString(QString(51, u'Ş')); }), message);
    EXPECT_EQ(ErrorOf([&] { name.SetValue(QString(65, u'a')); }), message);
    // The field keeps what it held and the edit goes on.
    EXPECT_EQ(name.AsString(), u"Armut"_s);
    EXPECT_EQ(ds->State(), dsEdit);
    ds->Post();
    EXPECT_EQ(StokValue(2, u"ADI"_s).toString(), u"Armut"_s);

    // A new row with the long text writes nothing.
    ds->Append();
    ds->FieldByName(u"STOKID"_s).SetAsInteger(4);
    EXPECT_EQ(ErrorOf([&] { name.SetAsString(QString(51, u'x')); }), message);
    ds->Cancel();
    EXPECT_EQ(Count(u"STOK"_s), 3);

    // Exactly the width fits; a surrogate pair counts as one character, as the column counts it.
    const QString full = QString(49, u'ğ') + QChar(char16_t(0xD83C)) + QChar(char16_t(0xDF50));
    ds->Edit();
    name.SetAsString(full);
    ds->Post();
    EXPECT_EQ(StokValue(2, u"ADI"_s).toString(), full);
}

// Persistent fields take the width they are declared with and a range for numbers.
TEST_P(TDataSetValuesTest, PersistentFieldsRefuseTextPastTheirWidthAndNumbersOutsideTheirRange)
{
    SeedStok();
    TDataSet ds(&Db());
    ds.AddField(u"STOKID"_s, ftInteger);
    ds.AddField(u"KODU"_s, ftString, 20)->SetDisplayLabel(u"Stok Kodu"_s);
    TField* price = ds.AddField(u"FIYAT"_s, ftFloat);
    price->SetDisplayLabel(u"Fiyat"_s);
    price->SetMaxValue(999.99);
    ds.SetCommandText(u"SELECT STOKID, KODU, FIYAT FROM STOK ORDER BY STOKID"_s);
    ds.Open();
    ASSERT_TRUE(ds.Locate(u"STOKID"_s, 1));
    ds.Edit();
    EXPECT_EQ(ErrorOf([&] { ds.FieldByName(u"KODU"_s).SetAsString(QString(21, u'K')); }),
              u"Stok Kodu en fazla 20 karakter olabilir."_s);
    EXPECT_EQ(ErrorOf([&] { price->SetAsFloat(1000); }), u"Fiyat en fazla 999,99 olabilir."_s);
    EXPECT_EQ(ErrorOf([&] { price->SetAsString(u"1.000.000"_s); }), u"Fiyat en fazla 999,99 olabilir."_s);
    EXPECT_EQ(ErrorOf([&] { price->SetAsFloat(-0.01); }), u"Fiyat sıfırdan küçük olamaz."_s);
    price->SetMinValue(-5);
    EXPECT_EQ(ErrorOf([&] { price->SetAsFloat(-5.5); }), u"Fiyat en az -5 olabilir."_s);
    EXPECT_DOUBLE_EQ(price->AsFloat(), 10);
    // The ends are inside; NULL is no number and passes.
    price->SetAsFloat(-5);
    price->SetAsFloat(999.99);
    ds.FieldByName(u"KODU"_s).SetAsString(QString(20, u'K'));
    ds.Post();
    EXPECT_DOUBLE_EQ(StokValue(1, u"FIYAT"_s).toDouble(), 999.99);
    EXPECT_EQ(StokValue(1, u"KODU"_s).toString(), QString(20, u'K'));
    ds.Edit();
    price->Clear();
    ds.Post();
    EXPECT_TRUE(StokValue(1, u"FIYAT"_s).isNull());
}

// Text set on a number field is read by the one rule users type by: the decimal comma is a
// decimal comma whatever follows it, points group thousands only by threes, and what could be
// read two ways or is no number is refused by the field's name and leaves the value as it was.
TEST_P(TDataSetValuesTest, NumberFieldsReadTypedTextByOneRule)
{
    SeedStok();
    TDataSet ds(&Db());
    ds.AddField(u"STOKID"_s, ftInteger);
    TField* price = ds.AddField(u"FIYAT"_s, ftFloat);
    price->SetDisplayLabel(u"Birim Fiyat"_s);
    ds.SetCommandText(u"SELECT STOKID, FIYAT FROM STOK ORDER BY STOKID"_s);
    ds.Open();
    ASSERT_TRUE(ds.Locate(u"STOKID"_s, 1));
    const struct
    {
        QString text;
        std::optional<double> value;
        QString refusal;
    } cases[] = {
        {u"0,250"_s, 0.25, {}},
        {u"1,500"_s, 1.5, {}},
        {u"2,5"_s, 2.5, {}},
        {u"12,3456"_s, 12.3456, {}},
        {u"1.500,25"_s, 1500.25, {}},
        {u" -1.234.567,5 "_s, -1234567.5, {}},
        {u"2.5"_s, 2.5, {}},
        {u"0.250"_s, 0.25, {}},
        {u"1.500"_s, std::nullopt,
         u"Birim Fiyat: '1.500' belirsiz: binlik ayırıcıyla '1.500,00', ondalık virgülle '1,500' yazın."_s},
        {u"1.50,25"_s, std::nullopt, u"Birim Fiyat: '1.50,25' geçerli bir sayı değil."_s},
        {u"1 500"_s, std::nullopt, u"Birim Fiyat: '1 500' geçerli bir sayı değil."_s},
        {u"1,500,000"_s, std::nullopt, u"Birim Fiyat: '1,500,000' geçerli bir sayı değil."_s},
    };
    for (const auto& c : cases) {
        ds.Edit();
        price->SetAsFloat(7);
        if (c.value) {
            price->SetAsString(c.text);
            ds.Post();
            EXPECT_DOUBLE_EQ(StokValue(1, u"FIYAT"_s).toDouble(), *c.value) << c.text.toStdString();
            ds.Edit();
            price->SetValue(c.text);
            EXPECT_DOUBLE_EQ(price->AsFloat(), *c.value) << c.text.toStdString();
        } else {
            EXPECT_EQ(ErrorOf([&] { price->SetAsString(c.text); }), c.refusal);
            EXPECT_EQ(ErrorOf([&] { price->SetValue(c.text); }), c.refusal);
            EXPECT_DOUBLE_EQ(price->AsFloat(), 7) << c.text.toStdString();
        }
        ds.Cancel();
    }
}

// A number or tick cell emptied by the user holds no value and is saved so (a grid's editor
// sets it as a value); a text field keeps the blanks typed.
TEST_P(TDataSetValuesTest, AnEmptiedNumberOrTickIsNoValue)
{
    SeedStok();
    TDataSet ds(&Db());
    ds.SetCommandText(u"SELECT STOKID, KODU, FIYAT, AKTIF, GRUPID FROM STOK ORDER BY STOKID"_s);
    ds.Open();
    ASSERT_TRUE(ds.Locate(u"STOKID"_s, 1));
    for (const QString& name : {u"FIYAT"_s, u"AKTIF"_s, u"GRUPID"_s}) {
        for (const QString& typed : {QString(), u"   "_s}) {
            SCOPED_TRACE((name + u" '"_s + typed + u"'"_s).toStdString());
            TField& field = ds.FieldByName(name);
            ds.Edit();
            field.SetAsInteger(1);
            ds.Post();
            ds.Edit();
            EXPECT_EQ(ErrorOf([&] { field.SetValue(typed); }), QString());
            EXPECT_TRUE(field.IsNull());
            ds.Post();
            EXPECT_TRUE(StokValue(1, name).isNull());
        }
    }
    ds.Edit();
    ds.FieldByName(u"KODU"_s).SetValue(u"   "_s);
    EXPECT_EQ(ds.FieldByName(u"KODU"_s).AsString(), u"   "_s);
    ds.Cancel();
}

// A query with parameters reads its rows alike whatever its text: declared fields take
// their values, of their own types, from the columns of their names, the dataset opened
// again and again with other values and other texts.
TEST_P(TDataSetValuesTest, DeclaredFieldsReadTheirRowsByParameterAcrossReopens)
{
    CreateStok();
    const QDateTime when(QDate(2024, 1, 2), QTime(10, 30, 15));
    AddStok(1, u"S1"_s, u"Şişli Çığ İı"_s, 12.5, when, 1, 7);
    AddStok(2, u"S2"_s, QVariant(), QVariant(), QVariant(), 0, QVariant());
    AddStok(3, u"S3"_s, u"Kiraz"_s, -30.25, when.addDays(1), 1, 8);
    TDataSet ds(&Db());
    ds.AddField(u"STOKID"_s, ftInteger);
    ds.AddField(u"KODU"_s, ftString, 20);
    ds.AddField(u"ADI"_s, ftString, 50);
    ds.AddField(u"FIYAT"_s, ftFloat);
    ds.AddField(u"TARIH"_s, ftDateTime);
    ds.AddField(u"AKTIF"_s, ftBoolean);
    ds.AddField(u"GRUPID"_s, ftInteger);
    const QString columns = u"STOKID, KODU, ADI, FIYAT, TARIH, AKTIF, GRUPID"_s;
    const QString reordered = u"GRUPID, TARIH, ADI, STOKID, AKTIF, FIYAT, KODU"_s;
    const struct
    {
        const char* name;
        QString sql;
        QVariantHash params;
        QList<int> ids;
    } cases[] = {
        {"a lower bound", u"SELECT %1 FROM STOK WHERE STOKID >= :ALT ORDER BY STOKID"_s.arg(columns), {{u"ALT"_s, 1}},
         {1, 2, 3}},
        {"a text", u"SELECT %1 FROM STOK WHERE KODU = :KOD"_s.arg(columns), {{u"KOD"_s, u"S2"_s}}, {2}},
        {"the same text, another value", u"SELECT %1 FROM STOK WHERE KODU = :KOD"_s.arg(columns),
         {{u"KOD"_s, u"S1"_s}}, {1}},
        {"trailing blanks", u"SELECT %1 FROM STOK WHERE KODU = :KOD"_s.arg(columns), {{u"KOD"_s, u"S3  "_s}}, {3}},
        {"a value never set", u"SELECT %1 FROM STOK WHERE KODU = :YOK"_s.arg(columns), {}, {}},
        {"a name twice", u"SELECT %1 FROM STOK WHERE STOKID = :A OR GRUPID = :A ORDER BY STOKID"_s.arg(columns),
         {{u"A"_s, 8}}, {3}},
        {"columns in another order", u"SELECT %1 FROM STOK WHERE STOKID <= :UST ORDER BY STOKID DESC"_s.arg(reordered),
         {{u"UST"_s, 2}}, {2, 1}},
        {"two parameters", u"SELECT %1 FROM STOK WHERE STOKID BETWEEN :ALT AND :UST ORDER BY STOKID"_s.arg(columns),
         {{u"ALT"_s, 2}, {u"UST"_s, 3}}, {2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ds.Close();
        ds.SetCommandText(c.sql);
        for (auto it = c.params.constBegin(); it != c.params.constEnd(); ++it)
            ds.ParamByName(it.key()) = it.value();
        ds.Open();
        QList<int> ids;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const int id = ds.FieldByName(u"STOKID"_s).AsInteger();
            ids.append(id);
            EXPECT_EQ(ds.FieldByName(u"STOKID"_s).Value().typeId(), QMetaType::Int);
            EXPECT_EQ(ds.FieldByName(u"KODU"_s).AsString(), u"S%1"_s.arg(id));
            const bool empty = id == 2;
            for (const char16_t* name : {u"ADI", u"FIYAT", u"TARIH", u"GRUPID"})
                EXPECT_EQ(ds.FieldByName(QString::fromUtf16(name)).IsNull(), empty) << id;
            if (empty) {
                EXPECT_FALSE(ds.FieldByName(u"AKTIF"_s).AsBoolean());
                continue;
            }
            EXPECT_EQ(ds.FieldByName(u"ADI"_s).AsString(), id == 1 ? u"Şişli Çığ İı"_s : u"Kiraz"_s);
            EXPECT_EQ(ds.FieldByName(u"FIYAT"_s).Value().typeId(), QMetaType::Double);
            EXPECT_DOUBLE_EQ(ds.FieldByName(u"FIYAT"_s).AsFloat(), id == 1 ? 12.5 : -30.25);
            EXPECT_EQ(ds.FieldByName(u"TARIH"_s).AsDateTime(), id == 1 ? when : when.addDays(1));
            EXPECT_TRUE(ds.FieldByName(u"AKTIF"_s).AsBoolean());
            EXPECT_EQ(ds.FieldByName(u"GRUPID"_s).AsInteger(), id == 1 ? 7 : 8);
        }
        EXPECT_EQ(ids, c.ids);
    }
}

// A declared field keeps its own type whatever type the column's values come in: whole
// numbers, large ones and reals read from whole-number and real columns, by the driver's
// record or by parameter, and an empty value stays empty.
TEST_P(TDataSetValuesTest, DeclaredFieldsTakeTheirOwnTypeFromAnyNumberColumn)
{
    CreateStok();
    AddStok(1, u"S1"_s, u"Elma"_s, 12.0, QDateTime(QDate(2024, 1, 2), QTime(10, 30)), 1, -7);
    AddStok(2, u"S2"_s, u"Armut"_s, QVariant(), QVariant(), 0, QVariant());
    const struct
    {
        const char* column;
        TFieldType type;
        int typeId;
        double first;
    } cases[] = {
        {"GRUPID", ftInteger, QMetaType::Int, -7},
        {"GRUPID", ftSmallint, QMetaType::Int, -7},
        {"GRUPID", ftLargeint, QMetaType::LongLong, -7},
        {"GRUPID", ftFloat, QMetaType::Double, -7},
        {"GRUPID", ftCurrency, QMetaType::Double, -7},
        {"STOKID", ftFloat, QMetaType::Double, 1},
        {"FIYAT", ftFloat, QMetaType::Double, 12},
        {"FIYAT", ftInteger, QMetaType::Int, 12},
    };
    for (const auto& c : cases) {
        const QString column = QString::fromLatin1(c.column);
        for (const bool byParameter : {false, true}) {
            SCOPED_TRACE(u"%1 as type %2%3"_s.arg(column).arg(int(c.type)).arg(byParameter ? u" by parameter"_s : u""_s)
                             .toStdString());
            TDataSet ds(&Db());
            ds.AddField(u"KODU"_s, ftString, 20);
            TField* field = ds.AddField(column, c.type);
            ds.SetCommandText(u"SELECT KODU, %1 FROM STOK%2 ORDER BY KODU"_s.arg(
                column, byParameter ? u" WHERE STOKID >= :ALT"_s : u""_s));
            if (byParameter)
                ds.ParamByName(u"ALT"_s) = 1;
            ds.Open();
            ASSERT_EQ(ds.RecordCount(), 2);
            ds.First();
            EXPECT_EQ(field->Value().typeId(), c.typeId);
            EXPECT_DOUBLE_EQ(field->AsFloat(), c.first);
            ds.Next();
            if (column != u"STOKID"_s) {
                EXPECT_TRUE(field->IsNull());
            }
        }
    }
}

// A dataset without declared fields reads the same fields and values whichever way its
// rows are read (the connection's own handle where it describes results, else the
// driver): integers, reals, text with Turkish letters, empty text apart from NULL, blobs,
// dates stored as text, a view, a filter, a row limit.
TEST_P(TDataSetValuesTest, ReadsWithoutDeclaredFieldsGiveTypedValuesAndNulls)
{
    Db().Exec(u"CREATE TABLE DEGER (ID INT NOT NULL PRIMARY KEY, SAYI BIGINT, ORAN FLOAT, ADI NVARCHAR(40), "
              u"RESIM IMAGE, TARIH DATETIME)"_s);
    Db().Exec(u"CREATE VIEW VDEGER AS SELECT ID, ADI, ORAN * 2 AS CIFT FROM DEGER"_s);
    const QString insert = u"INSERT INTO DEGER (ID, SAYI, ORAN, ADI, RESIM, TARIH) VALUES (?, ?, ?, ?, ?, ?)"_s;
    Db().Exec(insert, {1, qlonglong(9000000000), 0.125, u"Şişli Çığ 'Öğün' İı"_s, QByteArray("\x00\x01\xff", 3),
                       QDateTime(QDate(2026, 12, 14), QTime(21, 5, 30, 125))});
    Db().Exec(insert, {2, QVariant(), QVariant(), u""_s, QVariant(), QVariant()});
    Db().Exec(insert, {3, -1, -7.25, QVariant(), QByteArray("x"), QDate(2026, 12, 15)});
    const QHash<QString, TFieldType> types = {{u"ID"_s, ftInteger}, {u"SAYI"_s, ftLargeint}, {u"ORAN"_s, ftFloat},
                                              {u"ADI"_s, ftString},  {u"RESIM"_s, ftBlob},    {u"TARIH"_s, ftDateTime},
                                              {u"CIFT"_s, ftFloat}};
    const QString row1 = u"ID=1|SAYI=9000000000|ORAN=0.125|ADI=Şişli Çığ 'Öğün' İı|RESIM=0001ff|"
                         u"TARIH=2026-12-14 21:05:30.125"_s;
    const QString row2 = u"ID=2|SAYI=NULL|ORAN=NULL|ADI=|RESIM=NULL|TARIH=NULL"_s;
    const QString row3 = u"ID=3|SAYI=-1|ORAN=-7.25|ADI=NULL|RESIM=78|TARIH=2026-12-15 00:00:00.000"_s;
    const struct
    {
        const char* name;
        QString sql;
        QVariantHash params;
        QStringList rows;
    } cases[] = {
        {"every row", u"SELECT * FROM DEGER ORDER BY ID"_s, {}, {row1, row2, row3}},
        {"named columns and a filter",
         u"SELECT ID, SAYI, ORAN, ADI, RESIM, TARIH FROM DEGER WHERE ID >= :ILK ORDER BY ID DESC"_s,
         {{u"ILK"_s, 2}},
         {row3, row2}},
        {"a row limit", u"SELECT TOP 1 * FROM DEGER ORDER BY ID DESC"_s, {}, {row3}},
        {"a view", u"SELECT * FROM VDEGER ORDER BY ID"_s, {},
         {u"ID=1|ADI=Şişli Çığ 'Öğün' İı|CIFT=0.25"_s, u"ID=2|ADI=|CIFT=NULL"_s, u"ID=3|ADI=NULL|CIFT=-14.5"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDataSet ds(&Db());
        ds.SetCommandText(c.sql);
        for (auto it = c.params.constBegin(); it != c.params.constEnd(); ++it)
            ds.ParamByName(it.key()) = it.value();
        ds.Open();
        QStringList rows;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QStringList values;
            for (TField* field : ds.Fields()) {
                const QString name = field->FieldName().toUpper();
                EXPECT_EQ(field->DataType(), types.value(name, ftUnknown)) << qPrintable(name);
                QString text;
                if (field->IsNull())
                    text = u"NULL"_s;
                else if (field->DataType() == ftBlob)
                    text = QString::fromLatin1(field->Value().toByteArray().toHex());
                else if (field->DataType() == ftDateTime)
                    text = field->AsDateTime().toString(u"yyyy-MM-dd hh:mm:ss.zzz"_s);
                else if (field->DataType() == ftFloat)
                    text = QString::number(field->AsFloat());
                else
                    text = field->AsString();
                values.append(name + u'=' + text);
            }
            rows.append(values.join(u'|'));
        }
        EXPECT_EQ(rows, c.rows);
    }
}

KAVIX_BOTH_BACKENDS(TDataSetValuesTest);

// A value the program copies from a wider column is cut to the field's width.
TEST(TFieldCut, TextIsCutToTheWidthWithoutSplittingACharacter)
{
    TDataSet ds;
    TField* name = ds.AddField(u"ADI"_s, ftString, 5);
    TField* count = ds.AddField(u"ADET"_s, ftFloat);
    EXPECT_EQ(name->CutToSize(u"Ahmet Öztürk"_s), u"Ahmet"_s);
    EXPECT_EQ(name->CutToSize(u"Ali"_s), u"Ali"_s);
    EXPECT_EQ(count->CutToSize(u"123456"_s), u"123456"_s);
    const QString pear = QString(QChar(char16_t(0xD83C))) + QChar(char16_t(0xDF50));
    EXPECT_EQ(name->CutToSize(u"abcd"_s + pear + u"xyz"_s), u"abcd"_s + pear);
    EXPECT_EQ(TField::CutText(QString(4, u'a') + pear, 4), QString(4, u'a'));
    EXPECT_EQ(TField::CutText(u"abc"_s, 0), u"abc"_s);
    EXPECT_EQ(TField::CharacterCount(u"ab"_s + pear), 3);
}

} // namespace
