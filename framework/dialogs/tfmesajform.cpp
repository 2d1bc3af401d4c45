/*
 * Shows a message in a window that is created once and reused. Execute fetches it, Prepare resets
 * its text, font, colour and cancel button, and exec returns the choice. Since the window outlives
 * each call, Prepare has to set everything that may differ between messages.
 */
#include "tfmesajform.h"

#include "formstyle.h"

#include <QColor>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kDefaultFontSize = 10;

// The QPointer turns null if the window is deleted, and Execute then makes a new one.
QPointer<TFMesajForm>& TheForm()
{
    static QPointer<TFMesajForm> form;
    return form;
}

} // namespace

TFMesajForm::TFMesajForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FMesajForm"));
    setWindowTitle(QStringLiteral("Sorvana POS"));
    setModal(true);

    lblMesaj = new QLabel(this);
    lblMesaj->setObjectName(QStringLiteral("lblMesaj"));
    lblMesaj->setWordWrap(true);
    lblMesaj->setAlignment(Qt::AlignCenter);
    lblMesaj->setTextFormat(Qt::PlainText);

    BtnPost = new QPushButton(QStringLiteral("&Tamam"), this);
    BtnPost->setObjectName(QStringLiteral("BtnPost"));
    BtnPost->setDefault(true);
    BtnVazgec = new QPushButton(QStringLiteral("&Vazgeç"), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnPost);
    buttons->addWidget(BtnVazgec);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMesaj, 1);
    layout->addLayout(buttons);

    connect(BtnPost, &QPushButton::clicked, this, [this] { done(ResultOk); });
    connect(BtnVazgec, &QPushButton::clicked, this, [this] { done(ResultCancel); });
}

void TFMesajForm::Prepare(const QString& text, bool cancelVisible, int fontSize, quint32 rgb)
{
    lblMesaj->setText(text);
    QFont font = lblMesaj->font();
    font.setPointSize(fontSize > 0 ? fontSize : kDefaultFontSize);
    lblMesaj->setFont(font);
    QPalette palette = lblMesaj->palette();
    // The mask keeps the lower 24 bits, so 0x80FF0000 gives the same red as 0xFF0000.
    palette.setColor(QPalette::WindowText, QColor::fromRgb(QRgb(rgb & 0xffffffu)));
    lblMesaj->setPalette(palette);
    BtnVazgec->setVisible(cancelVisible);
    // Not a base form, so it is fitted for fingers here rather than when shown.
    if (TouchScreenForms)
        FitForTouch(this);
    // Comes last, because the size depends on the text, the font and whether the cancel button is
    // visible.
    adjustSize();
}

// QDialog sends Esc here; its own version would end with 0 instead of ResultCancel, which is 2.
void TFMesajForm::reject()
{
    done(ResultCancel);
}

int TFMesajForm::Execute(const QString& text, bool cancelVisible, int fontSize, quint32 rgb)
{
    QPointer<TFMesajForm>& form = TheForm();
    if (!form)
        form = new TFMesajForm;
    form->Prepare(text, cancelVisible, fontSize, rgb);
    const int result = form->exec();
    // A result other than ResultOk counts as a cancel.
    return result == ResultOk ? ResultOk : ResultCancel;
}
