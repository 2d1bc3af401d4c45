#pragma once

#include "gridsummaries.h"

#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QMenu;
class TDataSet;
class TDataSource;

// The footer row under a grid's table (objectName "Footer"): one cell per column, aligned
// with the heading's sections as they are moved, sized, hidden and scrolled, showing the
// column's summary over the whole list (ComputeSummaries). A right click on a cell offers
// the summary kinds the column's field takes. While the list was cut by its row limit the
// values cover only the rows read, and each says so: "İlk n kayıt".
class TGridFooter : public QWidget
{
    Q_OBJECT

public:
    explicit TGridFooter(QWidget* parent = nullptr);

    // The heading the cells follow; not owned.
    void SetHeader(QHeaderView* header);
    QHeaderView* Header() const { return mHeader; }
    // The source of the dataset summed; not owned.
    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const { return mSource; }
    TDataSet* DataSet() const;
    // The field shown in a heading section; without one, sections have no field.
    void SetFieldOfSection(std::function<QString(int section)> fieldOf);
    QString FieldOfSection(int section) const;

    // Summaries by field. A kind the field's type does not take is refused (false).
    SummaryKind Summary(const QString& fieldName) const;
    bool SetSummary(const QString& fieldName, SummaryKind kind);
    // Fields with a summary, upper-case names as keys.
    QHash<QString, SummaryKind> Summaries() const { return mKinds; }
    void ClearSummaries();

    // The row limit the list was opened with (0: none). While the list holds at least that
    // many rows the values are marked as covering the first rows only.
    int RowLimit() const { return mRowLimit; }
    void SetRowLimit(int limit);
    // "İlk n kayıt" while the row limit cut the list; empty otherwise.
    QString LimitText() const;

    // Works the values out again (after the dataset opened or changed).
    void Refresh();
    const SummaryResult& Result() const { return mResult; }
    // What the cell of the field shows: the value, followed by the limit text in
    // parentheses while the list was cut; empty without a summary.
    QString CellText(const QString& fieldName) const;

    // The summary menu of a field: "Yok" and the five kinds, those the field does not take
    // disabled, the current one checked. Owned by the caller.
    QMenu* CreateMenu(const QString& fieldName, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user or the program changed a summary kind.
    void summariesChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The section under x (footer coordinates); -1 for none.
    int SectionAt(int x) const;
    // The cell of a section in footer coordinates.
    QRect CellRect(int section) const;
    TFieldType FieldType(const QString& fieldName) const;

    QPointer<QHeaderView> mHeader;
    QPointer<TDataSource> mSource;
    std::function<QString(int)> mFieldOf;
    QHash<QString, SummaryKind> mKinds;
    QList<SummaryItem> mItems; // as last computed, in the order of mResult's values
    SummaryResult mResult;
    int mRowLimit = 0;
    QList<QMetaObject::Connection> mHeaderConnections;
};
