/*
 * Builds a frameless dialog whose two choice buttons, each with a note below it, end it through
 * done() with their own code, which the caller reads as the modal result.
 */
#include "tfsatirsil.h"

#include "formstyle.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFSatirSil::TFSatirSil(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FSatirSil"_s);
    setWindowTitle(u"Satır Sil"_s);
    setWindowFlag(Qt::FramelessWindowHint);
    Modal = true;

    auto* layout = new QGridLayout(Panel3);
    layout->setContentsMargins(TouchSize(10), TouchSize(6), TouchSize(10), TouchSize(6));
    // Button and label come in by reference, so each call also sets the form's member pointers.
    const auto add = [this, layout](int column, QPushButton*& button, QLabel*& label, const QString& caption,
                                    const QString& note, const QString& name, Result result) {
        button = new QPushButton(caption, Panel3);
        button->setObjectName(u"btn"_s + name);
        button->setFont(FormFont(1.4, true));
        button->setMinimumSize(TouchSize(120), TouchSize(48));
        label = new QLabel(note, Panel3);
        label->setObjectName(u"lbl"_s + name);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(button, 0, column);
        layout->addWidget(label, 1, column);
        // The result is captured by copy, because a click comes after add has returned.
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    };
    // Iptal is 6 and Zayii 7, so neither can pass for QDialog's Rejected (0) or Accepted (1).
    add(0, btnIptal, lblIptal, u"&İptal"_s, u"(Stoktan Düşmez)"_s, u"Iptal"_s, Iptal);
    add(1, btnZayii, lblZayii, u"&Zayii"_s, u"(Stoktan Düşer)"_s, u"Zayii"_s, Zayii);

    // Only the three choices end it.
    BtnPost->setVisible(false);
    BtnVazgec->setText(u"&Vazgeç"_s);
}
