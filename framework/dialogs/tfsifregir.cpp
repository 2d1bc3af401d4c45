/*
 * Asks for one masked text on the TFSimple frame. PostCheck copies the entry into SifreGirildi and
 * Sifre, BtnVazgecClick empties them, and Ask turns the two into an optional once exec returns.
 */
#include "tfsifregir.h"

#include "formstyle.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFSifreGir::TFSifreGir(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FSifreGir"_s);
    setWindowTitle(u"Şifre Giriş"_s);
    Panel2->setText(u"Sistem Şifrenizi Giriniz."_s);

    auto* layout = new QVBoxLayout(Panel3);
    layout->setContentsMargins(TouchSize(16), TouchSize(12), TouchSize(16), TouchSize(12));
    LPrompt = new QLabel(Panel3);
    LPrompt->setObjectName(u"LPrompt"_s);
    LPrompt->setWordWrap(true);
    LPrompt->hide();
    layout->addWidget(LPrompt);
    ESifre = new QLineEdit(Panel3);
    ESifre->setObjectName(u"ESifre"_s);
    ESifre->setEchoMode(QLineEdit::Password);
    ESifre->setFont(FormFont(1.3));
    ESifre->setMinimumHeight(TouchSize(34));
    layout->addWidget(ESifre);
    layout->addStretch();

    BtnPost->setText(u"&Tamam"_s);
    BtnPost->setDefault(true);
    resize(TouchSize(380), TouchSize(190));
}

std::optional<QString> TFSifreGir::Ask(const QString& caption, const QString& prompt)
{
    TFSifreGir dialog;
    // The dialog lives on the stack, so it must not be freed on close: with Modal set, FormClose
    // returns before it asks for CloseAction::Free.
    dialog.Modal = true;
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    dialog.LPrompt->setText(prompt);
    dialog.LPrompt->setVisible(!prompt.isEmpty());
    dialog.exec();
    if (!dialog.SifreGirildi)
        return std::nullopt;
    return dialog.Sifre;
}

// The base BtnPostClick calls this just before done(), so both fields are set when exec returns.
// An empty entry passes as well: Ask then gives an empty string, not std::nullopt.
bool TFSifreGir::PostCheck()
{
    SifreGirildi = true;
    Sifre = ESifre->text();
    return true;
}

void TFSifreGir::BtnVazgecClick()
{
    // Cleared before the base handler closes the dialog, so a reader after the close finds no
    // text.
    SifreGirildi = false;
    Sifre.clear();
    TFSimple::BtnVazgecClick();
}

void TFSifreGir::FormShow()
{
    TFSimple::FormShow();
    ESifre->setFocus();
}
