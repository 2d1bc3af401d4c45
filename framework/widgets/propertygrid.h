#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QTableView>
#include <QVariant>

// One row of a property grid: a caption and a typed value, edited with the editor of its
// type. `key` is what the owner knows the property by.
struct PropertyItem
{
    enum class Type { Text, Number, Integer, Bool, Choice, Color };
    QString key;
    QString caption;
    Type type = Type::Text;
    QVariant value;              // QString, double, int, bool, or QColor (invalid: none)
    QStringList choices;         // Choice: the values offered
    bool freeChoice = false;     // Choice: a value not in the list may be typed
    bool readOnly = false;
    bool mixed = false;          // the edited things disagree: shown empty until set
};

// The rows of a PropertyGrid: caption and value columns. An edit changes the row and is
// announced with Edited; the owner applies it and may hand back corrected rows.
class PropertyGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetProperties(const QList<PropertyItem>& items);
    const QList<PropertyItem>& Properties() const { return mItems; }
    // The row of `key`; -1 when there is none.
    int RowOf(const QString& key) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    void Edited(const QString& key, const QVariant& value);

private:
    QList<PropertyItem> mItems;
};

// A two-column grid of typed properties (text, numbers, switches, choices, colours), each
// edited in place with the editor of its type. Generic: the owner fills it and applies
// what Edited reports.
class PropertyGrid : public QTableView
{
    Q_OBJECT

public:
    explicit PropertyGrid(QWidget* parent = nullptr);

    void SetProperties(const QList<PropertyItem>& items);
    const QList<PropertyItem>& Properties() const { return mModel->Properties(); }
    // The value shown for `key`; invalid when there is no such row.
    QVariant Value(const QString& key) const;
    // Edits `key` as the user would; false when there is no such row or it is read-only.
    bool Edit(const QString& key, const QVariant& value);
    PropertyGridModel* Model() const { return mModel; }

Q_SIGNALS:
    void Edited(const QString& key, const QVariant& value);

private:
    PropertyGridModel* mModel;
};
