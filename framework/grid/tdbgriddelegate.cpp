#include "tdbgriddelegate.h"

#include "fielddisplay.h"
#include "formstyle.h"
#include "tdataset.h"
#include "tdatasetmodel.h"
#include "tfield.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolTip>

#include <algorithm>

namespace {

// The lookup field a cell shows; nullptr for any other cell.
const TField* LookupFieldOf(const QModelIndex& index)
{
    const auto* model = qobject_cast<const TDataSetModel*>(index.model());
    const TField* field = model ? model->FieldAt(index.column()) : nullptr;
    return field && field->FieldKind() == fkLookup && field->LookupDataSet() ? field : nullptr;
}

// The number field a cell edits as text, as the bound boxes do; nullptr for any other cell
// (a tick box among them).
const TField* NumberFieldOf(const QModelIndex& index)
{
    const auto* model = qobject_cast<const TDataSetModel*>(index.model());
    const TField* field = model ? model->FieldAt(index.column()) : nullptr;
    if (!field || field->FieldKind() == fkLookup || !field->IsNumeric() || (index.flags() & Qt::ItemIsUserCheckable))
        return nullptr;
    return field;
}

// A number as it is typed: decimal comma, no thousands grouping (a grouped "1.500" would read
// back as ambiguous), every digit the value has.
QString NumberEditText(const TField& field, const QVariant& value)
{
    if (value.isNull())
        return {};
    if (field.DataType() == ftFloat || field.DataType() == ftCurrency || field.DataType() == ftBCD) {
        QLocale locale = DisplayLocale();
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    }
    return QString::number(value.toLongLong());
}

QStringList Names(const QString& list)
{
    QStringList names = list.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& name : names)
        name = name.trimmed();
    return names;
}

// One key, or a list of them for several key fields, as the model takes it.
QVariant KeyOf(const QVariantList& values)
{
    return values.size() == 1 ? values.first() : QVariant(values);
}

// Keys compare by their text, so an integer key matches the same number read as text or
// as a double.
bool SameKey(const QVariant& a, const QVariant& b)
{
    if (a.userType() == QMetaType::QVariantList && b.userType() == QMetaType::QVariantList) {
        const QVariantList left = a.toList();
        const QVariantList right = b.toList();
        if (left.size() != right.size())
            return false;
        for (int i = 0; i < left.size(); ++i) {
            if (!SameKey(left.at(i), right.at(i)))
                return false;
        }
        return true;
    }
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return TField::Convert(a, ftString).toString() == TField::Convert(b, ftString).toString();
}

// The drop-down of a lookup field: an empty item first unless a key is required, then the
// lookup dataset's visible rows, each showing the result field and holding its key(s).
void FillLookupList(QComboBox& combo, const TField& field)
{
    const TDataSet& owner = *field.DataSet();
    const TDataSet& list = *field.LookupDataSet();
    bool keyRequired = false;
    for (const QString& name : Names(field.KeyFields())) {
        const TField* key = owner.FindField(name);
        keyRequired = keyRequired || (key && key->Required());
    }
    if (!keyRequired)
        combo.addItem(QString(), QVariant());
    if (!list.Active())
        return;
    QList<const TField*> keys;
    for (const QString& name : Names(field.LookupKeyFields())) {
        if (const TField* key = list.FindField(name))
            keys.append(key);
    }
    const TField* shown = list.FindField(Names(field.LookupResultField()).value(0));
    if (keys.isEmpty() || !shown)
        return;
    const int rows = list.RecordCount();
    for (int row = 0; row < rows; ++row) {
        QVariantList values;
        for (const TField* key : std::as_const(keys))
            values.append(list.ValueAt(row, *key));
        combo.addItem(FieldDisplayText(*shown, list.ValueAt(row, *shown)), KeyOf(values));
    }
}

// The key(s) the row of `index` holds now.
QVariant CurrentKey(const QModelIndex& index, const TField& field)
{
    const TDataSet& owner = *field.DataSet();
    QVariantList values;
    bool none = true;
    for (const QString& name : Names(field.KeyFields())) {
        const TField* key = owner.FindField(name);
        values.append(key ? owner.ValueAt(index.row(), *key) : QVariant());
        none = none && values.last().isNull();
    }
    // No key at all is the empty item.
    return none ? QVariant() : KeyOf(values);
}

} // namespace

TDBGridDelegate::TDBGridDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QComboBox* TDBGridDelegate::NewCombo(QWidget* parent, const QString& name) const
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setFont(FormFont());
    combo->setInsertPolicy(QComboBox::NoInsert);
    // A tap on an item is the whole edit on a touch screen.
    connect(combo, &QComboBox::activated, this, [this, combo] {
        auto* self = const_cast<TDBGridDelegate*>(this);
        Q_EMIT self->commitData(combo);
        Q_EMIT self->closeEditor(combo);
    });
    return combo;
}

QWidget* TDBGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    if (mReadOnly)
        return nullptr;
    if (!mPickList.isEmpty()) {
        QComboBox* combo = NewCombo(parent, QStringLiteral("PickList"));
        combo->addItems(mPickList);
        combo->setMaxVisibleItems(int(mPickList.size()));
        return combo;
    }
    if (const TField* field = LookupFieldOf(index)) {
        QComboBox* combo = NewCombo(parent, QStringLiteral("LookupList"));
        FillLookupList(*combo, *field);
        combo->setMaxVisibleItems(std::clamp(combo->count(), 1, 16));
        return combo;
    }
    if (NumberFieldOf(index)) {
        // Text, not a spin box: a number can be rubbed out (no value), and is read by the rule
        // every typed number is read by.
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return edit;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void TDBGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (combo && !mPickList.isEmpty()) {
        const QString value = index.data(Qt::EditRole).toString();
        combo->setCurrentIndex(combo->findText(value, Qt::MatchExactly));
        return;
    }
    if (const TField* field = combo ? LookupFieldOf(index) : nullptr) {
        const QVariant key = CurrentKey(index, *field);
        int found = -1;
        for (int i = 0; i < combo->count() && found < 0; ++i) {
            if (SameKey(combo->itemData(i), key))
                found = i;
        }
        combo->setCurrentIndex(found);
        return;
    }
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (const TField* field = edit ? NumberFieldOf(index) : nullptr) {
        edit->setText(NumberEditText(*field, index.data(Qt::EditRole)));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TDBGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (combo && !mPickList.isEmpty()) {
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    if (combo && LookupFieldOf(index)) {
        // Nothing chosen leaves the row as it is; the empty item clears the key.
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentData(), Qt::EditRole);
        return;
    }
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (edit && NumberFieldOf(index)) {
        // The field reads the text: blanks are no value, anything else a typed number.
        model->setData(index, edit->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool TDBGridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    if (mReadOnly)
        return false;
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool TDBGridDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    if (event && event->type() == QEvent::ToolTip && index.isValid() && !index.data(Qt::ToolTipRole).isValid()) {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        if (!cell.text.isEmpty() && sizeHint(cell, index).width() > option.rect.width()) {
            QToolTip::showText(event->globalPos(), cell.text, view, option.rect);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
