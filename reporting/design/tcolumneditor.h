#pragma once

#include "columnsettings.h"

#include <QTreeWidget>

// The column editor of the design frame: a two-column list of rows (caption, value) with a
// combo box or line edit per value. An edited value is reported by its row's caption; the
// owner applies it and gives the rows again.
class TColumnEditor : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TColumnEditor(QWidget* parent = nullptr);

    void SetRows(const QList<ColumnEditorRow>& rows);
    const QList<ColumnEditorRow>& Rows() const { return mRows; }
    // The editing control of a row (a QComboBox or QLineEdit); nullptr for none.
    QWidget* ValueControl(const QString& caption) const;
    // The row's value as shown; empty when there is no such row.
    QString Value(const QString& caption) const;

Q_SIGNALS:
    void edited(const QString& caption, const QString& value);

private:
    QList<ColumnEditorRow> mRows;
    bool mFilling = false;
};
