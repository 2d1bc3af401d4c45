/*
 * Builds a list chooser on the TFSimple frame: the constructor fills Panel3 with a list and a file
 * row, and the overridden button handlers close the dialog with result codes of its own. The code
 * tells which button closed it; the chosen row stays in LB.
 */
#include "tfrpfsec.h"

#include "dialogroutines.h"
#include "formstyle.h"
#include "guard.h"
#include "translatecomponents.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFRPFSec::TFRPFSec(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FRPFSec"_s);
    setWindowTitle(u"Formu Seçiniz"_s);

    auto* layout = new QVBoxLayout(Panel3);
    LB = new QListWidget(Panel3);
    LB->setObjectName(u"LB"_s);
    LB->setFont(FormFont(1.1));
    layout->addWidget(LB, 1);
    auto* fileRow = new QHBoxLayout;
    LDosya = new QLabel(Panel3);
    LDosya->setObjectName(u"LDosya"_s);
    // SpeedButton1Click opens the file this label names, so its text must stay exactly as it was
    // set.
    SetNoTranslate(LDosya);
    fileRow->addWidget(LDosya, 1);
    SpeedButton1 = new QToolButton(Panel3);
    SpeedButton1->setObjectName(u"SpeedButton1"_s);
    SpeedButton1->setText(u"+"_s);
    SpeedButton1->setToolTip(u"Yeni Rapor Ekle"_s);
    SpeedButton1->setFixedSize(TouchSize(28), TouchSize(28));
    fileRow->addWidget(SpeedButton1);
    layout->addLayout(fileRow);

    BtnPost->setText(u"Seçili Olanı &Hazırla"_s);
    BtnPost->setFixedSize(TouchSize(150), TouchSize(32));
    BtnPost->setDefault(true);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { RunGuarded([this] { SpeedButton1Click(); }); });
}

// Replaces the base handler without calling it, so no pending grid rows are posted here. The
// result is 11, not QDialog::Accepted (1): a caller must compare with ResultPrepare.
void TFRPFSec::BtnPostClick()
{
    if (PostCheck())
        done(ResultPrepare);
}

// Esc and the close box end here too, through TFSimple::reject, and so also give 10.
void TFRPFSec::BtnVazgecClick()
{
    done(ResultCancel);
}

void TFRPFSec::SpeedButton1Click()
{
    if (AskSystemPassword())
        OpenInNotepad(LDosya->text());
}

void TFRPFSec::FormShow()
{
    TFSimple::FormShow();
    LB->setFocus();
}
