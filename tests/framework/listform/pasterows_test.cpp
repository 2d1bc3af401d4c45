/*
 * Tests pasting tab-separated text into a database table while scripted answers stand in for the
 * user. Each test queues its answers in the order the questions will come, runs the paste on a
 * newly created URUN table, then compares the returned counts, the recorded questions and
 * messages, and the rows really stored. Paste wraps the call under test and turns an abort into an
 * empty result plus a flag. A recording wait window keeps the progress texts, so their order and
 * the closing of the window can be checked as well.
 */
#include "pasterows.h"

#include "dbtest.h"
#include "eabort.h"
#include "scripteddialogs.h"
#include "tddset.h"
#include "tfield.h"
#include "waitindicator.h"
#include "widgettesthelpers.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Records what the wait window showed.
class RecordingWait : public WaitIndicator
{
public:
    void ShowWindow(const QString& text) override
    {
        // The opening text joins the later ones in one list, so a test can compare the whole
        // sequence in order.
        texts.append(text);
        shown = true;
    }
    void SetText(const QString& text) override { texts.append(text); }
    // The texts stay, because they are checked after the paste has ended.
    void CloseWindow() override { shown = false; }

    QStringList texts;
    bool shown = false;
};

// Compared character for character, so the doubled spaces are part of the expected text.
const QString kFirstQuestion =
    u"Excelden Kolon Başlıkları ile  Hafızaya Aldığınız Satırları Ürünler ne  Kopyalacaktır ; Emin misiniz ?"_s;
const QString kHeaderQuestion = u"İlk satırda kolon başlıkları var mı?"_s;
const QString kCancelled = u"Kullanıcı İsteği İle İptal Edildi."_s;

class PasteRowsDb : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base only leaves the base function; without this test the
        // lines below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        Db().Exec(u"CREATE TABLE URUN (URUNID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, KODU NVARCHAR(5), "
                  u"ADI NVARCHAR(30), FIYAT FLOAT)"_s);
        mDs = std::make_unique<TDDSet>(&Db());
        mDs->eTableName = u"URUN"_s;
        mDs->Open();
        // Only KODU gets a label. The message expected for a bad price names the field, FIYAT, and
        // not the column title Fiyat.
        mDs->FieldByName(u"KODU"_s).SetDisplayLabel(u"Kod"_s);
        SetWaitIndicator(&mWait);
    }
    void TearDown() override
    {
        // mWait dies with the fixture, so the registered pointer is taken back first.
        SetWaitIndicator(nullptr);
        // The data set was built on the connection of the base fixture and goes before the base is
        // torn down.
        mDs.reset();
        DbTest::TearDown();
    }

    int Rows() { return Db().Scalar(u"SELECT COUNT(*) FROM URUN"_s).toInt(); }

    // The flag is only ever set to true, so callers start it at false. An empty result with the
    // flag still false means the paste returned nothing without aborting, as when the first
    // question is refused.
    std::optional<PasteResult> Paste(const QString& text, bool* aborted = nullptr)
    {
        try {
            return PasteRowsText(*mDs, mColumns, u"Ürünler"_s, text);
        } catch (const EAbort&) {
            if (aborted)
                *aborted = true;
            return std::nullopt;
        }
    }

    // Field name, then title. The order counts when the text has no header, since values are then
    // placed by position.
    QList<PasteColumn> mColumns{{u"KODU"_s, u"Kod"_s}, {u"ADI"_s, u"Adı"_s}, {u"FIYAT"_s, u"Fiyat"_s}};
    std::unique_ptr<TDDSet> mDs;
    ScriptedDialogs mDialogs;
    // Declared after mDialogs, which it refers to, so it is destroyed before it.
    DialogsScope mScope{mDialogs};
    RecordingWait mWait;
};

TEST_P(PasteRowsDb, ThreeLinesWithAHeaderAddTwoRecords)
{
    mDialogs.QueueConfirm(true);
    mDialogs.QueueConfirm(true);
    // "2,5" has a decimal comma and must be stored as 2.5. The line break at the end must not
    // count as a third record.
    const std::optional<PasteResult> result = Paste(u"Kod\tAdı\tFiyat\r\nA1\tÇay\t5\r\nA2\tSu\t2,5\r\n"_s);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->added, 2);
    EXPECT_EQ(mDialogs.Questions(), (QStringList{kFirstQuestion, kHeaderQuestion}));
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"2 satır eklendi, 0 satır atlandı."_s});
    EXPECT_EQ(Rows(), 2);
    EXPECT_DOUBLE_EQ(Db().Scalar(u"SELECT FIYAT FROM URUN WHERE KODU = 'A2'"_s).toDouble(), 2.5);
    // The total leaves out the header: three lines of text give 1/2 and 2/2.
    EXPECT_EQ(mWait.texts, (QStringList{u"Excelden Veriler Okunuyor"_s, u"Excelden Satırlar Alınıyor 1/2"_s,
                                        u"Excelden Satırlar Alınıyor 2/2"_s}));
    EXPECT_FALSE(mWait.shown);
}

TEST_P(PasteRowsDb, WithoutAHeaderTheHeaderTextsLandInTheFirstRecord)
{
    mDialogs.QueueConfirm(true);
    // No to the header question makes all three lines data, hence three records.
    mDialogs.QueueConfirm(false);
    // Short lines fill the first columns only.
    const std::optional<PasteResult> result = Paste(u"Kod\tAdı\r\nA1\tÇay\t5\r\nA2"_s);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->added, 3);
    EXPECT_EQ(Db().Scalar(u"SELECT ADI FROM URUN WHERE KODU = 'Kod'"_s).toString(), u"Adı"_s);
    EXPECT_TRUE(Db().Scalar(u"SELECT ADI FROM URUN WHERE KODU = 'A2'"_s).isNull());
}

TEST_P(PasteRowsDb, UnmatchedHeadersAreAskedAboutOnce)
{
    mDialogs.QueueConfirm(true);
    mDialogs.QueueConfirm(true);
    mDialogs.QueueConfirm(true);
    const std::optional<PasteResult> result = Paste(u"Kod\tRenk\tBeden\r\nA1\tMavi\tL\r\nA2\tYeşil\tM"_s);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->added, 2);
    // Two unmatched titles share one question, so there are three in all and not four. The size is
    // asserted because the next check reads index 2.
    ASSERT_EQ(mDialogs.Questions().size(), 3);
    EXPECT_EQ(mDialogs.Questions()[2],
              u"Aşağıdaki alanlar bulunamadı. Bu alanlar aktarılmadan devam edilsin mi ?\n\n[Renk], [Beden]"_s);
    EXPECT_EQ(Rows(), 2);

    // No stops the paste with nothing saved.
    mDialogs.Clear();
    mDialogs.QueueConfirm(true);
    mDialogs.QueueConfirm(true);
    mDialogs.QueueConfirm(false);
    bool aborted = false;
    Paste(u"Kod\tRenk\r\nA3\tMor"_s, &aborted);
    EXPECT_TRUE(aborted);
    EXPECT_EQ(mDialogs.Errors(), QStringList{kCancelled});
    EXPECT_EQ(Rows(), 2);
    EXPECT_FALSE(mWait.shown);
}

TEST_P(PasteRowsDb, BadLinesAreListedAndSkippedOnYes)
{
    QStringList lines{u"Kod\tFiyat"_s};
    for (int i = 1; i <= 14; ++i)
        lines.append(i % 2 ? u"B%1\tyok"_s.arg(i) : u"B%1\t%1"_s.arg(i));
    mDialogs.QueueConfirm(true);
    mDialogs.QueueConfirm(true);
    mDialogs.QueueConfirm(true);
    const std::optional<PasteResult> result = Paste(lines.join(u"\r\n"_s));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->added, 7);
    EXPECT_EQ(result->skipped, 7);
    // value() gives an empty string when there is no third question, so the checks fail instead of
    // reading past the end.
    const QString question = mDialogs.Questions().value(2);
    EXPECT_TRUE(question.startsWith(u"Satır 2: FIYAT: 'yok' geçerli bir sayı değil.\nSatır 4: "_s))
        << question.toStdString();
    EXPECT_TRUE(question.endsWith(u"\n\nHatalı satırlar atlanarak diğerleri kaydedilsin mi ?"_s));
    EXPECT_EQ(mDialogs.Texts(), QStringList{u"7 satır eklendi, 7 satır atlandı."_s});
    EXPECT_EQ(Rows(), 7);

    mDialogs.Clear();
    mDialogs.QueueConfirm(true);
    mDialogs.QueueConfirm(true);
    mDialogs.QueueConfirm(false);
    bool aborted = false;
    Paste(lines.join(u"\r\n"_s), &aborted);
    EXPECT_TRUE(aborted);
    // After No the valid lines are dropped too: the seven rows are those of the first run.
    EXPECT_EQ(Rows(), 7);
}

TEST_P(PasteRowsDb, EmptyClipboardAndRefusalStopEarly)
{
    mDialogs.QueueConfirm(false);
    EXPECT_FALSE(Paste(u"A1"_s));
    EXPECT_EQ(mDialogs.Questions(), QStringList{kFirstQuestion});

    mDialogs.Clear();
    mDialogs.QueueConfirm(true);
    bool aborted = false;
    // Blanks, tabs and line breaks alone count as an empty clipboard. Only one answer is queued,
    // as the paste stops before the header question.
    Paste(u" \r\n\t"_s, &aborted);
    EXPECT_TRUE(aborted);
    EXPECT_EQ(mDialogs.Errors(),
              QStringList{
                  u"Önce aktarmak istediğiniz satırları excelden kolon başlıkları ile birlikte hafızaya kopyalayınız!"_s});
    EXPECT_EQ(Rows(), 0);
}

TEST_P(PasteRowsDb, AFailedSaveSaysNothingWasSaved)
{
    // Makes the second C1 fail in the database, at the save. The first C1 is valid by itself but
    // must vanish with it.
    Db().Exec(u"CREATE UNIQUE INDEX URUN_KODU ON URUN (KODU)"_s);
    mDialogs.QueueConfirm(true);
    mDialogs.QueueConfirm(true);
    bool aborted = false;
    Paste(u"Kod\r\nC1\r\nC1"_s, &aborted);
    EXPECT_TRUE(aborted);
    EXPECT_EQ(mDialogs.Errors(),
              QStringList{u"Kayıt yapılamadı : Bu anahtarla bir kayıt zaten var.\nAktarılan satırların hiçbiri "
                          u"kaydedilmedi."_s});
    EXPECT_EQ(Rows(), 0);
    EXPECT_FALSE(mWait.shown);
}

TEST_P(PasteRowsDb, TheClipboardIsRead)
{
    QGuiApplication::clipboard()->setText(u"Kod\tAdı\r\nK1\tKek\r\n"_s);
    mDialogs.QueueConfirm(true);
    mDialogs.QueueConfirm(true);
    // Called directly and not through Paste, so an abort here would fail the test as an uncaught
    // exception.
    const std::optional<PasteResult> result = ExceldenOku(*mDs, mColumns, u"Ürünler"_s);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->added, 1);
    EXPECT_EQ(Db().Scalar(u"SELECT ADI FROM URUN WHERE KODU = 'K1'"_s).toString(), u"Kek"_s);
}

KAVIX_BOTH_BACKENDS(PasteRowsDb);

} // namespace
