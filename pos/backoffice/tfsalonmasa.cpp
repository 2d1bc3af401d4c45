/*
 * Runs a two-page window over five datasets: halls with their tables, and waiter groups with their
 * rights beside the waiters. The constructor binds the datasets and builds the grids on them, and
 * FormShow opens them. A page switch or a close first passes through SavePendingEdits, which asks
 * once about the rows still being edited and can refuse. mPage remembers the last page accepted,
 * so that a refused switch can go back. Masters are opened before their details, and details are
 * closed first.
 */
#include "tfsalonmasa.h"

#include "dialogroutines.h"
#include "dialogs.h"
#include "floorstaffrules.h"
#include "formopener.h"
#include "guard.h"
#include "posdataset.h"
#include "tdatasetmodel.h"
#include "tdatasource.h"
#include "tdbgrid.h"
#include "tdbnavigator.h"
#include "tfgarsonsifre.h"
#include "tfield.h"
#include "tfsdm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A captioned list: its title, navigator and grid, one above the other.
QWidget* ListPanel(const QString& title, const QString& name, TDBNavigator*& navigator, TDBGrid*& grid,
                   TDataSource* source, const QList<TDBGridColumn>& columns, QWidget* parent)
{
    // `navigator` and `grid` are handed back through the references, while the panel owns both
    // widgets. `name` is the common end of the object names: "Salon" gives lblSalon, navSalon and
    // dbgSalon.
    auto* panel = new QWidget(parent);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* caption = new QLabel(title, panel);
    caption->setObjectName(u"lbl"_s + name);
    navigator = new TDBNavigator(panel);
    navigator->setObjectName(u"nav"_s + name);
    navigator->SetDataSource(source);
    grid = new TDBGrid(panel);
    grid->setObjectName(u"dbg"_s + name);
    grid->SetColumns(columns);
    grid->SetDataSource(source);
    grid->WorkedBy(navigator);
    layout->addWidget(caption);
    layout->addWidget(navigator);
    layout->addWidget(grid, 1);
    return panel;
}

TDBGridColumn Column(const QString& field, int width, const QStringList& pickList = {}, bool readOnly = false,
                     const QString& title = {})
{
    // An empty `title` is passed on as it is; the callers that want their own caption give one.
    TDBGridColumn column;
    column.fieldName = field;
    column.width = width;
    column.pickList = pickList;
    column.readOnly = readOnly;
    column.title = title;
    return column;
}

// The hall types offered: the outlet "B" and the ones in use.
QStringList HallTypes()
{
    // "B" stands first and is offered even without a database or with an empty DEPART.
    QStringList types{u"B"_s};
    if (!FSDM)
        return types;
    QSqlQuery query = FSDM->DB.Exec(u"SELECT DISTINCT TUR FROM DEPART WHERE TUR IS NOT NULL"_s);
    while (FSDM->DB.Next(query)) {
        // Trimmed before the comparison, so values differing only in padding give one choice: "B
        // ", "" and "M" from the query end as "B", "M".
        const QString type = query.value(0).toString().trimmed();
        if (!type.isEmpty() && !types.contains(type))
            types.append(type);
    }
    return types;
}

QList<TDBGridColumn> HallColumns(const QStringList& types)
{
    // Used twice, with a provisional type list in the constructor and with the types in use in
    // FormShow, so that both give the same columns.
    return {Column(u"KODU"_s, 60), Column(u"ADI"_s, 150), Column(u"YI"_s, 70), Column(u"TUR"_s, 50, types)};
}

QList<TDBGridColumn> RightColumns(const QStringList& names)
{
    return {Column(u"ISLEMADI"_s, 220, names), Column(u"YETKIVAR"_s, 60)};
}

bool Editing(const TPosDataSet& set)
{
    // A closed set never counts as being edited, so callers may ask about the lists of the page
    // not shown.
    return set.Active() && (set.State() == dsEdit || set.State() == dsInsert);
}

} // namespace

TFSalonMasa::TFSalonMasa(QWidget* parent) : TFormML(parent)
{
    setObjectName(u"FSalonMasa"_s);
    setWindowTitle(u"Salon Masa ve Garson Tanımları"_s);

    // Null without the data module; the window can still be built, and the actions that need the
    // database return early.
    TSorvanaDB* db = FSDM ? &FSDM->DB : nullptr;
    tMaster = std::make_unique<TPosDataSet>(db);
    tMaster->Name = u"tMaster"_s;
    tMasa = std::make_unique<TPosDataSet>(db);
    tMasa->Name = u"tMasa"_s;
    tGrup = std::make_unique<TPosDataSet>(db);
    tGrup->Name = u"tGrup"_s;
    tYetki = std::make_unique<TPosDataSet>(db);
    tYetki->Name = u"tYetki"_s;
    tGarson = std::make_unique<TPosDataSet>(db);
    tGarson->Name = u"tGarson"_s;
    BindHalls(*tMaster);
    dsMaster = std::make_unique<TDataSource>(tMaster.get());
    // The tables are bound to the source of the halls, so dsMaster has to exist by now. The rights
    // depend on dsGrup in the same way.
    BindTables(*tMasa, dsMaster.get());
    dsMasa = std::make_unique<TDataSource>(tMasa.get());
    BindWaiterGroups(*tGrup);
    dsGrup = std::make_unique<TDataSource>(tGrup.get());
    BindRights(*tYetki, dsGrup.get());
    dsYetki = std::make_unique<TDataSource>(tYetki.get());
    // The waiters take the group dataset itself, not its source, for looking up the group names.
    BindWaiters(*tGarson, tGrup.get());
    dsGarson = std::make_unique<TDataSource>(tGarson.get());

    auto* layout = new QVBoxLayout(this);
    PC = new QTabWidget(this);
    PC->setObjectName(u"PC"_s);
    layout->addWidget(PC, 1);

    tsSalon = new QWidget(PC);
    tsSalon->setObjectName(u"tsSalon"_s);
    auto* hallPage = new QHBoxLayout(tsSalon);
    auto* hallSplit = new QSplitter(Qt::Horizontal, tsSalon);
    hallSplit->addWidget(ListPanel(u"Salonlar"_s, u"Salon"_s, navSalon, dbgSalon, dsMaster.get(),
                                   HallColumns({u"B"_s}), hallSplit));
    hallSplit->addWidget(
        ListPanel(u"Masalar"_s, u"Masa"_s, navMasa, dbgMasa, dsMasa.get(),
                  {Column(u"MASANO"_s, 90), Column(u"KISIS"_s, 60), Column(u"MASAGRUP"_s, 120)}, hallSplit));
    hallPage->addWidget(hallSplit);
    PC->addTab(tsSalon, u"Salon ve Masa"_s);

    tsGarson = new QWidget(PC);
    tsGarson->setObjectName(u"tsGarson"_s);
    auto* staffPage = new QHBoxLayout(tsGarson);
    auto* staffSplit = new QSplitter(Qt::Horizontal, tsGarson);
    auto* groupSide = new QSplitter(Qt::Vertical, staffSplit);
    groupSide->addWidget(ListPanel(u"Gruplar"_s, u"Grup"_s, navGrup, dbgGrup, dsGrup.get(),
                                   {Column(u"GRUPADI"_s, 200)}, groupSide));
    // The choices for GYETKI: "1" to "9" and then "SEF", ten in all.
    QStringList levels;
    for (int level = 1; level <= 9; ++level)
        levels.append(QString::number(level));
    levels.append(u"SEF"_s);
    QWidget* rightsPanel = ListPanel(u"Grubun Yetkileri"_s, u"Yetki"_s, navYetki, dbgYetki, dsYetki.get(),
                                     RightColumns({}), groupSide);
    // Added to the layout ListPanel made, so the button stands below the grid of the rights.
    SpeedButton1 = new QPushButton(u"Tüm Yetkileri Aktar"_s, rightsPanel);
    SpeedButton1->setObjectName(u"SpeedButton1"_s);
    rightsPanel->layout()->addWidget(SpeedButton1);
    groupSide->addWidget(rightsPanel);
    // A site has a handful of groups and a long list of rights: the rights take the height.
    groupSide->setStretchFactor(0, 1);
    groupSide->setStretchFactor(1, 3);
    staffSplit->addWidget(groupSide);
    QWidget* waiterPanel =
        ListPanel(u"Garsonlar"_s, u"Garson"_s, navGarson, dbgGarson, dsGarson.get(),
                  {Column(u"GKODU"_s, 60, {}, false, u"Kodu"_s), Column(u"GADI"_s, 180, {}, false, u"Adı"_s),
                   Column(u"DEPKODU"_s, 120), Column(u"GYETKI"_s, 60, levels), Column(u"GRUPADI"_s, 140),
                   Column(u"SIFREVAR"_s, 60, {}, true, u"Şifre"_s)},
                  staffSplit);
    btnSifre = new QPushButton(u"Şifre Tanımla"_s, waiterPanel);
    btnSifre->setObjectName(u"btnSifre"_s);
    waiterPanel->layout()->addWidget(btnSifre);
    staffSplit->addWidget(waiterPanel);
    staffPage->addWidget(staffSplit);
    PC->addTab(tsGarson, u"Garson ve Yetkileri"_s);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnKapat = new QPushButton(u"Kapat"_s, this);
    btnKapat->setObjectName(u"btnKapat"_s);
    // In a dialog, Enter presses an auto-default button; without this, Enter in a grid could close
    // the window.
    btnKapat->setAutoDefault(false);
    buttons->addWidget(btnKapat);
    layout->addLayout(buttons);

    // Connected after both pages are added: the first addTab makes its page current and signals
    // it, which would run PCChange while the window is still being built.
    connect(PC, &QTabWidget::currentChanged, this,
            [this](int page) { RunGuarded([this, page] { PCChange(page); }); });
    connect(SpeedButton1, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { SpeedButton1Click(); }); });
    connect(btnSifre, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnSifreClick(); }); });
    connect(btnKapat, &QPushButton::clicked, this, &QDialog::close);
    // The "Şifre" column is edited through the PIN dialog, never in the cell.
    connect(dbgGarson, &QAbstractItemView::doubleClicked, this, [this] {
        if (OnPasswordColumn())
            RunGuarded([this] { btnSifreClick(); });
    });
    // The filter sees the keys before the grid does, which lets Enter and F2 open the PIN dialog.
    dbgGarson->installEventFilter(this);
    resize(900, 600);
}

TFSalonMasa::~TFSalonMasa()
{
    // The grids and navigators let go of the sources before the datasets go.
    for (TDBGrid* grid : {dbgSalon, dbgMasa, dbgGrup, dbgYetki, dbgGarson})
        grid->SetDataSource(nullptr);
    // The widgets are children of the window and are destroyed after the members of this class, so
    // a source left set here would be gone while they still point to it.
    for (TDBNavigator* navigator : {navSalon, navMasa, navGrup, navYetki, navGarson})
        navigator->SetDataSource(nullptr);
}

bool TFSalonMasa::OnPasswordColumn() const
{
    // The column is found by its field name, so reordering the columns does not break the check.
    // With no current cell the answer is false.
    return dbgGarson->currentIndex().isValid() &&
           dbgGarson->currentIndex().column() == dbgGarson->ColumnOfField(u"SIFREVAR"_s);
}

bool TFSalonMasa::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbgGarson && event->type() == QEvent::KeyPress && OnPasswordColumn()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F2 || key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunGuarded([this] { btnSifreClick(); });
            // The key ends here, so the grid does not also act on it; the other keys go on to the
            // base.
            return true;
        }
    }
    return TFormML::eventFilter(watched, event);
}

void TFSalonMasa::OpenSet(TPosDataSet& set)
{
    // Leaves an open set as it is, with its current row, so it can be called whatever the state.
    if (!set.Active())
        set.Open();
}

void TFSalonMasa::FormShow()
{
    TFormML::FormShow();
    // Five lists, the rights among them long: the window takes its screen's work area, with
    // or without a window manager to maximize it.
    if (const QScreen* shownOn = screen())
        setGeometry(shownOn->availableGeometry());
    // The choices offered include what the site already uses.
    if (FSDM) {
        // Columns are set before the sets open, so the first rows already appear with the full
        // choices.
        dbgSalon->SetColumns(HallColumns(HallTypes()));
        dbgYetki->SetColumns(RightColumns(OperationNameChoices(FSDM->DB)));
    }
    // The groups are open from the start: the waiters look their names up there.
    OpenSet(*tGrup);
    // Both pages' sets are opened here; the first switch closes those of the page left behind.
    OpenSet(*tMaster);
    OpenSet(*tMasa);
    OpenSet(*tGarson);
    OpenSet(*tYetki);
    // The page in front at showing is the one a refused first switch returns to.
    mPage = PC->currentIndex();
}

void TFSalonMasa::ShowPage(int page)
{
    // setCurrentIndex would signal the change and run PCChange again, asking the same question a
    // second time while the page is being put back.
    const QSignalBlocker blocker(PC);
    PC->setCurrentIndex(page);
}

void TFSalonMasa::PCChange(int page)
{
    // The tab has already switched: a refused or withdrawn save puts the previous page
    // back, its lists still open, with the row to correct.
    bool settled = false;
    // A post that throws takes the same way back as "Vazgeç", but the error is passed on so that
    // the guard around the slot receives it.
    try {
        settled = SavePendingEdits();
    } catch (...) {
        ShowPage(mPage);
        throw;
    }
    if (!settled) {
        ShowPage(mPage);
        return;
    }
    // Moved on only once the edits are settled; until then it still names the page to return to.
    mPage = page;
    // Closing one page's sets and opening the other's means its lists are read anew at each
    // switch. Groups close after the rights and waiters that depend on them, and open before them.
    if (page == 0) {
        tGarson->Close();
        tYetki->Close();
        tGrup->Close();
        OpenSet(*tMaster);
        OpenSet(*tMasa);
    } else {
        tMasa->Close();
        tMaster->Close();
        OpenSet(*tGrup);
        OpenSet(*tYetki);
        OpenSet(*tGarson);
    }
}

bool TFSalonMasa::SavePendingEdits()
{
    // Details first, as each list posts on its own.
    QList<TPosDataSet*> pending;
    // The sets are gathered before asking, so one question covers them together. With a table and
    // its hall both unsaved, the list is tMasa, tMaster, and the table is posted first.
    for (TPosDataSet* set : {tMasa.get(), tMaster.get(), tYetki.get(), tGarson.get(), tGrup.get()}) {
        if (Editing(*set))
            pending.append(set);
    }
    if (pending.isEmpty())
        return true;
    switch (CurrentDialogs().ConfirmWithCancel(u"Kaydedilmemiş değişiklikler kaydedilsin mi ?"_s)) {
    case Dialogs::Answer::Yes:
        // A post that throws ends the loop: sets posted before it stay posted, and the later ones
        // keep their edits for the next try.
        for (TPosDataSet* set : pending)
            set->Post();
        return true;
    case Dialogs::Answer::No:
        for (TPosDataSet* set : pending)
            set->Cancel();
        return true;
    case Dialogs::Answer::Cancel:
        break;
    }
    // Reached on "Vazgeç" alone, with the edits untouched.
    return false;
}

void TFSalonMasa::FormClose(CloseAction& action)
{
    // A refused post keeps the form open (the action ends here), and so does "Vazgeç".
    if (!SavePendingEdits()) {
        action = CloseAction::None;
        return;
    }
    // Runs once the edits are settled, so nothing is pending when the sets below are closed.
    TFormML::FormClose(action);
    tMasa->Close();
    tMaster->Close();
    tYetki->Close();
    tGarson->Close();
}

void TFSalonMasa::SpeedButton1Click()
{
    if (!FSDM || !tGrup->Active())
        return;
    // A group being added is stored first, as the rights are added under its GGRUPID.
    if (Editing(*tGrup))
        tGrup->Post();
    if (tGrup->IsEmpty())
        ShowError(u"Önce grubu kaydediniz."_s);
    // An unsaved right is posted before the list is closed and reopened below, which would
    // otherwise lose it.
    if (Editing(*tYetki))
        tYetki->Post();
    AddAllRights(FSDM->DB, tGrup->FieldByName(u"GGRUPID"_s).AsInteger());
    // AddAllRights is given the database and not this set, so the list is read again to show the
    // added rows.
    tYetki->Close();
    tYetki->Open();
}

void TFSalonMasa::btnSifreClick()
{
    if (!FSDM || !tGarson->Active())
        return;
    // The waiter is stored first, so that the ID read below belongs to a row the PIN dialog can
    // find.
    if (Editing(*tGarson))
        tGarson->Post();
    if (tGarson->IsEmpty())
        ShowError(u"Garson seçiniz."_s);
    // Kept as a number: both the dialog's setup and the check afterwards use it, whatever row the
    // list stands on by then.
    const int id = tGarson->FieldByName(u"ID"_s).AsInteger();
    const int result = ShowModalForm(
        FormRegistry::Register<TFGarsonSifre>(),
        [id](QDialog* form) {
            // For a form of another type the cast gives null, and the setup does nothing.
            if (auto* pins = qobject_cast<TFGarsonSifre*>(form))
                pins->SetWaiter(id);
        },
        0, this);
    // The "Şifre" column is read by the database: the list is read again, on this waiter;
    // so it is when the waiter was deleted on another terminal meanwhile.
    if (result == QDialog::Accepted ||
        FSDM->DB.Scalar(u"SELECT COUNT(*) FROM GARSON WHERE ID = ?"_s, {id}).toInt() == 0)
        tGarson->RefreshWithoutBlink();
}

void ShowHallsAndWaiters(QWidget* parent)
{
    // A QPointer turns null by itself when the form is deleted, so it cannot be left pointing to a
    // destroyed window.
    QPointer<TFSalonMasa> form;
    ShowModalForm(form, 0, parent);
}
