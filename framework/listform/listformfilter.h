#pragma once

#include "dateperiods.h"
#include "gridcriteria.h"
#include "listqueryparts.h"
#include "listtabs.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QDateEdit;
class QLineEdit;
class QMenu;
class QTabBar;
class QToolBar;
class QToolButton;
class QWidget;
class TDDSet;
struct TGridSortColumn;

// The list page's conditions besides the grid's filter row: the date bar, the tab strip
// and the branch box, and the turning of all of them, with the grid's criteria and sort,
// into the list's query parts. Nothing is filtered in memory; the list is reopened only
// when a part changed (ApplyListQueryParts). The widgets belong to the form given.
class ListFormFilter : public QObject
{
    Q_OBJECT

public:
    // The date bar "PStdT", the tab strip "TabG" and the branch box "BESubeler" are made as
    // children of `form` when first shown or asked for (most lists show none of them);
    // PartMade tells the form to place each. Until then their values are kept here.
    explicit ListFormFilter(QWidget* form);

    QToolBar* DateBar() const;
    QDateEdit* SDTP1() const;
    QDateEdit* SDTP2() const;
    QToolButton* DateMenuButton() const;
    QTabBar* TabG() const;
    QLineEdit* BESubeler() const;
    // Whether the part was made; a part never made is not shown.
    bool HasDateBar() const { return mDateBar != nullptr; }
    bool HasTabs() const { return mTabs != nullptr; }
    bool HasBranchBox() const { return mBranches != nullptr; }

    // The field the date range filters on (TARIHALANI); empty: no date bar.
    void SetDateField(const QString& field);
    const QString& DateField() const { return mDateField; }
    bool DateFilterActive() const { return !mDateField.isEmpty(); }
    // Shows or hides the date bar (the form shows it on its detail page too).
    void SetDateBarShown(bool shown);
    // SetTarihAralik: both boxes from a registry period code (1 today, 2 this month, 3 this
    // year, 4 today to the month's end, other codes empty boxes).
    void SetTarihAralik(int code);
    // The period menu's item `index` ("Bugün", "Bu Hafta", "Bu Ay", "Geçen Ay", "Bu Yıl");
    // the menu shows the chosen text. Asks for a refresh.
    void ChooseMenuPeriod(int index);
    // Both dates one day back or forward; asks for a refresh.
    void MoveDays(int days);
    DateRange Range() const;
    void SetRange(const DateRange& range);

    // The tab strip: captions from `tabSql` (its first column) or the fixed `tabs` (one a
    // line), "&0 HEPSI" first; shown only when `tabField` is set and there are tabs. An
    // error of the query is logged and shows no tabs.
    void SetupTabs(const QString& tabField, const QString& tabSql, const QString& tabs, int tabWidth);
    const QString& TabField() const { return mTabField; }
    // Reads the chosen tab into the tab condition. A caption whose date or number cannot
    // be read keeps the previous condition and says so on the status line; false then.
    bool ChooseTab(int index);
    const std::optional<TabValue>& Tab() const { return mTab; }

    // The branch codes the box holds (",A,B,"); the box is preset with the user's codes.
    QString BranchCodes() const;
    void SetBranchCodes(const QString& codes);
    // Whether the branch box is shown (a list with branch fields).
    void SetBranchBoxShown(bool shown);

    // The row limit of a list without conditions (MAXKAYIT; empty for none), and the fast
    // mode that lifts it.
    void SetMaxKayit(const QString& maxKayit) { mMaxKayit = maxKayit; }
    const QString& MaxKayit() const { return mMaxKayit; }
    void SetFastMode(bool on) { mFastMode = on; }
    bool FastMode() const { return mFastMode; }

    // The query parts for `list`, whose fields name the columns: the grid's criteria, the
    // date range and the tab (joined with AND), the branch part from `design`'s fields (the
    // form's design dataset) and the row limit. Throws ESystemError for a criterion whose
    // value the column cannot take.
    ListQueryParts Parts(const TDDSet& design, const TDDSet& list, const TCriteriaGroup& criteria) const;
    // The ORDER BY list of the sorted columns that are data fields of `list`
    // ("KODU, ADI DESC"); empty when none is.
    static QString OrderText(const TDDSet& list, const QList<TGridSortColumn>& sort);
    // Applies the parts and order to `list`: reopens it when a condition or the order
    // changed, opens it when closed. Returns whether it was (re)opened. Open errors reach
    // the caller.
    bool Apply(const TDDSet& design, TDDSet& list, const TCriteriaGroup& criteria,
               const QList<TGridSortColumn>& sort) const;
    // Whether the last open of `list` was cut by the row limit.
    static bool RowLimitCut(const TDDSet& list);

Q_SIGNALS:
    // A part changed: the form runs Filitrele.
    void FilterRequested();
    // A part was made (before it is shown or filled); the form puts it in its place.
    void PartMade(QWidget* part);
    // The branch box's button: the form asks for the branches.
    void BranchesRequested();

private:
    void MakeDateBar();
    void MakeTabs();
    void MakeBranchBox();

    QWidget* mForm;
    QToolBar* mDateBar = nullptr;
    QDateEdit* mStart = nullptr;
    QDateEdit* mEnd = nullptr;
    QToolButton* mMenuButton = nullptr;
    QTabBar* mTabs = nullptr;
    QLineEdit* mBranches = nullptr;
    // The values of the parts not made yet.
    DateRange mRange;
    QString mMenuCaption;
    QString mBranchCodes;
    QString mDateField;
    QString mTabField;
    std::optional<TabValue> mTab;
    QString mMaxKayit;
    bool mFastMode = false;
    bool mBranchBoxShown = false;
    bool mSetting = false;
};
