/*
 * Checks the window that asks for the kind of list output. The choice travels through the global
 * OutputType: it selects the radio button when the window opens and takes the new index when
 * "Raporla" is clicked, while the result of Choose tells whether the user confirmed. Each run is
 * modal and driven by a script on the shown window.
 */
#include "tflcturu.h"

#include "appglobals.h"
#include "showingdialogs.h"
#include "widgettesthelpers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TFLCTuruTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The global outlives the test, so it is put back for the next one.
        OutputType = 0;
        ResetFrameworkState();
    }

    // The chooser as the list print opens it, driven by `act` on the shown window.
    bool Choose(std::function<void(TFLCTuru&)> act)
    {
        ShowingDialogs dialogs;
        DialogsScope scope(dialogs);
        // The form exists only while Choose runs, so `act` gets it by reference here and must
        // close it before returning.
        dialogs.act = [act] {
            auto* form = qobject_cast<TFLCTuru*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            act(*form);
        };
        return TFLCTuru::Choose();
    }
};

TEST_F(TFLCTuruTest, OffersTheSixOutputKindsInTheirOrder)
{
    TFLCTuru form;
    EXPECT_EQ(form.windowTitle(), u"Çıktı Türünü Seçiniz"_s);
    auto* group = form.findChild<QGroupBox*>(u"RGCiktiTuru"_s);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), u"Çıktı Şekli"_s);
    const QStringList captions{u"&1-Ekran I"_s,      u"&2-Ekran II"_s,        u"&3-Excel Çıktısı"_s,
                               u"&4-Dosyaya Ekle"_s, u"&5-Tasarımı Göster"_s, u"&6-Fast Report 3"_s};
    for (int kind = 0; kind < captions.size(); ++kind) {
        // The object name counts from 0 and the caption from 1: "RGCiktiTuru2" is "&3-Excel
        // Çıktısı", and its OutputType is 2.
        auto* radio = form.findChild<QRadioButton*>(u"RGCiktiTuru%1"_s.arg(kind));
        ASSERT_NE(radio, nullptr) << kind;
        EXPECT_EQ(radio->text(), captions.at(kind));
    }
    EXPECT_EQ(form.findChild<QPushButton*>(u"Raporla"_s)->text(), u"&Raporla"_s);
    EXPECT_EQ(form.findChild<QPushButton*>(u"Vazgec"_s)->text(), u"&Kapat"_s);
}

TEST_F(TFLCTuruTest, RaporlaStoresTheChosenKindAndKapatLeavesItAlone)
{
    // After a list went to Excel the chooser shows Excel; "Ekran II" is then chosen.
    OutputType = 2;
    EXPECT_TRUE(Choose([](TFLCTuru& form) {
        EXPECT_EQ(form.ItemIndex(), 2);
        QTest::mouseClick(form.findChild<QRadioButton*>(u"RGCiktiTuru1"_s), Qt::LeftButton);
        QTest::mouseClick(form.findChild<QPushButton*>(u"Raporla"_s), Qt::LeftButton);
    }));
    EXPECT_EQ(OutputType, 1);

    EXPECT_FALSE(Choose([](TFLCTuru& form) {
        EXPECT_EQ(form.ItemIndex(), 1);
        QTest::mouseClick(form.findChild<QRadioButton*>(u"RGCiktiTuru5"_s), Qt::LeftButton);
        QTest::mouseClick(form.findChild<QPushButton*>(u"Vazgec"_s), Qt::LeftButton);
    }));
    // Kind 5 was clicked but not confirmed, so a click on a radio button alone must not write the
    // global.
    EXPECT_EQ(OutputType, 1);

    // Closing the window is no choice either.
    EXPECT_FALSE(Choose([](TFLCTuru& form) { form.reject(); }));
    EXPECT_EQ(OutputType, 1);
}

TEST_F(TFLCTuruTest, AKindItDoesNotListIsKeptWhenNothingIsChosen)
{
    // No button stands for 9, so ItemIndex is -1; storing that on "Raporla" would lose the kind.
    OutputType = 9;
    EXPECT_TRUE(Choose([](TFLCTuru& form) {
        EXPECT_EQ(form.ItemIndex(), -1);
        QTest::mouseClick(form.findChild<QPushButton*>(u"Raporla"_s), Qt::LeftButton);
    }));
    EXPECT_EQ(OutputType, 9);
}

} // namespace
