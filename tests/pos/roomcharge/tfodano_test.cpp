// The room-charge screen "Oda No " shown offscreen on the hotel bill, driven through its
// controls by name, on both backends.

#include "formstyle.h"
#include "odano.h"
#include "odanofixture.h"
#include "possession.h"
#include "showingdialogs.h"
#include "signaturepad.h"
#include "signaturestore.h"
#include "sitefolder.h"
#include "tfindmenu.h"
#include "tfodano.h"
#include "touchchecks.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TFOdaNoTest : public OdaNoTest
{
protected:
    void TearDown() override
    {
        delete mShown.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OdaNoTest::TearDown();
    }

    TFOdaNo* Show()
    {
        auto* form = new TFOdaNo;
        mShown = form;
        form->setResult(-1);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        QCoreApplication::processEvents();
        return form;
    }

    template <typename T> T* Control(const QString& name)
    {
        T* control = mShown ? mShown->findChild<T*>(name) : nullptr;
        EXPECT_NE(control, nullptr) << name.toStdString();
        if (!control)
            std::abort();
        return control;
    }
    QPushButton* Button(const QString& name) { return Control<QPushButton>(name); }
    QLineEdit* Edit(const QString& name) { return Control<QLineEdit>(name); }
    QString Label(const QString& name) { return Control<QLabel>(name)->text(); }

    bool StillShown()
    {
        QCoreApplication::processEvents();
        return mShown && mShown->isVisible();
    }

    // Types `text` into a field as the cashier (or a card reader) would.
    void Type(const QString& field, const QString& text)
    {
        QLineEdit* edit = Edit(field);
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }

    const OdaNoController* Controller() { return mShown ? mShown->Controller() : nullptr; }

    QPointer<TFOdaNo> mShown;
};

TEST_P(TFOdaNoTest, OpensOnTheBillWithTheWholeTotalOnTheRoomAndNothingToChargeYet)
{
    HotelBill();
    TFOdaNo* form = Show();
    EXPECT_EQ(form->windowTitle(), u"Oda No "_s);
    EXPECT_EQ(Control<QTabWidget>(u"PC"_s)->currentIndex(), 0);
    EXPECT_EQ(Control<QTabWidget>(u"PC"_s)->tabText(0), u"OdaSeç"_s);
    EXPECT_EQ(Edit(u"DBOACIK"_s)->text(), u"250,00"_s);
    EXPECT_EQ(Label(u"lblToplam"_s), u"250,00"_s);
    EXPECT_EQ(Label(u"LInd"_s), u"0,00"_s);
    EXPECT_EQ(Edit(u"EKartNo"_s)->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(Edit(u"EKartNo"_s)->hasFocus());
    EXPECT_FALSE(Button(u"BtnYaz"_s)->isEnabled());
    EXPECT_EQ(Button(u"BtnYaz"_s)->text(), u"&Odaya İşle"_s);
    EXPECT_TRUE(Button(u"BitBtn2"_s)->isEnabled());
    // Off by default: "Nakit", "Kredi K." and "&Yazdır && Çık".
    EXPECT_FALSE(Button(u"BtnNakit"_s)->isVisible());
    EXPECT_FALSE(Button(u"btnKK"_s)->isVisible());
    EXPECT_FALSE(Button(u"BtnYaz2"_s)->isVisible());
    EXPECT_TRUE(Edit(u"EOdaNO"_s)->isVisible());
}

TEST_P(TFOdaNoTest, TheSettingsShowTheButtonsAndFields)
{
    SetConfig(u"Odeme"_s, u"Nakit Butonu Aktif"_s, u"1"_s);
    SetConfig(u"Odeme"_s, u"Kredi Karti Butonu Aktif"_s, u"1"_s);
    SetConfig(u"Gorunum"_s, u"Odeme Alda Yazdir Cik Aktif"_s, u"1"_s);
    SetConfig(u"Odeme"_s, u"Oda No Kullan"_s, u"0"_s);
    Pos.BigScreenMode = true;
    HotelBill();
    TFOdaNo* form = Show();
    EXPECT_TRUE(Button(u"BtnNakit"_s)->isVisible());
    EXPECT_TRUE(Button(u"btnKK"_s)->isVisible());
    EXPECT_TRUE(Button(u"BtnYaz2"_s)->isVisible());
    EXPECT_EQ(Button(u"BtnYaz2"_s)->text(), u"&Yazdır && Çık"_s);
    EXPECT_FALSE(Edit(u"EOdaNO"_s)->isVisible());
    EXPECT_FALSE(Control<QLabel>(u"lblOdaNo"_s)->isVisible());
    EXPECT_EQ(form->width(), 480);
}

// On the point of sale every key and button of the screen is a finger's size, in both modes,
// and the screen with all its buttons fits a 1366 x 768 and a 1024 x 768 screen.
TEST_P(TFOdaNoTest, EveryButtonIsAFingersSizeOnThePointOfSale)
{
    SetConfig(u"Odeme"_s, u"Nakit Butonu Aktif"_s, u"1"_s);
    SetConfig(u"Odeme"_s, u"Kredi Karti Butonu Aktif"_s, u"1"_s);
    HotelBill();
    InEachTouchMode([this](bool big) {
        Pos.BigScreenMode = big;
        delete mShown.data();
        QWidget* form = Show();
        EXPECT_GT(ExpectFingerSized(form, TouchTarget(), TouchRowHeight()), 0);
        for (const QSize screen : {QSize(1366, 768), QSize(1024, 768)}) {
            SCOPED_TRACE(screen.width());
            ExpectInsideWindowAndScreen(form, screen);
        }
    });
}

// The room typed on the keypad, "Oda Oku": the guest, the discount and the charge button.
TEST_P(TFOdaNoTest, AKeypadRoomAndOdaOkuShowTheGuestAndItsDiscount)
{
    const qint64 counter = HotelBill();
    const QStringList before = Fingerprint();
    Show();
    Edit(u"EOdaNO"_s)->setFocus();
    for (const QString& key : {u"1"_s, u"0"_s, u"2"_s})
        Button(u"btnKey"_s + key)->click();
    EXPECT_EQ(Edit(u"EOdaNO"_s)->text(), u"102"_s);
    Button(u"SpeedButton11"_s)->click();
    EXPECT_TRUE(Edit(u"EOdaNO"_s)->text().isEmpty());
    for (const QString& key : {u"1"_s, u"0"_s, u"1"_s})
        Button(u"btnKey"_s + key)->click();
    EXPECT_TRUE(Edit(u"EKartNo"_s)->text().isEmpty());

    Button(u"SBOK"_s)->click();
    EXPECT_EQ(Label(u"LMsg"_s), u"Oda Bulundu"_s);
    const auto colour = [this] {
        return Control<QLabel>(u"LMsg"_s)->palette().color(QPalette::WindowText);
    };
    EXPECT_EQ(colour(), QColor(0x00, 0x64, 0x00)) << "a found room is good news";
    EXPECT_EQ(Label(u"lblMisafir"_s), u"Ayşe Yılmaz"_s);
    EXPECT_EQ(Label(u"lblAcenta"_s), u"ACN"_s);
    EXPECT_EQ(Label(u"LInd"_s), u"20,00"_s);
    EXPECT_EQ(Edit(u"DBOACIK"_s)->text(), u"230,00"_s);
    EXPECT_TRUE(Button(u"BtnYaz"_s)->isEnabled());
    EXPECT_EQ(Fingerprint(), before) << "nothing is written by a lookup";
    EXPECT_EQ(Controller()->BillCounter(), counter);

    // Typing another room takes the charge away until the next lookup.
    Type(u"EOdaNO"_s, u"3"_s);
    EXPECT_FALSE(Button(u"BtnYaz"_s)->isEnabled());
}

// A card reader types the card and ends with Enter.
TEST_P(TFOdaNoTest, ACardReadersEnterLooksTheCardUp)
{
    HotelBill();
    Show();
    Edit(u"EOdaNO"_s)->setText(u"102"_s);
    Type(u"EKartNo"_s, u"K101"_s);
    QTest::keyClick(Edit(u"EKartNo"_s), Qt::Key_Return);
    EXPECT_TRUE(StillShown()) << "Enter looks up, it does not charge";
    EXPECT_TRUE(Edit(u"EOdaNO"_s)->text().isEmpty());
    EXPECT_EQ(Label(u"lblMisafir"_s), u"Ayşe Yılmaz"_s);
    EXPECT_TRUE(Button(u"BtnYaz"_s)->isEnabled());
}

TEST_P(TFOdaNoTest, ARefusedStayIsShownInRedAndCannotBeCharged)
{
    HotelBill();
    Show();
    Type(u"EOdaNO"_s, u"103"_s);
    Button(u"SBOK"_s)->click();
    EXPECT_EQ(PosTexts(), QStringList{u"İşlem Durduruldu.\nKilitlenmiş Folyoya İşlem Girilemez"_s});
    EXPECT_FALSE(Button(u"BtnYaz"_s)->isEnabled());
    EXPECT_TRUE(Label(u"lblMisafir"_s).isEmpty());
    Type(u"EOdaNO"_s, u"9"_s);
    Button(u"SBOK"_s)->click();
    EXPECT_EQ(Label(u"LMsg"_s), u"1039 Nolu Oda Yok !"_s);
    EXPECT_EQ(Control<QLabel>(u"LMsg"_s)->palette().color(QPalette::WindowText), QColor(0xB0, 0x00, 0x00));
}

// Typed cash above the total is refused with its message and stays in the field.
TEST_P(TFOdaNoTest, TypedCashAboveTheTotalIsRefused)
{
    SetConfig(u"Odeme"_s, u"Nakit Butonu Aktif"_s, u"1"_s);
    HotelBill();
    Show();
    QLineEdit* cash = Edit(u"DBNAKIT"_s);
    cash->setFocus();
    cash->selectAll();
    QTest::keyClicks(cash, u"300"_s);
    QTest::keyClick(cash, Qt::Key_Tab);
    EXPECT_EQ(Dialogs().Texts(), QStringList{u"Ödeme payı adisyon toplamından büyük olamaz."_s});
    EXPECT_EQ(cash->text(), u"300"_s);
    EXPECT_EQ(Controller()->ShareValue(OdaNoController::Share::Nakit), 0);

    cash->selectAll();
    QTest::keyClicks(cash, u"50"_s);
    QTest::keyClick(cash, Qt::Key_Tab);
    EXPECT_EQ(Controller()->ShareValue(OdaNoController::Share::Nakit), 5000);
    EXPECT_EQ(cash->text(), u"50,00"_s);
}

// "&Vazgeç" after an all-inclusive guest: the screen closes, the bill as written.
TEST_P(TFOdaNoTest, VazgecLeavesTheBillAsWritten)
{
    HotelBill(QTime(19, 0));
    const QStringList before = Fingerprint();
    Show();
    Type(u"EOdaNO"_s, u"102"_s);
    Button(u"SBOK"_s)->click();
    EXPECT_EQ(Edit(u"DBOACIK"_s)->text(), u"200,00"_s);
    Button(u"BitBtn2"_s)->click();
    EXPECT_FALSE(StillShown());
    EXPECT_EQ(Fingerprint(), before);
}

// With signatures required, a guest's lookup turns to "İmza", where the pad is.
TEST_P(TFOdaNoTest, ASignatureRequiredShowsThePad)
{
    Pos.SignatureRequired = true;
    HotelBill();
    Show();
    Type(u"EOdaNO"_s, u"101"_s);
    Button(u"SBOK"_s)->click();
    auto* pages = Control<QTabWidget>(u"PC"_s);
    EXPECT_EQ(pages->currentIndex(), 2);
    EXPECT_EQ(pages->tabText(2), u"İmza"_s);
    EXPECT_TRUE(Control<SignaturePad>(u"Image1"_s)->isVisible());
    EXPECT_EQ(Button(u"Button1"_s)->text(), u"Kaydet"_s);
    EXPECT_EQ(Button(u"Button2"_s)->text(), u"Temizle"_s);
    pages->setCurrentIndex(1);
    EXPECT_EQ(Controller()->CurrentPage(), OdaNoController::Page::Detay);
}

// The guest signs on the pad: "Kaydet" stores the picture as the bill's signature in the
// site folder, the charge then passes; "Temizle" removes it again.
TEST_P(TFOdaNoTest, TheSignatureIsSavedForTheBillAndLetsTheChargeThrough)
{
    QTemporaryDir site;
    ASSERT_TRUE(site.isValid());
    struct SiteScope
    {
        explicit SiteScope(const QString& path) { SetSiteFolder(path); }
        ~SiteScope() { SetSiteFolder({}); }
    } scope(site.path());
    Pos.SignatureRequired = true;
    const qint64 counter = HotelBill();
    const SignatureStore store;
    Show();
    Type(u"EOdaNO"_s, u"101"_s);
    Button(u"SBOK"_s)->click();
    ASSERT_EQ(Control<QTabWidget>(u"PC"_s)->currentIndex(), 2);

    // "&Odaya İşle" before the signature: refused, the pad stays.
    Button(u"BtnYaz"_s)->click();
    EXPECT_TRUE(StillShown());
    EXPECT_EQ(PosTexts(), QStringList{u"İmzalanmamış ya da Kayıt Edilmemiş. Lütfen İmza Alınız!"_s});

    auto* pad = Control<SignaturePad>(u"Image1"_s);
    QTest::mousePress(pad, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(120, 60), pad->mapToGlobal(QPointF(120, 60)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pad, &move);
    QTest::mouseRelease(pad, Qt::LeftButton, Qt::NoModifier, QPoint(120, 60));
    Button(u"Button2"_s)->click();
    EXPECT_FALSE(store.Exists(counter));
    EXPECT_FALSE(pad->HasInk());
    QTest::mousePress(pad, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QApplication::sendEvent(pad, &move);
    QTest::mouseRelease(pad, Qt::LeftButton, Qt::NoModifier, QPoint(120, 60));
    Button(u"Button1"_s)->click();
    EXPECT_TRUE(store.Exists(counter));

    // Turning back to the page shows the stored signature.
    Control<QTabWidget>(u"PC"_s)->setCurrentIndex(0);
    pad->Clear();
    Control<QTabWidget>(u"PC"_s)->setCurrentIndex(2);
    EXPECT_TRUE(pad->HasInk());

    Button(u"BtnYaz"_s)->click();
    EXPECT_FALSE(StillShown()) << PosTexts().join(u'\n').toStdString();
    EXPECT_EQ(Scalar(u"SELECT MASANO FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toString(), u"Z5"_s);
}

// A lookup that turns to "İmza" by itself shows the bill's stored signature on the pad, so
// "Kaydet" keeps it rather than storing a blank picture over it.
TEST_P(TFOdaNoTest, TheLookupsTurnToTheSignaturePageShowsTheStoredSignature)
{
    QTemporaryDir site;
    ASSERT_TRUE(site.isValid());
    struct SiteScope
    {
        explicit SiteScope(const QString& path) { SetSiteFolder(path); }
        ~SiteScope() { SetSiteFolder({}); }
    } scope(site.path());
    Pos.SignatureRequired = true;
    const qint64 counter = HotelBill();
    const SignatureStore store;
    QImage signature(200, 100, QImage::Format_RGB32);
    signature.fill(Qt::white);
    for (int y = 30; y < 70; ++y)
        for (int x = 20; x < 180; ++x)
            signature.setPixel(x, y, qRgb(0, 0, 0));
    ASSERT_TRUE(store.Save(counter, signature));
    Show();
    auto* pad = Control<SignaturePad>(u"Image1"_s);
    ASSERT_FALSE(pad->HasInk());
    Type(u"EOdaNO"_s, u"101"_s);
    Button(u"SBOK"_s)->click();
    ASSERT_EQ(Control<QTabWidget>(u"PC"_s)->currentIndex(), 2);
    EXPECT_TRUE(pad->HasInk()) << "the stored signature is on the pad";

    Button(u"Button1"_s)->click();
    const std::optional<QImage> kept = store.Load(counter);
    ASSERT_TRUE(kept.has_value());
    bool inked = false;
    for (int y = 0; y < kept->height() && !inked; ++y)
        for (int x = 0; x < kept->width() && !inked; ++x)
            inked = qGray(kept->pixel(x, y)) < 128;
    EXPECT_TRUE(inked) << "Kaydet kept the signature";
}

// "İndirim" opens the real discount menu over the screen; the rate applied there is priced
// into the guest's draft and is not written before the charge.
TEST_P(TFOdaNoTest, IndirimAppliesTheMenusRateToTheDraft)
{
    CreateTablesOfForm({schema::FindTable("OZELLIK")}, Main());
    const qint64 counter = HotelBill();
    Show();
    Type(u"EOdaNO"_s, u"101"_s);
    ShowingDialogs showing;
    DialogsScope scope(showing);
    bool shown = false;
    showing.act = [&shown] {
        auto* menu = qobject_cast<TFIndMenu*>(QApplication::activeModalWidget());
        ASSERT_NE(menu, nullptr);
        shown = true;
        menu->dbcbbINDORAN->setEditText(u"10"_s);
        menu->btn13->click();
    };
    Button(u"BitBtn1"_s)->click();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(StillShown());
    EXPECT_EQ(Label(u"lblMisafir"_s), u"Ayşe Yılmaz"_s);
    // 20 off the soups, then 10 % of 230.
    EXPECT_EQ(Label(u"LInd"_s), u"43,00"_s);
    EXPECT_EQ(Edit(u"DBOACIK"_s)->text(), u"207,00"_s);
    EXPECT_TRUE(Button(u"BtnYaz"_s)->isEnabled());
    EXPECT_DOUBLE_EQ(Scalar(u"SELECT INDORAN FROM ADISYON WHERE FISCOUNTER = ?"_s, {counter}).toDouble(), 0);
}

KAVIX_BOTH_BACKENDS(TFOdaNoTest);

} // namespace
