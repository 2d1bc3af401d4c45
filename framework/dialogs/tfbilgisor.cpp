#include "tfbilgisor.h"

#include "dialogroutines.h"
#include "formstyle.h"
#include "guard.h"
#include "translatecomponents.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFBilgiSor::TFBilgiSor(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FBilgiSor"_s);
    setWindowTitle(u"Bilgi Sor"_s);

    auto* layout = new QVBoxLayout(this);
    GBBaslik = new QGroupBox(u"Adını Giriniz"_s, this);
    GBBaslik->setObjectName(u"GBBaslik"_s);
    auto* boxLayout = new QVBoxLayout(GBBaslik);
    TEdit = new QLineEdit(GBBaslik);
    TEdit->setObjectName(u"TEdit"_s);
    TEdit->setMaxLength(255);
    TEdit->setFont(FormFont(1.2));
    TEdit->setMinimumHeight(TouchSize(32));
    boxLayout->addWidget(TEdit);
    layout->addWidget(GBBaslik);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cxButton1 = new QPushButton(u"&Vazgeç"_s, this);
    cxButton1->setObjectName(u"cxButton1"_s);
    cxButton2 = new QPushButton(u"&Onayla"_s, this);
    cxButton2->setObjectName(u"cxButton2"_s);
    for (QPushButton* button : {cxButton1, cxButton2}) {
        button->setAutoDefault(false);
        button->setMinimumSize(TouchSize(96), TouchSize(34));
        buttons->addWidget(button);
    }
    cxButton2->setDefault(true);
    layout->addLayout(buttons);

    connect(cxButton1, &QPushButton::clicked, this, [this] { RunGuarded([this] { done(QDialog::Rejected); }); });
    connect(cxButton2, &QPushButton::clicked, this, [this] { RunGuarded([this] { cxButton2Click(); }); });
    resize(TouchSize(420), sizeHint().height());
}

std::optional<QString> TFBilgiSor::Ask(const QString& caption, const QString& prompt, const QString& value,
                                       bool requireText)
{
    TFBilgiSor dialog;
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    dialog.GBBaslik->setTitle(prompt);
    // The caller's prompt is shown as given: the caption editor shows its key there.
    SetNoTranslate(dialog.GBBaslik);
    dialog.TEdit->setText(value);
    dialog.TEdit->selectAll();
    dialog.RequireText = requireText;
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.TEdit->text();
}

void TFBilgiSor::cxButton2Click()
{
    if (RequireText && TEdit->text().isEmpty())
        AbortWithError(u"Lütfen Veritabanı Adını Giriniz."_s);
    done(QDialog::Accepted);
}

void TFBilgiSor::FormShow()
{
    TFormML::FormShow();
    TEdit->setFocus();
}
