#include "urundepartmanpanel.h"

#include "formstyle.h"
#include "productrules.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCodeRole = Qt::UserRole;

} // namespace

TUrunDepartmanPanel::TUrunDepartmanPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(u"pnlDepartman"_s);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(u"Satış Departmanlar"_s, this);
    caption->setObjectName(u"lblDepartman"_s);
    caption->setFont(FormFont(1.2, true));
    layout->addWidget(caption);
    lblUrun = new QLabel(this);
    lblUrun->setObjectName(u"lblUrun"_s);
    layout->addWidget(lblUrun);

    lstDepartman = new QListWidget(this);
    lstDepartman->setObjectName(u"lstDepartman"_s);
    lstDepartman->setFont(FormFont(1.1));
    lstDepartman->setSpacing(2);
    lstDepartman->installEventFilter(this);
    layout->addWidget(lstDepartman, 1);

    auto* buttons = new QHBoxLayout;
    btnAktar = new QPushButton(u"Aktar (Enter)"_s, this);
    btnAktar->setObjectName(u"btnAktar"_s);
    btnVazgec = new QPushButton(u"Vazgeç (ESC)"_s, this);
    btnVazgec->setObjectName(u"btnVazgecDep"_s);
    for (QPushButton* button : {btnAktar, btnVazgec}) {
        // Enter belongs to the panel, never to the window's buttons.
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(btnAktar, &QPushButton::clicked, this, &TUrunDepartmanPanel::Accepted);
    connect(btnVazgec, &QPushButton::clicked, this, &TUrunDepartmanPanel::Cancelled);
    // A click on the text ticks as well as the box does.
    connect(lstDepartman, &QListWidget::itemActivated, this, [](QListWidgetItem* item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
}

void TUrunDepartmanPanel::Fill(const QList<SaleDepartment>& departments, const QStringList& ticked)
{
    lstDepartman->clear();
    for (const SaleDepartment& department : departments) {
        auto* item = new QListWidgetItem(department.code + u':' + department.name, lstDepartman);
        item->setData(kCodeRole, department.code);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(DepartmentTicked(ticked, department.code) ? Qt::Checked : Qt::Unchecked);
    }
    if (lstDepartman->count() > 0)
        lstDepartman->setCurrentRow(0);
}

QStringList TUrunDepartmanPanel::Ticked() const
{
    QStringList codes;
    for (int row = 0; row < lstDepartman->count(); ++row) {
        const QListWidgetItem* item = lstDepartman->item(row);
        if (item->checkState() == Qt::Checked)
            codes.append(item->data(kCodeRole).toString());
    }
    return codes;
}

bool TUrunDepartmanPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstDepartman && event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QFrame::eventFilter(watched, event);
}

void TUrunDepartmanPanel::keyPressEvent(QKeyEvent* event)
{
    if (!HandleKey(event))
        QFrame::keyPressEvent(event);
}

bool TUrunDepartmanPanel::HandleKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        Q_EMIT Accepted();
        return true;
    case Qt::Key_Escape:
        event->accept();
        Q_EMIT Cancelled();
        return true;
    default:
        return false;
    }
}
