/*
 * Runs a modal message box and turns the button pressed into a return value or an EAbort
 * exception. The Confirm and Show calls go through Execute, which builds a box, lets Prepare
 * choose the buttons, icon, frame and text, and runs it. When the box is shown, FormShow adapts
 * the button captions to an active translation and ApplyGeometry measures the label and places the
 * box, with the arithmetic kept in BoxGeometry, which touches no widget. Prepare has to come
 * before exec, because the measuring reads the text and the icon visibility that it sets.
 */
#include "tfconfirmmsgform.h"

#include "appglobals.h"
#include "eabort.h"
#include "formstyle.h"
#include "guard.h"
#include "messagetranslation.h"
#include "translatecomponents.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The box as designed, in pixels before the touch-screen growth.
constexpr int kBoxWidth = 424;
constexpr int kBoxHeight = 120;
// A threshold rather than a size the box takes: before touch growth, a message that wants 450
// pixels or less leaves the box at 424, and one that wants 451 gets 451.
constexpr int kWideBoxWidth = 450;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 34;
constexpr int kIconWidth = 37;
constexpr int kIconHeight = 40;
constexpr int kCopyPanelWidth = 41;
constexpr int kMessageLeft = 49;
constexpr int kLabelLeft = 3;
constexpr int kRightSpace = 50;
constexpr int kScreenMargin = 100;

// The grid around the edges has no margins or spacing, so the minimum of one pixel is what keeps
// the line visible. The edge stays hidden until Prepare asks for the frame, and a hidden widget
// takes no room in the layout.
QFrame* RedEdge(QWidget* parent, const QString& name)
{
    auto* edge = new QFrame(parent);
    edge->setObjectName(name);
    edge->setAutoFillBackground(true);
    QPalette palette = edge->palette();
    palette.setColor(QPalette::Window, Qt::red);
    edge->setPalette(palette);
    edge->setMinimumSize(1, 1);
    edge->hide();
    return edge;
}

QPushButton* BoxButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Only the designated default button answers Enter.
    button->setAutoDefault(false);
    return button;
}

// Two overlapping sheets: the copy glyph.
QIcon CopyGlyph(QColor color)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2));
    // The white fill lets the second sheet cover the first where they overlap, from (11, 9) to
    // (21, 23).
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(5, 3, 16, 20), 2, 2);
    painter.drawRoundedRect(QRectF(11, 9, 16, 20), 2, 2);
    return QIcon(pixmap);
}

} // namespace

TFConfirmMsgForm::TFConfirmMsgForm(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FConfirmMsgForm"_s);
    NoShowInWindowList = true;
    // CustomizeWindowHint turns the default title bar buttons off and WindowTitleHint brings back
    // the title alone, which leaves no close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(ProgName + u" Message"_s);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    pTop = RedEdge(this, u"pTop"_s);
    pBottom = RedEdge(this, u"pBottom"_s);
    pLeft = RedEdge(this, u"pLeft"_s);
    pRight = RedEdge(this, u"pRight"_s);
    auto* body = new QWidget(this);
    grid->addWidget(pTop, 0, 0, 1, 3);
    grid->addWidget(pLeft, 1, 0);
    grid->addWidget(body, 1, 1);
    grid->addWidget(pRight, 1, 2);
    grid->addWidget(pBottom, 2, 0, 1, 3);

    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(TouchSize(8), TouchSize(8), TouchSize(8), TouchSize(8));
    auto* messageRow = new QHBoxLayout;
    auto* icons = new QVBoxLayout;
    const QString imageNames[] = {u"Image1"_s, u"Image2"_s, u"Image3"_s, u"Image4"_s};
    // Addresses of the four fields, so that the loop can fill them in; the order has to match
    // imageNames.
    QLabel** images[] = {&Image1, &Image2, &Image3, &Image4};
    for (int i = 0; i < 4; ++i) {
        auto* image = new QLabel(body);
        image->setObjectName(imageNames[i]);
        image->setAlignment(Qt::AlignCenter);
        image->hide();
        icons->addWidget(image);
        *images[i] = image;
    }
    icons->addStretch();
    messageRow->addLayout(icons);

    cxScrollBox2 = new QScrollArea(body);
    cxScrollBox2->setObjectName(u"cxScrollBox2"_s);
    cxScrollBox2->setFrameShape(QFrame::NoFrame);
    // The label fills the viewport while the text is short, which keeps it vertically centred, and
    // scrolls once the text needs more room.
    cxScrollBox2->setWidgetResizable(true);
    cxScrollBox2->viewport()->setAutoFillBackground(false);
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    lblmsg = new QLabel;
    lblmsg->setObjectName(u"lblmsg"_s);
    lblmsg->setFont(FormFont(1.1));
    lblmsg->setTextFormat(Qt::PlainText);
    lblmsg->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblmsg->setContentsMargins(kLabelLeft, 0, 0, 0);
    lblmsg->setAutoFillBackground(false);
    lblmsg->setTextInteractionFlags(Qt::NoTextInteraction);
    // The message is translated as a message, never as a caption.
    SetNoTranslate(lblmsg);
    cxScrollBox2->setWidget(lblmsg);
    messageRow->addWidget(cxScrollBox2, 1);
    bodyLayout->addLayout(messageRow, 1);

    Panel2 = new QWidget(body);
    Panel2->setObjectName(u"Panel2"_s);
    auto* buttons = new QHBoxLayout(Panel2);
    buttons->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QWidget(Panel2);
    Panel1->setObjectName(u"Panel1"_s);
    auto* copyLayout = new QHBoxLayout(Panel1);
    copyLayout->setContentsMargins(0, 0, 0, 0);
    BitBtn1 = new QToolButton(Panel1);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setAutoRaise(true);
    BitBtn1->setIcon(CopyGlyph(palette().color(QPalette::WindowText)));
    BitBtn1->setFixedSize(TouchSize(31), TouchSize(32));
    BitBtn1->setIconSize(QSize(TouchSize(22), TouchSize(22)));
    BitBtn1->setToolTip(u"Mesajı clipboarda kopyalar."_s);
    // A click on the copy button leaves the focus on the answer button, so the keyboard still
    // answers the question afterwards.
    BitBtn1->setFocusPolicy(Qt::NoFocus);
    copyLayout->addWidget(BitBtn1);
    copyLayout->addStretch();
    buttons->addWidget(Panel1);
    buttons->addStretch();
    BtnPost = BoxButton(Panel2, u"BtnPost"_s, u"&Evet"_s);
    btnNo = BoxButton(Panel2, u"btnNo"_s, u"&Hayır"_s);
    btnCancel = BoxButton(Panel2, u"btnCancel"_s, u"&Vazgeç"_s);
    btnCancel->hide();
    BtnPost->setDefault(true);
    buttons->addWidget(BtnPost);
    buttons->addWidget(btnNo);
    buttons->addWidget(btnCancel);
    bodyLayout->addWidget(Panel2);

    // The buttons close the box through done() with their own result. reject() is overridden to do
    // nothing, so a button wired to it could not close the box.
    connect(BtnPost, &QPushButton::clicked, this, [this] { RunGuarded([this] { done(ResultYes); }); });
    connect(btnNo, &QPushButton::clicked, this, [this] { RunGuarded([this] { done(ResultNo); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { RunGuarded([this] { done(ResultCancel); }); });
    connect(BitBtn1, &QToolButton::clicked, this, [this] { RunGuarded([this] { BitBtn1Click(); }); });

    // Only a starting size; ApplyGeometry fixes the final one when the box is shown.
    resize(TouchSize(kBoxWidth), TouchSize(kBoxHeight));
}

// Sets every icon, button and edge again on each call, so a box prepared a second time keeps
// nothing of the previous message. The size is not touched here, as it is worked out on showing.
void TFConfirmMsgForm::Prepare(Kind kind, const QString& msg, const std::optional<QVariantList>& args,
                               bool canCancel, bool redFrame)
{
    for (QLabel* image : {Image1, Image2, Image3, Image4})
        image->hide();
    if (kind == Kind::Question) {
        btnNo->show();
        btnCancel->setVisible(canCancel);
        BtnPost->setText(u"&Evet"_s);
        Image1->show();
    } else {
        btnNo->hide();
        btnCancel->hide();
        BtnPost->setText(u"&Tamam"_s);
        (kind == Kind::Information ? Image2 : kind == Kind::Warning ? Image4 : Image3)->show();
    }
    BtnPost->setDefault(true);
    for (QFrame* edge : {pTop, pBottom, pLeft, pRight})
        edge->setVisible(redFrame);
    // Only std::nullopt sends the message without arguments; a list that is present but empty
    // still takes the call with arguments.
    lblmsg->setText(args ? TranslateMessage(msg, *args) : TranslateMessage(msg));
    OrgMsg = msg;
}

int TFConfirmMsgForm::Execute(Kind kind, const QString& msg, const std::optional<QVariantList>& args,
                              bool canCancel, bool redFrame)
{
    // The box has no parent and lives on the stack, so it is gone when the call returns, also when
    // an exception passes through.
    TFConfirmMsgForm box;
    box.Prepare(kind, msg, args, canCancel, redFrame);
    return box.exec();
}

bool TFConfirmMsgForm::Confirm(const QString& msg)
{
    return Execute(Kind::Question, msg, std::nullopt, false, false) == ResultYes;
}

bool TFConfirmMsgForm::Confirm(const QString& msg, const QVariantList& args)
{
    return Execute(Kind::Question, msg, args, false, false) == ResultYes;
}

bool TFConfirmMsgForm::Confirm(const QString& msg, bool canCancel)
{
    const int result = Execute(Kind::Question, msg, std::nullopt, canCancel, false);
    // Tested before the comparison with ResultYes, since a cancel would otherwise come back as
    // false and look like a "No" to the caller.
    if (canCancel && result == ResultCancel)
        throw EAbort();
    return result == ResultYes;
}

bool TFConfirmMsgForm::Confirm(const QString& msg, bool canCancel, const QVariantList& args)
{
    const int result = Execute(Kind::Question, msg, args, canCancel, false);
    if (canCancel && result == ResultCancel)
        throw EAbort();
    return result == ResultYes;
}

void TFConfirmMsgForm::ShowMsg(const QString& msg)
{
    Execute(Kind::Information, msg, std::nullopt, false, false);
}

void TFConfirmMsgForm::ShowMsg(const QString& msg, const QVariantList& args)
{
    Execute(Kind::Information, msg, args, false, false);
}

void TFConfirmMsgForm::ShowWarning(const QString& msg)
{
    Execute(Kind::Warning, msg, std::nullopt, false, false);
}

void TFConfirmMsgForm::ShowWarning(const QString& msg, const QVariantList& args)
{
    Execute(Kind::Warning, msg, args, false, false);
}

void TFConfirmMsgForm::ShowError(const QString& msg)
{
    Execute(Kind::Error, msg, std::nullopt, false, true);
    // Thrown whatever closed the box. The declaration is [[noreturn]], so leaving this function
    // normally would be undefined behaviour.
    throw EAbort();
}

void TFConfirmMsgForm::ShowError(const QString& msg, const QVariantList& args)
{
    Execute(Kind::Error, msg, args, false, false);
    throw EAbort();
}

// Worked example without touch growth, on a large screen: a text 500 pixels wide in three lines of
// 20 wants 49 + 500 + 3 + 50 = 602, which is over 450, so the box is 602 wide and 3 * 20 + 120 + 2
// = 182 high. A button gets 602 / 4 = 150 by 182 / 3 = 60 (more if TouchTarget() is larger), the
// icon 602 / 11 = 54 by 182 / 3 = 60 and the copy panel 602 / 10 = 60.
TFConfirmMsgForm::Geometry TFConfirmMsgForm::BoxGeometry(QSize textSize, int lineCount, int lineHeight,
                                                         QSize screen)
{
    // The buttons and the icon keep the share of the box they have in the design
    // (truncated quotients, as the box always sized them).
    const int boxWidth = TouchSize(kBoxWidth);
    const int boxHeight = TouchSize(kBoxHeight);
    // Without touch growth the divisors are 4, 3, 10, 11 and 3. Dropping the fraction makes a
    // divisor smaller, so a part comes out a little larger than its exact share.
    const int rW = boxWidth / TouchSize(kButtonWidth);
    const int rH = boxHeight / TouchSize(kButtonHeight);
    const int rP = boxWidth / TouchSize(kCopyPanelWidth);
    const int rIW = boxWidth / TouchSize(kIconWidth);
    const int rIH = boxHeight / TouchSize(kIconHeight);

    Geometry g;
    int width = boxWidth;
    // kLabelLeft is added without TouchSize because the label's left margin is set in plain pixels
    // too; the two have to change together.
    const int wanted = TouchSize(kMessageLeft) + textSize.width() + kLabelLeft + TouchSize(kRightSpace);
    if (wanted > TouchSize(kWideBoxWidth))
        width = wanted;
    // The margin comes off only when the box is too wide: on a screen of 1024 a width of 1000
    // stays, while 1100 becomes 924.
    if (screen.width() < width)
        width = screen.width() - kScreenMargin;
    int height = lineCount * lineHeight + boxHeight + 2;
    if (screen.height() < height)
        height = screen.height();
    g.box = QSize(width, height);
    // Never below a finger's size, however small the box's share would make them.
    g.button = QSize(std::max(std::min(width / rW, 2 * TouchSize(kButtonWidth)), TouchTarget()),
                     std::max(std::min(height / rH, 2 * TouchSize(kButtonHeight)), TouchTarget()));
    // The icon and the copy panel have the upper limit of twice their design but no finger-sized
    // minimum.
    g.icon = QSize(std::min(width / rIW, 2 * TouchSize(kIconWidth)), std::min(height / rIH, 2 * TouchSize(kIconHeight)));
    g.copyPanelWidth = std::min(width / rP, 2 * TouchSize(kCopyPanelWidth));
    return g;
}

void TFConfirmMsgForm::FormShow()
{
    TFormML::FormShow();
    if (TranslationActive) {
        // The choice rests on the designed caption, with the current text handed in beside it, so
        // that it does not depend on what the button reads after the base class has run.
        const QString post = DesignedCaption(BtnPost, BtnPost->text());
        if (post == u"&Evet"_s)
            BtnPost->setText(u"&Yes"_s);
        else if (post == u"&Tamam"_s)
            BtnPost->setText(u"&OK"_s);
        btnNo->setText(u"&No"_s);
    }
    setWindowTitle(ProgName + u" Message"_s);
    ApplyGeometry();
    BtnPost->setFocus();
}

void TFConfirmMsgForm::ApplyGeometry()
{
    const QString text = lblmsg->text();
    const QFontMetrics metrics(lblmsg->font());
    // No wrap flag is given, so lines break only at line feeds, and the rectangle is merely large
    // enough not to limit the measurement.
    const QRect textRect = metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft | Qt::TextExpandTabs, text);
    // An empty text counts as one line, "a\nb" as two, and a trailing line feed adds one more.
    const int lines = int(text.count(u'\n')) + 1;
    // Falls back to the primary screen and then to a fixed 1024 by 768, so the sizes can be worked
    // out without a screen.
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect available = shown ? shown->availableGeometry() : QRect(0, 0, 1024, 768);
    const Geometry g = BoxGeometry(textRect.size(), lines, metrics.lineSpacing(), available.size());

    for (QPushButton* button : {BtnPost, btnNo, btnCancel})
        button->setFixedSize(g.button);
    const std::pair<QLabel*, QStyle::StandardPixmap> icons[] = {{Image1, QStyle::SP_MessageBoxQuestion},
                                                                {Image2, QStyle::SP_MessageBoxInformation},
                                                                {Image3, QStyle::SP_MessageBoxCritical},
                                                                {Image4, QStyle::SP_MessageBoxWarning}};
    // The pixmap is square on the shorter side: an icon area of 54 by 60 gets a picture of 54,
    // centred by the label's alignment.
    const int side = std::min(g.icon.width(), g.icon.height());
    for (const auto& [image, pixmap] : icons) {
        image->setFixedSize(g.icon);
        // isHidden() reports the label's own hide or show from Prepare, whereas isVisible() would
        // also depend on the window being on screen.
        if (!image->isHidden())
            image->setPixmap(style()->standardIcon(pixmap).pixmap(side, side));
    }
    Panel1->setFixedWidth(g.copyPanelWidth);
    setFixedSize(g.box);
    // Centred in the available area, which leaves out task bars and may not start at (0, 0) on a
    // second screen.
    move(available.center() - QPoint(g.box.width() / 2, g.box.height() / 2));
}

void TFConfirmMsgForm::reject()
{
    // No close box and no cancel key: only the buttons close the box.
}

// Esc is swallowed before the base class sees it; other keys go on, so Enter still reaches the
// default button.
void TFConfirmMsgForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    TFormML::keyPressEvent(event);
}

// Copies the text as displayed, after translation, and not the original kept in OrgMsg.
void TFConfirmMsgForm::BitBtn1Click()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(lblmsg->text());
}
