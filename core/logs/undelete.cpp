/*
 * Turns the text a delete left in the log back into an insert and runs it. UndeleteLogRow asks for
 * the password, checks the right through MayUndeleteInto and hands the table and text to
 * UndeleteBuilder::Run. Run calls Build, which checks the table against the catalogue and converts
 * the texts with ValueFor, then settles the key and inserts inside one transaction. A refusal
 * travels as nullopt with its reason in mRefusal, a database failure as EDatabaseError, and Run
 * turns both into the outcome's message.
 */
#include "undelete.h"

#include "changetext.h"
#include "dialogroutines.h"
#include "edatabaseerror.h"
#include "rights.h"
#include "sqldialect.h"
#include "sqlroutines.h"
#include "tddset.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "translate.h"
#include "tsorvanadb.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSqlQuery>
#include <QTime>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kNotADelete = u"Sadece Silinen LOG kayıtları için kullanılabilir."_s;
const QString kRestored = u"Silinen kayıt tabloya tekrar eklendi."_s;
const QString kNotRestored = u"Silinen kayıt tabloya tekrar eklenemedi. Nedeni : "_s;
const QString kNoTable = u"\"%1\" adında bir tablo bulunamadı; kayıt geri alınamaz."_s;
const QString kPartialRows =
    u"\"%1\" tablosunun bazı alanları silme kaydına yazılmadığı için bu tablonun kayıtları geri alınamaz."_s;
const QString kMissingRequired = u"Silme kaydında zorunlu alanlar eksik (%1); kayıt geri alınamaz."_s;
const QString kBadBoolean = u"\"%1\" alanının değeri \"%2\" Evet/Hayır olarak okunamadı; kayıt geri alınmadı."_s;
const QString kBadValue = u"\"%1\" alanının değeri \"%2\" okunamadı; kayıt geri alınmadı."_s;
const QString kNoRight = u"Bu tabloya kayıt ekleme yetkiniz yok."_s;
// This and the next text start with a blank because Run appends one of them straight to kRestored.
const QString kKeptKey = u" Kayıt numarası: %1"_s;
const QString kNewKey = u" Eski kayıt numarası (%1) kullanımda olduğu için yeni kayıt numarası: %2"_s;

// The empty date of a time-only value as the older texts wrote it.
const QString kEmptyDate = u"30.12.1899"_s;

// Tables whose change rows never held every column.
const QString kUserTable = u"USER"_s;
const QString kCardTable = u"QFO4_REZKREDIKARTI"_s;

// Brackets and quotes go first, then everything up to the last dot: "[dbo].[STOK]" gives "STOK".
// The result serves comparisons only; statements use the name with its schema.
QString Plain(QString name)
{
    name.remove(u'[').remove(u']').remove(u'"');
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 ? name.mid(dot + 1) : name;
}

// Besides steering ValueFor, this decides in Run whether a taken key can be replaced by a number
// from the counter.
bool IsWholeNumberType(TFieldType type)
{
    return type == ftInteger || type == ftSmallint || type == ftLargeint || type == ftAutoInc;
}

// The point form is tried first, so "1.234" reads as 1.234 and not as 1234. Only a text that fails
// there reaches the Turkish reading, where "1.234,5" gives 1234.5.
std::optional<double> ReadNumber(const QString& text)
{
    bool ok = false;
    // "1,234" is no number of the point form: its comma is the local decimal comma.
    QLocale point = QLocale::c();
    point.setNumberOptions(QLocale::RejectGroupSeparator);
    const double c = point.toDouble(text, &ok);
    if (ok)
        return c;
    // Texts of the local form: "12,5", "1.234,5".
    const double local = QLocale(QLocale::Turkish, QLocale::Turkey).toDouble(text, &ok);
    if (ok)
        return local;
    return std::nullopt;
}

// QTime::fromString accepts a text only when all of it fits the format, so the forms are tried in
// turn: "14:30" fails the two with seconds and is read by "HH:mm".
std::optional<QTime> ReadTime(const QString& text)
{
    for (const QString& format : {u"HH:mm:ss.zzz"_s, u"HH:mm:ss"_s, u"HH:mm"_s, u"H:mm:ss"_s, u"H:mm"_s}) {
        const QTime time = QTime::fromString(text, format);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

// Splits at the first blank into a date and an optional time. "5.1.2024" fails the first two
// formats and gives 5 January 2024 at midnight.
std::optional<QDateTime> ReadDateTime(const QString& text)
{
    static const QString kDates[] = {u"yyyy-MM-dd"_s, u"dd.MM.yyyy"_s, u"d.M.yyyy"_s};
    const qsizetype blank = text.indexOf(u' ');
    const QString datePart = blank < 0 ? text : text.left(blank);
    const QString timePart = blank < 0 ? QString() : text.mid(blank + 1).trimmed();
    for (const QString& format : kDates) {
        const QDate date = QDate::fromString(datePart, format);
        if (!date.isValid())
            continue;
        if (timePart.isEmpty())
            return QDateTime(date, QTime(0, 0));
        if (const std::optional<QTime> time = ReadTime(timePart))
            return QDateTime(date, *time);
        // A readable date with an unreadable time is refused as a whole, so the time is not
        // silently lost.
        return std::nullopt;
    }
    return std::nullopt;
}

// The value of `text` for a column of `type`; nullopt with `refusal` set when it does not
// read. Time-only texts are bound as times: a date-time column takes them on the base date.
std::optional<QVariant> ValueFor(const TableColumn& column, const QString& text, QString& refusal)
{
    const TFieldType type = column.fieldType;
    // BIT columns are small integers on both backends, so a small integer may hold a
    // Boolean the text wrote as True or False.
    if (type == ftBoolean || type == ftSmallint || column.typeName == u"BIT") {
        const QString upper = text.trimmed().toUpper();
        if (upper == u"TRUE")
            return QVariant(true);
        if (upper == u"FALSE")
            return QVariant(false);
        bool ok = false;
        const int number = text.trimmed().toInt(&ok);
        // A plain number stays itself in a small integer and is reduced to true or false only for
        // a Boolean column: "5" gives 5 in the first and true in the second.
        if (ok)
            return type == ftBoolean ? QVariant(number != 0) : QVariant(number);
        refusal = kBadBoolean.arg(column.name, text);
        return std::nullopt;
    }
    if (IsWholeNumberType(type)) {
        bool ok = false;
        const qlonglong whole = text.trimmed().toLongLong(&ok);
        if (ok)
            return QVariant(whole);
        // A whole number written with decimals still counts: "12,0" becomes 12. "12,5" is refused,
        // because the cast drops the fraction and the comparison then fails.
        if (const std::optional<double> number = ReadNumber(text.trimmed());
            number && *number == double(qint64(*number)))
            return QVariant(qint64(*number));
        refusal = kBadValue.arg(column.name, text);
        return std::nullopt;
    }
    if (IsNumericFieldType(type)) {
        if (const std::optional<double> number = ReadNumber(text.trimmed()))
            return QVariant(*number);
        refusal = kBadValue.arg(column.name, text);
        return std::nullopt;
    }
    if (type == ftDate || type == ftTime || type == ftDateTime) {
        const QString trimmed = text.trimmed();
        // A first colon at index 2 marks a time without a date, as in "14:30:00"; in "05.01.2024
        // 14:30" it stands at index 13 and the text goes to ReadDateTime.
        if (trimmed.indexOf(u':') == 2) {
            if (const std::optional<QTime> time = ReadTime(trimmed))
                return QVariant(*time);
        } else if (const std::optional<QDateTime> value = ReadDateTime(trimmed)) {
            // A full date-time text is cut to the part the column holds: the date for a date
            // column, the time for a time column.
            if (type == ftDate)
                return QVariant(value->date());
            if (type == ftTime)
                return QVariant(value->time());
            return QVariant(*value);
        }
        refusal = kBadValue.arg(column.name, text);
        return std::nullopt;
    }
    // Other types take the text as it stands. It is not trimmed here, so blanks at its ends
    // survive in the lossless form.
    return QVariant(text);
}

// Adds a hint in the user's language to the server's message for the two constraint failures a
// restored row can readily meet: a value already present and a required column left empty.
QString ReasonOf(const EDatabaseError& error)
{
    switch (error.ConstraintOf()) {
    case EDatabaseError::Constraint::Unique:
        return error.Message() + u" (aynı anahtar ya da tekil değer tabloda zaten var)"_s;
    case EDatabaseError::Constraint::NotNull:
        return error.Message() + u" (boş bırakılamayan alan: "_s + error.ConstraintObject() + u')';
    default:
        return error.Message();
    }
}

} // namespace

// Only a reference to the connection is kept, so the connection must outlive the builder.
UndeleteBuilder::UndeleteBuilder(TSorvanaDB& db) : mDb(db)
{
}

// Works in stages that each may refuse: the table name, the kind of table, each value, and last
// the required columns. The old key is kept apart in oldKey and not among the columns, because
// only Run can tell whether it is still free.
std::optional<UndeleteInsert> UndeleteBuilder::Build(const QString& table, const QString& content)
{
    mRefusal.clear();
    const SqlDialect& dialect = DialectFor(mDb);
    const QString name = table.trimmed();
    // Quotes, blanks and semicolons fail this test, so such a name never gets as far as the
    // catalogue. all_of is true for an empty name, which is why emptiness is tested separately
    // below.
    const bool plainName = std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'[' || c == u']';
    });
    // The name comes from a LOG row: only a table the catalogue knows reaches a statement.
    const QList<TableColumn> columns =
        name.isEmpty() || !plainName || !dialect.TableExists(mDb, name) ? QList<TableColumn>() : dialect.Columns(mDb, name);
    if (columns.isEmpty()) {
        mRefusal = kNoTable.arg(name);
        return std::nullopt;
    }
    const QString plain = Plain(name);
    // An insert from an incomplete change row would look like a full restore while some columns
    // had lost their contents, so these tables are refused before any value is read.
    if (plain.compare(kUserTable, Qt::CaseInsensitive) == 0 || plain.compare(kCardTable, Qt::CaseInsensitive) == 0 ||
        std::any_of(columns.begin(), columns.end(),
                    [](const TableColumn& column) { return TDDSet::IsSecretColumn(column.name); })) {
        mRefusal = kPartialRows.arg(plain);
        return std::nullopt;
    }

    UndeleteInsert insert;
    insert.table = name;
    const auto identity =
        std::find_if(columns.begin(), columns.end(), [](const TableColumn& column) { return column.identity; });
    // An identity column is preferred as the key even when the primary key is another column.
    if (identity != columns.end()) {
        insert.keyColumn = identity->name;
        insert.keyType = identity->fieldType;
        insert.keyIsIdentity = true;
    } else {
        for (const TableIndex& index : dialect.Indexes(mDb, name)) {
            // A primary key over several columns leaves keyColumn empty. Its columns are then
            // inserted like ordinary values, and Run makes no key check.
            if (!index.primaryKey || index.columns.size() != 1)
                continue;
            for (const TableColumn& column : columns) {
                if (column.name.compare(index.columns.constFirst(), Qt::CaseInsensitive) == 0) {
                    insert.keyColumn = column.name;
                    insert.keyType = column.fieldType;
                }
            }
        }
    }

    const DeletedRowText row = ReadDeletedRowText(content);
    for (const DeletedValue& value : row.values) {
        const auto column = std::find_if(columns.begin(), columns.end(), [&](const TableColumn& c) {
            return c.name.compare(value.name, Qt::CaseInsensitive) == 0;
        });
        if (column == columns.end())
            continue;
        // When the text names a column twice, the first value counts; a second one would put the
        // column into the insert twice.
        if (insert.columns.contains(column->name, Qt::CaseInsensitive))
            continue;
        std::optional<QVariant> bound;
        // A text in place of a blob's bytes cannot give the contents back, so the column is left
        // out and the required-column check below decides whether the row can do without it.
        if (column->fieldType == ftBlob && !value.isBinary)
            continue;
        if (row.lossless) {
            if (value.isNull)
                continue;
            // Bytes are bound directly, without ValueFor. An empty text is a real value only for
            // string, memo and GUID columns; elsewhere it would fail to read and refuse the whole
            // row, so the column is skipped.
            if (value.isBinary)
                bound = QVariant(value.bytes);
            else if (value.text.isEmpty() && column->fieldType != ftString && column->fieldType != ftMemo &&
                     column->fieldType != ftGuid)
                continue;
            else
                bound = ValueFor(*column, value.text, mRefusal);
        } else {
            QString text = value.text;
            // Removing the empty date turns "30.12.1899 14:30" into "14:30", which ValueFor binds
            // as a time, and a bare "30.12.1899" into an empty text, which is skipped.
            text.remove(kEmptyDate);
            text = text.trimmed();
            if (text.isEmpty())
                continue;
            bound = ValueFor(*column, text, mRefusal);
        }
        // ValueFor has already put the reason into mRefusal.
        if (!bound)
            return std::nullopt;
        if (column->name.compare(insert.keyColumn, Qt::CaseInsensitive) == 0) {
            insert.oldKey = *bound;
            continue;
        }
        insert.columns.append(column->name);
        insert.values.append(*bound);
    }

    // Collects every missing column before refusing, so the user sees them all in one message. The
    // key column is not counted, as its value is settled in Run.
    QStringList missing;
    for (const TableColumn& column : columns) {
        if (column.nullable || column.identity || !column.defaultText.isEmpty())
            continue;
        if (column.name.compare(insert.keyColumn, Qt::CaseInsensitive) == 0)
            continue;
        if (!insert.columns.contains(column.name, Qt::CaseInsensitive))
            missing.append(column.name);
    }
    if (!missing.isEmpty()) {
        mRefusal = kMissingRequired.arg(missing.join(u", "_s));
        return std::nullopt;
    }
    return insert;
}

UndeleteOutcome UndeleteBuilder::Run(const QString& table, const QString& content)
{
    UndeleteOutcome outcome;
    // Build stands inside the try as well, since its catalogue reads go to the database and can
    // fail like the insert.
    try {
        std::optional<UndeleteInsert> insert = Build(table, content);
        if (!insert) {
            outcome.message = mRefusal;
            return outcome;
        }
        const SqlDialect& dialect = DialectFor(mDb);
        // Opened before the key is looked up, so that the check, the counter draw and the insert
        // belong to one transaction.
        TransactionScope scope(mDb);
        QStringList columns = insert->columns;
        QVariantList values = insert->values;
        QVariant key = insert->oldKey;
        const bool hasKey = !insert->keyColumn.isEmpty();
        bool keyFree = false;
        // Without a key in the text there is nothing to look up; keyFree stays false and the row
        // is numbered like a new one.
        if (hasKey && key.isValid()) {
            const QString sql = u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_s.arg(TDDSet::Bracketed(insert->table),
                                                                             TDDSet::Bracketed(insert->keyColumn));
            keyFree = mDb.Scalar(sql, {key}).toLongLong() == 0;
        }
        // Three outcomes: a free old key is inserted as it was, a taken or absent integer key is
        // drawn from the counter, and for an identity column the key is left out so that the
        // server numbers the row.
        if (hasKey && keyFree) {
            columns.prepend(insert->keyColumn);
            values.prepend(key);
        } else if (hasKey && !insert->keyIsIdentity && IsWholeNumberType(insert->keyType)) {
            // A key from the counters: the next one, as a new row of the table gets it.
            QString counter = insert->table;
            counter.remove(u'[').remove(u']');
            columns.prepend(insert->keyColumn);
            values.prepend(dialect.DrawCounter(mDb, counter, counter, insert->keyColumn));
        }
        // Any other key taken (a code typed by the user) makes the insert fail with the
        // server's reason.
        const QVariant now = dialect.InsertKeepingKey(mDb, insert->table, columns, values, insert->keyColumn);
        // The outcome is filled in only after the commit, so a commit that throws leaves restored
        // false.
        scope.Commit();
        outcome.restored = true;
        outcome.key = now;
        outcome.originalKey = hasKey && keyFree;
        outcome.message = kRestored;
        if (hasKey && now.isValid()) {
            // The new-key text appears only when the row had a key that is now in use: old key 57
            // taken and 812 given names both numbers, while a row without an old key gets the
            // plain text.
            outcome.message += key.isValid() && !keyFree ? kNewKey.arg(key.toString(), now.toString())
                                                         : kKeptKey.arg(now.toString());
        }
    } catch (const EDatabaseError& error) {
        SaveErrorLog(ErrorLogText(error));
        outcome.message = kNotRestored + ReasonOf(error);
    }
    return outcome;
}

// The group counts only when some form is registered over the table, the user only when none is.
// Both table names go through Plain, so "dbo.STOK" in FORMLAR matches "[STOK]" in the log.
bool MayUndeleteInto(const QString& group, const QString& user, const QString& table, TSorvanaDB& db)
{
    const QString plain = Plain(table);
    QStringList captions;
    QSqlQuery query = db.Exec(u"SELECT ETABLENAME, CAPTION FROM FORMLAR WHERE ETABLENAME IS NOT NULL"_s);
    while (db.Next(query)) {
        if (Plain(query.value(0).toString().trimmed()).compare(plain, Qt::CaseInsensitive) == 0)
            captions.append(query.value(1).toString());
    }
    if (captions.isEmpty())
        return HasFormDesignRight(user);
    return std::any_of(captions.begin(), captions.end(),
                       [&](const QString& caption) { return HasFormRight(group, caption, FormRight::Ekle); });
}

std::optional<UndeleteOutcome> UndeleteLogRow(TSorvanaDB& db, const QString& islem, const QString& table,
                                              const QString& content)
{
    if (!AskSystemPassword())
        return std::nullopt;
    if (islem.trimmed() != u"SIL")
        ShowError(Translate(kNotADelete));
    // Without the data module both names stay empty, and the rights check runs with empty names.
    const QString user = TFSDM::Exists() ? FSDM->User : QString();
    const QString group = TFSDM::Exists() ? FSDM->UserG : QString();
    if (!MayUndeleteInto(group, user, table, db)) {
        ShowMsg(kNoRight);
        return std::nullopt;
    }
    UndeleteBuilder builder(db);
    UndeleteOutcome outcome = builder.Run(table, content);
    ShowMsg(outcome.message);
    return outcome;
}
