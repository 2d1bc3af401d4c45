/*
 * Stacks forms as pages over a home page and keeps a row of tabs in step with them. Clicks,
 * hidings and deletions lead to ShowPage, which after construction alone changes mFront: it raises
 * and enables that page, disables the others and moves the focus. Tabs hold the form's address as
 * a number, and lookups go from that number to the living entries of mForms. The tab bar's signals
 * are blocked while code inserts, selects or removes tabs, since they would call ShowPage again.
 */
#include "tformarea.h"

#include "formstyle.h"
#include "guard.h"
#include "translatecomponents.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A number instead of a pointer, so a tab can be matched to a form already being destroyed without
// touching the object.
QVariant TabKey(const QObject* form)
{
    return QVariant::fromValue(reinterpret_cast<quintptr>(form));
}

} // namespace

TFormArea::TFormArea(QWidget* home, QWidget* parent) : QWidget(parent)
{
    setObjectName(u"FormArea"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    mPages = new QWidget(this);
    mStack = new QStackedLayout(mPages);
    // Every page stays shown; switching only raises one.
    mStack->setStackingMode(QStackedLayout::StackAll);
    mHome = home ? home : new QWidget(mPages);
    mStack->addWidget(mHome);
    mFront = mHome;
    layout->addWidget(mPages, 1);

    mTabRow = new QWidget(this);
    auto* row = new QHBoxLayout(mTabRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(TouchSize(4));
    mHomeButton = new QToolButton(mTabRow);
    mHomeButton->setObjectName(u"btnAnaEkran"_s);
    mHomeButton->setText(u"Ana Ekran"_s);
    mHomeButton->setFont(FormFont());
    mHomeButton->setMinimumHeight(TouchSize(25));
    mHomeButton->setFocusPolicy(Qt::NoFocus);
    mTabBar = new QTabBar(mTabRow);
    mTabBar->setObjectName(u"PCForms"_s);
    // Its tabs are the captions of the open forms, translated by the forms themselves.
    SetNoTranslate(mTabBar);
    mTabBar->setShape(QTabBar::RoundedSouth);
    mTabBar->setTabsClosable(true);
    mTabBar->setExpanding(false);
    mTabBar->setUsesScrollButtons(true);
    mTabBar->setElideMode(Qt::ElideNone);
    mTabBar->setFont(FormFont());
    mTabBar->setMinimumHeight(TouchSize(25));
    mTabBar->setFocusPolicy(Qt::NoFocus);
    row->addWidget(mHomeButton);
    row->addWidget(mTabBar, 1);
    layout->addWidget(mTabRow);
    mTabRow->hide();

    // Two signals are needed: with the home page in front a tab stays current, so clicking it
    // changes nothing and only tabBarClicked reports it; currentChanged covers changes made
    // without a click. A click beside the tabs gives -1, which FormAtTab turns into null.
    connect(mTabBar, &QTabBar::tabBarClicked, this, [this](int index) { RunGuarded([&] { TabClicked(index); }); });
    connect(mTabBar, &QTabBar::currentChanged, this, [this](int index) { RunGuarded([&] { TabClicked(index); }); });
    connect(mTabBar, &QTabBar::tabCloseRequested, this,
            [this](int index) { RunGuarded([&] { TabCloseClicked(index); }); });
    connect(mHomeButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { ShowHome(); }); });
}

TFormArea::~TFormArea()
{
    // A copy, because each deletion runs FormDestroyed, which takes entries out of mForms.
    const QList<QWidget*> forms = Forms();
    for (QWidget* form : forms) {
        QPointer<QWidget> guard = form;
        delete guard.data();
    }
}

void TFormArea::AddForm(QWidget* form)
{
    if (!form)
        return;
    if (!HasForm(form)) {
        form->setParent(mPages, Qt::Widget);
        // An opaque page spares the painting of the pages underneath.
        form->setAutoFillBackground(true);
        form->installEventFilter(this);
        connect(form, &QObject::destroyed, this, &TFormArea::FormDestroyed);
        mForms.append(form);
        mStack->addWidget(form);
    }
    ShowPage(form);
}

bool TFormArea::HasForm(const QObject* form) const
{
    if (!form)
        return false;
    for (const QPointer<QWidget>& entry : mForms) {
        if (entry.data() == form)
            return true;
    }
    return false;
}

QList<QWidget*> TFormArea::Forms() const
{
    QList<QWidget*> forms;
    for (const QPointer<QWidget>& entry : mForms) {
        if (entry)
            forms.append(entry.data());
    }
    return forms;
}

QWidget* TFormArea::FindForm(const QString& objectName) const
{
    for (const QPointer<QWidget>& entry : mForms) {
        if (entry && entry->objectName() == objectName)
            return entry.data();
    }
    return nullptr;
}

QWidget* TFormArea::CurrentPage() const
{
    return mFront ? mFront.data() : mHome;
}

void TFormArea::ShowPage(QWidget* form)
{
    // Null and a form not taken in both lead to the home page, which is not in mForms.
    QWidget* page = HasForm(form) ? form : mHome;
    mFront = page;
    if (page->isHidden())
        page->show();
    mStack->setCurrentWidget(page);
    page->raise();
    // Only the page in front takes keys, clicks and shortcuts.
    mHome->setEnabled(page == mHome);
    for (const QPointer<QWidget>& entry : std::as_const(mForms)) {
        if (entry)
            entry->setEnabled(entry.data() == page);
    }
    if (page != mHome) {
        const int tab = TabIndexOf(page);
        if (tab >= 0 && mTabBar->currentIndex() != tab) {
            // Without the blocker currentChanged would come back here through TabClicked.
            const QSignalBlocker blocker(mTabBar);
            mTabBar->setCurrentIndex(tab);
        }
    }
    // focusWidget remembers the page's last focused child, so the user returns to the same field;
    // the page itself takes the focus when there is none or it is disabled.
    if (QWidget* last = page->focusWidget(); last && last->isEnabled())
        last->setFocus(Qt::OtherFocusReason);
    else
        page->setFocus(Qt::OtherFocusReason);
}

int TFormArea::TabIndexOf(const QObject* form) const
{
    if (!form)
        return -1;
    const QVariant key = TabKey(form);
    for (int i = 0; i < mTabBar->count(); ++i) {
        if (mTabBar->tabData(i) == key)
            return i;
    }
    return -1;
}

QWidget* TFormArea::FormAtTab(int index) const
{
    if (index < 0 || index >= mTabBar->count())
        return nullptr;
    const QVariant key = mTabBar->tabData(index);
    // Matched against the living forms, so a stale tab never yields a dangling pointer.
    for (const QPointer<QWidget>& entry : mForms) {
        if (entry && TabKey(entry.data()) == key)
            return entry.data();
    }
    return nullptr;
}

void TFormArea::InsertTab(QWidget* form, const QString& caption)
{
    if (!form || TabIndexOf(form) >= 0)
        return;
    if (!HasForm(form))
        AddForm(form);
    {
        // insertTab can make the tab current before its data is set, and TabClicked would then
        // find no form for it.
        const QSignalBlocker blocker(mTabBar);
        mTabBar->insertTab(0, caption);
        mTabBar->setTabData(0, TabKey(form));
        mTabBar->setTabToolTip(0, form->windowTitle());
        mTabBar->setCurrentIndex(0);
    }
    UpdateTabRow();
    ShowPage(form);
}

void TFormArea::SetTabCaption(const QObject* form, const QString& caption)
{
    const int tab = TabIndexOf(form);
    if (tab < 0)
        return;
    mTabBar->setTabText(tab, caption);
    if (const auto* widget = qobject_cast<const QWidget*>(form))
        mTabBar->setTabToolTip(tab, widget->windowTitle());
}

void TFormArea::SelectTab(QWidget* form)
{
    if (TabIndexOf(form) >= 0)
        ShowPage(form);
}

// Closing the front form brings forward the one whose tab the bar selects next. After the last tab
// currentIndex is -1, FormAtTab gives null and ShowPage falls back to the home page.
void TFormArea::RemoveTab(const QObject* form)
{
    const int tab = TabIndexOf(form);
    if (tab < 0)
        return;
    // Noted before the tab goes: the home page must stay in front even though the bar still has a
    // current tab.
    const bool homeInFront = mFront.data() == mHome;
    {
        const QSignalBlocker blocker(mTabBar);
        mTabBar->removeTab(tab);
    }
    UpdateTabRow();
    // The page in front stays unless it was the form whose tab went.
    if (homeInFront)
        ShowPage(nullptr);
    else if (mFront.data() == form || !mFront)
        ShowPage(FormAtTab(mTabBar->currentIndex()));
    else
        ShowPage(mFront.data());
}

void TFormArea::FormDestroyed()
{
    // The form's QWidget part is gone: only its address is compared.
    const QObject* gone = sender();
    RemoveTab(gone);
    // The QPointer to the deleted form is already null by now, so null entries are what has to go.
    mForms.removeAll(QPointer<QWidget>());
    // Still true here when the form had no tab, as RemoveTab then returned at once.
    if (!mFront || mFront.data() == gone)
        ShowPage(FormAtTab(mTabBar->currentIndex()));
}

void TFormArea::TabClicked(int index)
{
    if (QWidget* form = FormAtTab(index))
        ShowPage(form);
}

// The page comes forward first because a form behind is disabled, and anything it asks on closing
// should be seen with it.
void TFormArea::TabCloseClicked(int index)
{
    QWidget* form = FormAtTab(index);
    if (!form)
        return;
    // The form decides whether it closes; its tab goes when it does.
    ShowPage(form);
    form->close();
}

void TFormArea::UpdateTabRow()
{
    mTabRow->setVisible(mTabBar->count() > 0);
}

// isHidden tells a form that was hidden itself from one that only vanished with its window: hiding
// the main window also sends Hide to its children, yet leaves their isHidden false, so the front
// page is kept. The event is only watched and goes on to the form.
bool TFormArea::eventFilter(QObject* watched, QEvent* event)
{
    // A form in front that hides itself uncovers the home page rather than a disabled one.
    if (event->type() == QEvent::Hide && watched == mFront.data() && mFront->isHidden())
        ShowPage(nullptr);
    return QWidget::eventFilter(watched, event);
}
