#include "urundepartmanpanel.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

TUrunDepartmanPanel::TUrunDepartmanPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(u"pnlDepartman"_s);
    lstDepartman = new QListWidget(this);
    lstDepartman->setObjectName(u"lstDepartman"_s);
    btnAktar = new QPushButton(u"Aktar (Enter)"_s, this);
    btnAktar->setObjectName(u"btnAktar"_s);
    btnVazgec = new QPushButton(u"Vazgeç (ESC)"_s, this);
    btnVazgec->setObjectName(u"btnVazgecDep"_s);
}

void TUrunDepartmanPanel::Fill(const QList<SaleDepartment>& departments, const QStringList& ticked)
{
    Q_UNUSED(departments);
    Q_UNUSED(ticked);
}

QStringList TUrunDepartmanPanel::Ticked() const
{
    return {};
}

void TUrunDepartmanPanel::keyPressEvent(QKeyEvent* event)
{
    QFrame::keyPressEvent(event);
}
