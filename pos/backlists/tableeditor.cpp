/*
 * Opens one table by name as a dataset the user can edit, and writes an audit entry for each row
 * written. Open checks protection, finds a key, prepares the rows and stores them in the members
 * as its last step, so a refusal on the way leaves the editor closed. The rows start read-only,
 * and Duzenle unlocks them if a key was found. ShowError ends the action, so the code after a
 * check counts on that check having passed.
 */
#include "tableeditor.h"

#include "auditlog.h"
#include "dialogroutines.h"
#include "edatabaseerror.h"
#include "posdataset.h"
#include "sqldialect.h"
#include "textutils.h"
#include "tfield.h"
#include "tsorvanadb.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kAuditTextSize = 100;

// Tables whose rows hold logins, rights, settings or the audit trail itself.
const QStringList kProtectedNames = {u"USER"_s, u"USERD"_s,  u"GARSON"_s, u"GARSONGRUPYETKI"_s,
                                     u"CONFIG"_s, u"LOG"_s, u"ERISIM"_s};

// The table part of a name as typed: "[dbo].[User]" and "VIDIVIZORU..\"user\"" give "User", "user".
QString PlainName(const QString& name)
{
    QString plain = name.trimmed();
    if (const qsizetype dot = plain.lastIndexOf(u'.'); dot >= 0)
        plain = plain.mid(dot + 1);
    // The marks go after the schema part is cut off, and the last trim removes blanks that stood
    // inside them: "[ User ]" gives "User".
    plain.remove(u'[').remove(u']').remove(u'"').remove(u'`');
    return plain.trimmed();
}

// NULL becomes an empty text, which the audit text of a deleted row leaves out.
QString Shown(const QVariant& value)
{
    return value.isNull() ? QString() : TField::TextOf(value);
}

// The table's rows: a row another terminal deleted meanwhile is told apart from one it
// changed.
class EditorRows : public TPosDataSet
{
public:
    EditorRows(TSorvanaDB* db, QString table, QStringList key)
        : TPosDataSet(db), mTable(std::move(table)), mKey(std::move(key))
    {
    }

protected:
    void InternalWriteRow(const TRowChange& change) override
    {
        try {
            TPosDataSet::InternalWriteRow(change);
        } catch (const EDatabaseError& error) {
            // A new row cannot have been deleted elsewhere, so it skips the query. For the others,
            // a row still found under its key was changed, and the original conflict goes on to
            // the caller.
            if (error.ErrorKind() == EDatabaseError::Kind::Conflict && change.kind != usInserted && RowGone(change))
                throw ESystemError(QString::fromUtf16(kRowDeletedElsewhere));
            throw;
        }
    }

private:
    // Looks for the row by its old key values, because the database still knows it by those when
    // the user has edited the key. Relies on at least one key column; Duzenle keeps a table
    // without a key read-only.
    bool RowGone(const TRowChange& change)
    {
        QStringList conditions;
        QVariantList values;
        for (const QString& column : std::as_const(mKey)) {
            conditions.append(Bracketed(column) + u" = ?"_s);
            values.append(Old(change, column));
        }
        // Both texts go into one arg call, so a "%2" inside the table name would not be taken for
        // a placeholder.
        const QString sql =
            u"SELECT COUNT(*) FROM %1 WHERE %2"_s.arg(Bracketed(mTable), conditions.join(u" AND "_s));
        return Connection()->Scalar(sql, values).toInt() == 0;
    }

    QString mTable;
    QStringList mKey;
};

} // namespace

TableEditor::TableEditor(TSorvanaDB& db) : mDb(db)
{
}

TableEditor::~TableEditor() = default;

// Two separate tests: the whole folded name against the list, then the columns for one that TDDSet
// counts as secret. With no columns given, the name alone decides, as in the first check in Open.
bool TableEditor::IsProtectedTable(const QString& name, const QList<TableColumn>& columns)
{
    const QString folded = FoldTurkishLetters(PlainName(name));
    if (std::any_of(kProtectedNames.begin(), kProtectedNames.end(),
                    [&](const QString& protectedName) { return folded == protectedName; }))
        return true;
    return std::any_of(columns.begin(), columns.end(),
                       [](const TableColumn& column) { return TDDSet::IsSecretColumn(column.name); });
}

QStringList TableEditor::TableNames()
{
    QStringList names;
    for (const CatalogueTable& table : DialectFor(mDb).ReadCatalogue(mDb)) {
        // The same conditions under which Open refuses a table, so the list does not offer what
        // Open would turn down.
        if (!table.view && !IsProtectedTable(table.name, table.columns))
            names.append(table.name);
    }
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

void TableEditor::Close()
{
    // Destroys the dataset, so pointers to it or its fields are dead after this.
    mRows.reset();
    mTable.clear();
    mKey.clear();
    mEditing = false;
}

void TableEditor::Open(const QString& name)
{
    // Comes before the checks: a refused name also closes the table that was open.
    Close();
    const QString plain = PlainName(name);
    // Refused before the database is asked, whatever it holds under that name.
    if (plain.isEmpty() || IsProtectedTable(plain, {}))
        ShowError(QString::fromUtf16(kProtectedTable).arg(plain));
    const SqlDialect& dialect = DialectFor(mDb);
    const Catalogue found = dialect.ReadCatalogue(mDb, plain);
    // An empty result is tested first, since cbegin has an entry to read only in a filled one.
    if (found.isEmpty() || found.cbegin()->view)
        ShowError(QString::fromUtf16(kNoSuchTable).arg(plain));
    const CatalogueTable& table = found.cbegin().value();
    // The second check uses the catalogue's spelling of the name and the real columns, so it also
    // stops a table with an unlisted name that has a secret column.
    if (IsProtectedTable(table.name, table.columns))
        ShowError(QString::fromUtf16(kProtectedTable).arg(table.name));

    // The key is the primary key, else the first unique index, else the identity column. Each
    // later loop acts only while `key` is empty, so a table with two unique indexes and no primary
    // key takes the one listed first.
    QStringList key;
    for (const TableIndex& index : table.indexes) {
        if (index.primaryKey && !index.columns.isEmpty())
            key = index.columns;
    }
    for (const TableIndex& index : table.indexes) {
        if (key.isEmpty() && index.unique && !index.columns.isEmpty())
            key = index.columns;
    }
    for (const TableColumn& column : table.columns) {
        if (key.isEmpty() && column.identity)
            key = {column.name};
    }

    auto rows = std::make_unique<EditorRows>(&mDb, table.name, key);
    rows->Name = u"t"_s;
    rows->eTableName = table.name;
    // Only what the user changes is written: an empty number stays NULL.
    rows->eNotSetNumFZero = true;
    // Reading needs no key, so a table without one can still be opened and viewed.
    rows->SetReadOnly(true);
    if (!key.isEmpty()) {
        rows->SetKeyFields(key.join(u';'));
        QStringList order;
        for (const QString& column : std::as_const(key))
            order.append(TDDSet::Bracketed(column));
        rows->eOrder = order.join(u", "_s);
    }
    const QString tableName = table.name;
    // The handler is stored in the very dataset this pointer names, so the two end together.
    // Moving the unique_ptr into mRows later does not move the dataset itself.
    TPosDataSet* written = rows.get();
    rows->AfterWriteRow = [tableName, key, written](TSorvanaDB& db, const TRowChange& change) {
        // A new row's key is the one its write numbered: the row holds it now.
        QStringList record;
        for (const QString& column : key) {
            const TField* field = written->FindField(column);
            record.append(Shown(change.kind == usInserted && field ? field->Value() : written->Value(change, column)));
        }
        QStringList fields;
        for (const TField* field : written->Fields()) {
            if (field->IsData())
                fields.append(field->FieldName());
        }
        QString text;
        QString action;
        if (change.kind == usDeleted) {
            action = u"TABLOSIL"_s;
            QStringList parts;
            for (const QString& field : std::as_const(fields)) {
                const QString value = Shown(written->Value(change, field));
                // Empty and secret values stay out of the log. The joined text is then cut at 100
                // characters, even in the middle of a value.
                if (!value.isEmpty() && !TDDSet::IsSecretColumn(field))
                    parts.append(field + u": "_s + value);
            }
            text = parts.join(u", "_s).left(kAuditTextSize);
        } else {
            action = change.kind == usInserted ? u"TABLOEKLE"_s : u"TABLODEGISTIR"_s;
            text = written->ChangeText(change, fields);
        }
        // The values of a key with several columns are joined by a slash: 5 and 12 are logged as
        // record "5/12".
        WriteAuditLogOrThrow(db, tableName, record.join(u'/'), action, text);
    };
    rows->Open();
    // A number the database gives each row is no one's to read or type.
    for (const TableColumn& column : table.columns) {
        // Hidden and not removed: when the identity column is the key, RowGone and the audit entry
        // still need its value.
        if (TField* field = column.identity ? rows->FindField(column.name) : nullptr)
            field->SetVisible(false);
    }
    // From here on nothing can refuse, so the dataset, its table name and its key are stored
    // together.
    mRows = std::move(rows);
    mTable = table.name;
    mKey = key;
}

void TableEditor::Duzenle()
{
    if (!mRows)
        ShowError(QString::fromUtf16(kNoOpenTable));
    // Without a key, one row could not be told from another with equal values when a change is
    // written.
    if (mKey.isEmpty())
        ShowError(QString::fromUtf16(kNoKey).arg(mTable));
    mRows->SetReadOnly(false);
    mEditing = true;
}
