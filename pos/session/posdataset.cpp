/*
 * Runs each row write and its two hooks in one transaction, and turns an EPosRefusal thrown by a
 * hook into a rollback followed by a message. The hooks get the TRowChange and can read it by
 * field name through Value, Old and Changed, which ChangeText also uses to build its text. Posting
 * and deleting pass CheckHooksWritable first, so a dataset with hooks stops before a change is
 * held for a batch. After a failed write RestoreRow puts the row's values back before the message
 * or exception leaves.
 */
#include "posdataset.h"

#include "dialogroutines.h"
#include "eabort.h"
#include "transactionscope.h"
#include "tsorvanadb.h"

#include <QScopeGuard>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kChangeTextSize = 100;

// An empty string counts as no value, like NULL, but 0 and false are values: an inserted 0 is
// reported as changed, an inserted empty text is not.
bool EmptyValue(const QVariant& value)
{
    return value.isNull() || !value.isValid() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

QString Shown(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? u"1"_s : u"0"_s;
    return value.toString();
}

} // namespace

// mText is declared before mWhat and so is filled first; mWhat must be made from mText because
// `text` has already been moved from.
EPosRefusal::EPosRefusal(QString text) : mText(std::move(text)), mWhat(mText.toUtf8())
{
}

const char* EPosRefusal::what() const noexcept
{
    return mWhat.constData();
}

QVariant TPosDataSet::Value(const TRowChange& change, const QString& field) const
{
    const TField* found = FindField(field);
    if (!found)
        return QVariant();
    const QVariantList& values = change.kind == usDeleted && !change.original.isEmpty() ? change.original
                                                                                          : change.values;
    return found->Index() < values.size() ? values.at(found->Index()) : QVariant();
}

QVariant TPosDataSet::Old(const TRowChange& change, const QString& field) const
{
    const TField* found = FindField(field);
    if (!found || found->Index() >= change.original.size())
        return QVariant();
    return change.original.at(found->Index());
}

bool TPosDataSet::Changed(const TRowChange& change, const QString& field) const
{
    const TField* found = FindField(field);
    if (!found)
        return false;
    switch (change.kind) {
    case usModified:
        return change.changedFields.contains(found->Index());
    case usInserted:
        return !EmptyValue(Value(change, field));
    default:
        return false;
    }
}

QString TPosDataSet::ChangeText(const TRowChange& change, const QStringList& fields) const
{
    QStringList parts;
    for (const QString& field : fields) {
        const TField* found = FindField(field);
        // Secret columns are dropped before their values are read, so no part of them can reach
        // the text.
        if (!found || IsSecretColumn(found->FieldName()) || !Changed(change, field))
            continue;
        const QString now = Shown(Value(change, field));
        parts.append(change.kind == usInserted ? u"%1: %2"_s.arg(found->FieldName(), now)
                                               : u"%1: %2→%3"_s.arg(found->FieldName(), Shown(Old(change, field)), now));
    }
    return parts.join(u", "_s).left(kChangeTextSize);
}

void TPosDataSet::CheckHooksWritable() const
{
    if (LockType() == ltBatchOptimistic && (BeforeWriteRow || AfterWriteRow))
        throw ESystemError(u"Kontrollü kayıtlar toplu güncellemeyle yazılamaz."_s);
}

void TPosDataSet::DoBeforePost()
{
    CheckHooksWritable();
    TDDSet::DoBeforePost();
}

void TPosDataSet::DoBeforeDelete()
{
    CheckHooksWritable();
    TDDSet::DoBeforeDelete();
}

void TPosDataSet::InternalWriteRow(const TRowChange& change)
{
    if (!Connection())
        throw ESystemError(u"Veri kümesinin bağlantısı tanımlı değil."_s);
    TSorvanaDB& db = *Connection();
    // Carries the refusal's text out of the block, so that the scope has ended and its locks are
    // gone before the user sees a message.
    std::optional<QString> refusal;
    try {
        TransactionScope scope(db);
        try {
            if (BeforeWriteRow)
                BeforeWriteRow(db, change);
            TDDSet::InternalWriteRow(change);
            if (AfterWriteRow)
                AfterWriteRow(db, change);
        } catch (const EPosRefusal& refused) {
            refusal = refused.Text();
        }
        if (refusal)
            scope.Rollback();
        else
            scope.Commit();
    } catch (...) {
        // The scope has rolled the row back on its way out.
        RestoreRow(change);
        throw;
    }
    if (refusal) {
        // Must come before ShowError, which ends the action and would leave the row unrestored.
        RestoreRow(change);
        ShowError(*refusal);
    }
}

void TPosDataSet::RestoreRow(const TRowChange& change)
{
    // Only a row still being edited or inserted has values to put back; a delete changed none.
    if (change.kind == usDeleted || State() == dsBrowse)
        return;
    for (TField* field : Fields()) {
        const int index = field->Index();
        if (!field->IsData() || index >= change.values.size())
            continue;
        const QVariant& before = change.values.at(index);
        // Skips fields the write left alone. A key numbered 57 by an insert that began with NULL
        // differs, and goes back to NULL.
        if (field->Value() == before || (field->IsNull() && EmptyValue(before)))
            continue;
        // A key read back from the rolled-back insert: put back as it was, without the
        // field's handlers or its read-only mark.
        const bool readOnly = field->ReadOnly();
        // The handlers are taken out for this one field and the guard returns them at the end of
        // the pass, even when SetValue throws.
        auto onValidate = std::exchange(field->OnValidate, nullptr);
        auto onChange = std::exchange(field->OnChange, nullptr);
        const auto restore = qScopeGuard([&] {
            field->SetReadOnly(readOnly);
            field->OnValidate = std::move(onValidate);
            field->OnChange = std::move(onChange);
        });
        field->SetReadOnly(false);
        field->SetValue(before);
    }
}
