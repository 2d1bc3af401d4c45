// The cancel or waste dialog "Satır Sil" offscreen: its captions and notes, and the result
// each of its buttons ends it with when the sales screen opens it by name.

#include "dialogs.h"
#include "formopener.h"
#include "formregistry.h"
#include "showingdialogs.h"
#include "tfsatirsil.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Gives the button and key handlers the dialog that ShowModalForm has open. It is looked up when a
// handler runs, since the test itself never holds a pointer to that form.
TFSatirSil* ShownForm()
{
    auto* form = qobject_cast<TFSatirSil*>(QApplication::activeModalWidget());
    if (!form || !form->isVisible()) {
        ADD_FAILURE() << "the dialog is not shown modally";
        // ADD_FAILURE only records the failure and carries on, and callers dereference the result
        // at once, so a null must not get past here.
        std::abort();
    }
    return form;
}

TEST(TFSatirSilTest, ShowsTheChoicesWithTheirNotes)
{
    TFSatirSil form;
    EXPECT_EQ(form.windowTitle(), u"Satır Sil"_s);
    // The lookup goes by object name, so renaming the button in the form makes findChild return
    // null here.
    EXPECT_EQ(form.findChild<QPushButton*>(u"btnIptal"_s)->text(), u"&İptal"_s);
    EXPECT_EQ(form.findChild<QLabel*>(u"lblIptal"_s)->text(), u"(Stoktan Düşmez)"_s);
    EXPECT_EQ(form.findChild<QPushButton*>(u"btnZayii"_s)->text(), u"&Zayii"_s);
    EXPECT_EQ(form.findChild<QLabel*>(u"lblZayii"_s)->text(), u"(Stoktan Düşer)"_s);
    EXPECT_EQ(form.BtnVazgec->text(), u"&Vazgeç"_s);
    // A child of an unshown window is never visible, so without this the BtnPost check would pass
    // whatever the form did.
    form.show();
    EXPECT_FALSE(form.BtnPost->isVisible()) << "only the three choices end it";
}

TEST(TFSatirSilTest, EachButtonEndsItWithItsResult)
{
    ShowingDialogs dialogs;
    // Declared after dialogs, so it is destroyed first.
    DialogsScope scope(dialogs);
    const struct
    {
        const char* button;
        int result;
    } cases[] = {
        {"btnIptal", TFSatirSil::Iptal}, {"btnZayii", TFSatirSil::Zayii}, {"BtnVazgec", TFSatirSil::Vazgec}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Must be set before ShowModalForm, which returns only the result: clicking btnZayii has
        // to yield TFSatirSil::Zayii.
        dialogs.act = [&c] { ShownForm()->findChild<QPushButton*>(QString::fromLatin1(c.button))->click(); };
        EXPECT_EQ(ShowModalForm(FormRegistry::Register<TFSatirSil>(), {}, 0), c.result);
    }
    // Esc leaves it as "Vazgeç" does.
    dialogs.act = [] { QTest::keyClick(ShownForm(), Qt::Key_Escape); };
    EXPECT_EQ(ShowModalForm(FormRegistry::Register<TFSatirSil>(), {}, 0), int(TFSatirSil::Vazgec));
}

} // namespace
