#pragma once

#include "gridcriteria.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class QHeaderView;
class QLineEdit;
class TDataSetModel;

// The filter row under a grid's headings: one text box per shown column, lying under its
// heading. Each text is read for its field (ParseFilterRowText): a good one becomes the
// column's condition, a bad one is marked on its box (red frame, the reason as tooltip) and
// left out. Texts are kept by field name, so they survive the dataset being opened again.
class TGridFilterRow : public QWidget
{
    Q_OBJECT

public:
    // Neither the header nor the model is owned.
    TGridFilterRow(QHeaderView* header, TDataSetModel* model, QWidget* parent = nullptr);

    // The prompt shown in the first shown column's empty box.
    QString PlaceholderText() const { return mPlaceholder; }
    void SetPlaceholderText(const QString& text);
    // Applied at once on every keystroke, rather than on Enter or leaving the box.
    bool ApplyImmediately() const { return mImmediate; }
    void SetApplyImmediately(bool immediate) { mImmediate = immediate; }

    QString Text(const QString& fieldName) const;
    // Sets and applies the text of a column's box (criteriaChanged() when the applied texts
    // changed).
    void SetText(const QString& fieldName, const QString& text);
    // Empties every box; criteriaChanged() when anything was applied.
    void Clear();
    // Why the box's text gives no condition; empty when it gives one or is empty.
    QString ErrorText(const QString& fieldName) const;
    // The good conditions joined by AND, in column order.
    TCriteriaGroup Criteria() const;
    // The box of a column (objectName "Filter_" + field name); nullptr when not shown.
    QLineEdit* Editor(const QString& fieldName) const;

    // Rebuilds the boxes after the model's columns changed, keeping the texts.
    void Rebuild();
    QSize sizeHint() const override;

Q_SIGNALS:
    void criteriaChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Place();
    void Apply(const QString& key, const QString& text);
    void MarkError(QLineEdit* editor, const QString& message);

    QHeaderView* mHeader;
    TDataSetModel* mModel;
    QString mPlaceholder;
    bool mImmediate = false;
    // By upper-case field name: the boxes, the texts applied and their conditions/errors.
    QHash<QString, QLineEdit*> mEditors;
    QHash<QString, QString> mApplied;
    QHash<QString, QString> mErrors;
    QHash<QString, TCriteriaItem> mItems;
};
