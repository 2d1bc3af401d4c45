#pragma once

#include "gridcriteria.h"

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TDataSet;

// A column the builder offers: its field and the caption the user sees.
struct TFilterBuilderField
{
    QString fieldName;
    QString caption;
};

// The criteria builder: edits a criteria tree of conditions and nested groups. A group
// joins its members with "VE" or "VEYA" and may be negated ("DEĞİL"); a condition takes a
// column, an operator and one value, two values (ranges) or a list (one value per line).
// Values are typed as in the filter row and read for the column's field; OK refuses a
// value that does not read and names it.
class TFilterBuilder : public QDialog
{
    Q_OBJECT

public:
    // The dataset gives the fields' types (not owned).
    TFilterBuilder(const TDataSet& fields, const QList<TFilterBuilderField>& columns, QWidget* parent = nullptr);

    void SetCriteria(const TCriteriaGroup& criteria);
    // The tree as edited; conditions whose values do not read are left out.
    TCriteriaGroup Criteria() const;
    // Reads every condition's values; the first that does not read is selected and its
    // reason shown. True when all read.
    bool Validate();

    // Adds a condition or an empty group to the selected group (the group of the selected
    // condition; the root when nothing is selected) and selects it.
    void AddCondition();
    void AddGroup();
    // Removes the selected node (never the root).
    void RemoveSelected();

    void accept() override;

private:
    void ShowSelected();
    void StoreSelected();
    void UpdateValueEditors();
    QTreeWidgetItem* SelectedGroupItem() const;
    void LoadGroup(QTreeWidgetItem* item, const TCriteriaGroup& group);
    TCriteriaGroup ReadGroup(const QTreeWidgetItem* item, QTreeWidgetItem** failed, QString* error) const;
    void UpdateItemText(QTreeWidgetItem* item) const;

    const TDataSet& mFields;
    QList<TFilterBuilderField> mColumns;
    QTreeWidget* mTree;
    QStackedWidget* mPages;
    QComboBox* mJoin;
    QCheckBox* mNot;
    QComboBox* mField;
    QComboBox* mOperator;
    QLineEdit* mValue;
    QLineEdit* mValue2;
    QPlainTextEdit* mValues;
    QLabel* mError;
    QPushButton* mAddCondition;
    QPushButton* mAddGroup;
    QPushButton* mRemove;
    bool mLoading = false;
};
