/*
 * Holds a list page's date range, tab and branch codes, and turns them with the grid's criteria
 * and sort into the query the list is opened with. Each widget is built on first need; until then
 * plain members stand in for its value, and the getters read whichever of the two is current. A
 * user's choice is stored first and then announced with FilterRequested. Apply does the database
 * work: it gathers the parts, sets the order and leaves an open list alone when nothing changed.
 */
#include "listformfilter.h"

#include "appglobals.h"
#include "dialogroutines.h"
#include "formstyle.h"
#include "listcondition.h"
#include "sqldialect.h"
#include "sqlroutines.h"
#include "tddset.h"
#include "tgridview.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// An empty date box shows the zero date of the system, drawn blank.
const QDate kZeroDate(1899, 12, 30);

QDateEdit* NewDateEdit(const QString& name, const QString& tip, QWidget* parent)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setToolTip(tip);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(u"dd.MM.yyyy"_s);
    edit->setMinimumDate(kZeroDate);
    // Qt shows this text while the date equals the minimum; an empty text would switch that off,
    // hence the single space.
    edit->setSpecialValueText(u" "_s);
    return edit;
}

// Turns the zero date back into an invalid QDate, so callers test for an empty box with isValid().
QDate BoxDate(const QDateEdit& edit)
{
    return edit.date() == kZeroDate ? QDate() : edit.date();
}

// The range as the two boxes would hold it: a date they cannot show is empty, and a start
// after the end takes the end along.
DateRange BoxRange(DateRange range)
{
    const auto boxed = [](const QDate& date) { return date.isValid() && date > kZeroDate ? date : QDate(); };
    range.to = boxed(range.to);
    range.from = boxed(range.from);
    // From 10.05 to 03.05 becomes 10.05 to 10.05, as the dateChanged rule in MakeDateBar does once
    // the boxes exist.
    if (range.from.isValid() && range.to.isValid() && range.from > range.to)
        range.to = range.from;
    return range;
}

// A list without its own connection uses the default one; with neither, conditions are still
// written in the default dialect.
const SqlDialect& DialectOf(const TDDSet& list)
{
    TSorvanaDB* db = list.Connection() ? list.Connection() : TDDSet::DefaultConnection();
    return db ? DialectFor(*db) : DefaultDialect();
}

} // namespace

ListFormFilter::ListFormFilter(QWidget* form)
    : QObject(form), mForm(form)
{
    setObjectName(u"ListFormFilter"_s);
    mRange = BoxRange({});
    mMenuCaption = u"Tarih  Aralığı"_s;
}

QToolBar* ListFormFilter::DateBar() const
{
    // Making the bar on demand does not change the filter's values, so the getter stays const for
    // its callers.
    if (!mDateBar)
        const_cast<ListFormFilter*>(this)->MakeDateBar();
    return mDateBar;
}

QDateEdit* ListFormFilter::SDTP1() const
{
    DateBar();
    return mStart;
}

QDateEdit* ListFormFilter::SDTP2() const
{
    DateBar();
    return mEnd;
}

QToolButton* ListFormFilter::DateMenuButton() const
{
    DateBar();
    return mMenuButton;
}

QTabBar* ListFormFilter::TabG() const
{
    if (!mTabs)
        const_cast<ListFormFilter*>(this)->MakeTabs();
    return mTabs;
}

QLineEdit* ListFormFilter::BESubeler() const
{
    if (!mBranches)
        const_cast<ListFormFilter*>(this)->MakeBranchBox();
    return mBranches;
}

void ListFormFilter::MakeDateBar()
{
    // Set before anything else, so a call to DateBar() while the bar is being built does not start
    // a second one.
    mDateBar = new QToolBar(mForm);
    mDateBar->setObjectName(u"PStdT"_s);
    mDateBar->setVisible(false);
    auto* periodMenu = new QMenu(mDateBar);
    periodMenu->setObjectName(u"mnuDatePeriods"_s);
    const QStringList captions = MenuPeriodCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        QAction* item = periodMenu->addAction(captions[i]);
        item->setObjectName(u"mnuDatePeriod%1"_s.arg(i));
        connect(item, &QAction::triggered, this, [this, i] { ChooseMenuPeriod(i); });
    }
    mMenuButton = new QToolButton(mDateBar);
    mMenuButton->setObjectName(u"mnuDateSetter"_s);
    mMenuButton->setText(mMenuCaption);
    mMenuButton->setMenu(periodMenu);
    mMenuButton->setPopupMode(QToolButton::InstantPopup);
    mDateBar->addWidget(mMenuButton);
    QAction* month = mDateBar->addAction(u"Bu Ay"_s);
    month->setObjectName(u"BBBuay"_s);
    // 2 is the index of "Bu Ay" in the period menu, so this button also changes the menu's caption
    // and asks for a refresh.
    connect(month, &QAction::triggered, this, [this] { ChooseMenuPeriod(2); });
    QAction* previous = mDateBar->addAction(u"<"_s);
    previous->setObjectName(u"bbOncekGun"_s);
    previous->setToolTip(u"Önceki Gün"_s);
    connect(previous, &QAction::triggered, this, [this] { MoveDays(-1); });
    mStart = NewDateEdit(u"SDTP1"_s, u"Ilk Tarih"_s, mDateBar);
    mDateBar->addWidget(mStart);
    mEnd = NewDateEdit(u"SDTP2"_s, u"Son Tarih"_s, mDateBar);
    mDateBar->addWidget(mEnd);
    QAction* next = mDateBar->addAction(u">"_s);
    next->setObjectName(u"bbSonrakiGun"_s);
    next->setToolTip(u"Sonraki Gün"_s);
    connect(next, &QAction::triggered, this, [this] { MoveDays(1); });
    // Both boxes exist now, so this fills them from the kept range instead of storing it again;
    // without it they would show Qt's own starting date. From here on Range() reads the boxes and
    // mRange is no longer used.
    SetRange(mRange);
    // A start after the end takes the end along.
    connect(mStart, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        // An empty start or an empty end is left alone; only two real dates are kept in order.
        if (date != kZeroDate && BoxDate(*mEnd).isValid() && date > mEnd->date())
            mEnd->setDate(date);
    });
    // Sent last, when the boxes and the button are in place, so a slot may already use SDTP1,
    // SDTP2 and DateMenuButton.
    Q_EMIT PartMade(mDateBar);
}

void ListFormFilter::MakeTabs()
{
    mTabs = new QTabBar(mForm);
    mTabs->setObjectName(u"TabG"_s);
    mTabs->setVisible(false);
    // Filling the strip in SetupTabs also changes the current tab; mSetting keeps that from
    // counting as a choice. A caption that cannot be read asks for no refresh.
    connect(mTabs, &QTabBar::currentChanged, this, [this](int index) {
        if (!mSetting && ChooseTab(index))
            Q_EMIT FilterRequested();
    });
    Q_EMIT PartMade(mTabs);
}

void ListFormFilter::MakeBranchBox()
{
    mBranches = new QLineEdit(mForm);
    mBranches->setObjectName(u"BESubeler"_s);
    mBranches->setPlaceholderText(u"Şubeler"_s);
    mBranches->setFixedWidth(220);
    mBranches->setReadOnly(true);
    mBranches->setText(mBranchCodes);
    QAction* pick = mBranches->addAction(SharedStandardIcon(QStyle::SP_FileDialogContentsView, *mForm->style()),
                                         QLineEdit::TrailingPosition);
    pick->setObjectName(u"BESubelerButton"_s);
    connect(pick, &QAction::triggered, this, &ListFormFilter::BranchesRequested);
    mBranches->setVisible(false);
    Q_EMIT PartMade(mBranches);
}

void ListFormFilter::SetDateField(const QString& field)
{
    mDateField = field.trimmed();
    SetDateBarShown(DateFilterActive());
}

void ListFormFilter::SetDateBarShown(bool shown)
{
    // Hiding a bar that was never made does nothing, so it is not built just to be hidden.
    if (shown || mDateBar)
        DateBar()->setVisible(shown);
}

// These codes are not the period menu's indexes: 3 is this year here but last month in
// ChooseMenuPeriod. No refresh is asked for and the menu's caption stays.
void ListFormFilter::SetTarihAralik(int code)
{
    SetRange(PeriodRange(code, QDate::currentDate()));
}

void ListFormFilter::ChooseMenuPeriod(int index)
{
    const QStringList captions = MenuPeriodCaptions();
    if (index < 0 || index >= captions.size())
        return;
    SetRange(MenuPeriodRange(index, QDate::currentDate()));
    mMenuCaption = captions[index];
    if (mMenuButton)
        mMenuButton->setText(mMenuCaption);
    // Range and caption are set before the signal, since a directly connected slot reads the new
    // range while it runs.
    Q_EMIT FilterRequested();
}

void ListFormFilter::MoveDays(int days)
{
    const DateRange range = Range();
    // With either box empty there is no range to move, so the dates stay and no refresh is asked
    // for.
    if (!range.from.isValid() || !range.to.isValid())
        return;
    SetRange(days < 0 ? PreviousDay(range) : NextDay(range));
    Q_EMIT FilterRequested();
}

DateRange ListFormFilter::Range() const
{
    return mStart ? DateRange{BoxDate(*mStart), BoxDate(*mEnd)} : mRange;
}

void ListFormFilter::SetRange(const DateRange& range)
{
    // mStart tells whether the boxes exist; before that, BoxRange applies their rules to the kept
    // range, so Range() gives the same kind of answer either way.
    if (!mStart) {
        mRange = BoxRange(range);
        return;
    }
    // The end first, so the start's rule does not move it.
    mEnd->setDate(range.to.isValid() ? range.to : kZeroDate);
    mStart->setDate(range.from.isValid() ? range.from : kZeroDate);
}

void ListFormFilter::SetupTabs(const QString& tabField, const QString& tabSql, const QString& tabs, int tabWidth)
{
    mTabField = tabField.trimmed();
    // Filling the strip chooses no tab condition: the first tab is current, but the list is not
    // narrowed by a tab until ChooseTab succeeds.
    mTab.reset();
    QStringList captions;
    if (!mTabField.isEmpty()) {
        // A query takes precedence over the fixed captions, even when it fails or returns no rows;
        // `tabs` is then not used as a substitute.
        if (!tabSql.trimmed().isEmpty()) {
            try {
                QStringList rows;
                std::unique_ptr<TDataSet> query = OpenSql(tabSql);
                for (query->First(); !query->Eof(); query->Next())
                    rows.append(query->Fields().constFirst()->AsString());
                // Without rows the captions stay empty, so the strip is hidden instead of showing
                // a lone "all" tab.
                if (!rows.isEmpty())
                    captions = TabCaptions(rows);
            } catch (const std::exception& error) {
                SaveErrorLog(u"TABSQL: "_s + QString::fromUtf8(error.what()));
            }
        } else if (!tabs.trimmed().isEmpty()) {
            captions.append(u"&0 HEPSI"_s);
            for (const QString& line : tabs.split(u'\n', Qt::SkipEmptyParts)) {
                if (!line.trimmed().isEmpty())
                    captions.append(line.trimmed());
            }
        }
    }
    // A list without tabs never makes the strip.
    if (captions.isEmpty() && !mTabs)
        return;
    QTabBar* strip = TabG();
    // QTabBar reports a new current tab when tabs are removed and when the first is added; the
    // flag must cover both loops.
    mSetting = true;
    while (strip->count() > 0)
        strip->removeTab(0);
    for (const QString& caption : std::as_const(captions))
        strip->addTab(caption);
    mSetting = false;
    if (tabWidth > 0)
        strip->setStyleSheet(u"QTabBar::tab { min-width: %1px; }"_s.arg(tabWidth));
    strip->setVisible(!captions.isEmpty());
    if (!captions.isEmpty())
        strip->setFixedHeight(24);
}

bool ListFormFilter::ChooseTab(int index)
{
    if (!mTabs || index < 0 || index >= mTabs->count())
        return false;
    const std::optional<TabValue> tab =
        ParseTabText(mTabs->tabText(index), mTabField.compare(u"TARIH"_s, Qt::CaseInsensitive) == 0);
    if (!tab) {
        ShowStatus(u"Geçersiz tarih"_s);
        return false;
    }
    // Replaced only after the caption was read, so a failed choice leaves the earlier condition
    // working.
    mTab = tab;
    return true;
}

QString ListFormFilter::BranchCodes() const
{
    return mBranches ? mBranches->text() : mBranchCodes;
}

void ListFormFilter::SetBranchCodes(const QString& codes)
{
    // Kept even when the box exists, but BranchCodes() then reads the box's text.
    mBranchCodes = codes;
    if (mBranches)
        mBranches->setText(codes);
}

void ListFormFilter::SetBranchBoxShown(bool shown)
{
    // Parts needs this flag as well as the widget: codes in a hidden box do not count.
    mBranchBoxShown = shown;
    if (shown || mBranches)
        BESubeler()->setVisible(shown);
}

// Collects the conditions without touching the list. Each optional condition is joined to the
// grid's with AND, and is left out when its field or value is missing.
ListQueryParts ListFormFilter::Parts(const TDDSet& design, const TDDSet& list, const TCriteriaGroup& criteria) const
{
    const SqlDialect& dialect = DialectOf(list);
    ListQueryParts parts;
    ListConditionBuilder grid(list, dialect, u"LFG"_s);
    if (Settings::GuestNameContainsSearch())
        grid.SetContainsFields({u"MADI1"_s, u"VNO"_s});
    parts.user = grid.Translate(criteria);

    const DateRange range = Range();
    // The field comes from the registry; a list whose fields are known must have it.
    const bool dateFieldKnown = list.FieldCount() == 0 || list.FindField(mDateField);
    // Both ends are needed: a range with only a start date adds no condition at all. A closed list
    // with no fields yet gets the condition unchecked.
    if (DateFilterActive() && dateFieldKnown && range.from.isValid() && range.to.isValid()) {
        ListConditionBuilder date(list, dialect, u"LFD"_s);
        parts.user = And(parts.user, date.DateRange(mDateField, range.from, range.to));
    }
    if (mTab && !mTabField.isEmpty() && (list.FieldCount() == 0 || list.FindField(mTabField))) {
        ListConditionBuilder tab(list, dialect, u"LFT"_s);
        parts.user = And(parts.user, tab.TabCondition(mTabField, *mTab));
    }

    const QString boxCodes = BranchCodes().trimmed();
    // With the box shown and ",A,B," in it those codes count; blank or hidden, the user's own
    // codes do, so clearing the box does not lift the branch limit.
    const QString codes = mBranchBoxShown && !boxCodes.isEmpty() ? boxCodes : UserBranchCodes;
    const TField* subeId = list.FindField(u"SUBEID"_s);
    parts.branch = BranchPart(codes, design.FindField(u"KSKODU"_s) != nullptr,
                              design.FindField(u"SKODU"_s) != nullptr, subeId && list.eSubeZorunlu);
    // In fast mode the row limit is left unset in the parts.
    if (!mFastMode)
        parts.top = mMaxKayit;
    return parts;
}

QString ListFormFilter::OrderText(const TDDSet& list, const QList<TGridSortColumn>& sort)
{
    QStringList items;
    for (const TGridSortColumn& column : sort) {
        const TField* field = list.FindField(column.fieldName);
        // Calculated and look-up columns have no column to order by on the server.
        if (!field || field->FieldKind() != fkData)
            continue;
        // Uses the dataset's own spelling of the name: KODU ascending and ADI descending give
        // "KODU, ADI DESC".
        items.append(column.order == Qt::DescendingOrder ? field->FieldName() + u" DESC"_s : field->FieldName());
    }
    return items.join(u", "_s);
}

bool ListFormFilter::Apply(const TDDSet& design, TDDSet& list, const TCriteriaGroup& criteria,
                           const QList<TGridSortColumn>& sort) const
{
    // Worked out before the list is closed or changed, so a criterion that throws leaves the list
    // as it was.
    const ListQueryParts parts = Parts(design, list, criteria);
    const QString order = OrderText(list, sort);
    // Without a sortable column the list keeps the order it already has.
    const bool orderChanged = !order.isEmpty() && order != list.eOrder;
    if (orderChanged) {
        // Closing makes sure the new order takes effect: the Active() test below then opens the
        // list even if no condition changed.
        list.Close();
        list.eOrder = order;
    }
    // A SELECT built from the table's parts is built again with the new parts; a caller's
    // own statement is kept as it is.
    const bool rebuild = !list.eTableName.isEmpty() && !list.eNotClrCT;
    // Remembered because the text is cleared before it is known whether the list will be reopened.
    const QString statement = list.CommandText();
    if (rebuild)
        list.SetCommandText(QString());
    bool opened = ApplyListQueryParts(list, parts);
    if (!list.Active()) {
        list.Open();
        opened = true;
    } else if (!opened && rebuild) {
        // The open rows still come from the earlier statement, so its text is put back.
        list.SetCommandText(statement);
    }
    return opened;
}

bool ListFormFilter::RowLimitCut(const TDDSet& list)
{
    bool ok = false;
    const int limit = list.eTop.trimmed().toInt(&ok);
    // A list that reaches the limit counts as cut: with a limit of 500, 500 rows give true and 499
    // give false. An empty or unreadable limit gives false.
    return ok && limit > 0 && list.Active() && list.RecordCount() >= limit;
}
