/*
 * Shows a tick list of departments in a framed panel and reports the user's answer without storing
 * it. Fill rebuilds the rows, mouse or keyboard changes the ticks, and a button or key emits
 * Accepted or Cancelled. Neither signal carries the codes, hides the panel or resets a tick, so
 * the receiver reads the choice with Ticked before the next Fill.
 */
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

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The code is kept beside the visible text, so Ticked needn't split a label whose code or name may
// itself contain a colon.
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
    // A focused list would get the keys before the panel does, so the filter picks out Enter and
    // Esc first; the rest still reach the list.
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
        // Clicking a button leaves the focus where it was, so the keys go on working in the list.
        button->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(btnAktar, &QPushButton::clicked, this, &TUrunDepartmanPanel::Accepted);
    connect(btnVazgec, &QPushButton::clicked, this, &TUrunDepartmanPanel::Cancelled);
    // One tap on the text ticks as a tap on the box does: a click that left the tick as it
    // was when pressed missed the box, and turns it here. A double click is one turn, as
    // its second press comes as no press of its own.
    connect(lstDepartman, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) {
        mPressedRow = lstDepartman->row(item);
        mPressedState = item->checkState();
    });
    connect(lstDepartman, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // Taking the row resets it to -1, so one press can turn a tick once at most. Press row 2
        // unticked: on the text it is still unticked here and gets ticked; on the box it is
        // already ticked, differs from the stored state and stays.
        const int pressed = std::exchange(mPressedRow, -1);
        if (pressed == lstDepartman->row(item) && item->checkState() == mPressedState)
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
}

void TUrunDepartmanPanel::Fill(const QList<SaleDepartment>& departments, const QStringList& ticked)
{
    lstDepartman->clear();
    for (const SaleDepartment& department : departments) {
        // Passing the list as parent appends the item and gives the list ownership; clear()
        // deletes it at the next Fill.
        auto* item = new QListWidgetItem(department.code + u':' + department.name, lstDepartman);
        item->setData(kCodeRole, department.code);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(DepartmentTicked(ticked, department.code) ? Qt::Checked : Qt::Unchecked);
    }
    // Gives the arrow keys and Space a row to start from; an empty list has none.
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
    // The type is tested before the cast, which is valid for key events only.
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
        // Accepted before the signal goes out, so the key doesn't travel on to the parent widget.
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
