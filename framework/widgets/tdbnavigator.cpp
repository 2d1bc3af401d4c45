#include "tdbnavigator.h"

#include "dialogroutines.h"
#include "eabort.h"
#include "formstyle.h"
#include "guard.h"
#include "keptcontrols.h"
#include "tdataset.h"
#include "tdatasource.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct ButtonLook
{
    const char16_t* name;
    const char16_t* text;
    QStyle::StandardPixmap icon;
};

// In the order of TDBNavigator::Button.
constexpr std::array<ButtonLook, 6> kLooks{{
    {u"Insert", u"Ekle", QStyle::SP_FileDialogNewFolder},
    {u"Delete", u"Sil", QStyle::SP_TrashIcon},
    {u"Edit", u"Düzenle", QStyle::SP_FileDialogDetailedView},
    {u"Post", u"Kaydet", QStyle::SP_DialogSaveButton},
    {u"Cancel", u"Vazgeç", QStyle::SP_DialogCancelButton},
    {u"Refresh", u"Yenile", QStyle::SP_BrowserReload},
}};

bool Editing(const TDataSet& dataSet)
{
    return dataSet.State() == dsEdit || dataSet.State() == dsInsert;
}

} // namespace

TDBNavigator::TDBNavigator(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(TouchSize(2));
    for (int i = 0; i < int(mButtons.size()); ++i) {
        const ButtonLook& look = kLooks.at(i);
        auto* button = new TKeptToolButton(this);
        button->setFont(FormFont());
        button->setText(QString::fromUtf16(look.text));
        button->setToolTip(QString::fromUtf16(look.text));
        button->setIcon(SharedStandardIcon(look.icon, *style()));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setMinimumHeight(TouchSize(32));
        button->setFocusPolicy(Qt::NoFocus);
        const auto which = Button(i);
        connect(button, &QToolButton::clicked, this, [this, which] { BtnClick(which); });
        layout->addWidget(button);
        mButtons.at(i) = button;
    }
    layout->addStretch();
    NameButtons();
    connect(this, &QObject::objectNameChanged, this, [this] { NameButtons(); });
    UpdateButtons();
}

QSize TDBNavigator::sizeHint() const
{
    // The room the captions need is asked for even while they are hidden, so a layout that
    // has it gives it back.
    const QSize hint = QWidget::sizeHint();
    return mCompact ? QSize(qMax(hint.width(), mCaptionsWidth), hint.height()) : hint;
}

QSize TDBNavigator::minimumSizeHint() const
{
    // The icons alone, each as wide as it is high (a minimum width kept for its caption
    // gives way when the caption is hidden).
    int width = 0;
    int shown = 0;
    for (const QToolButton* button : mButtons) {
        if (button->isHidden())
            continue;
        const int icon = button->iconSize().width() + 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin);
        width += std::max(button->minimumHeight(), icon);
        ++shown;
    }
    width += layout()->spacing() * qMax(shown - 1, 0);
    return {width, QWidget::minimumSizeHint().height()};
}

void TDBNavigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!mCompact)
        mCaptionsWidth = layout()->sizeHint().width();
    const bool compact = width() < mCaptionsWidth;
    if (compact == mCompact)
        return;
    mCompact = compact;
    for (QToolButton* button : mButtons) {
        button->setToolButtonStyle(compact ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        if (compact)
            button->setMinimumWidth(button->minimumHeight());
    }
    updateGeometry();
}

QString TDBNavigator::ButtonName(Button button)
{
    return QString::fromUtf16(kLooks.at(button).name);
}

void TDBNavigator::NameButtons()
{
    for (int i = 0; i < int(mButtons.size()); ++i)
        mButtons.at(i)->setObjectName(objectName() + ButtonName(Button(i)));
}

void TDBNavigator::SetDataSource(TDataSource* source)
{
    for (const QMetaObject::Connection& connection : std::as_const(mConnections))
        disconnect(connection);
    mConnections.clear();
    mSource = source;
    if (source) {
        const auto update = [this] { UpdateButtons(); };
        mConnections = {
            connect(source, &TDataSource::DataSetChanged, this, update),
            connect(source, &TDataSource::StateChanged, this, update),
            connect(source, &TDataSource::DataSetScrolled, this, update),
            connect(source, &TDataSource::RowInserted, this, update),
            connect(source, &TDataSource::RowRemoved, this, update),
            connect(source, &QObject::destroyed, this, update),
        };
    }
    UpdateButtons();
}

void TDBNavigator::UpdateButtons()
{
    const TDataSet* dataSet = mSource ? mSource->DataSet() : nullptr;
    const bool active = dataSet && dataSet->Active();
    const bool editing = active && Editing(*dataSet);
    const bool browsing = active && !editing;
    const bool modifiable = browsing && !dataSet->ReadOnly();
    const bool hasRow = active && !dataSet->IsEmpty();
    // Insert also while a row is open: that row is posted first (a refusal keeps it), so
    // rows typed into a grid follow one another.
    mButtons.at(nbInsert)->setEnabled(active && !dataSet->ReadOnly());
    mButtons.at(nbDelete)->setEnabled(modifiable && hasRow);
    mButtons.at(nbEdit)->setEnabled(modifiable && hasRow);
    mButtons.at(nbPost)->setEnabled(editing);
    mButtons.at(nbCancel)->setEnabled(editing);
    mButtons.at(nbRefresh)->setEnabled(browsing);
}

bool TDBNavigator::BtnClick(Button button)
{
    if (!mButtons.at(button)->isEnabled())
        return false;
    const bool done = RunGuarded([&] { RunAction(button); });
    // The state may have moved without a notice reaching us (a refused post keeps it).
    UpdateButtons();
    if (done)
        Q_EMIT Clicked(button);
    return done;
}

void TDBNavigator::RunAction(Button button)
{
    TDataSet* dataSet = mSource ? mSource->DataSet() : nullptr;
    if (!dataSet)
        return;
    switch (button) {
    case nbInsert:
        // The new row goes at the end of the list, where a person looks for it; a row put
        // above the current one moves the row just chosen out of place.
        dataSet->Append();
        break;
    case nbDelete:
        if (ConfirmDelete && !Confirm(QStringLiteral("Kayıt silinsin mi ?")))
            throw EAbort();
        dataSet->Delete();
        break;
    case nbEdit:
        dataSet->Edit();
        break;
    case nbPost:
        dataSet->Post();
        break;
    case nbCancel:
        dataSet->Cancel();
        break;
    case nbRefresh:
        dataSet->Refresh();
        break;
    }
}

void TDBNavigator::HandleKeysOf(QWidget* widget)
{
    if (widget)
        widget->installEventFilter(this);
}

bool TDBNavigator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    std::optional<Button> button;
    if (key->key() == Qt::Key_Insert && modifiers == Qt::NoModifier)
        button = nbInsert;
    else if (key->key() == Qt::Key_Delete && modifiers == Qt::ControlModifier)
        button = nbDelete;
    else if (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier && mButtons.at(nbCancel)->isEnabled())
        button = nbCancel;
    if (!button || !mButtons.at(*button)->isEnabled())
        return QWidget::eventFilter(watched, event);
    BtnClick(*button);
    return true;
}
