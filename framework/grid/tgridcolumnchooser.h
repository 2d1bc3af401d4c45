#pragma once

#include "tgridview.h"

#include <QDialog>
#include <QList>

class QListWidget;
class QPushButton;

// The column chooser of a grid view ("Kolon Seçimi"): every column in its order with a
// check box for shown or hidden, and buttons moving the chosen column up or down.
class TGridColumnChooser : public QDialog
{
    Q_OBJECT

public:
    explicit TGridColumnChooser(const QList<TGridColumn>& columns, QWidget* parent = nullptr);

    // The columns in the chosen order with the chosen visibility (widths as given).
    QList<TGridColumn> Columns() const;
    // Moves the current column one place up or down.
    void MoveUp();
    void MoveDown();

private:
    void Move(int distance);

    QList<TGridColumn> mColumns;
    QListWidget* mList;
    QPushButton* mUp;
    QPushButton* mDown;
};
