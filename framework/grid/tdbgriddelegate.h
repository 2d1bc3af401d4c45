#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

class QComboBox;

// The editor of one TDBGrid column: a drop-down of fixed items for a column with a pick
// list, none at all for a read-only column (its check boxes do not toggle either), a
// drop-down of the lookup rows for a lookup field (object name "LookupList"; the chosen
// row's key goes to the model, which sets the row's key fields), a text box for a number
// (the field reads what is typed; rubbed out, it is no value), the usual editors otherwise.
class TDBGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TDBGridDelegate(QObject* parent = nullptr);

    const QStringList& PickList() const { return mPickList; }
    void SetPickList(const QStringList& items) { mPickList = items; }
    bool ReadOnly() const { return mReadOnly; }
    void SetReadOnly(bool readOnly) { mReadOnly = readOnly; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // A value cut to its column's width shows whole in a tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    QComboBox* NewCombo(QWidget* parent, const QString& name) const;

    QStringList mPickList;
    bool mReadOnly = false;
};
