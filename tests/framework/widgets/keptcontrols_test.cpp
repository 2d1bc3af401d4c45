// Controls drawn from kept copies look as the style draws the plain control of the same
// caption, size and state, the first time, from the copy, and after their state changes.

#include "keptcontrols.h"

#include <QFont>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QSplitter>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

// Draws the widget into an image of its own, wherever it lies in its window. The fixed format
// matters because QImage calls images of different formats unequal, even with the same pixels.
QImage Picture(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Sets a control up, and then changes what it shows.
template <typename Control>
struct ControlCase
{
    const char* name;
    // Both functions are run on the kept control and on its plain twin, so they must depend on
    // nothing but the control they are given.
    std::function<void(Control&)> setUp;
    std::function<void(Control&)> change;
};

using ButtonCase = ControlCase<QAbstractButton>;
using EditCase = ControlCase<QLineEdit>;

// Found by GoogleTest through its name; a failing case is then printed by its name and not as raw
// bytes.
template <typename Control>
void PrintTo(const ControlCase<Control>& c, std::ostream* os)
{
    *os << c.name;
}

// A test's name from its case's: letters and digits kept.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    // GoogleTest wants such names without spaces or punctuation: "caption changed" becomes
    // "caption_changed". Names that differ in punctuation alone would end up the same, so cases
    // must differ in a letter or digit.
    std::string name = info.param.name;
    for (char& ch : name) {
        // The cast is needed because isalnum is undefined for a negative char, which a byte beyond
        // ASCII can be.
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return name;
}

QMenu* SharedMenu()
{
    // Made at the first call, when a test is running and the application object exists, as a QMenu
    // cannot be built before it. It is shared by the buttons and never deleted, since setMenu does
    // not take ownership.
    static QMenu* menu = new QMenu;
    return menu;
}

// The functions take the common base so that tool and push buttons share one case type. The casts
// to QToolButton hold because this list is given to the tool button tests alone.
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

// For the push button tests alone, as the last case casts to QPushButton.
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
    // Control is the case's own type, QAbstractButton or QLineEdit: std::type_identity_t keeps the
    // two pointers out of the deduction, so pointers to derived controls simply convert to it.
    for (Control* control : {kept, plain}) {
        c.setUp(*control);
        control->resize(size);
    }
    // The kept control stays at the window's corner. It is 32 pixels high at most, so the plain
    // one at 40 does not overlap it.
    plain->move(0, 40);
    window.show();
    // Wherever the mouse was left, no control is under it: that one would be drawn hovered.
    for (Control* control : {kept, plain})
        control->setAttribute(Qt::WA_UnderMouse, false);
    // Both passes use the same two controls, and nothing clears the cache between them. A copy
    // kept from the state before the change would therefore show as a difference in the second
    // pass.
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "after the change" : "as set up");
        if (changed) {
            c.change(*kept);
            c.change(*plain);
        }
        const QImage expected = Picture(*plain);
        // Pictured twice in a row without a change between: the first drawing has to make the
        // picture, the second may take it from the copy. Both are held to the plain control pixel
        // by pixel.
        EXPECT_EQ(Picture(*kept), expected) << "the first drawing";
        EXPECT_EQ(Picture(*kept), expected) << "drawn from the kept copy";
    }
}

class KeptToolButtonTest : public ::testing::TestWithParam<ButtonCase>
{
protected:
    // The pixmap cache is shared by the whole application, so without this the first drawing of
    // one test could come from a pixmap cached by an earlier one.
    void SetUp() override { QPixmapCache::clear(); }
};

TEST_P(KeptToolButtonTest, LooksAsThePlainButton)
{
    QWidget window;
    window.resize(200, 100);
    auto* kept = new TKeptToolButton(&window);
    auto* plain = new QToolButton(&window);
    // The cast gives both entries the same pointer type, which the braced list needs.
    for (QToolButton* button : {static_cast<QToolButton*>(kept), plain}) {
        button->setAutoRaise(true);
        // Showing the window could otherwise give the focus to one of the two, and that one would
        // be drawn with a focus mark.
        button->setFocusPolicy(Qt::NoFocus);
    }
    ExpectLooksAsPlain(GetParam(), kept, plain, window, {120, 32});
}

// The size a kept button gives is the one the style measures for a plain button set up
// alike, before and after the change, for a button measured first and for one given the
// size kept from another.
TEST_P(KeptToolButtonTest, MeasuresAsThePlainButton)
{
    const ButtonCase& c = GetParam();
    QWidget window;
    // Locals declared after the window are destroyed before it and leave its list of children, so
    // the window does not delete them a second time.
    TKeptToolButton first(&window);
    TKeptToolButton second(&window);
    QToolButton plain(&window);
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "after the change" : "as set up");
        // All three go through the same steps before any is measured, so the two kept buttons are
        // in equal state when asked.
        for (QToolButton* button : {static_cast<QToolButton*>(&first), static_cast<QToolButton*>(&second), &plain}) {
            if (!changed) {
                button->setAutoRaise(true);
                c.setUp(*button);
            } else {
                c.change(*button);
            }
        }
        // The first button is asked before the second, so the second can be answered with the size
        // kept from the first. After the change both must give the new size and not the one kept
        // earlier.
        const QSize expected = plain.sizeHint();
        EXPECT_EQ(first.sizeHint(), expected) << "measured";
        EXPECT_EQ(second.sizeHint(), expected) << "kept";
        EXPECT_EQ(first.minimumSizeHint(), plain.minimumSizeHint());
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, KeptToolButtonTest, ::testing::ValuesIn(kToolCases),
                         CaseName<ButtonCase>);

// A kept button's size follows what its measuring depends on beyond its caption: the style,
// a style sheet, the text-only look of a bar's buttons and the size of its icons.
TEST(KeptToolButtonSize, FollowsStyleStyleSheetLookAndIconSize)
{
    // setStyle does not take ownership. The style is declared ahead of the window and buttons, so
    // it outlives the buttons that use it.
    const std::unique_ptr<QStyle> windows(QStyleFactory::create(u"Windows"_s));
    ASSERT_NE(windows, nullptr);
    QWidget window;
    TKeptToolButton kept(&window);
    QToolButton plain(&window);
    // The steps build on each other, as they go to the same two buttons in turn: the 40 pixel
    // icons are set while the button still shows text only, and the style sheet comes on top of
    // the Windows style.
    const struct
    {
        const char* change;
        std::function<void(QToolButton&)> apply;
    } changes[] = {
        {"as made", [](QToolButton& b) { b.setText(u"&Yenile"_s); }},
        {"text only", [](QToolButton& b) { b.setToolButtonStyle(Qt::ToolButtonTextOnly); }},
        {"larger icons", [](QToolButton& b) { b.setIconSize(QSize(40, 40)); }},
        {"text under an icon",
         [](QToolButton& b) {
             // The picture is smaller than the icon size of 40 set before, and the button now has
             // an icon to measure as well as a text.
             QPixmap picture(8, 8);
             picture.fill(Qt::red);
             b.setIcon(QIcon(picture));
             b.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
         }},
        {"Windows style", [&](QToolButton& b) { b.setStyle(windows.get()); }},
        {"style sheet", [](QToolButton& b) { b.setStyleSheet(u"QToolButton { padding: 9px; }"_s); }},
    };
    for (const auto& change : changes) {
        change.apply(kept);
        change.apply(plain);
        // Compared after each step, so the name of the step in the message tells which dependency
        // was missed.
        EXPECT_EQ(kept.sizeHint(), plain.sizeHint()) << change.change;
    }
}

class KeptPushButtonTest : public ::testing::TestWithParam<ButtonCase>
{
protected:
    // As for the tool buttons, the first drawing must not find a pixmap left by an earlier test.
    void SetUp() override { QPixmapCache::clear(); }
};

TEST_P(KeptPushButtonTest, LooksAsThePlainButton)
{
    QWidget window;
    window.resize(200, 100);
    auto* kept = new TKeptPushButton(QString(), &window);
    auto* plain = new QPushButton(QString(), &window);
    for (QPushButton* button : {static_cast<QPushButton*>(kept), plain}) {
        // The same setting on both, so that neither is drawn or sized as a button that may become
        // the default.
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
    }
    ExpectLooksAsPlain(GetParam(), kept, plain, window, {120, 32});
}

INSTANTIATE_TEST_SUITE_P(Buttons, KeptPushButtonTest, ::testing::ValuesIn(kPushCases),
                         CaseName<ButtonCase>);

// The set-up of the frameless cases. Without a frame the edit fills its own background, and the
// pale Base colour given here makes that fill show in the picture. The palette is copied, altered
// and set back, since the widget hands it out as constant.
void Frameless(QLineEdit& edit)
{
    edit.setFrame(false);
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));
    edit.setPalette(palette);
    edit.setAutoFillBackground(true);
}

// An empty set-up leaves the edit as constructed, framed and without text. The changes cover what
// the look depends on: text, placeholder, alignment, margins, direction, font, palette, enabled
// and read-only state, clear button and style sheet. A copy that ignored one of them would still
// show the old look after the change.
const EditCase kEditCases[] = {
    {"framed, typed in", [](QLineEdit&) {}, [](QLineEdit& e) { e.setText(u"K1"_s); }},
    {"framed, emptied", [](QLineEdit& e) { e.setText(u"K1"_s); }, [](QLineEdit& e) { e.clear(); }},
    {"framed, disabled", [](QLineEdit&) {}, [](QLineEdit& e) { e.setEnabled(false); }},
    {"framed, read only", [](QLineEdit&) {}, [](QLineEdit& e) { e.setReadOnly(true); }},
    {"framed, given a placeholder", [](QLineEdit&) {}, [](QLineEdit& e) { e.setPlaceholderText(u"Filtre"_s); }},
    {"placeholder, typed over", [](QLineEdit& e) { e.setPlaceholderText(u"Filtre"_s); },
     [](QLineEdit& e) { e.setText(u"K1"_s); }},
    {"placeholder, changed", [](QLineEdit& e) { e.setPlaceholderText(u"Filtre"_s); },
     [](QLineEdit& e) { e.setPlaceholderText(u"Kodu"_s); }},
    {"placeholder, elided", [](QLineEdit& e) { e.setPlaceholderText(u"Filtre"_s); },
     [](QLineEdit& e) { e.setPlaceholderText(u"Filtrelemek için burayi kullaniniz"_s); }},
    {"placeholder, aligned right and to the top", [](QLineEdit& e) { e.setPlaceholderText(u"Tutar"_s); },
     [](QLineEdit& e) { e.setAlignment(Qt::AlignRight | Qt::AlignTop); }},
    {"placeholder, aligned to the bottom", [](QLineEdit& e) { e.setPlaceholderText(u"Tutar"_s); },
     [](QLineEdit& e) { e.setAlignment(Qt::AlignLeft | Qt::AlignBottom); }},
    {"placeholder, text margins", [](QLineEdit& e) { e.setPlaceholderText(u"Adı"_s); },
     [](QLineEdit& e) { e.setTextMargins(9, 2, 4, 1); }},
    {"placeholder, right to left", [](QLineEdit& e) { e.setPlaceholderText(u"Adı"_s); },
     [](QLineEdit& e) { e.setLayoutDirection(Qt::RightToLeft); }},
    {"placeholder, disabled", [](QLineEdit& e) { e.setPlaceholderText(u"Adı"_s); },
     [](QLineEdit& e) { e.setEnabled(false); }},
    {"placeholder, clear button", [](QLineEdit& e) { e.setPlaceholderText(u"Adı"_s); },
     [](QLineEdit& e) { e.setClearButtonEnabled(true); }},
    {"placeholder, bold font", [](QLineEdit& e) { e.setPlaceholderText(u"Grup"_s); },
     [](QLineEdit& e) {
         QFont bold = e.font();
         bold.setBold(true);
         e.setFont(bold);
     }},
    {"frameless, placeholder", Frameless, [](QLineEdit& e) { e.setPlaceholderText(u"Filtre"_s); }},
    {"framed, marked by a style sheet", [](QLineEdit&) {},
     [](QLineEdit& e) { e.setStyleSheet(u"QLineEdit { border: 1px solid red; }"_s); }},
    {"frameless, disabled", Frameless, [](QLineEdit& e) { e.setEnabled(false); }},
    {"frameless, recoloured", Frameless, [](QLineEdit& e) {
         // The Base colour set by Frameless is replaced, so a copy made with the earlier colour no
         // longer fits.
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
    // Without the focus no text cursor is drawn; its blinking would make two pictures of the same
    // edit differ.
    for (QLineEdit* edit : {static_cast<QLineEdit*>(kept), plain})
        edit->setFocusPolicy(Qt::NoFocus);
    ExpectLooksAsPlain(c, kept, plain, window, {120, 24});
}

INSTANTIATE_TEST_SUITE_P(Edits, KeptLineEditTest, ::testing::ValuesIn(kEditCases),
                         CaseName<EditCase>);

// Group boxes: a kept box and its plain twin, each in the same surroundings at the same
// place of one window; the window is painted whole, so each box shows over what lies beneath.
using MakeBox = std::function<QGroupBox*(const QString& title, QWidget* parent)>;

struct BoxCase
{
    const char* name;
    // Builds the surroundings and boxes in `half`, with `make` for the boxes under test.
    std::function<void(QWidget& half, const MakeBox& make)> build;
    // Run on each group box found in the surroundings, the outer ones included, even where those
    // are plain.
    std::function<void(QGroupBox&)> change;
};

void PrintTo(const BoxCase& c, std::ostream* os)
{
    *os << c.name;
}

// One box filling `parent` through a layout.
QGroupBox* BoxIn(QWidget& parent, const MakeBox& make, const QString& title)
{
    // A widget holds one layout, so `parent` must not have one yet. The box is returned for
    // callers that go on to set it up or fill it.
    auto* layout = new QVBoxLayout(&parent);
    QGroupBox* box = make(title, &parent);
    layout->addWidget(box);
    return box;
}

// A box holding a splitter of two boxes, as the product window's cards.
void Nested(QWidget& half, const MakeBox& outer, const MakeBox& inner)
{
    // `outer` makes the box around and `inner` the two inside. Given the same maker twice it nests
    // kept boxes in a kept one; with PlainBox as `outer` the kept ones lie in a plain one.
    QGroupBox* cards = BoxIn(half, outer, u"Ürün Grup ve Kartları"_s);
    auto* layout = new QVBoxLayout(cards);
    auto* splitter = new QSplitter(Qt::Horizontal, cards);
    layout->addWidget(splitter);
    // A splitter takes a widget created as its child for a pane by itself, so the two boxes need
    // no further call.
    inner(u"Ürün Grupları"_s, splitter);
    inner(u"Ürünler"_s, splitter);
}

QGroupBox* PlainBox(const QString& title, QWidget* parent)
{
    return new QGroupBox(title, parent);
}

// The first cases put a box straight on the window; later ones put it in other boxes or on a
// coloured panel. A box shows what lies beneath it, so its kept copy has to fit the surroundings
// as well as its own title, state and palette.
const BoxCase kBoxCases[] = {
    {"on the window, caption changed",
     [](QWidget& h, const MakeBox& make) { BoxIn(h, make, u"Ürünler"_s); },
     [](QGroupBox& b) { b.setTitle(u"Ürün Grupları"_s); }},
    {"on the window, disabled", [](QWidget& h, const MakeBox& make) { BoxIn(h, make, u"Ürünler"_s); },
     [](QGroupBox& b) { b.setEnabled(false); }},
    {"on the window, caption taken away",
     [](QWidget& h, const MakeBox& make) { BoxIn(h, make, u"Ürünler"_s); },
     [](QGroupBox& b) { b.setTitle(QString()); }},
    {"on the window, made flat", [](QWidget& h, const MakeBox& make) { BoxIn(h, make, u"Ürünler"_s); },
     [](QGroupBox& b) { b.setFlat(true); }},
    {"on the window, ticked",
     [](QWidget& h, const MakeBox& make) { BoxIn(h, make, u"Arşiv"_s)->setCheckable(true); },
     [](QGroupBox& b) { b.setChecked(false); }},
    {"in kept boxes, caption changed", [](QWidget& h, const MakeBox& make) { Nested(h, make, make); },
     [](QGroupBox& b) { b.setTitle(b.title() + u" *"_s); }},
    {"in kept boxes, recoloured",
     [](QWidget& h, const MakeBox& make) { Nested(h, make, make); },
     [](QGroupBox& b) {
         // As the change goes to the outer box as well as the inner ones, the ground beneath the
         // inner boxes changes together with their own palettes.
         QPalette palette = b.palette();
         palette.setColor(QPalette::Window, QColor(0xE8, 0xF0, 0xD8));
         b.setPalette(palette);
     }},
    {"in plain boxes", [](QWidget& h, const MakeBox& make) { Nested(h, PlainBox, make); },
     [](QGroupBox& b) { b.setTitle(b.title() + u" *"_s); }},
    {"on a filled panel",
     [](QWidget& h, const MakeBox& make) {
         auto* layout = new QVBoxLayout(&h);
         auto* panel = new QWidget(&h);
         // Without this the panel would let the window show through and its palette colour would
         // not be seen beneath the box.
         panel->setAutoFillBackground(true);
         QPalette palette = panel->palette();
         palette.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
         panel->setPalette(palette);
         layout->addWidget(panel);
         BoxIn(*panel, make, u"Ürünler"_s);
     },
     [](QGroupBox& b) { b.setTitle(u"Fiyatlar"_s); }},
    {"marked by a style sheet", [](QWidget& h, const MakeBox& make) { BoxIn(h, make, u"Ürünler"_s); },
     [](QGroupBox& b) { b.setStyleSheet(u"QGroupBox { border: 1px solid red; margin-top: 8px; }"_s); }},
};

// The most any colour channel of a pixel differs between two pictures of one size. The
// style's stretched pictures land a shade apart when drawn at another origin, as the box
// is in its copy.
int Unlikeness(const QImage& a, const QImage& b)
{
    // Both pictures must have the same size, as the loops run over `a` and read `b` at the same
    // places. A pixel with red 200 against 201 and blue 30 against 27 counts as 3, and the largest
    // such value of the picture is the result; equal pictures give 0.
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return most;
}

class KeptGroupBoxTest : public ::testing::TestWithParam<BoxCase>
{
protected:
    void SetUp() override { QPixmapCache::clear(); }
};

TEST_P(KeptGroupBoxTest, LooksAsThePlainBox)
{
    const BoxCase& c = GetParam();
    QWidget window;
    window.resize(300, 240);
    window.show();
    // The window painted with the boxes made by `make` as set up, then changed; each picture
    // twice over, the second drawn from the kept copies.
    const auto pictures = [&](const MakeBox& make) {
        // Built in a window that is already visible, where new children stay hidden until shown,
        // hence the show once all is in place. It covers the whole window, so both runs have the
        // same place and origin.
        auto* surroundings = new QWidget(&window);
        surroundings->setGeometry(window.rect());
        c.build(*surroundings, make);
        surroundings->show();
        // Any box that Qt counts as under the mouse would be drawn hovered, so the mark is taken
        // off as for the other controls.
        for (QGroupBox* box : surroundings->findChildren<QGroupBox*>())
            box->setAttribute(Qt::WA_UnderMouse, false);
        QList<QImage> taken;
        for (const bool changed : {false, true}) {
            if (changed) {
                for (QGroupBox* box : surroundings->findChildren<QGroupBox*>())
                    c.change(*box);
            }
            // The list ends up with four pictures: two as set up, then two after the change, in
            // the order that `pass` names them.
            taken << Picture(window) << Picture(window);
        }
        // Takes the boxes out of the window before the next run; left there, they would lie
        // beneath the next boxes and spoil the comparison.
        delete surroundings;
        return taken;
    };
    const QList<QImage> plain = pictures(PlainBox);
    const QList<QImage> kept =
        pictures([](const QString& title, QWidget* parent) { return new TKeptGroupBox(title, parent); });
    const char* const pass[] = {"as set up, the first drawing", "as set up, from the kept copy",
                                "changed, the first drawing", "changed, from the kept copy"};
    for (int i = 0; i < 4; ++i) {
        // Has to stop the test on a mismatch, because Unlikeness reads both pictures by the size
        // of the first.
        ASSERT_EQ(kept[i].size(), plain[i].size());
        // One step of 255 in a channel is allowed, for the shade that drawing at another origin
        // can cost; a wrong caption, state or background differs by far more.
        EXPECT_LE(Unlikeness(kept[i], plain[i]), 1) << pass[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, KeptGroupBoxTest, ::testing::ValuesIn(kBoxCases), CaseName<BoxCase>);

} // namespace
