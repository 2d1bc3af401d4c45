#pragma once

#include <QFrame>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QHBoxLayout;
class QLabel;
class QMimeData;

// The group-by box above a grid (objectName "GroupBox"): the grouped columns as chips in
// grouping order, outermost first. A column heading dragged onto it groups by that column
// at the place it is dropped; a chip is dragged to another place to reorder, and its
// remove button ungroups it. Empty, it says "Gruplamak için kolon başlığını buraya
// sürükleyiniz".
class TGridGroupBox : public QFrame
{
    Q_OBJECT

public:
    explicit TGridGroupBox(QWidget* parent = nullptr);

    // The drag data of a column heading or chip: the field's name.
    static QString MimeType();
    static QMimeData* MakeMimeData(const QString& fieldName);
    static QString FieldOfMimeData(const QMimeData* data);

    static QString EmptyText();

    // The caption a chip shows for a field (its column heading); the field name without one.
    void SetCaptionOf(std::function<QString(const QString& fieldName)> captionOf);

    QStringList GroupFields() const { return mFields; }
    // Sets the chips without telling anyone (a restored layout).
    void SetGroupFields(const QStringList& fields);
    // Groups by the field at `position` (-1: last); a field already grouped moves there.
    // Emits groupFieldsChanged() when anything changed.
    void AddField(const QString& fieldName, int position = -1);
    void RemoveField(const QString& fieldName);
    void MoveField(const QString& fieldName, int position);
    void Clear();

    // The chip of a field (objectName "GroupChip_" + field name); nullptr when not grouped.
    QWidget* Chip(const QString& fieldName) const;
    // The place among the chips a drop at `pos` (box coordinates) takes.
    int DropPosition(const QPoint& pos) const;

Q_SIGNALS:
    void groupFieldsChanged(const QStringList& fields);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Rebuild();
    void SetFields(const QStringList& fields);
    qsizetype IndexOf(const QString& fieldName) const;

    QStringList mFields;
    std::function<QString(const QString&)> mCaptionOf;
    QHBoxLayout* mLayout;
    QLabel* mEmpty;
    QList<QWidget*> mChips;
    QPoint mPressPos;
    QPointer<QWidget> mPressedChip;
};
