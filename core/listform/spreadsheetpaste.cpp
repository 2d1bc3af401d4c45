/*
 * Turns spreadsheet text into new rows of a dataset. ParsePastedText splits it into numbered
 * lines, MatchPasteHeader or PasteColumnOrderPlan assigns cells to fields, CheckPastedLines
 * converts the cells and sorts lines into good and bad, and SavePastedRows inserts the good ones.
 * Nothing is written before that last step, which runs in one transaction, so a failing row takes
 * back the whole paste. The plan carries cell positions and field names, so checking must use the
 * dataset it was made for.
 */
#include "spreadsheetpaste.h"

#include "counters.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "listformrules.h"
#include "sqldialect.h"
#include "tddset.h"
#include "tddtransaction.h"
#include "tfield.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "turkishtext.h"

#include <QSqlQuery>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

QString MatchKey(const QString& text)
{
    // Both sides of a comparison have to pass through this, as do the keys stored in
    // PasteProducts, or differences in case and outer blanks would prevent a match.
    return TurkishFold(text.trimmed());
}

// Reads one cell from `pos`, which is left on the tab or line break after it (or the end).
QString ReadCell(const QString& text, qsizetype& pos)
{
    const qsizetype size = text.size();
    QString cell;
    // A quote has meaning only as the first character of a cell. Inside the quotes, tabs and line
    // breaks belong to the cell, and a quote that is never closed runs to the end of the text.
    if (pos < size && text[pos] == u'"') {
        ++pos;
        while (pos < size) {
            const QChar c = text[pos];
            if (c == u'"') {
                // Two quotes in a row stand for one: "5"" boru" is read as 5" boru.
                if (pos + 1 < size && text[pos + 1] == u'"') {
                    cell.append(u'"');
                    pos += 2;
                    continue;
                }
                ++pos;
                break;
            }
            cell.append(c);
            ++pos;
        }
    }
    // Text after a closing quote (or of an unquoted cell) runs to the next separator.
    while (pos < size && text[pos] != u'\t' && text[pos] != u'\n' && text[pos] != u'\r')
        cell.append(text[pos++]);
    return cell;
}

bool IsRequired(const TField& field, const QStringList& requiredNames)
{
    if (field.Required())
        return true;
    for (const QString& name : requiredNames) {
        if (name.compare(field.FieldName(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

const TField* FieldOfHeader(const TDataSet& dataSet, const QList<PasteColumn>& columns, const QString& cell)
{
    const QString key = MatchKey(cell);
    // Without this, an empty header cell would match the first field whose label is empty.
    if (key.isEmpty())
        return nullptr;
    // Display labels are searched before field names, and the grid's own captions last, so a label
    // wins when the same text is also another field's name.
    for (const TField* field : dataSet.Fields()) {
        if (MatchKey(field->DisplayLabel()) == key)
            return field;
    }
    // Names as the dataset finds them, or by the Turkish rules ("Adı" finds ADI).
    if (const TField* field = dataSet.FindField(cell.trimmed()))
        return field;
    for (const TField* field : dataSet.Fields()) {
        if (MatchKey(field->FieldName()) == key)
            return field;
    }
    for (const PasteColumn& column : columns) {
        if (MatchKey(column.caption) == key) {
            if (const TField* field = dataSet.FindField(column.fieldName))
                return field;
        }
    }
    return nullptr;
}

// The key field a look-up field writes; nullptr when it has none of its own or several.
const TField* LookupKeyField(const TDataSet& dataSet, const TField& field)
{
    if (field.FieldKind() != fkLookup || field.KeyFields().contains(u';'))
        return nullptr;
    return dataSet.FindField(field.KeyFields());
}

// Fills the target for `field`, or returns false when a cell cannot go into it.
bool TargetFor(const TDataSet& dataSet, const TField& field, int cell, bool productHeader, PasteTarget& target)
{
    // The target is filled in before the tests, so after a false return it holds leftovers and
    // must be dropped, as both callers do.
    target.cell = cell;
    target.shownName = field.FieldName();
    target.fieldName = field.FieldName();
    target.kind = PasteTargetKind::Value;
    if (field.FieldKind() == fkCalculated)
        return false;
    const bool lookup = field.FieldKind() == fkLookup;
    // A product column is resolved through PasteProducts, so unlike an ordinary look-up it needs
    // no LookupDataSet; when STOKADI is itself a look-up, the value goes to its key field.
    if (productHeader && field.FieldName().compare(u"STOKADI"_s, Qt::CaseInsensitive) == 0) {
        target.kind = PasteTargetKind::Product;
        if (lookup) {
            const TField* key = LookupKeyField(dataSet, field);
            if (!key)
                return false;
            target.fieldName = key->FieldName();
        }
        return true;
    }
    if (lookup) {
        const TField* key = LookupKeyField(dataSet, field);
        // CheckPastedLines calls Lookup on this dataset without testing it, so a field lacking one
        // must be turned away here.
        if (!key || !field.LookupDataSet())
            return false;
        target.kind = PasteTargetKind::Lookup;
        target.fieldName = key->FieldName();
    }
    return true;
}

QString TooLongText(const TField& field)
{
    return u"%1 alanı en fazla %2 karakter alır."_s.arg(field.DisplayLabel()).arg(field.Size());
}

QString NotFoundText(const TField& field, const QString& value)
{
    return u"%1 bulunamadı: %2"_s.arg(field.DisplayLabel(), value.trimmed());
}

// Posts the row in a savepoint of the caller's transaction, so a refused row leaves the
// transaction usable; a counter-drawn key that is taken repairs the counter and is drawn
// again once.
void PostPastedRow(TDDSet& dataSet)
{
    // The connection must not be null; SavePastedRows checks that before its first row.
    TSorvanaDB& db = *dataSet.Connection();
    const auto post = [&] {
        TransactionScope savepoint(db);
        dataSet.Post();
        savepoint.Commit();
    };
    const bool inserting = dataSet.State() == dsInsert;
    // The error is copied out of its handler because the repair runs after the handler has ended
    // and may still have to throw it.
    std::optional<EDatabaseError> refused;
    try {
        post();
        return;
    } catch (const EDatabaseError& error) {
        if (!inserting || error.ConstraintOf() != EDatabaseError::Constraint::Unique || !CounterKeyed(dataSet))
            throw;
        refused = error;
    }
    TField* key = dataSet.Fields().first();
    try {
        RepairCounter(dataSet.TableNameFind(), key->FieldName(), &db);
        key->SetAsInteger(dataSet.SayacBul());
    } catch (const EDatabaseError&) {
        // A key the table numbers itself has no counter: the duplicate is what went wrong.
        throw *refused;
    }
    // The second try gets a savepoint of its own, and a failure here goes to the caller.
    post();
}

} // namespace

QList<PastedLine> ParsePastedText(const QString& text)
{
    QList<PastedLine> lines;
    const qsizetype size = text.size();
    qsizetype pos = 0;
    int number = 0;
    while (pos < size) {
        ++number;
        QStringList cells;
        for (;;) {
            QString cell = ReadCell(text, pos);
            // Cells past the limit are still read, so that the position moves on to the line's
            // end, but they are not kept.
            if (cells.size() < kPasteMaxCells)
                cells.append(cell.left(kPasteMaxCellLength));
            if (pos < size && text[pos] == u'\t') {
                ++pos;
                continue;
            }
            break;
        }
        // Together these two tests take CR LF, a lone CR or a lone LF as one line end. ReadCell
        // stops on a separator or at the end of the text, so each round moves forward and the loop
        // ends.
        if (pos < size && text[pos] == u'\r')
            ++pos;
        if (pos < size && text[pos] == u'\n')
            ++pos;
        const bool blank = std::all_of(cells.cbegin(), cells.cend(), [](const QString& c) { return c.trimmed().isEmpty(); });
        if (!blank)
            lines.append({number, cells});
    }
    return lines;
}

PastePlan MatchPasteHeader(const TDataSet& dataSet, const QList<PasteColumn>& columns, const QStringList& header)
{
    static const QString kProductName = MatchKey(u"Stok Adı"_s);
    static const QString kProductCode = MatchKey(u"Stok Kodu"_s);
    PastePlan plan;
    for (int i = 0; i < header.size(); ++i) {
        const QString cell = header[i];
        const TField* field = FieldOfHeader(dataSet, columns, cell);
        const QString key = MatchKey(cell);
        PasteTarget target;
        // The product flag comes from the header's wording, but TargetFor heeds it only for the
        // STOKADI field. A cell that finds a field unable to take a value is reported as
        // unmatched, like one that finds none.
        if (field && TargetFor(dataSet, *field, i, key == kProductName || key == kProductCode, target))
            plan.targets.append(target);
        else
            plan.unmatched.append(cell);
    }
    return plan;
}

// There is no header text to go by here, so the product flag is passed as false and a STOKADI
// look-up column is resolved through its own look-up dataset.
PastePlan PasteColumnOrderPlan(const TDataSet& dataSet, const QList<PasteColumn>& columns)
{
    PastePlan plan;
    int cell = 0;
    for (const PasteColumn& column : columns) {
        const TField* field = dataSet.FindField(column.fieldName);
        PasteTarget target;
        // A column that takes no value still uses up its cell, so the next ones stay in line.
        if (field && TargetFor(dataSet, *field, cell, false, target))
            plan.targets.append(target);
        ++cell;
    }
    return plan;
}

QString UnmatchedHeaderText(const QStringList& unmatched)
{
    QStringList parts;
    for (const QString& cell : unmatched)
        parts.append(u"["_s + cell + u"]"_s);
    return parts.join(u", "_s);
}

PasteProducts PasteProducts::Load(TSorvanaDB& connection)
{
    PasteProducts products;
    // Without the table the list stays empty, and each product name checked against it is then
    // reported as not found.
    if (!connection.Dialect().TableExists(connection, u"STOK"_s))
        return products;
    QSqlQuery query = connection.Exec(u"SELECT STOKID, ADI FROM STOK"_s);
    while (connection.Next(query))
        products.Add(query.value(1).toString(), query.value(0));
    return products;
}

void PasteProducts::Add(const QString& name, const QVariant& key)
{
    // The first product of a name wins, as a search from the top finds it.
    const QString folded = MatchKey(name);
    if (!folded.isEmpty() && !mKeys.contains(folded))
        mKeys.insert(folded, key);
}

QVariant PasteProducts::KeyOf(const QString& name) const
{
    // An unknown name gives an invalid QVariant, whose isNull() is true; CheckPastedLines relies
    // on that to tell a missing product.
    return mKeys.value(MatchKey(name));
}

QString PasteCheck::BadLinesText(int count) const
{
    QStringList text;
    // A count above the number of errors is fine, as mid() stops at the end of the list.
    for (const PasteLineError& error : bad.mid(0, count))
        text.append(u"Satır %1: %2"_s.arg(error.line).arg(error.reason));
    return text.join(u'\n');
}

PasteCheck CheckPastedLines(const TDataSet& dataSet, const PastePlan& plan, const QList<PastedLine>& lines,
                            const PasteProducts& products, const QStringList& requiredNames)
{
    PasteCheck check;
    for (const PastedLine& line : lines) {
        PasteRow row{line.number, {}};
        QString reason;
        // The first cell that fails ends the line, so a bad line carries one reason and none of
        // its values are kept.
        for (const PasteTarget& target : plan.targets) {
            const TField* shown = dataSet.FindField(target.shownName);
            const TField* field = dataSet.FindField(target.fieldName);
            if (!shown || !field)
                continue;
            // A line shorter than the plan gives an empty string here, so its missing cells are
            // treated like blank ones.
            const QString text = line.cells.value(target.cell);
            if (text.trimmed().isEmpty()) {
                // Either field can make the cell required: a look-up column may be optional itself
                // while the key it writes is not. The message names the shown field, which is the
                // one the user pasted into.
                if (IsRequired(*shown, requiredNames) || IsRequired(*field, requiredNames)) {
                    reason = RequiredFieldText(*shown);
                    break;
                }
                continue;
            }
            QVariant value;
            switch (target.kind) {
            case PasteTargetKind::Product:
                value = products.KeyOf(text);
                if (value.isNull())
                    reason = NotFoundText(*shown, text);
                break;
            case PasteTargetKind::Lookup:
                value = shown->LookupDataSet()->Lookup(shown->LookupResultField(), text.trimmed(),
                                                       shown->LookupKeyFields());
                if (value.isNull())
                    reason = NotFoundText(*shown, text);
                break;
            case PasteTargetKind::Value:
                // The length is compared before blanks are trimmed. The break leaves only the
                // switch; the test of the reason after it ends the line.
                if (field->DataType() == ftString && field->Size() > 0 && text.size() > field->Size()) {
                    reason = TooLongText(*field);
                    break;
                }
                // A value that cannot be converted becomes the reason for this line, so the
                // remaining lines are still checked.
                try {
                    value = TField::Convert(text, field->DataType());
                } catch (const ESystemError& error) {
                    reason = u"%1: %2"_s.arg(field->DisplayLabel(), error.Message());
                }
                break;
            }
            if (!reason.isEmpty())
                break;
            // Stored under the field to be written, which for look-ups and products can be the key
            // rather than the column shown.
            row.values.append({field->FieldName(), value});
        }
        if (reason.isEmpty())
            check.good.append(row);
        else
            check.bad.append({line.number, reason});
    }
    return check;
}

QString PasteResult::Text() const
{
    return FormatMessage(u"%d satır eklendi, %d satır atlandı."_s, {added, skipped});
}

PasteResult SavePastedRows(TDDSet& dataSet, const PasteCheck& check, const QStringList& requiredNames,
                           const std::function<void(int done, int total)>& progress)
{
    TDDTransaction* group = dataSet.eTransaction();
    // Pending changes are refused because the failure path cancels the batch or reads the dataset
    // again, which would take the user's own edits along with the pasted rows.
    if (dataSet.HasChanges() || (group && group->HasChanges()))
        throw ESystemError(u"Önce yapılan değişiklikleri kaydediniz veya iptal ediniz."_s);
    if (!dataSet.Connection())
        throw ESystemError(u"Veri kümesinin bağlantısı tanımlı değil."_s);
    PasteResult result;
    result.skipped = int(check.bad.size());
    const int total = int(check.good.size());
    const bool held = dataSet.LockType() == ltBatchOptimistic;
    // Spans all rows; the savepoints of PostPastedRow nest inside it, so a retried key does not
    // end the transaction.
    TransactionScope scope(*dataSet.Connection());
    try {
        for (const PasteRow& row : check.good) {
            dataSet.Append();
            dataSet.SetTogether([&] {
                for (const auto& [name, value] : row.values)
                    dataSet.FieldByName(name).SetValue(value);
            });
            // CheckPastedLines looks only at fields that have a column in the plan. A required
            // field without one is caught here, after the values are set and before the post, and
            // it stops the whole paste.
            if (const TField* missing = MissingRequiredField(dataSet, requiredNames))
                throw ESystemError(u"Satır %1: %2"_s.arg(row.line).arg(RequiredFieldText(*missing)));
            PostPastedRow(dataSet);
            ++result.added;
            if (progress)
                progress(result.added, total);
        }
        // With batch locking the posted rows are still held, so they have to be sent before the
        // commit. A dataset in a group is sent through the group, not on its own.
        if (held) {
            if (group)
                group->Post();
            else
                dataSet.UpdateBatch();
        }
        scope.Commit();
    } catch (...) {
        // The unfinished row is dropped first, then the database is rolled back, and only then is
        // the dataset brought back in line. A Requery before the rollback would read the pasted
        // rows again.
        if (dataSet.State() == dsInsert || dataSet.State() == dsEdit)
            dataSet.Cancel();
        scope.Rollback();
        try {
            if (held)
                dataSet.CancelBatch();
            else
                dataSet.Requery();
        } catch (...) {
            // The save's own failure is the one the caller hears of.
        }
        // The inner handler has ended by now, so this rethrows the failure that started the
        // clean-up, with its type intact.
        throw;
    }
    return result;
}
