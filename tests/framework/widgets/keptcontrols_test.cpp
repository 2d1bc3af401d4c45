// Controls drawn from kept copies look as the style draws the plain control of the same
// caption, size and state, the first time, from the copy, and after their state changes.

#include "keptcontrols.h"

#include <QFont>
#include <QImage>
#include <QMenu>
#include <QPalette>
#include <QPixmapCache>
#include <QWidget>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

QImage Picture(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Sets a control up, and then changes what it shows.
template <typename Control>
struct ControlCase
{
    const char* name;
    std::function<void(Control&)> setUp;
    std::function<void(Control&)> change;
};

using ButtonCase = ControlCase<QAbstractButton>;
using EditCase = ControlCase<QLineEdit>;

template <typename Control>
void PrintTo(const ControlCase<Control>& c, std::ostream* os)
{
    *os << c.name;
}

// A test's name from its case's: letters and digits kept.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.name;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return name;
}

QMenu* SharedMenu()
{
    static QMenu* menu = new QMenu;
    return menu;
}

const ButtonCase kToolCases[] = {
    {"caption changed", [](QAbstractButton& b) { b.setText(u"&Ekle"_s); }, [](QAbstractButton& b) { b.setText(u"&Sil"_s); }},
    {"disabled", [](QAbstractButton& b) { b.setText(u"Kapa&t"_s); }, [](QAbstractButton& b) { b.setEnabled(false); }},
    {"font made bold", [](QAbstractButton& b) { b.setText(u"Gezgin"_s); },
     [](QAbstractButton& b) {
         QFont bold = b.font();
         bold.setBold(true);
         b.setFont(bold);
     }},
    {"checked",
     [](QAbstractButton& b) {
         b.setText(u"Gruplama"_s);
         b.setCheckable(true);
     },
     [](QAbstractButton& b) { b.setChecked(true); }},
    {"menu on the whole button",
     [](QAbstractButton& b) {
         b.setText(u"&Araçlar"_s);
         static_cast<QToolButton&>(b).setMenu(SharedMenu());
         static_cast<QToolButton&>(b).setPopupMode(QToolButton::InstantPopup);
     },
     [](QAbstractButton& b) { static_cast<QToolButton&>(b).setPopupMode(QToolButton::MenuButtonPopup); }},
    {"text beside an arrow",
     [](QAbstractButton& b) {
         b.setText(u"Geri"_s);
         static_cast<QToolButton&>(b).setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
         static_cast<QToolButton&>(b).setArrowType(Qt::LeftArrow);
     },
     [](QAbstractButton& b) { static_cast<QToolButton&>(b).setArrowType(Qt::RightArrow); }},
};

const ButtonCase kPushCases[] = {
    {"caption changed", [](QAbstractButton& b) { b.setText(u"&Bul"_s); }, [](QAbstractButton& b) { b.setText(u"&Bul  Adı"_s); }},
    {"disabled", [](QAbstractButton& b) { b.setText(u"&Ekle"_s); }, [](QAbstractButton& b) { b.setEnabled(false); }},
    {"flat", [](QAbstractButton& b) { b.setText(u"Ya&z"_s); },
     [](QAbstractButton& b) { static_cast<QPushButton&>(b).setFlat(true); }},
};

// The kept control and a plain one side by side in one window, so in the same palette group.
template <typename Control>
void ExpectLooksAsPlain(const ControlCase<Control>& c, std::type_identity_t<Control>* kept,
                        std::type_identity_t<Control>* plain, QWidget& window, QSize size)
{
    for (Control* control : {kept, plain}) {
        c.setUp(*control);
        control->resize(size);
    }
    plain->move(0, 40);
    window.show();
    // Wherever the mouse was left, no control is under it: that one would be drawn hovered.
    for (Control* control : {kept, plain})
        control->setAttribute(Qt::WA_UnderMouse, false);
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "after the change" : "as set up");
        if (changed) {
            c.change(*kept);
            c.change(*plain);
        }
        const QImage expected = Picture(*plain);
        EXPECT_EQ(Picture(*kept), expected) << "the first drawing";
        EXPECT_EQ(Picture(*kept), expected) << "drawn from the kept copy";
    }
}

class KeptToolButtonTest : public ::testing::TestWithParam<ButtonCase>
{
protected:
    void SetUp() override { QPixmapCache::clear(); }
};

TEST_P(KeptToolButtonTest, LooksAsThePlainButton)
{
    QWidget window;
    window.resize(200, 100);
    auto* kept = new TKeptToolButton(&window);
    auto* plain = new QToolButton(&window);
    for (QToolButton* button : {static_cast<QToolButton*>(kept), plain}) {
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    ExpectLooksAsPlain(GetParam(), kept, plain, window, {120, 32});
}

INSTANTIATE_TEST_SUITE_P(Buttons, KeptToolButtonTest, ::testing::ValuesIn(kToolCases),
                         CaseName<ButtonCase>);

class KeptPushButtonTest : public ::testing::TestWithParam<ButtonCase>
{
protected:
    void SetUp() override { QPixmapCache::clear(); }
};

TEST_P(KeptPushButtonTest, LooksAsThePlainButton)
{
    QWidget window;
    window.resize(200, 100);
    auto* kept = new TKeptPushButton(QString(), &window);
    auto* plain = new QPushButton(QString(), &window);
    for (QPushButton* button : {static_cast<QPushButton*>(kept), plain}) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
    }
    ExpectLooksAsPlain(GetParam(), kept, plain, window, {120, 32});
}

INSTANTIATE_TEST_SUITE_P(Buttons, KeptPushButtonTest, ::testing::ValuesIn(kPushCases),
                         CaseName<ButtonCase>);

void Frameless(QLineEdit& edit)
{
    edit.setFrame(false);
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));
    edit.setPalette(palette);
    edit.setAutoFillBackground(true);
}

const EditCase kEditCases[] = {
    {"framed, typed in", [](QLineEdit&) {}, [](QLineEdit& e) { e.setText(u"K1"_s); }},
    {"framed, emptied", [](QLineEdit& e) { e.setText(u"K1"_s); }, [](QLineEdit& e) { e.clear(); }},
    {"framed, disabled", [](QLineEdit&) {}, [](QLineEdit& e) { e.setEnabled(false); }},
    {"framed, read only", [](QLineEdit&) {}, [](QLineEdit& e) { e.setReadOnly(true); }},
    {"framed, given a placeholder", [](QLineEdit&) {}, [](QLineEdit& e) { e.setPlaceholderText(u"Filtre"_s); }},
    {"framed, marked by a style sheet", [](QLineEdit&) {},
     [](QLineEdit& e) { e.setStyleSheet(u"QLineEdit { border: 1px solid red; }"_s); }},
    {"frameless, disabled", Frameless, [](QLineEdit& e) { e.setEnabled(false); }},
    {"frameless, recoloured", Frameless, [](QLineEdit& e) {
         QPalette palette = e.palette();
         palette.setColor(QPalette::Base, Qt::lightGray);
         e.setPalette(palette);
     }},
};

class KeptLineEditTest : public ::testing::TestWithParam<EditCase>
{
protected:
    void SetUp() override { QPixmapCache::clear(); }
};

TEST_P(KeptLineEditTest, LooksAsThePlainEdit)
{
    const EditCase& c = GetParam();
    QWidget window;
    window.resize(200, 100);
    auto* kept = new TKeptLineEdit(&window);
    auto* plain = new QLineEdit(&window);
    for (QLineEdit* edit : {static_cast<QLineEdit*>(kept), plain})
        edit->setFocusPolicy(Qt::NoFocus);
    ExpectLooksAsPlain(c, kept, plain, window, {120, 24});
}

INSTANTIATE_TEST_SUITE_P(Edits, KeptLineEditTest, ::testing::ValuesIn(kEditCases),
                         CaseName<EditCase>);

} // namespace
