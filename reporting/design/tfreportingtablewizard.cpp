/*
 * Lets the user build a SELECT from one table or view of a connection. ShowWizard loads the table
 * names, runs the dialog modally and builds the statement from what was chosen. A change of table
 * runs TablesChanged, which resets mChoice; ticks, moves and removals also go into mChoice first,
 * and ShowChoice then repaints both lists from it. The widgets are thus a picture of mChoice, with
 * the table and the sort fields read straight from their boxes. mFilling keeps the repaint from
 * being taken for user ticks.
 */
#include "tfreportingtablewizard.h"

#include "dialogs.h"
#include "reportstatement.h"
#include "rewritetarget.h"
#include "sqldialect.h"
#include "tsorvanadb.h"
#include "turkishtext.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

QStringList WizardTableNames(TSorvanaDB& db)
{
    QStringList names;
    const Catalogue catalogue = db.Dialect().ReadCatalogue(db);
    for (const CatalogueTable& table : catalogue)
        names << table.name;
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return TurkishCompare(a, b) < 0; });
    return names;
}

// The dialect's column list is asked first, and only an empty answer leads to the statement. The
// order is the backend's own, which "select all" later uses for the select list.
QStringList WizardFieldNames(TSorvanaDB& db, const QString& table)
{
    QStringList names;
    for (const TableColumn& column : db.Dialect().Columns(db, table))
        names << column.name;
    // SQLite tells a view's columns only through a statement on it.
    if (names.isEmpty())
        names = GetSqlFieldList(u"SELECT * FROM "_s + WizardName(table, WizardReservedWords(db)), db);
    return names;
}

ReservedWordTest WizardReservedWords(const TSorvanaDB& db)
{
    // The rule is copied into the lambda, so the returned test holds no reference to the
    // connection.
    const auto rule = db.Dialect().RewriteRules().isReserved;
    return [rule](QStringView word) { return rule(word); };
}

// Builds the widgets and wires them without reading the database; the table box stays empty until
// LoadTableNames runs. The connection is held by reference and must outlive the dialog.
TFReportingTableWizard::TFReportingTableWizard(TSorvanaDB& cnn, QWidget* parent)
    : QDialog(parent), FCnn(cnn)
{
    setObjectName(u"TFReportingTableWizard"_s);
    setWindowTitle(u"Tablo/View Seç"_s);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u"Tablo/View Adı :"_s, this));
    txtTables = new QComboBox(this);
    txtTables->setObjectName(u"txtTables"_s);
    txtTables->setMinimumWidth(260);
    top->addWidget(txtTables, 1);
    auto* refresh = new QPushButton(u"Yenile"_s, this);
    refresh->setObjectName(u"cxButton1"_s);
    top->addWidget(refresh);
    layout->addLayout(top);

    auto* pages = new QTabWidget(this);
    pages->setObjectName(u"PageControl1"_s);
    lstFields = new QListWidget(pages);
    lstFields->setObjectName(u"lstFields"_s);
    pages->addTab(lstFields, u"Alan Listesi"_s);

    auto* chosenPage = new QWidget(pages);
    auto* chosenLayout = new QHBoxLayout(chosenPage);
    lstVisibleFlds = new QListWidget(chosenPage);
    lstVisibleFlds->setObjectName(u"lstVisibleFlds"_s);
    chosenLayout->addWidget(lstVisibleFlds, 1);
    auto* moves = new QVBoxLayout;
    AUp = new QAction(u"&Yukarı Taşı"_s, this);
    AUp->setObjectName(u"AUp"_s);
    AUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    ADown = new QAction(u"&Aşağı Taşı"_s, this);
    ADown->setObjectName(u"ADown"_s);
    ADown->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    ARemove = new QAction(u"&Kaldır"_s, this);
    ARemove->setObjectName(u"ARemove"_s);
    // Adding the actions to the dialog itself lets the Ctrl+Up and Ctrl+Down shortcuts work
    // outside the buttons' page. The buttons follow their action through enabledChanged, so
    // UpdateActions has to set the actions only.
    for (QAction* action : {AUp, ADown, ARemove}) {
        addAction(action);
        auto* button = new QPushButton(action->text(), chosenPage);
        button->setObjectName(u"btn"_s + action->objectName());
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::enabledChanged, button, &QPushButton::setEnabled);
        moves->addWidget(button);
    }
    moves->addStretch();
    chosenLayout->addLayout(moves);
    pages->addTab(chosenPage, u"Seçilen Alanlar"_s);
    layout->addWidget(pages, 1);

    auto* sorts = new QGroupBox(u"Sıralama"_s, this);
    auto* sortLayout = new QGridLayout(sorts);
    // Two label and box pairs share a grid row: for i = 3 the label goes to row 1, column 2 and
    // its box to row 1, column 3.
    for (int i = 0; i < int(txtSort.size()); ++i) {
        sortLayout->addWidget(new QLabel(u"Sıralama %1"_s.arg(i + 1), sorts), i / 2, (i % 2) * 2);
        txtSort[i] = new QComboBox(sorts);
        txtSort[i]->setObjectName(u"txtSort%1"_s.arg(i + 1));
        // The blank first entry stands for no sort field; NameList skips it when the statement is
        // built.
        txtSort[i]->addItem(QString());
        sortLayout->addWidget(txtSort[i], i / 2, (i % 2) * 2 + 1);
    }
    layout->addWidget(sorts);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton(u"Tamam"_s, this);
    btnOk->setObjectName(u"btnOk"_s);
    btnOk->setDefault(true);
    auto* cancel = new QPushButton(u"Vazgeç"_s, this);
    cancel->setObjectName(u"btnCancel"_s);
    buttons->addWidget(btnOk);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(refresh, &QPushButton::clicked, this, &TFReportingTableWizard::LoadTableNames);
    connect(txtTables, &QComboBox::currentTextChanged, this, &TFReportingTableWizard::TablesChanged);
    connect(lstFields, &QListWidget::itemChanged, this, &TFReportingTableWizard::FieldTicked);
    connect(lstVisibleFlds, &QListWidget::currentRowChanged, this, &TFReportingTableWizard::UpdateActions);
    // MoveUp returns the entry's new row, which ShowChoice selects again, so repeated presses
    // carry the same field further. A refused move gives -1 and no row is selected.
    connect(AUp, &QAction::triggered, this, [this] { ShowChoice(mChoice.MoveUp(lstVisibleFlds->currentRow())); });
    connect(ADown, &QAction::triggered, this,
            [this] { ShowChoice(mChoice.MoveDown(lstVisibleFlds->currentRow())); });
    connect(ARemove, &QAction::triggered, this, [this] {
        mChoice.Remove(lstVisibleFlds->currentRow());
        ShowChoice();
    });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs after the enabledChanged connections, so the buttons take over the disabled state that
    // an empty choice gives.
    UpdateActions();
}

bool TFReportingTableWizard::ShowWizard(TSorvanaDB& cnn, QString& result)
{
    TFReportingTableWizard form(cnn);
    form.LoadTableNames();
    const int answer = CurrentDialogs().ModalForm(u"TFReportingTableWizard"_s, [&form] { return form.exec(); });
    if (answer != QDialog::Accepted)
        return false;
    // The caller's text is replaced only by a finished statement. An empty one, as when the chosen
    // names are all blank, counts as a cancel even after "Tamam".
    const QString sql = form.BuildWizardSql();
    if (sql.isEmpty())
        return false;
    result = sql;
    return true;
}

QString TFReportingTableWizard::BuildWizardSql() const
{
    QStringList sorts;
    for (QComboBox* box : txtSort)
        sorts << box->currentText();
    // The leading :: is needed because the member of the same name hides the free function.
    return ::BuildWizardSql(txtTables->currentText(), mChoice.Chosen(), sorts, WizardReservedWords(FCnn));
}

void TFReportingTableWizard::LoadTableNames()
{
    const QString current = txtTables->currentText();
    // Clearing and refilling the box would fire currentTextChanged and read fields for passing
    // selections. With signals blocked, TablesChanged runs at most once, below.
    const QSignalBlocker blocker(txtTables);
    txtTables->clear();
    txtTables->addItems(WizardTableNames(FCnn));
    // If the table is still there, its ticks and order survive the refresh. If it is gone,
    // findText gives -1, the text turns empty and differs from before, so the fields are cleared.
    // On the first load both texts are empty and no field is read.
    txtTables->setCurrentIndex(txtTables->findText(current));
    if (txtTables->currentText() != current)
        TablesChanged();
}

void TFReportingTableWizard::TablesChanged()
{
    const QString table = txtTables->currentText();
    const QStringList fields = table.isEmpty() ? QStringList() : WizardFieldNames(FCnn, table);
    mChoice.SetFields(fields);
    // A sort field that the new table also has stays chosen; otherwise findText's -1 becomes 0,
    // the blank entry.
    for (QComboBox* box : txtSort) {
        const QString kept = box->currentText();
        box->clear();
        box->addItem(QString());
        box->addItems(fields);
        box->setCurrentIndex(std::max(0, box->findText(kept)));
    }
    ShowChoice();
}

void TFReportingTableWizard::FieldTicked(QListWidgetItem* item)
{
    // setCheckState and setFlags in ShowChoice also raise itemChanged; without this test, the
    // repaint would call Tick and start itself again.
    if (mFilling)
        return;
    mChoice.Tick(lstFields->row(item), item->checkState() == Qt::Checked);
    ShowChoice();
}

void TFReportingTableWizard::ShowChoice(int selected)
{
    mFilling = true;
    const QStringList items = mChoice.Items();
    QStringList shown;
    for (int i = 0; i < lstFields->count(); ++i)
        shown << lstFields->item(i)->text();
    // The items are rebuilt only when their texts differ, that is after a change of table.
    // ShowChoice also runs from an item's own itemChanged signal, and clearing the list there
    // would delete the item while its signal is still being delivered.
    if (shown != items) {
        lstFields->clear();
        for (const QString& text : items) {
            auto* item = new QListWidgetItem(text, lstFields);
            item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
    }
    for (int i = 0; i < lstFields->count(); ++i) {
        QListWidgetItem* item = lstFields->item(i);
        item->setCheckState(mChoice.Ticked(i) ? Qt::Checked : Qt::Unchecked);
        Qt::ItemFlags flags = item->flags();
        flags.setFlag(Qt::ItemIsEnabled, mChoice.ItemEnabled(i));
        item->setFlags(flags);
    }
    // Refilling moves the current row and so runs UpdateActions along the way; the call at the end
    // sets the final state.
    lstVisibleFlds->clear();
    lstVisibleFlds->addItems(mChoice.Chosen());
    if (selected >= 0)
        lstVisibleFlds->setCurrentRow(selected);
    mFilling = false;
    UpdateActions();
}

void TFReportingTableWizard::UpdateActions()
{
    // Without a current row this is -1, which the three Can tests refuse.
    const int selected = lstVisibleFlds->currentRow();
    AUp->setEnabled(mChoice.CanMoveUp(selected));
    ADown->setEnabled(mChoice.CanMoveDown(selected));
    ARemove->setEnabled(mChoice.CanRemove(selected));
    btnOk->setEnabled(!mChoice.Chosen().isEmpty() && !txtTables->currentText().isEmpty());
}
