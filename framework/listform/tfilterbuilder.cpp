/*
 * Edits a filter as a tree in which each item keeps one group or one condition in its data roles,
 * while the page beside the tree edits the current item. SetCriteria fills the roles,
 * StoreSelected writes edits back to them, and ReadGroup turns them into criteria again; until
 * then values stay the text the user typed. Criteria and Validate share that reading: one leaves
 * unreadable conditions out, the other reports the first of them. The tree must have its root
 * group item at all times, since reading starts there.
 */
#include "tfilterbuilder.h"

#include "dialogbuttons.h"
#include "listcondition.h"
#include "tdataset.h"
#include "tfield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <variant>

using namespace Qt::StringLiterals;

namespace {

using Op = TCriteriaOperator;

// What a tree item holds, in its data roles.
enum Role
{
    // Decides which of the other roles count: join and negation for a group, the rest for a
    // condition.
    IsGroupRole = Qt::UserRole,
    JoinRole,
    NotRole,
    FieldRole,
    OperatorRole,
    // The value roles hold text as typed, not converted values; ReadGroup converts them for the
    // condition's field.
    ValueRole,
    Value2Role,
    ValuesRole
};

// The order here is the order in the operator box.
constexpr Op kOperators[] = {Op::Equal,   Op::NotEqual,   Op::Less,  Op::LessEqual, Op::Greater,
                             Op::GreaterEqual, Op::Like,  Op::NotLike, Op::Between, Op::NotBetween,
                             Op::Blank,   Op::NotBlank,   Op::InList, Op::NotInList};

// The number of single values an operator takes. The -1 for lists makes callers' tests for one or
// two values fail, so they look at the list text instead.
int ValueCount(Op op)
{
    switch (op) {
    case Op::Blank:
    case Op::NotBlank: return 0;
    case Op::Between:
    case Op::NotBetween: return 2;
    case Op::InList:
    case Op::NotInList: return -1; // a list
    default: return 1;
    }
}

// Whatever is not a date, number or boolean counts as text and is taken as typed.
bool IsText(const TField& field)
{
    return !field.IsDateTime() && !IsNumericFieldType(field.DataType()) && field.DataType() != ftBoolean;
}

// A value as the user types it, so a tree read back shows the values it was given.
QString ValueText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate().toString(u"dd.MM.yyyy"_s);
    case QMetaType::QDateTime: return value.toDateTime().toString(u"dd.MM.yyyy"_s);
    case QMetaType::QTime: return value.toTime().toString(u"HH:mm"_s);
    case QMetaType::Bool: return value.toBool() ? u"1"_s : u"0"_s;
    default: return value.toString();
    }
}

// Reads a typed value for the field as the filter row does; a like search keeps its text.
std::variant<QVariant, QString> ReadValue(const QString& text, const TField* field, Op op)
{
    // The QString alternative of the result is an error message, the QVariant one a value. Blank
    // text is refused for text fields too; testing for emptiness is what the Blank operators are
    // for.
    if (text.trimmed().isEmpty())
        return u"Değer yok"_s;
    if (!field || IsText(*field) || op == Op::Like || op == Op::NotLike)
        return QVariant(text);
    // A typed 5 goes to the filter row's parser as "=5". Only the value of the condition it
    // returns is used; the operator stays the one chosen in the tree.
    const auto parsed = ParseFilterRowText(u"="_s + text, *field);
    if (const auto* item = std::get_if<TCriteriaItem>(&parsed))
        return item->value;
    return std::get<FilterTextError>(parsed).message;
}

} // namespace

TFilterBuilder::TFilterBuilder(const TDataSet& fields, const QList<TFilterBuilderField>& columns, QWidget* parent)
    : QDialog(parent), mFields(fields), mColumns(columns)
{
    setObjectName(u"TFilterBuilder"_s);
    setWindowTitle(u"Filtre Düzenle"_s);

    mTree = new QTreeWidget(this);
    mTree->setObjectName(u"Tree"_s);
    mTree->setHeaderHidden(true);

    mPages = new QStackedWidget(this);
    mPages->setObjectName(u"Pages"_s);
    auto* groupPage = new QWidget(mPages);
    groupPage->setObjectName(u"GroupPage"_s);
    auto* groupLayout = new QFormLayout(groupPage);
    mJoin = new QComboBox(groupPage);
    mJoin->setObjectName(u"Join"_s);
    // The item data holds the join's enum value, so the editors find an entry by value and not by
    // its position.
    mJoin->addItem(u"VE"_s, int(TCriteriaGroup::And));
    mJoin->addItem(u"VEYA"_s, int(TCriteriaGroup::Or));
    mNot = new QCheckBox(u"DEĞİL"_s, groupPage);
    mNot->setObjectName(u"Not"_s);
    groupLayout->addRow(u"Bağlaç"_s, mJoin);
    groupLayout->addRow(QString(), mNot);

    auto* conditionPage = new QWidget(mPages);
    conditionPage->setObjectName(u"ConditionPage"_s);
    auto* conditionLayout = new QFormLayout(conditionPage);
    mField = new QComboBox(conditionPage);
    mField->setObjectName(u"Field"_s);
    // A column without a caption is offered under its field name; the item data is the field name
    // in both cases.
    for (const TFilterBuilderField& column : std::as_const(mColumns))
        mField->addItem(column.caption.isEmpty() ? column.fieldName : column.caption, column.fieldName);
    mOperator = new QComboBox(conditionPage);
    mOperator->setObjectName(u"Operator"_s);
    for (Op op : kOperators)
        mOperator->addItem(CriteriaOperatorText(op), int(op));
    mValue = new QLineEdit(conditionPage);
    mValue->setObjectName(u"Value"_s);
    mValue2 = new QLineEdit(conditionPage);
    mValue2->setObjectName(u"Value2"_s);
    mValues = new QPlainTextEdit(conditionPage);
    mValues->setObjectName(u"Values"_s);
    mValues->setPlaceholderText(u"Her satıra bir değer"_s);
    conditionLayout->addRow(u"Kolon"_s, mField);
    conditionLayout->addRow(u"Koşul"_s, mOperator);
    conditionLayout->addRow(u"Değer"_s, mValue);
    conditionLayout->addRow(u"İkinci Değer"_s, mValue2);
    conditionLayout->addRow(u"Değerler"_s, mValues);
    mPages->addWidget(groupPage);
    mPages->addWidget(conditionPage);

    mError = new QLabel(this);
    mError->setObjectName(u"Error"_s);
    mError->setStyleSheet(u"color: red;"_s);

    mAddCondition = new QPushButton(u"Koşul Ekle"_s, this);
    mAddCondition->setObjectName(u"AddCondition"_s);
    mAddGroup = new QPushButton(u"Grup Ekle"_s, this);
    mAddGroup->setObjectName(u"AddGroup"_s);
    mRemove = new QPushButton(u"Sil"_s, this);
    mRemove->setObjectName(u"Remove"_s);
    QDialogButtonBox* buttons = OkCancelButtons(this);

    auto* treeButtons = new QHBoxLayout;
    treeButtons->addWidget(mAddCondition);
    treeButtons->addWidget(mAddGroup);
    treeButtons->addWidget(mRemove);
    treeButtons->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(mTree, 3);
    body->addWidget(mPages, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(treeButtons);
    layout->addLayout(body, 1);
    layout->addWidget(mError);
    layout->addWidget(buttons);
    resize(640, 360);

    // Connected after the boxes are filled: adding the first entry to a combo box changes its
    // index, which would otherwise already run StoreSelected.
    connect(mAddCondition, &QPushButton::clicked, this, [this] { AddCondition(); });
    connect(mAddGroup, &QPushButton::clicked, this, [this] { AddGroup(); });
    connect(mRemove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    connect(mTree, &QTreeWidget::currentItemChanged, this, [this] { ShowSelected(); });
    connect(mJoin, &QComboBox::currentIndexChanged, this, [this] { StoreSelected(); });
    connect(mNot, &QCheckBox::toggled, this, [this] { StoreSelected(); });
    connect(mField, &QComboBox::currentIndexChanged, this, [this] { StoreSelected(); });
    connect(mOperator, &QComboBox::currentIndexChanged, this, [this] {
        // The operator decides which value editors are enabled, so they are adjusted before the
        // change is stored.
        UpdateValueEditors();
        StoreSelected();
    });
    connect(mValue, &QLineEdit::textChanged, this, [this] { StoreSelected(); });
    connect(mValue2, &QLineEdit::textChanged, this, [this] { StoreSelected(); });
    connect(mValues, &QPlainTextEdit::textChanged, this, [this] { StoreSelected(); });

    // Creates the root group, without which Criteria and Validate would read from a null item.
    SetCriteria({});
}

void TFilterBuilder::SetCriteria(const TCriteriaGroup& criteria)
{
    mTree->clear();
    auto* root = new QTreeWidgetItem(mTree);
    LoadGroup(root, criteria);
    mTree->expandAll();
    mTree->setCurrentItem(root);
    // Called directly as well, so the editors match the new root whether or not the selection
    // signal fired.
    ShowSelected();
}

// Writes the group into the item and adds one child per node, calling itself for nested groups.
// The roles are set before UpdateItemText, which builds the label from them.
void TFilterBuilder::LoadGroup(QTreeWidgetItem* item, const TCriteriaGroup& group)
{
    item->setData(0, IsGroupRole, true);
    item->setData(0, JoinRole, int(group.join));
    item->setData(0, NotRole, group.negated);
    UpdateItemText(item);
    for (const TCriteriaNode& node : group.nodes) {
        auto* child = new QTreeWidgetItem(item);
        if (node.isGroup) {
            LoadGroup(child, node.group);
            continue;
        }
        child->setData(0, IsGroupRole, false);
        child->setData(0, FieldRole, node.item.fieldName);
        child->setData(0, OperatorRole, int(node.item.op));
        child->setData(0, ValueRole, ValueText(node.item.value));
        child->setData(0, Value2Role, ValueText(node.item.value2));
        QStringList values;
        for (const QVariant& value : node.item.values)
            values.append(ValueText(value));
        // One value per line, as the multi-line editor shows them and ReadGroup splits them.
        child->setData(0, ValuesRole, values.join(u'\n'));
        UpdateItemText(child);
    }
}

// Builds the criteria below an item in tree order. A condition that does not read is left out and
// the reading goes on; when the caller passes pointers, the first such item and its reason are
// kept. With "A = 5" and a "B =" without value, the result holds A and `failed` points to B.
// `failed` and `error` are passed together or both null.
TCriteriaGroup TFilterBuilder::ReadGroup(const QTreeWidgetItem* item, QTreeWidgetItem** failed, QString* error) const
{
    TCriteriaGroup group;
    group.join = TCriteriaGroup::Join(item->data(0, JoinRole).toInt());
    group.negated = item->data(0, NotRole).toBool();
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        if (child->data(0, IsGroupRole).toBool()) {
            TCriteriaGroup nested = ReadGroup(child, failed, error);
            // A nested group that reads as empty adds nothing, which includes one whose conditions
            // were all left out.
            if (!nested.IsEmpty())
                group.nodes.emplace_back(std::move(nested));
            continue;
        }
        TCriteriaItem condition;
        condition.fieldName = child->data(0, FieldRole).toString();
        condition.op = Op(child->data(0, OperatorRole).toInt());
        const TField* field = mFields.FindField(condition.fieldName);
        QString reason;
        // Keeps the first reason found for this condition. On a failure the target stays an
        // invalid variant, which the list loop below uses to skip it.
        auto read = [&](const QString& text, QVariant& target) {
            const auto value = ReadValue(text, field, condition.op);
            if (const auto* message = std::get_if<QString>(&value)) {
                if (reason.isEmpty())
                    reason = *message;
                return;
            }
            target = std::get<QVariant>(value);
        };
        const int count = ValueCount(condition.op);
        // A list operator has count -1 and fails both tests, so leftover single values are not
        // read for it.
        if (count >= 1)
            read(child->data(0, ValueRole).toString(), condition.value);
        if (count == 2)
            read(child->data(0, Value2Role).toString(), condition.value2);
        if (count < 0) {
            // Empty lines are skipped, but a line of blanks is trimmed to nothing and then refused
            // by ReadValue, which fails the whole condition.
            const QStringList lines = child->data(0, ValuesRole).toString().split(u'\n', Qt::SkipEmptyParts);
            for (const QString& line : lines) {
                QVariant value;
                read(line.trimmed(), value);
                if (value.isValid())
                    condition.values.append(value);
            }
            // Reached without a reason only when the list text had no lines at all.
            if (condition.values.isEmpty() && reason.isEmpty())
                reason = u"Değer yok"_s;
        }
        if (condition.fieldName.isEmpty() && reason.isEmpty())
            reason = u"Kolon seçilmedi"_s;
        if (!reason.isEmpty()) {
            if (failed && !*failed) {
                *failed = child;
                *error = reason;
            }
            continue;
        }
        group.nodes.emplace_back(std::move(condition));
    }
    return group;
}

TCriteriaGroup TFilterBuilder::Criteria() const
{
    return ReadGroup(mTree->topLevelItem(0), nullptr, nullptr);
}

// Does the same reading as Criteria but discards the result and looks only at the failure. An
// earlier message is cleared on success.
bool TFilterBuilder::Validate()
{
    QTreeWidgetItem* failed = nullptr;
    QString error;
    ReadGroup(mTree->topLevelItem(0), &failed, &error);
    if (!failed) {
        mError->clear();
        return true;
    }
    // Selecting the item brings its values into the editors through ShowSelected, so the user can
    // correct what the message names.
    mTree->setCurrentItem(failed);
    mError->setText(failed->text(0) + u": "_s + error);
    return false;
}

// OK closes the dialog only when all conditions read; otherwise it stays open at the failed one.
void TFilterBuilder::accept()
{
    if (Validate())
        QDialog::accept();
}

QTreeWidgetItem* TFilterBuilder::SelectedGroupItem() const
{
    QTreeWidgetItem* item = mTree->currentItem();
    if (!item)
        return mTree->topLevelItem(0);
    // A condition is never at the top level, so its parent is always a group.
    return item->data(0, IsGroupRole).toBool() ? item : item->parent();
}

// The new condition has no value text yet, so Criteria leaves it out and Validate refuses it until
// the user types one.
void TFilterBuilder::AddCondition()
{
    QTreeWidgetItem* group = SelectedGroupItem();
    auto* item = new QTreeWidgetItem(group);
    item->setData(0, IsGroupRole, false);
    item->setData(0, FieldRole, mColumns.isEmpty() ? QString() : mColumns.first().fieldName);
    item->setData(0, OperatorRole, int(Op::Equal));
    UpdateItemText(item);
    group->setExpanded(true);
    mTree->setCurrentItem(item);
}

void TFilterBuilder::AddGroup()
{
    QTreeWidgetItem* group = SelectedGroupItem();
    auto* item = new QTreeWidgetItem(group);
    // An empty group sets the default join and negation, so the roles of a new group are never
    // unset.
    LoadGroup(item, {});
    group->setExpanded(true);
    mTree->setCurrentItem(item);
}

void TFilterBuilder::RemoveSelected()
{
    QTreeWidgetItem* item = mTree->currentItem();
    // The root is the one item without a parent and is kept.
    if (!item || !item->parent())
        return;
    // Read before the delete, which takes the item's children with it; the parent is then selected
    // so editing goes on nearby.
    QTreeWidgetItem* parent = item->parent();
    delete item;
    mTree->setCurrentItem(parent);
}

void TFilterBuilder::ShowSelected()
{
    const QTreeWidgetItem* item = mTree->currentItem();
    mRemove->setEnabled(item && item->parent());
    if (!item)
        return;
    // Filling one editor fires its change signal. Without this flag, setting the column would make
    // StoreSelected write the previous item's operator and values over the ones still to be shown.
    mLoading = true;
    if (item->data(0, IsGroupRole).toBool()) {
        mPages->setCurrentIndex(0);
        mJoin->setCurrentIndex(mJoin->findData(item->data(0, JoinRole).toInt()));
        mNot->setChecked(item->data(0, NotRole).toBool());
    } else {
        mPages->setCurrentIndex(1);
        // Field names are compared without regard to case. A field not among the offered columns
        // leaves -1, and the box shows no choice.
        int field = -1;
        for (int i = 0; i < mField->count(); ++i) {
            if (mField->itemData(i).toString().compare(item->data(0, FieldRole).toString(), Qt::CaseInsensitive) == 0)
                field = i;
        }
        mField->setCurrentIndex(field);
        mOperator->setCurrentIndex(mOperator->findData(item->data(0, OperatorRole).toInt()));
        mValue->setText(item->data(0, ValueRole).toString());
        mValue2->setText(item->data(0, Value2Role).toString());
        mValues->setPlainText(item->data(0, ValuesRole).toString());
        // The operator box sends no signal when the new item has the same operator as the last
        // one, so the editors are adjusted here too.
        UpdateValueEditors();
    }
    mLoading = false;
}

// Writes back the values of disabled editors as well. A second value typed for a range therefore
// survives a switch to "equal" and back; ReadGroup ignores what the operator does not take.
void TFilterBuilder::StoreSelected()
{
    QTreeWidgetItem* item = mTree->currentItem();
    if (mLoading || !item)
        return;
    if (item->data(0, IsGroupRole).toBool()) {
        item->setData(0, JoinRole, mJoin->currentData().toInt());
        item->setData(0, NotRole, mNot->isChecked());
    } else {
        item->setData(0, FieldRole, mField->currentData().toString());
        item->setData(0, OperatorRole, mOperator->currentData().toInt());
        item->setData(0, ValueRole, mValue->text());
        item->setData(0, Value2Role, mValue2->text());
        item->setData(0, ValuesRole, mValues->toPlainText());
    }
    UpdateItemText(item);
}

// A range enables both single editors, a list only the multi-line one, and a blank test none.
void TFilterBuilder::UpdateValueEditors()
{
    const int count = ValueCount(Op(mOperator->currentData().toInt()));
    mValue->setEnabled(count >= 1);
    mValue2->setEnabled(count == 2);
    mValues->setEnabled(count < 0);
}

void TFilterBuilder::UpdateItemText(QTreeWidgetItem* item) const
{
    if (item->data(0, IsGroupRole).toBool()) {
        const QString join = item->data(0, JoinRole).toInt() == TCriteriaGroup::Or ? u"VEYA"_s : u"VE"_s;
        // A negated group joined by "or" reads "DEĞİL VEYA".
        item->setText(0, item->data(0, NotRole).toBool() ? u"DEĞİL "_s + join : join);
        return;
    }
    const QString fieldName = item->data(0, FieldRole).toString();
    // The label falls back to the field name when no column matches or the matching one has no
    // caption.
    QString caption = fieldName;
    for (const TFilterBuilderField& column : mColumns) {
        if (column.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0 && !column.caption.isEmpty())
            caption = column.caption;
    }
    const Op op = Op(item->data(0, OperatorRole).toInt());
    QString text = caption + u' ' + CriteriaOperatorText(op);
    const int count = ValueCount(op);
    if (count >= 1)
        text += u' ' + item->data(0, ValueRole).toString();
    if (count == 2)
        text += u" ve "_s + item->data(0, Value2Role).toString();
    // List values typed as 1 and 2 on separate lines show as "(1, 2)".
    if (count < 0)
        text += u" ("_s + item->data(0, ValuesRole).toString().split(u'\n', Qt::SkipEmptyParts).join(u", "_s) + u')';
    item->setText(0, text);
}
