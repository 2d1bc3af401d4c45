/*
 * Collects a number as text from on-screen keys or the keyboard and returns it once it parses.
 * Both ways of typing end in the same small methods, which edit the text of the display label;
 * that label is the only place the entry is kept. Nothing is checked while typing, only in
 * DevamClick before the dialog is accepted.
 */
#include "tfrakamgir.h"

#include "dialogroutines.h"
#include "formstyle.h"
#include "guard.h"
#include "translatecomponents.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

constexpr int kButtonWidth = 76;
constexpr int kButtonHeight = 62;

struct PadKey
{
    const char16_t* caption;
    int row;
    int column;
    int columnSpan;
};

// cxButton1 .. cxButton15 in order, placed as on a calculator.
const PadKey kKeys[] = {
    {u"1", 3, 0, 1}, {u"2", 3, 1, 1}, {u"3", 3, 2, 1}, {u"4", 2, 0, 1}, {u"5", 2, 1, 1},
    {u"6", 2, 2, 1}, {u"7", 1, 0, 1}, {u"8", 1, 1, 1}, {u"9", 1, 2, 1}, {u"0", 4, 0, 2},
    {u",", 4, 2, 1}, {u"CE", 1, 3, 1}, {u"Çık", 3, 3, 1}, {u"Devam", 4, 3, 1}, {u"←", 2, 3, 1},
};

} // namespace

TFRakamGir::TFRakamGir(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FRakamGir"_s);
    setWindowTitle(u"Sayı Girişi"_s);
    // The pad itself takes the focus and its buttons refuse it, so key presses arrive in
    // keyPressEvent even after a button was clicked.
    setFocusPolicy(Qt::StrongFocus);

    auto* grid = new QGridLayout(this);
    grid->setSpacing(TouchSize(6));
    edtTutar = new QLabel(this);
    edtTutar->setObjectName(u"edtTutar"_s);
    edtTutar->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtTutar->setFont(FormFont(2.2, true));
    edtTutar->setFrameShape(QFrame::StyledPanel);
    edtTutar->setFrameShadow(QFrame::Sunken);
    edtTutar->setAutoFillBackground(true);
    edtTutar->setBackgroundRole(QPalette::Base);
    edtTutar->setMinimumHeight(TouchSize(56));
    edtTutar->setMargin(TouchSize(6));
    SetNoTranslate(edtTutar);
    grid->addWidget(edtTutar, 0, 0, 1, 4);

    const QFont keyFont = FormFont(1.6, true);
    for (int i = 0; i < int(std::size(kKeys)); ++i) {
        const PadKey& key = kKeys[i];
        auto* button = new QPushButton(QString::fromUtf16(key.caption), this);
        button->setObjectName(u"cxButton"_s + QString::number(i + 1));
        button->setFont(keyFont);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        // The width grows with the span: "0" covers two columns and needs at least 2 * 76 = 152
        // before touch growth.
        button->setMinimumSize(TouchSize(kButtonWidth) * key.columnSpan, TouchSize(kButtonHeight));
        grid->addWidget(button, key.row, key.column, 1, key.columnSpan);
        Buttons.append(button);
    }
    for (int i = 0; i < 11; ++i) {
        QPushButton* button = Buttons[i];
        // The caption is read at the click and typed as it stands, so a changed caption would
        // change the input.
        connect(button, &QPushButton::clicked, this,
                [this, button] { RunGuarded([this, button] { cxButton1Click(button->text()); }); });
    }
    connect(Buttons[11], &QPushButton::clicked, this, [this] { RunGuarded([this] { cxButton12Click(); }); });
    connect(Buttons[12], &QPushButton::clicked, this, [this] { RunGuarded([this] { done(QDialog::Rejected); }); });
    connect(Buttons[13], &QPushButton::clicked, this, [this] { RunGuarded([this] { DevamClick(); }); });
    connect(Buttons[14], &QPushButton::clicked, this, [this] { RunGuarded([this] { BackspaceClick(); }); });
}

std::optional<QString> TFRakamGir::Ask(const QString& caption)
{
    TFRakamGir pad;
    if (!caption.isEmpty())
        pad.setWindowTitle(caption);
    if (pad.exec() != QDialog::Accepted)
        return std::nullopt;
    // Returned as typed, with the comma as decimal sign; turning it into a number is left to the
    // caller.
    return pad.Text();
}

QString TFRakamGir::Text() const
{
    return edtTutar->text();
}

// Appends without a check, so "1,,2" can be typed; DevamClick decides whether it passes.
void TFRakamGir::cxButton1Click(const QString& caption)
{
    edtTutar->setText(edtTutar->text() + caption);
}

void TFRakamGir::cxButton12Click()
{
    edtTutar->clear();
}

void TFRakamGir::BackspaceClick()
{
    QString text = edtTutar->text();
    // Does nothing on an empty text.
    text.chop(1);
    edtTutar->setText(text);
}

void TFRakamGir::DevamClick()
{
    // A refused text stays in the display and the pad stays open, so it can be corrected.
    if (!ParseNumberPadText(Text())) {
        ShowWarning(NumberPadRefusal(Text()));
        return;
    }
    done(QDialog::Accepted);
}

void TFRakamGir::FormShow()
{
    TFormML::FormShow();
    // Each showing starts empty, so text set before exec would be lost.
    edtTutar->clear();
    setFocus();
}

void TFRakamGir::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // The digit key codes are consecutive: Key_7 minus Key_0 is 7, which gives the character
        // '7'.
        RunGuarded([&] { cxButton1Click(QString(QChar(u'0' + (key - Qt::Key_0)))); });
    } else if (key == Qt::Key_Comma || key == Qt::Key_Period) {
        // A period is typed as a comma, so the keys 1, 2, period, 5 give "12,5".
        RunGuarded([this] { cxButton1Click(u","_s); });
    } else if (key == Qt::Key_Backspace) {
        RunGuarded([this] { BackspaceClick(); });
    } else if (key == Qt::Key_Delete) {
        RunGuarded([this] { cxButton12Click(); });
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter goes through the same check as the Devam button.
        RunGuarded([this] { DevamClick(); });
    } else {
        TFormML::keyPressEvent(event);
        return;
    }
    event->accept();
}
