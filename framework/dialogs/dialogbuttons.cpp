#include "dialogbuttons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

QDialogButtonBox* OkCancelButtons(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->setObjectName(u"Buttons"_s);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(u"Tamam"_s);
    ok->setObjectName(u"OK"_s);
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setText(u"Vazgeç"_s);
    cancel->setObjectName(u"Cancel"_s);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog] { dialog->accept(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, [dialog] { dialog->reject(); });
    return buttons;
}
