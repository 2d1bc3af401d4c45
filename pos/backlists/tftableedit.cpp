/*
 * Puts a window around TableEditor, which keeps the rules for opening and changing tables. The
 * combo box and the tabs both lead to OpenTable, and opening or "Düzenle" ends in ShowTable, which
 * copies the editor's state to the grid, navigator, button, combo box and tabs. mSource is the one
 * link between the rows and the widgets, so it is emptied before the editor replaces its dataset
 * and before the form is destroyed.
 */
#include "tftableedit.h"

#include "formopener.h"
#include "guard.h"
#include "posdataset.h"
#include "tableeditor.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tdbnavigator.h"
#include "tfsdm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFTableEdit::TFTableEdit(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FTableEdit"_s);
    setWindowTitle(u"Genel Tablolar"_s);
    // FSDM is dereferenced here, so the data module has to exist before this form is built.
    mEditor = std::make_unique<TableEditor>(FSDM->DB);
    mSource = std::make_unique<TDataSource>();

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* caption = new QLabel(u"Tablo Adı"_s, this);
    cbTabloAdi = new QComboBox(this);
    cbTabloAdi->setObjectName(u"cbTabloAdi"_s);
    cbTabloAdi->setMinimumWidth(260);
    caption->setBuddy(cbTabloAdi);
    btnDuzenle = new QPushButton(u"Düzenle"_s, this);
    btnDuzenle->setObjectName(u"btnDuzenle"_s);
    // Push buttons in a QDialog are auto-default, so Enter pressed in another control could click
    // one; both buttons here opt out.
    btnDuzenle->setAutoDefault(false);
    top->addWidget(caption);
    top->addWidget(cbTabloAdi);
    top->addWidget(btnDuzenle);
    top->addStretch(1);
    // Without a window frame (the sales screen's computer) nothing else closes it but Esc.
    btnKapat = new QPushButton(u"Kapat"_s, this);
    btnKapat->setObjectName(u"btnKapat"_s);
    btnKapat->setAutoDefault(false);
    top->addWidget(btnKapat);
    layout->addLayout(top);
    TabControl1 = new QTabBar(this);
    TabControl1->setObjectName(u"TabControl1"_s);
    layout->addWidget(TabControl1);
    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->SetDataSource(mSource.get());
    DBGrid1->SetReadOnly(true);
    layout->addWidget(DBGrid1, 1);
    DBNavigator1 = new TDBNavigator(this);
    DBNavigator1->setObjectName(u"DBNavigator1"_s);
    DBNavigator1->SetDataSource(mSource.get());
    DBGrid1->WorkedBy(DBNavigator1);
    layout->addWidget(DBNavigator1);
    resize(900, 600);

    // activated and tabBarClicked come from the user's choice, not from selections made in code,
    // and they also come when the current entry is chosen again. Choosing the open table again
    // therefore reopens it read-only.
    connect(cbTabloAdi, &QComboBox::activated, this,
            [this](int index) { RunGuarded([this, index] { OpenTable(cbTabloAdi->itemText(index)); }); });
    connect(TabControl1, &QTabBar::tabBarClicked, this, [this](int index) {
        // The index is -1 when the click hits the bar beside the tabs.
        if (index >= 0)
            RunGuarded([this, index] { OpenTable(TabControl1->tabText(index)); });
    });
    connect(btnDuzenle, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnDuzenleClick(); }); });
    connect(btnKapat, &QPushButton::clicked, this, &QDialog::reject);
}

// mSource and mEditor are destroyed after this body, but the child widgets only in the base
// destructor, so the widgets must drop their pointers here.
TFTableEdit::~TFTableEdit()
{
    // The grid and the navigator let go of the rows before they go.
    DBGrid1->SetDataSource(nullptr);
    DBNavigator1->SetDataSource(nullptr);
    mSource->SetDataSet(nullptr);
}

TDataSet* TFTableEdit::t() const
{
    return mEditor->t();
}

void TFTableEdit::FormShow()
{
    TFormML::FormShow();
    const QStringList names = mEditor->TableNames();
    {
        // Refilling the box would otherwise signal index changes; -1 leaves no name chosen until
        // ShowTable selects the open table.
        const QSignalBlocker quiet(cbTabloAdi);
        cbTabloAdi->clear();
        cbTabloAdi->addItems(names);
        cbTabloAdi->setCurrentIndex(-1);
    }
    const QSignalBlocker quiet(TabControl1);
    while (TabControl1->count() > 0)
        TabControl1->removeTab(0);
    for (const char16_t* tab : kTableEditTabs) {
        const QString name = QString::fromUtf16(tab);
        if (names.contains(name, Qt::CaseInsensitive))
            TabControl1->addTab(name);
    }
    // Counted after the missing tables were skipped: if only MASALAR and URUN are offered this is
    // 2, and index 2 becomes the place of the extra tab.
    mCommonTabs = TabControl1->count();
    // The tab shown shows its table: an empty grid under "MASALAR" would say it has no rows.
    if (TabControl1->count() > 0 && !mEditor->t()) {
        // OpenTable runs ShowTable itself, hence the return. QTabBar makes the first tab added
        // current, so a fresh window opens on that one.
        OpenTable(TabControl1->tabText(TabControl1->currentIndex()));
        return;
    }
    ShowTable();
}

void TFTableEdit::OpenTable(const QString& name)
{
    // The grid lets go of the rows before another table takes their place.
    mSource->SetDataSet(nullptr);
    // Runs on every way out, also when Open throws. After a refusal the window then shows that no
    // table is open, with an empty grid and "Düzenle" disabled.
    const auto show = qScopeGuard([this] { ShowTable(); });
    mEditor->Open(name);
}

void TFTableEdit::btnDuzenleClick()
{
    mEditor->Duzenle();
    // The grid takes its state from Editing() and not from the click, so a table without a key
    // stays read-only.
    ShowTable();
}

void TFTableEdit::ShowTable()
{
    mSource->SetDataSet(mEditor->t());
    DBGrid1->SetReadOnly(!mEditor->Editing());
    // The navigator reads the dataset's state again.
    DBNavigator1->SetDataSource(mSource.get());
    btnDuzenle->setEnabled(mEditor->t() && !mEditor->Editing());
    const QSignalBlocker quiet(cbTabloAdi);
    // MatchFixedString ignores case. With no table open the name is empty and findText gives -1,
    // which clears the choice.
    cbTabloAdi->setCurrentIndex(cbTabloAdi->findText(mEditor->TableName(), Qt::MatchFixedString));
    ShowTabOfTable();
}

void TFTableEdit::ShowTabOfTable()
{
    const QString name = mEditor->TableName();
    if (name.isEmpty())
        return;
    const QSignalBlocker quiet(TabControl1);
    for (int tab = 0; tab < TabControl1->count(); ++tab) {
        if (TabControl1->tabText(tab).compare(name, Qt::CaseInsensitive) == 0) {
            TabControl1->setCurrentIndex(tab);
            return;
        }
    }
    // At most one extra tab exists. With six common tabs the first other table is added at index
    // 6, and the next one renames that tab.
    if (TabControl1->count() > mCommonTabs)
        TabControl1->setTabText(mCommonTabs, name);
    else
        TabControl1->addTab(name);
    TabControl1->setCurrentIndex(mCommonTabs);
}

void ShowTableEditor(QWidget* parent)
{
    QPointer<TFTableEdit> form;
    ShowModalForm(form, 0, parent);
}
