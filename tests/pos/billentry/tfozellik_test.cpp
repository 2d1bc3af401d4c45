/*
 * Exercises the dialog that adds features to the current bill line, where a feature extends the
 * line's note and changes its unit price. The fixture opens a bill with one line, and the tests
 * tap rows or press buttons and then read the note, the price and the edit state from the data
 * module's line data set. Changes are posted to that data set but stay out of the database.
 * Refusals cover a negative price, a note past its width and a line already sent to the kitchen.
 */
#include "linefeatures.h"
#include "posdialogfixture.h"
#include "tdbgrid.h"
#include "tfozellik.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kSent = u"Siparişi Verilmiş Değiştirilemez "_s;
const QString kReset = u"Tüm Özellikler Sıfırlanacak ?"_s;

// The feature dialog on a hamburger line of 100 of a table's bill; the hamburger has four
// features, another product one.
class TFOzellikTest : public PosDialogTest
{
protected:
    void SetUp() override
    {
        PosDialogTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AddProduct(7, u"Hamburger"_s, 100);
        AddFeature(7, u"Peynir"_s, 7.5);
        AddFeature(7, u"Sos"_s, 2);
        // Takes off more than the line's price of 100, for the test of a negative price.
        AddFeature(7, u"Küçük Porsiyon"_s, -150);
        // As long as a feature name may be, so that a few taps fill the note.
        AddFeature(7, QString(30, u'X'), 1);
        // Belongs to another product and must not show up in the list.
        AddFeature(8, u"Buz"_s, 1);
        ASSERT_TRUE(Fdm().OpenOrCreateBill(u"5"_s));
        AddLine(7, 100);
    }

    void AddFeature(int product, const QString& name, double price)
    {
        Main().Exec(u"INSERT INTO OZELLIK (ADI, FIYATI, STOKID) VALUES (?, ?, ?)"_s, {name, price, product});
    }

    // Reads the current row of the line data set, so edits that are not posted yet show up too.
    TField& Line(const QString& name) { return Fdm().tAdsSatir->FieldByName(name); }
    QString Note() { return Line(u"ACIKLAMA"_s).AsString(); }
    double Price() { return Line(u"BIRIMFIYAT"_s).AsFloat(); }

    TFOzellik* Open() { return Show(new TFOzellik); }
    // The cast is unchecked, so it relies on Open() having put the dialog into mShown.
    TFOzellik* Form() { return static_cast<TFOzellik*>(mShown.data()); }
    TDBGrid* Grid() { return Control<TDBGrid>(u"dbgrd1"_s); }
    // Moves the feature list to the row named `name`.
    void Choose(const QString& name) { ASSERT_TRUE(Form()->tOzellik->Locate(u"ADI"_s, name)); }
    // A tap on the grid row of `name`.
    void TapRow(const QString& name)
    {
        const int row = Form()->tOzellik->RecordCount();
        for (int i = 0; i < row; ++i) {
            const QModelIndex index = Grid()->model()->index(i, Grid()->ColumnOfField(u"ADI"_s));
            if (index.data().toString() == name) {
                // Item views take mouse events on their viewport, and visualRect gives its
                // coordinates.
                QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, Grid()->visualRect(index).center());
                return;
            }
        }
        ADD_FAILURE() << "no row " << name.toStdString();
    }
    void Press(const QString& name) { Control<QPushButton>(name)->click(); }
};

TEST_P(TFOzellikTest, ListsTheFeaturesOfTheLinesProductAndATapAddsOne)
{
    Open();
    EXPECT_EQ(Form()->windowTitle(), u"Ek"_s);
    EXPECT_EQ(Form()->tOzellik->RecordCount(), 4);
    EXPECT_FALSE(Control<QPushButton>(u"btnEkle"_s)->isVisible());
    EXPECT_FALSE(Control<QWidget>(u"DBNavigator1"_s)->isVisible());

    TapRow(u"Peynir"_s);
    EXPECT_EQ(Note(), u" +Peynir"_s);
    // 100 + 7.5; the second tap on the same row adds the feature again and makes it 115.
    EXPECT_DOUBLE_EQ(Price(), 107.5);
    EXPECT_EQ(Fdm().tAdsSatir->State(), dsBrowse) << "the line is posted";
    EXPECT_DOUBLE_EQ(Fdm().tAdisyon->FieldByName(u"TOPLAM"_s).AsFloat(), 107.5);
    TapRow(u"Peynir"_s);
    EXPECT_EQ(Note(), u" +Peynir +Peynir"_s);
    EXPECT_DOUBLE_EQ(Price(), 115);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ADSSATIR"_s), 0) << "the bill's edits stay pending";
}

TEST_P(TFOzellikTest, WithTheEkleButtonATapOnlyChoosesTheRow)
{
    SetConfig(u"Ozellik"_s, u"Satıra tıklayınca direk Ekleme yapsin"_s, u"0"_s);
    Open();
    EXPECT_TRUE(Control<QPushButton>(u"btnEkle"_s)->isVisible());
    TapRow(u"Sos"_s);
    EXPECT_EQ(Note(), QString());
    // The tap moved the current row, and that row is the one the button then adds.
    EXPECT_EQ(Form()->tOzellik->FieldByName(u"ADI"_s).AsString(), u"Sos"_s);
    Press(u"btnEkle"_s);
    EXPECT_EQ(Note(), u" +Sos"_s);
    EXPECT_DOUBLE_EQ(Price(), 102);
}

TEST_P(TFOzellikTest, CikarTakesOffOnlyAFeatureTheLineCarries)
{
    Open();
    TapRow(u"Peynir"_s);
    TapRow(u"Sos"_s);
    Choose(u"Peynir"_s);
    Press(u"btn2"_s);
    // Removing Peynir from the front leaves the rest of the note whole, and 109.5 goes down to
    // 102.
    EXPECT_EQ(Note(), u" +Sos"_s);
    EXPECT_DOUBLE_EQ(Price(), 102);
    // Never added: nothing changes, the price is not lowered.
    Press(u"btn2"_s);
    EXPECT_EQ(Note(), u" +Sos"_s);
    EXPECT_DOUBLE_EQ(Price(), 102);
    EXPECT_TRUE(Dialogs().PosMessages().isEmpty());
}

TEST_P(TFOzellikTest, SifirlaAfterYesTakesEveryFeatureOffAndGivesBackThePrice)
{
    Open();
    TapRow(u"Peynir"_s);
    TapRow(u"Sos"_s);
    TapRow(u"Peynir"_s);
    // 100 + 7.5 + 2 + 7.5 = 117. A feature added twice has to be taken off twice to get back to
    // 100.
    EXPECT_DOUBLE_EQ(Price(), 117);

    Dialogs().QueueConfirm(false);
    Press(u"btn3"_s);
    EXPECT_EQ(Dialogs().Questions(), QStringList{kReset});
    EXPECT_EQ(Note(), u" +Peynir +Sos +Peynir"_s);
    EXPECT_NE(Fdm().tAdsSatir->State(), dsBrowse) << "after No the line stays in edit";

    Dialogs().QueueConfirm(true);
    Press(u"btn3"_s);
    EXPECT_EQ(Note(), QString());
    EXPECT_DOUBLE_EQ(Price(), 100);
    EXPECT_EQ(Fdm().tAdsSatir->State(), dsBrowse);
}

TEST_P(TFOzellikTest, AChangeThatWouldMakeThePriceNegativeIsRefused)
{
    Open();
    // 100 - 150 would be -50, so note and price stay as they were and the line is not left in
    // edit.
    TapRow(u"Küçük Porsiyon"_s);
    EXPECT_EQ(PosTexts(), QStringList{LineFeatures::NegativePriceText()});
    EXPECT_EQ(Dialogs().PosMessages().value(0).rgb, 0xFF0000u);
    EXPECT_EQ(Note(), QString());
    EXPECT_DOUBLE_EQ(Price(), 100);
    EXPECT_EQ(Fdm().tAdsSatir->State(), dsBrowse);
}

TEST_P(TFOzellikTest, ANoteThatWouldOutgrowItsWidthIsRefusedNeverCut)
{
    Open();
    const QString longName(30, u'X');
    // Each tap adds " +" and 30 letters, 32 characters. Three make 96, and a fourth would reach
    // 128, past the limit of 100.
    for (int i = 0; i < 3; ++i)
        TapRow(longName);
    const QString threeTimes = u" +"_s + longName + u" +"_s + longName + u" +"_s + longName;
    EXPECT_EQ(Note(), threeTimes);
    EXPECT_TRUE(Dialogs().PosMessages().isEmpty());
    TapRow(longName);
    EXPECT_EQ(PosTexts(), QStringList{LineFeatures::NoteTooLongText(100)});
    EXPECT_EQ(Note(), threeTimes);
    // Three features at 1 each: the refused tap did not raise the price either.
    EXPECT_DOUBLE_EQ(Price(), 103);

    // The letter keys stop at the width too.
    Form()->PageControl1->setCurrentIndex(1);
    // Four letters fill the note from 96 to exactly 100, so the fifth is the first one refused.
    for (int i = 0; i < 4; ++i)
        Press(u"btnA"_s);
    EXPECT_EQ(Note(), threeTimes + u"AAAA"_s);
    Dialogs().Clear();
    Press(u"btnA"_s);
    EXPECT_EQ(PosTexts(), QStringList{LineFeatures::NoteTooLongText(100)});
    EXPECT_EQ(Note().size(), 100);
}

TEST_P(TFOzellikTest, ALineSentToTheKitchenIsNotChanged)
{
    TDDSet& lines = *Fdm().tAdsSatir;
    // The sent flag is set before the dialog opens, since the note edit is expected to be
    // read-only from the start.
    lines.Edit();
    Line(u"SIP"_s).SetAsBoolean(true);
    lines.Post();
    Open();
    EXPECT_TRUE(Control<QLineEdit>(u"dbedtACIKLAMA"_s)->isReadOnly());
    TapRow(u"Peynir"_s);
    Press(u"btn3"_s);
    Press(u"btnA"_s);
    // One refusal for each of the three presses. The reset is refused before its question is
    // asked.
    EXPECT_EQ(PosTexts(), (QStringList{kSent, kSent, kSent}));
    EXPECT_TRUE(Dialogs().Questions().isEmpty());
    EXPECT_EQ(Note(), QString());
    EXPECT_DOUBLE_EQ(Price(), 100);
}

TEST_P(TFOzellikTest, TheLetterKeysTypeTheNoteAndKapatPostsIt)
{
    Open();
    TapRow(u"Sos"_s);
    Form()->PageControl1->setCurrentIndex(1);
    for (const QString& key : {u"btnA"_s, u"btnC"_s, u"btnI"_s, u"btnBosluk"_s, u"btnZ"_s, u"btnGeri"_s})
        Press(key);
    // The Z is typed and then removed by btnGeri, which leaves "ACI" and the space behind the
    // feature.
    EXPECT_EQ(Note(), u" +SosACI "_s);
    EXPECT_EQ(Control<QLineEdit>(u"dbedtACIKLAMA"_s)->text(), u" +SosACI "_s);
    EXPECT_NE(Fdm().tAdsSatir->State(), dsBrowse);
    // Empties the whole note, the feature's text included, so the T that follows stands alone.
    Press(u"btnHarfSil"_s);
    Press(u"btnT"_s);
    EXPECT_EQ(Note(), u"T"_s);
    Press(u"btnKapat2"_s);
    EXPECT_FALSE(StillShown());
    EXPECT_EQ(Fdm().tAdsSatir->State(), dsBrowse);
    EXPECT_EQ(Note(), u"T"_s);
    // The price keeps the feature the note no longer names.
    EXPECT_DOUBLE_EQ(Price(), 102);
}

TEST_P(TFOzellikTest, TheNavigatorAddsFeatureRowsWhenFeaturesMayBeDefined)
{
    SetConfig(u"Ozellik"_s, u"Ozellikler Tanımlanabilir"_s, u"1"_s);
    Open();
    ASSERT_TRUE(Control<QWidget>(u"DBNavigator1"_s)->isVisible());
    TDDSet& features = *Form()->tOzellik;
    Press(u"nbInsert"_s);
    // The new row starts with a price of 0, which is stored below without being typed.
    EXPECT_DOUBLE_EQ(features.FieldByName(u"FIYATI"_s).AsFloat(), 0);
    // A name past its column is refused as it is set; the row stays in insert.
    try {
        features.FieldByName(u"ADI"_s).SetAsString(QString(31, u'Y'));
        ADD_FAILURE() << "a 31-character name was taken";
    } catch (const ESystemError& e) {
        EXPECT_EQ(e.Message(), u"Özellik adı en fazla 30 karakter olabilir."_s);
    }
    EXPECT_NE(features.State(), dsBrowse);
    features.FieldByName(u"ADI"_s).SetAsString(u"Acı Sos"_s);
    Press(u"nbPost"_s);
    // STOKID was never set here, so the 7 shows that the row took the line's product by itself.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM OZELLIK WHERE ADI = ? AND STOKID = 7 AND FIYATI = 0"_s, {u"Acı Sos"_s}),
              1);
}

TEST_P(TFOzellikTest, TheOpenerNeedsACurrentLine)
{
    Dialogs().QueueModalForm(u"TFOzellik"_s, QDialog::Accepted);
    EXPECT_TRUE(ShowTFOzellik(nullptr));
    EXPECT_EQ(Dialogs().FormsShown(), QStringList{u"TFOzellik"_s});
    Fdm().CloseBill();
    EXPECT_FALSE(ShowTFOzellik(nullptr));
    // Still one form: without a bill the opener returns before it shows the dialog.
    EXPECT_EQ(Dialogs().FormsShown().size(), 1);
}

KAVIX_BOTH_BACKENDS(TFOzellikTest);

} // namespace
