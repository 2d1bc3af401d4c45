/*
 * Keeps a query's rows in memory for scrolling, searching, filtering and editing, and writes
 * changes back to one table. Rows sit in mStore under ids that hold until the cursor closes;
 * mOrder lists them in sequence, mView the visible ones, and mCursor indexes mView. Opening binds
 * fields, reads rows and builds the view. An edit changes the row in place beside a saved copy;
 * Post writes it at once or notes its id in mPending, and a held batch ends in CommitPending or
 * RestorePending. Computed values go stale on a change and are worked out when Cell next reads
 * them.
 */
#include "tdataset.h"

#include "batchstatement.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "sqlbasics.h"
#include "sqldialect.h"
#include "sqlfunctions.h"
#include "sqltokenizer.h"
#include "tdatasource.h"
#include "tfilterexpression.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "turkishtext.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <tuple>
#include <utility>

namespace {

QString NotEditingMessage()
{
    return QStringLiteral("Kayıt düzenleme modunda değil.");
}

QString ConflictMessage()
{
    return QStringLiteral("Kayıt başka bir kullanıcı tarafından değiştirilmiş veya silinmiş.");
}

QString PendingChangesMessage()
{
    return QStringLiteral("Veri kümesinde kaydedilmemiş değişiklikler var.");
}

// Field and parameter names are SQL identifiers, which PostgreSQL hands back in lower
// case: they match without case, I and i alike (the Turkish folding of user text would
// keep I and i apart).
QString NameKey(const QString& name)
{
    return name.toCaseFolded();
}

// Letters, numbers and the underscore are allowed, but no decimal digit in front: T1 is plain, 1T
// is not. A dot, a blank or a bracket makes a name not plain.
bool IsPlainIdentifier(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')) || (i == 0 && c.isDigit()))
            return false;
    }
    return true;
}

// A dotted or already bracketed name is passed on as it came, so DB.TABLE is not turned into one
// bracketed name.
QString QuoteName(const QString& name)
{
    return IsPlainIdentifier(name) ? QLatin1Char('[') + name + QLatin1Char(']') : name;
}

// Blank parts are dropped and the others trimmed: "A; B;;" gives A and B.
QStringList SplitNames(const QString& names)
{
    QStringList result;
    for (const QString& part : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            result.append(trimmed);
    }
    return result;
}

// Brings a value read from the driver into the form the field type keeps. Date text
// (SQLite) is left as text and read as a date on first use: parsing every date of a
// large result up front would cost more than reading it. Runs for every value read, so
// the type is looked at before nullness, and the driver's 64-bit integers are taken in
// place rather than through the general conversion.
void NormalizeRead(QVariant& value, TFieldType type)
{
    const int id = value.typeId();
    switch (type) {
    case ftString:
    case ftMemo:
    case ftGuid:
        if (id != QMetaType::QString && !value.isNull())
            value = TField::Convert(value, type);
        break;
    case ftInteger:
    case ftSmallint:
    case ftAutoInc:
        if (id == QMetaType::Int || value.isNull())
            break;
        // The type test is what makes the cast valid: constData() points to a qlonglong only when
        // the id is LongLong.
        value = QVariant(id == QMetaType::LongLong ? int(*static_cast<const qlonglong*>(value.constData()))
                                                   : value.toInt());
        break;
    case ftLargeint:
        if (id != QMetaType::LongLong && !value.isNull())
            value = QVariant(value.toLongLong());
        break;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        if (id == QMetaType::Double || value.isNull())
            break;
        value = QVariant(id == QMetaType::LongLong ? double(*static_cast<const qlonglong*>(value.constData()))
                                                   : value.toDouble());
        break;
    case ftBoolean:
        // Text is true only when it is exactly 1 after trimming; among numbers, everything but 0
        // is true.
        if (id != QMetaType::Bool && !value.isNull())
            value = QVariant(id == QMetaType::QString ? value.toString().trimmed() == u"1" : value.toDouble() != 0.0);
        break;
    case ftDate:
    case ftTime:
    case ftDateTime:
        // A bare date gets midnight and a bare time the day 1900-01-01, so the three date types
        // share the form QDateTime. Text leaves the switch untouched here and is parsed by Cell.
        if ((id != QMetaType::QDate && id != QMetaType::QTime) || value.isNull())
            break;
        if (id == QMetaType::QDate)
            value = QDateTime(value.toDate(), QTime(0, 0));
        else if (id == QMetaType::QTime)
            value = QDateTime(QDate(1900, 1, 1), value.toTime());
        break;
    case ftBlob:
        if (id != QMetaType::QByteArray && !value.isNull())
            value = value.toByteArray();
        break;
    case ftUnknown:
        break;
    }
}

QString TokenText(const QString& sql, const SqlToken& token)
{
    return sql.mid(token.start, token.length);
}

// Only bare identifiers count, so a column written [FROM] is not taken for the keyword.
bool IsKeyword(const QString& sql, const SqlToken& token, const char* word)
{
    return token.kind == SqlTokenKind::Identifier && TokenText(sql, token).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

QString Unbracket(const QString& name)
{
    if (name.size() >= 2 && name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        return name.mid(1, name.size() - 2);
    return name;
}

// The table of a SELECT over one table (with an alias, hints and a WHERE/ORDER BY at
// most); empty for joins, unions, groupings, derived tables and other statements.
QString SimpleTableName(const QString& sql)
{
    std::vector<SqlToken> tokens;
    QString error;
    if (!SqlTokenizer::Tokenize(sql, tokens, error) || tokens.empty() || !IsKeyword(sql, tokens.front(), "SELECT"))
        return {};
    static const char* const kNotSimple[] = {"JOIN", "UNION", "GROUP", "HAVING", "EXCEPT", "INTERSECT", "INTO"};
    static const char* const kClauseEnd[] = {"WHERE", "ORDER", "FOR", "OPTION"};
    // Words inside parentheses are passed over, so a subquery in the column list or in the WHERE
    // may have its own FROM, JOIN or GROUP without the outer statement losing its simple form.
    int depth = 0;
    qsizetype from = -1;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const SqlToken& token = tokens[i];
        if (token.kind == SqlTokenKind::OpenParen)
            ++depth;
        else if (token.kind == SqlTokenKind::CloseParen)
            --depth;
        else if (depth == 0) {
            for (const char* word : kNotSimple)
                if (IsKeyword(sql, token, word))
                    return {};
            if (from < 0 && IsKeyword(sql, token, "FROM"))
                from = qsizetype(i);
        }
    }
    if (from < 0)
        return {};
    size_t i = size_t(from) + 1;
    // Collects a dotted name: the loop goes on after a dot and stops at the first name without
    // one. DB..TABLE gives DB, an empty part and TABLE, which the join at the end puts together as
    // DB..TABLE again.
    QStringList parts;
    while (i < tokens.size()) {
        const SqlToken& token = tokens[i];
        if (token.kind != SqlTokenKind::Identifier && token.kind != SqlTokenKind::Bracketed)
            return {};
        parts.append(Unbracket(TokenText(sql, token)));
        ++i;
        if (i < tokens.size() && tokens[i].kind == SqlTokenKind::Dot) {
            ++i;
            // DB..TABLE leaves the middle part out.
            if (i < tokens.size() && tokens[i].kind == SqlTokenKind::Dot) {
                parts.append(QString());
                ++i;
            }
            continue;
        }
        break;
    }
    if (parts.isEmpty())
        return {};
    auto isClauseEnd = [&](const SqlToken& token) {
        if (token.kind == SqlTokenKind::Semicolon)
            return true;
        for (const char* word : kClauseEnd)
            if (IsKeyword(sql, token, word))
                return true;
        return false;
    };
    // [AS] alias, WITH (hints), in either order.
    for (int step = 0; step < 3 && i < tokens.size(); ++step) {
        // T AS A WITH (NOLOCK) WHERE ... takes the alias in the first step and the hints in the
        // second; the third meets WHERE and stops.
        const SqlToken& token = tokens[i];
        if (isClauseEnd(token))
            break;
        if (IsKeyword(sql, token, "WITH") && i + 1 < tokens.size() && tokens[i + 1].kind == SqlTokenKind::OpenParen) {
            int level = 0;
            // level counts nested parentheses, so the hint list ends at its own closing one and i
            // lands on the token behind it.
            for (++i; i < tokens.size(); ++i) {
                if (tokens[i].kind == SqlTokenKind::OpenParen)
                    ++level;
                else if (tokens[i].kind == SqlTokenKind::CloseParen && --level == 0) {
                    ++i;
                    break;
                }
            }
            continue;
        }
        if (IsKeyword(sql, token, "AS"))
            ++i;
        if (i < tokens.size() && (tokens[i].kind == SqlTokenKind::Identifier || tokens[i].kind == SqlTokenKind::Bracketed)
            && !isClauseEnd(tokens[i]) && !IsKeyword(sql, tokens[i], "WITH")) {
            ++i;
            continue;
        }
        break;
    }
    // Something left over that starts no known clause, such as the comma before a second table,
    // means that the statement is not simple.
    if (i < tokens.size() && !isClauseEnd(tokens[i]))
        return {};
    return parts.join(QLatin1Char('.'));
}

// Whether a SELECT names no columns of its own: "SELECT * FROM ...".
bool SelectsTableColumns(const QString& sql)
{
    std::vector<SqlToken> tokens;
    QString error;
    if (!SqlTokenizer::Tokenize(sql, tokens, error) || tokens.size() < 3 || !IsKeyword(sql, tokens[0], "SELECT"))
        return false;
    if (tokens[1].kind == SqlTokenKind::Operator && TokenText(sql, tokens[1]) == u"*")
        return IsKeyword(sql, tokens[2], "FROM");
    // Plain names separated by commas: no expressions, aliases, DISTINCT or TOP.
    for (size_t i = 1; i + 1 < tokens.size(); i += 2) {
        // Names are expected at odd positions and a comma or FROM at the even ones: in SELECT A, B
        // FROM T, A is token 1, the comma 2, B 3 and FROM 4. A dotted name, an alias or a function
        // call breaks this pattern and gives false.
        const SqlToken& name = tokens[i];
        if ((name.kind != SqlTokenKind::Identifier && name.kind != SqlTokenKind::Bracketed)
            || IsKeyword(sql, name, "FROM"))
            return false;
        if (IsKeyword(sql, tokens[i + 1], "FROM"))
            return true;
        if (tokens[i + 1].kind != SqlTokenKind::Comma)
            return false;
    }
    return false;
}

// Lists each :name once, without its colon and in the order of first appearance. The comparison
// here minds case, so :A and :a are both listed, though NameKey gives them one value in mParams.
// Text that cannot be split into tokens has no parameters.
QStringList ParameterNames(const QString& sql)
{
    std::vector<SqlToken> tokens;
    QString error;
    QStringList names;
    if (!SqlTokenizer::Tokenize(sql, tokens, error))
        return names;
    for (const SqlToken& token : tokens) {
        if (token.kind != SqlTokenKind::Parameter)
            continue;
        const QString text = TokenText(sql, token);
        if (text.size() > 1 && text.startsWith(QLatin1Char(':')) && !names.contains(text.mid(1)))
            names.append(text.mid(1));
    }
    return names;
}

// The statement with each :name placeholder as a positional one, and the names in their
// order; no text where a name comes twice or the statement has positional placeholders of
// its own, whose positions the named values would not keep.
std::pair<QString, QStringList> PositionalForm(const QString& sql)
{
    std::vector<SqlToken> tokens;
    QString error;
    if (!SqlTokenizer::Tokenize(sql, tokens, error))
        return {};
    QString text;
    QStringList names;
    qsizetype from = 0;
    for (const SqlToken& token : tokens) {
        if (token.kind != SqlTokenKind::Parameter)
            continue;
        const QString name = TokenText(sql, token).mid(1);
        // Two spellings of one name count as the same here, because they share one value. The
        // empty result makes ReadsOnHandle send the statement through the driver with its named
        // values.
        if (name.isEmpty() || names.contains(name, Qt::CaseInsensitive))
            return {};
        names.append(name);
        // from is the first character not copied yet. WHERE A = :X AND B = :Y becomes WHERE A = ?
        // AND B = ? with the names X and Y; the text behind the last placeholder is added after
        // the loop.
        text += QStringView(sql).mid(from, token.start - from);
        text += u'?';
        from = token.start + token.length;
    }
    text += QStringView(sql).mid(from);
    return {text, names};
}

// A value of a key or of a changed column in a WHERE: NULL needs IS NULL, since
// `col = NULL` never holds and `? IS NULL` leaves PostgreSQL without a parameter type.
// A date-time matches at the precision the system keeps: another program may have
// stored microseconds, which read rounded to the millisecond, so the condition takes
// every stored value that rounds to the one read (half a millisecond either side, bound
// as text with a fourth digit, which both backends compare as date-times).
void AddCondition(QStringList& conditions, QVariantList& params, const TField& field, const QVariant& value,
                  const SqlDialect& dialect)
{
    const QString& column = field.FieldName();
    if (value.isNull()) {
        conditions.append(QuoteName(column) + QStringLiteral(" IS NULL"));
    } else if (field.DataType() == ftDateTime) {
        const QDateTime read = TField::Convert(value, ftDateTime).toDateTime();
        // A value read as 10:00:00.123 gets the bounds 10:00:00.1225 and 10:00:00.1235: the lower
        // is the previous millisecond with a 5 behind it, the upper the value itself with a 5
        // behind it. The lower bound is included and the upper is not, so neighbouring
        // milliseconds do not overlap. The 5 is a fourth digit only as long as StoredDateTimeText
        // ends in three.
        conditions.append(QStringLiteral("(%1 >= ? AND %1 < ?)").arg(QuoteName(column)));
        params.append(dialect.StoredDateTimeText(read.addMSecs(-1)) + QLatin1Char('5'));
        params.append(dialect.StoredDateTimeText(read) + QLatin1Char('5'));
    } else {
        conditions.append(QuoteName(column) + QStringLiteral(" = ?"));
        params.append(value);
    }
}

// One key value of Locate and Lookup, prepared once for the whole search.
struct KeyMatcher
{
    const TField* field = nullptr;
    QVariant key;
    QString text; // text fields: the key as compared
    bool isText = false;
    bool usable = true; // a key that cannot be read in the field's type matches nothing

    // Prepares the search value once: a text key is folded here when case is to be ignored, a key
    // of another type is brought into the field's own form. A value that Convert refuses only
    // clears usable, so the search finds nothing instead of throwing.
    KeyMatcher(const TField* f, const QVariant& value, TLocateOptions options) : field(f)
    {
        isText = f->DataType() == ftString || f->DataType() == ftMemo || f->DataType() == ftGuid;
        if (value.isNull()) {
            key = QVariant();
        } else if (isText) {
            text = value.toString();
            if (options.testFlag(loCaseInsensitive))
                text = TurkishFold(text);
            key = text;
        } else {
            try {
                key = TField::Convert(value, f->DataType());
            } catch (const ESystemError&) {
                usable = false;
            }
        }
    }

    bool Matches(const QVariant& value, TLocateOptions options) const
    {
        if (!usable)
            return false;
        // NULL matches NULL here, unlike a comparison with = in SQL.
        if (key.isNull() || value.isNull())
            return key.isNull() && value.isNull();
        if (!isText)
            return TField::SameValue(value, key, field->DataType());
        const QString candidate = options.testFlag(loCaseInsensitive) ? TurkishFold(value.toString()) : value.toString();
        // A partial key matches as a prefix: AB finds ABC but not CAB. The option has no effect on
        // other types, which were compared above.
        return options.testFlag(loPartialKey) ? candidate.startsWith(text) : candidate == text;
    }
};

// A single value is wrapped into a list. With several fields the value has to be a list itself;
// one that does not convert comes back empty, and the size check of the callers then throws.
QVariantList KeyList(const QVariant& keyValues, qsizetype fieldCount)
{
    if (fieldCount > 1 || keyValues.typeId() == QMetaType::QVariantList)
        return keyValues.toList();
    return {keyValues};
}

// No value yet: NULL, or the 0 or empty text a post stores for one (TDDSet).
bool IsEmptyValue(const QVariant& value)
{
    if (value.isNull())
        return true;
    // Text is judged by its length before the number test is reached, so the text "0" does count
    // as a value.
    if (value.typeId() == QMetaType::QString)
        return value.toString().isEmpty();
    return value.canConvert<double>() && value.toDouble() == 0;
}

// Two NULLs are the same here whatever types they carry, which a plain == of variants does not
// promise.
bool SameVariant(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b;
}

} // namespace

TDataSet::TDataSet(TSorvanaDB* connection) : mConnection(connection)
{
}

TDataSet::~TDataSet()
{
    CloseCursor();
    // The loop runs over a copy and the member is emptied first, so a source that reaches back
    // into this dataset's list while being told does not disturb the loop.
    const QList<TDataSource*> sources = mDataSources;
    mDataSources.clear();
    for (TDataSource* source : sources)
        source->DataSetDestroyed();
    if (mMasterSource)
        mMasterSource->RemoveDetail(this);
}

void TDataSet::SetConnection(TSorvanaDB* connection)
{
    if (connection == mConnection)
        return;
    mConnection = connection;
    // The known columns came through the former connection; without a table name beside them,
    // TableColumns reads them again at the next write.
    mTableColumnsFor.clear();
}

void TDataSet::SetCommandText(const QString& sql)
{
    mCommandText = sql;
    ParseParams();
}

void TDataSet::ParseParams()
{
    // A query set again as it was (a bill opened after another) is not read again.
    if (mParsedCommandText && *mParsedCommandText == mCommandText)
        return;
    mParsedCommandText = mCommandText;
    // Results of recent statements are kept in a ring of fixed size: a hit copies them and skips
    // the tokenizer, a miss parses and overwrites the slot at mNextParsed, the one filled longest
    // ago.
    for (const ParsedText& parsed : mParsedTexts) {
        if (!parsed.text.isEmpty() && parsed.text == mCommandText) {
            mParamNames = parsed.paramNames;
            mDerivedTable = parsed.derivedTable;
            mSelectsTableColumns = parsed.selectsTableColumns;
            mPositionalText = parsed.positionalText;
            mPositionalNames = parsed.positionalNames;
            return;
        }
    }
    mParamNames = ParameterNames(mCommandText);
    mDerivedTable = SimpleTableName(mCommandText);
    mSelectsTableColumns = !mDerivedTable.isEmpty() && SelectsTableColumns(mCommandText);
    std::tie(mPositionalText, mPositionalNames) = PositionalForm(mCommandText);
    if (!mCommandText.isEmpty()) {
        mParsedTexts[mNextParsed] = {mCommandText,    mParamNames,     mDerivedTable, mSelectsTableColumns,
                                     mPositionalText, mPositionalNames};
        mNextParsed = (mNextParsed + 1) % mParsedTexts.size();
    }
}

// Gives a reference for the caller to assign through and creates an invalid value on first use.
// Only names that occur in the statement are accepted, so the command text has to be set first.
// The reference should not be kept while further parameters are added.
QVariant& TDataSet::ParamByName(const QString& name)
{
    const QString key = NameKey(name);
    for (const QString& known : std::as_const(mParamNames)) {
        if (NameKey(known) == key)
            return mParams[key];
    }
    throw ESystemError(QStringLiteral("Parametre bulunamadı: %1").arg(name));
}

// A name that is unknown or was never set gives an invalid value here, where ParamByName would
// throw for the unknown one.
QVariant TDataSet::ParamValue(const QString& name) const
{
    return mParams.value(NameKey(name));
}

void TDataSet::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

// The state turns to dsBrowse only when the rows are in, and the sources hear of it before
// AfterOpen runs. A read that fails empties the dataset again and passes the exception on, so no
// half-read rows stay behind. AfterScroll follows only when there is a row to stand on.
void TDataSet::Open()
{
    if (Active())
        return;
    DoBeforeOpen();
    try {
        OpenCursor();
    } catch (...) {
        CloseCursor();
        throw;
    }
    mState = dsBrowse;
    PositionAfterOpen();
    Notify(Notice::StateChanged);
    Notify(Notice::DataSetChanged);
    DoAfterOpen();
    if (!IsEmpty())
        DoAfterScroll();
}

// An edit under way is dropped, not posted. A caller that wants to keep it runs CheckBrowseMode
// first, as MasterChanged does.
void TDataSet::Close()
{
    if (!Active())
        return;
    DoBeforeClose();
    CloseCursor();
    Notify(Notice::StateChanged);
    Notify(Notice::DataSetChanged);
    DoAfterClose();
}

void TDataSet::Requery()
{
    CheckActive();
    CheckBrowseMode();
    DoBeforeRefresh();
    // The row to come back to: by its key, or else by its number.
    QList<TField*> keyFields;
    QVariantList keyValues;
    const int recNo = RecNo();
    if (QVariant* row = CurrentRow()) {
        for (const QString& name : KeyFields()) {
            if (TField* field = FindField(name)) {
                keyFields.append(field);
                keyValues.append(Cell(row, field->Index()));
            }
        }
    }
    try {
        CloseCursor();
        OpenCursor();
    } catch (...) {
        // The old rows are gone by now, so the dataset ends up closed, and the sources are told
        // before the exception goes on.
        CloseCursor();
        Notify(Notice::StateChanged);
        Notify(Notice::DataSetChanged);
        throw;
    }
    mState = dsBrowse;
    PositionAfterOpen();
    qsizetype target = -1;
    if (!keyFields.isEmpty()) {
        // The field pointers were collected before the reopen. They still hold for names that came
        // back, because BindFields reuses the fields of such names.
        for (size_t i = 0; i < mView.size() && target < 0; ++i) {
            if (RowMatches(mStore[mView[i]].get(), keyFields, keyValues, {}))
                target = qsizetype(i);
        }
    }
    // Without a matching key the old record number decides: record 7 of a result that now has 5
    // rows gives the smaller of 6 and 4, the last row.
    if (target < 0 && recNo > 0 && !mView.empty())
        target = std::min<qsizetype>(recNo - 1, qsizetype(mView.size()) - 1);
    if (target >= 0) {
        mCursor = target;
        mBof = mEof = false;
    }
    Notify(Notice::DataSetChanged);
    DoAfterRefresh();
}

void TDataSet::OpenCursor()
{
    if (!mConnection)
        throw ESystemError(QStringLiteral("Veri kümesinin bağlantısı tanımlı değil."));
    if (mCommandText.trimmed().isEmpty())
        throw ESystemError(QStringLiteral("Veri kümesinin sorgusu tanımlı değil."));
    // Runs before the shortcut below, so mMasterValues records what this open was made for even
    // when nothing is read, and MasterChanged has something to compare with.
    ApplyMasterParams();
    // A detail whose master has no row has nothing to show: once its fields are bound, it
    // opens without asking the database.
    if (!mBoundColumns.isEmpty() && MasterHasNoRow()) {
        // mBoundColumns is filled only by BindFieldsByName, so this path belongs to datasets with
        // persistent fields that have been bound before.
        if (mFilterExpression)
            mFilterExpression->Bind(*this);
        RebuildView();
        return;
    }
    const bool persistent = HasPersistentFields();
    if (ReadsOnHandle(persistent)) {
        // Read on the connection's own handle, without the driver's record; fields of
        // their own types need only the columns' names.
        QVariantList values;
        values.reserve(mPositionalNames.size());
        for (const QString& name : std::as_const(mPositionalNames))
            values.append(mParams.value(NameKey(name)));
        QList<BatchStatement> read{{mPositionalText, std::move(values), true}};
        read.front().describe = !persistent;
        mConnection->ExecBatch(read);
        BatchStatement& result = read.front();
        // The fields are bound before the rows are taken over, because ReadRowValues gets its map
        // from column to cell from them.
        NoteTableColumns(persistent ? BindFieldsByName(result.columns) : BindFields(result.described));
        ReadRowValues(result.rows);
    } else {
        ExecSelect([&](QSqlQuery& query) {
            NoteTableColumns(BindFields(query));
            ReadRows(query);
        });
    }
    // The expression is bound to the fields before RebuildView, which evaluates it for each row
    // when filtering is on.
    if (mFilterExpression)
        mFilterExpression->Bind(*this);
    RebuildView();
}

bool TDataSet::HasPersistentFields() const
{
    return std::any_of(mFields.begin(), mFields.end(), [](const auto& f) { return f->mPersistent; });
}

bool TDataSet::ReadsOnHandle(bool persistent) const
{
    // An empty positional form means that PositionalForm gave up on the statement, which therefore
    // needs the driver's named values.
    if (mPositionalText.isEmpty())
        return false;
    // Run again and again with other values, kept prepared, on either backend.
    if (persistent && !mPositionalNames.isEmpty())
        return true;
    return mConnection->DescribesOnHandle();
}

void TDataSet::NoteTableColumns(const QStringList& columns)
{
    // Columns of the table posts write to: every one a field can stand for, so what
    // TableColumns would read again.
    const QString table = UpdateTableName();
    if (mSelectsTableColumns && mDerivedTable.compare(table, Qt::CaseInsensitive) == 0) {
        // The counter is raised only when the table or its columns differ, since TableFields
        // rebuilds its list whenever the counter has moved. A repeated open of the same statement
        // thus costs no rebuild.
        if (table != mTableColumnsFor || columns != mTableColumnNames) {
            mTableColumns.clear();
            for (const QString& name : columns)
                mTableColumns.insert(NameKey(name), true);
            mTableColumnsFor = table;
            mTableColumnNames = columns;
            ++mTableColumnsRead;
        }
    } else {
        // The columns of this result do not settle what the update table has; with the name
        // cleared, TableColumns asks the database when it is next needed.
        mTableColumnsFor.clear();
    }
}

// Everything tied to row ids goes together with the rows, held batch changes included, because the
// next open numbers its rows from 0 again. No notice is sent from here: Open, Close and Requery do
// that themselves, and the destructor tells its sources in its own way.
void TDataSet::CloseCursor()
{
    RowsChanged();
    mStore.clear();
    mStatus.clear();
    mOrder.clear();
    mView.clear();
    mOriginal.clear();
    mPending.clear();
    mInFlight.clear();
    mReadBack.clear();
    mEditOriginal.clear();
    mStaleRows.clear();
    mCalcWholeAtPost = false;
    mCursor = -1;
    mEof = mBof = true;
    mModified = false;
    mOverrideRow = nullptr;
    mState = dsInactive;
}

void TDataSet::ExecSelect(const std::function<void(QSqlQuery&)>& read)
{
    // A query with parameters is run again and again with other values (a bill by its
    // table, a master's details): its prepared form is kept.
    QVariantHash named;
    // The driver gets the names as the statement spells them, while mParams is keyed by the folded
    // name. A parameter that was never set is sent as an invalid value.
    for (const QString& name : std::as_const(mParamNames))
        named.insert(name, mParams.value(NameKey(name)));
    mConnection->ExecRead(mCommandText, named, read);
}

QStringList TDataSet::BindFields(QSqlQuery& query)
{
    if (HasPersistentFields()) {
        // Persistent fields keep their own types: only the columns' names are needed.
        const QSqlRecord record = query.record();
        QStringList names;
        names.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            names.append(record.fieldName(i));
        return BindFieldsByName(names);
    }
    return BindFields(DialectFor(*mConnection).DescribeResult(query));
}

QStringList TDataSet::BindFields(const std::vector<ResultColumn>& columns)
{
    QStringList names;
    names.reserve(qsizetype(columns.size()));
    for (const ResultColumn& column : columns)
        names.append(column.name);
    // Fields of the last open with the same name are kept, so pointers to them stay
    // good across a reopen.
    std::vector<std::unique_ptr<TField>> previous = std::move(mFields);
    mFields.clear();
    QHash<QString, size_t> previousByKey;
    for (size_t i = 0; i < previous.size(); ++i)
        previousByKey.insert(NameKey(previous[i]->mFieldName), i);
    QHash<QString, bool> used;
    for (size_t i = 0; i < columns.size(); ++i) {
        const ResultColumn& column = columns[i];
        QString name = column.name;
        // A second column NAME becomes NAME_1 and a third NAME_2. The count runs on until the name
        // is free, so if NAME_1 was already taken by a column before it, the second NAME becomes
        // NAME_2.
        for (int n = 1; used.contains(NameKey(name)); ++n)
            name = column.name + QStringLiteral("_%1").arg(n);
        used.insert(NameKey(name), true);
        std::unique_ptr<TField> field;
        const auto found = previousByKey.constFind(NameKey(name));
        // A field that has been moved out leaves a null pointer behind, which keeps it from being
        // handed out twice. The kept field takes its type and size from the new result; what else
        // was set on it stays.
        if (found != previousByKey.constEnd() && previous[found.value()]) {
            field = std::move(previous[found.value()]);
            field->mFieldName = name;
            field->mDataType = column.type;
            field->mSize = column.size;
        } else {
            field = std::make_unique<TField>(this, name, column.type, column.size, fkData);
        }
        // Counted from 1; ReadColumns takes the 1 off again to get the column of the result.
        field->mFieldNo = int(i) + 1;
        mFields.push_back(std::move(field));
    }
    // Old fields that no column claimed are destroyed with previous at the end of this method, so
    // pointers to those must not be used after it.
    RebuildFieldIndex();
    return names;
}

QStringList TDataSet::BindFieldsByName(const QStringList& names)
{
    // The same statement gives the same columns: the fields stay bound as they are.
    if (names == mBoundColumns)
        return names;
    QHash<QString, int> columnByKey;
    for (qsizetype i = 0; i < names.size(); ++i)
        columnByKey.insert(NameKey(names[i]), int(i)); // later duplicates do not replace
    // A data field without a column of its name stops the open. Computed fields need no column,
    // and columns without a field are simply not read.
    for (const auto& field : mFields) {
        if (!field->IsData())
            continue;
        const auto found = columnByKey.constFind(NameKey(field->mFieldName));
        if (found == columnByKey.constEnd())
            throw ESystemError(QStringLiteral("Alan bulunamadı: %1").arg(field->mFieldName));
        field->mFieldNo = found.value() + 1;
    }
    // The persistent fields themselves are as AddField left them.
    mBoundColumns = names;
    return names;
}

// mIndex is at once the field's position in mFields and its cell in every row, so the index has to
// follow each change of mFields, either here or through IndexField for a single new one.
void TDataSet::RebuildFieldIndex()
{
    mFieldList.clear();
    mFieldExact.clear();
    mFieldFolded.clear();
    mHasComputedFields = false;
    mHasDateFields = false;
    FieldsChanged();
    for (size_t i = 0; i < mFields.size(); ++i)
        IndexField(i);
}

// Drops whatever was derived from field positions. The layout number comes from one counter shared
// by all datasets, so no two layouts have the same number: a lookup field that remembers the
// number of its source also notices when it is pointed at a different dataset.
void TDataSet::FieldsChanged()
{
    static quint64 layouts = 0;
    mFieldLayout = ++layouts;
    mKeyIndexes.clear();
    RowsChanged();
    mBoundColumns.clear();
    mInsertFields.clear();
    mFoundFields.fill({});
    mIdentityKnown = false;
    for (const auto& field : mFields)
        field->mKeyIndexesKnown = false;
}

void TDataSet::IndexField(size_t i)
{
    TField* field = mFields[i].get();
    field->mIndex = int(i);
    mFieldList.append(field);
    mFieldExact.insert(field->mFieldName, int(i));
    mFieldFolded.insert(NameKey(field->mFieldName), int(i));
    if (!field->IsData())
        mHasComputedFields = true;
    if (field->IsDateTime())
        mHasDateFields = true;
}

// Works out once per read which result column goes into which cell. Computed fields get no entry;
// their cells start out invalid because make_unique initializes the whole array.
std::vector<TDataSet::ReadColumn> TDataSet::ReadColumns() const
{
    std::vector<ReadColumn> columns;
    for (const auto& field : mFields) {
        if (field->IsData())
            columns.push_back({field->mFieldNo - 1, field->mIndex, field->mDataType});
    }
    return columns;
}

void TDataSet::ReadRows(QSqlQuery& query)
{
    const std::vector<ReadColumn> columns = ReadColumns();
    const size_t stride = mFields.size();
    // A driver that cannot tell the number of rows reports -1, so space is reserved only for a
    // known count.
    if (query.size() > 0)
        mStore.reserve(size_t(query.size()));
    RowsChanged();
    while (mConnection->Next(query)) {
        RowValues row = std::make_unique<QVariant[]>(stride);
        for (const ReadColumn& c : columns) {
            QVariant value = query.value(c.column);
            NormalizeRead(value, c.type);
            row[size_t(c.index)] = std::move(value);
        }
        mStore.push_back(std::move(row));
    }
    RowsRead();
}

// Moves the values out of the lists, so the caller must not use the contents of rows afterwards.
void TDataSet::ReadRowValues(std::vector<QVariantList>& rows)
{
    const std::vector<ReadColumn> columns = ReadColumns();
    const size_t stride = mFields.size();
    mStore.reserve(rows.size());
    RowsChanged();
    for (QVariantList& values : rows) {
        RowValues row = std::make_unique<QVariant[]>(stride);
        for (const ReadColumn& c : columns) {
            QVariant& value = values[c.column];
            NormalizeRead(value, c.type);
            row[size_t(c.index)] = std::move(value);
        }
        mStore.push_back(std::move(row));
    }
    RowsRead();
}

void TDataSet::RowsRead()
{
    // Ids are positions in mStore, so right after reading mOrder is simply 0, 1, 2 and so on, and
    // each row counts as unchanged.
    mStatus.assign(mStore.size(), usUnmodified);
    mOrder.resize(mStore.size());
    std::iota(mOrder.begin(), mOrder.end(), 0u);
    if (mHasComputedFields) {
        // The lookup datasets do not change while the rows are read: each key is looked
        // up once.
        QHash<QString, QVariant> lookups;
        mLookupCache = &lookups;
        // The cache is a local variable; the guard takes the pointer to it away even when a
        // calculation throws.
        const auto done = qScopeGuard([&] { mLookupCache = nullptr; });
        for (const RowValues& row : mStore)
            CalculateRow(row.get());
    }
}

void TDataSet::AppendRowsOf(TDataSet& page)
{
    CheckActive();
    if (!page.Active())
        return;
    if (page.mFields.size() != mFields.size())
        throw ESystemError(QStringLiteral("Sayfanın alanları veri kümesininkilerden farklı."));
    // Cells are addressed by position, so the names have to agree one by one in the same order,
    // not merely as a set.
    for (size_t i = 0; i < mFields.size(); ++i) {
        if (NameKey(page.mFields[i]->mFieldName) != NameKey(mFields[i]->mFieldName))
            throw ESystemError(QStringLiteral("Sayfanın alanları veri kümesininkilerden farklı."));
    }
    const int firstShown = RecordCount();
    RowsChanged();
    // Done while the rows still belong to the page, whose stale list refers to them by pointer and
    // whose fields and handlers work out the values.
    page.CalculateStaleRows();
    for (const quint32 id : page.mOrder) {
        if (!page.mStore[id] || page.mStatus[id] == usDeleted)
            continue;
        const auto newId = quint32(mStore.size());
        // The row's memory changes hands and no value is copied. The page keeps an empty slot,
        // which is why it is closed right after the loop.
        mStore.push_back(std::move(page.mStore[id]));
        mStatus.push_back(usUnmodified);
        mOrder.push_back(newId);
        if (!mFiltered || RowPasses(mStore[newId].get()))
            mView.push_back(newId);
    }
    page.Close();
    if (mView.empty())
        return;
    if (mCursor < 0) {
        mCursor = 0;
        mBof = true;
    }
    // New rows lie behind the cursor now, so a caller that had reached the end can go on.
    mEof = false;
    // firstShown is the number of visible rows before the append and so the position of the first
    // new one. Rows that the filter hides are stored without a notice.
    if (RecordCount() > firstShown)
        Notify(Notice::RowsAppended, nullptr, firstShown);
}

// An empty view counts as being at both its start and its end, with -1 as the cursor; a filled one
// stands on its first row with only mBof set.
void TDataSet::PositionAfterOpen()
{
    mCursor = mView.empty() ? -1 : 0;
    mBof = true;
    mEof = mView.empty();
}

// The dataset owns the field and the caller gets a plain pointer to it. Fields can be added only
// while closed, because the rows of an open dataset have one cell for each field there was when
// they were read.
TField* TDataSet::AddField(const QString& name, TFieldType type, int size, TFieldKind kind)
{
    if (Active())
        throw ESystemError(QStringLiteral("Açık veri kümesine alan eklenemez: %1").arg(name));
    // Fields made by the last open give way to the persistent ones.
    const bool hasPersistent = std::any_of(mFields.begin(), mFields.end(), [](const auto& f) { return f->mPersistent; });
    if (!hasPersistent)
        mFields.clear();
    if (mFieldFolded.contains(NameKey(name)) && hasPersistent)
        throw ESystemError(QStringLiteral("Alan iki kez tanımlanmış: %1").arg(name));
    auto field = std::make_unique<TField>(this, name, type, size, kind);
    field->mPersistent = true;
    TField* result = field.get();
    mFields.push_back(std::move(field));
    // A table's fields are declared one by one: indexing only the new one keeps declaring
    // them linear.
    if (hasPersistent && mFieldList.size() + 1 == qsizetype(mFields.size())) {
        FieldsChanged();
        IndexField(mFields.size() - 1);
    } else {
        RebuildFieldIndex();
    }
    return result;
}

void TDataSet::ClearFields()
{
    if (Active())
        throw ESystemError(QStringLiteral("Açık veri kümesinin alanları silinemez."));
    mFields.clear();
    RebuildFieldIndex();
}

TField* TDataSet::FindField(const QString& name) const
{
    // A small cache in front of the hashes, with the slot chosen by the address of the name's
    // characters: a caller that asks again with the same string object lands on the same slot. The
    // address may have passed to another text meanwhile, so the field's own name is compared
    // before the slot's answer is used.
    FoundField& slot = mFoundFields[(quintptr(name.constData()) >> 4) % mFoundFields.size()];
    if (slot.name == name.constData() && slot.index >= 0 && size_t(slot.index) < mFields.size()) {
        TField* field = mFields[size_t(slot.index)].get();
        if (field->mFieldName == name)
            return field;
    }
    auto found = mFieldExact.constFind(name);
    if (found != mFieldExact.constEnd()) {
        // Only a match in the exact spelling is remembered. One found through the folded name
        // would fail the comparison above each time.
        slot = {name.constData(), found.value()};
        return mFields[size_t(found.value())].get();
    }
    found = mFieldFolded.constFind(NameKey(name));
    if (found == mFieldFolded.constEnd())
        return nullptr;
    return mFields[size_t(found.value())].get();
}

TField& TDataSet::FieldByName(const QString& name) const
{
    if (TField* field = FindField(name))
        return *field;
    throw ESystemError(QStringLiteral("Alan bulunamadı: %1").arg(name));
}

// Null means only that the text is not one plain name, and the caller then has to split it. A
// plain name that no field bears throws through FieldByName.
TField* TDataSet::SingleField(const QString& names) const
{
    if (names.isEmpty() || names.contains(QLatin1Char(';')) || names.front().isSpace() || names.back().isSpace())
        return nullptr;
    return &FieldByName(names);
}

QList<TField*> TDataSet::FieldList(const QString& names) const
{
    QList<TField*> fields;
    // One plain name, the common case of lookups, needs no splitting.
    if (TField* single = SingleField(names)) {
        fields.append(single);
        return fields;
    }
    for (const QString& name : SplitNames(names))
        fields.append(&FieldByName(name));
    return fields;
}

QVariant* TDataSet::CurrentRow() const
{
    if (mCursor < 0 || mCursor >= qsizetype(mView.size()))
        return nullptr;
    return mStore[mView[size_t(mCursor)]].get();
}

// While a row is calculated or filtered, mOverrideRow takes the place of the current one, so
// handlers and expressions read the row being worked on without the cursor moving.
QVariant* TDataSet::ActiveRow() const
{
    return mOverrideRow ? mOverrideRow : CurrentRow();
}

qint64 TDataSet::CurrentRowId() const
{
    if (mCursor < 0 || mCursor >= qsizetype(mView.size()))
        return -1;
    return mView[size_t(mCursor)];
}

// Reads a cell and first brings it up to date. Asking for a computed field works out what is
// pending for its row; a data field does not need that. A date held as text is parsed and written
// back into the cell, so the next reading finds the finished value, while text that is no date
// stays as it is. The reference points into the row and shows later changes to that cell.
const QVariant& TDataSet::Cell(QVariant* row, int index) const
{
    if (!mStaleRows.empty() && !mFields[size_t(index)]->IsData())
        CalculateStale(row);
    QVariant& value = row[index];
    if (mHasDateFields && value.typeId() == QMetaType::QString && mFields[size_t(index)]->IsDateTime()) {
        const QDateTime parsed = TField::ParseDateTime(value.toString());
        if (parsed.isValid())
            value = parsed;
    }
    return value;
}

QVariant TDataSet::FieldValue(const TField& field) const
{
    return FieldCell(field);
}

const QVariant& TDataSet::FieldCell(const TField& field) const
{
    static const QVariant kNull;
    QVariant* row = ActiveRow();
    if (!row)
        return kNull;
    return Cell(row, field.mIndex);
}

QVariant TDataSet::FieldOldValue(const TField& field) const
{
    // Computed fields have no old value, and while a row is being calculated or filtered there is
    // no edit to compare with: both give the present value.
    if (!field.IsData() || mOverrideRow)
        return FieldValue(field);
    const qint64 id = CurrentRowId();
    if (id < 0)
        return {};
    // A row the database does not have yet has no old values, whether it is still being entered or
    // is held for the batch.
    if (mState == dsInsert || mStatus[size_t(id)] == usInserted)
        return {};
    const auto original = mOriginal.constFind(quint32(id));
    // The copy of a held change goes before the copy of the edit. A row changed in the batch and
    // edited once more thus answers with the value read from the database, not with the one from
    // before this edit.
    if (original != mOriginal.constEnd()) {
        QVariant value = original.value()[size_t(field.mIndex)];
        NormalizeRead(value, field.mDataType);
        return value.typeId() == QMetaType::QString && field.IsDateTime() ? TField::Convert(value, field.mDataType) : value;
    }
    if (mState == dsEdit && !mEditOriginal.empty()) {
        const QVariant& value = mEditOriginal[size_t(field.mIndex)];
        return value.typeId() == QMetaType::QString && field.IsDateTime() ? TField::Convert(value, field.mDataType) : value;
    }
    return FieldValue(field);
}

void TDataSet::SetFieldValue(TField& field, const QVariant& value)
{
    const TDataSetState state = mState;
    const bool editing = state == dsEdit || state == dsInsert;
    // Data fields can be set only during an edit or insert; computed ones also from within a
    // calculation, which runs in the state dsCalcFields.
    const bool allowed = field.IsData() ? editing : (editing || state == dsCalcFields);
    if (!allowed)
        throw ESystemError(NotEditingMessage());
    if (field.mReadOnly && state != dsCalcFields)
        throw ESystemError(QStringLiteral("'%1' alanı değiştirilemez.").arg(field.DisplayLabel()));
    QVariant converted;
    try {
        converted = TField::Convert(value, field.mDataType);
    } catch (const ESystemError& error) {
        // Text that is no value of the field's type is refused by the field's name.
        throw ESystemError(field.DisplayLabel() + QStringLiteral(": ") + error.Message());
    }
    // Refused here, where the field is known, rather than when the row is posted: a value
    // its column cannot hold never reaches a statement, on either backend.
    if (field.IsData()) {
        if (converted.typeId() == QMetaType::QString) {
            const QString problem = UnstorableCharacter(converted.toString());
            if (!problem.isEmpty())
                throw ESystemError(UnstorableTextMessage(problem, field.DisplayLabel()));
        }
        field.CheckFits(converted);
    }
    QVariant* row = ActiveRow();
    if (!row)
        throw ESystemError(NotEditingMessage());
    if (!field.IsData() && state != dsCalcFields) {
        // A calculated value set by hand stands until the row is next worked out, at the
        // latest by its post.
        CalculateStale(row);
        mCalcWholeAtPost = true;
    }
    // Without handlers nothing can refuse the value or react to it any more, so the shorter way
    // through StoreData is enough.
    if (field.IsData() && !field.OnValidate && !field.OnChange) {
        StoreData(row, field, std::move(converted));
        return;
    }
    // The new value stands in the row before OnValidate runs, so the handler reads it through the
    // field. The old one is kept aside in case the handler refuses.
    QVariant old = std::exchange(row[field.mIndex], std::move(converted));
    // A value set during a calculation is only stored: it runs no handler, sends no notice and
    // does not mark the record as modified.
    if (state == dsCalcFields)
        return;
    if (field.IsData())
        RowsChanged();
    const bool calculates = field.IsData() && mAutoCalcFields && mHasComputedFields;
    bool validated = false;
    // Above 0 while a handler runs. SetTogether looks at the same counter and leaves its closing
    // notice out when it is called from inside another change.
    ++mFieldHandlerDepth;
    try {
        if (field.OnValidate) {
            try {
                field.OnValidate(field);
            } catch (...) {
                row[field.mIndex] = std::move(old);
                RowsChanged();
                throw;
            }
        }
        // From here on the value counts as accepted. A failure in OnValidate has put the old value
        // back, a failure in OnChange leaves the new one in place.
        validated = true;
        mModified = true;
        if (field.OnChange)
            field.OnChange(field);
    } catch (...) {
        // What the handlers set before the failure stays set, and is calculated.
        --mFieldHandlerDepth;
        if (calculates && validated)
            MarkStale(row, field.mIndex);
        throw;
    }
    --mFieldHandlerDepth;
    if (calculates)
        MarkStale(row, field.mIndex);
    NotifyRecordChanged(&field);
}

// Puts 0 into an empty cell and tells whether it did so. Only a writable data field without
// handlers, during an edit, takes the direct way; the others go through SetFieldValue with its
// checks, which throws outside an edit.
bool TDataSet::ZeroIfEmpty(TField& field)
{
    QVariant* row = ActiveRow();
    const bool editing = mState == dsEdit || mState == dsInsert;
    if (!row || !editing || !field.IsData() || field.mReadOnly || field.OnValidate || field.OnChange) {
        if (!FieldCell(field).isNull())
            return false;
        SetFieldValue(field, qint64(0));
        return true;
    }
    QVariant& cell = row[field.mIndex];
    if (!cell.isNull())
        return false;
    // 0 as each number type holds it, converted once.
    static const auto zeros = [] {
        std::array<QVariant, ftAutoInc + 1> values;
        for (int type = 0; type <= ftAutoInc; ++type) {
            if (IsNumericFieldType(TFieldType(type)) || type == ftBoolean)
                values[size_t(type)] = TField::Convert(qint64(0), TFieldType(type));
        }
        return values;
    }();
    const QVariant& kept = zeros[size_t(field.mDataType)];
    // Types without a prepared zero are converted at this point, and CheckFits applies to them as
    // to the others.
    QVariant zero = kept.isValid() ? kept : TField::Convert(qint64(0), field.mDataType);
    field.CheckFits(zero);
    StoreData(row, field, std::move(zero));
    return true;
}

// Expects a value already converted and checked, as both callers do. With mAutoCalcFields off the
// computed cells are not marked here and wait for CalculatePosted.
void TDataSet::StoreData(QVariant* row, TField& field, QVariant value)
{
    row[field.mIndex] = std::move(value);
    RowsChanged();
    mModified = true;
    if (mAutoCalcFields && mHasComputedFields)
        MarkStale(row, field.mIndex);
    NotifyRecordChanged(&field);
}

// While notices are held a change leaves only a mark. The one notice sent at the release names no
// field, since several may have changed by then.
void TDataSet::NotifyRecordChanged(TField* field)
{
    if (mRecordNoticesHeld > 0)
        mRecordNoticeDue = true;
    else
        Notify(Notice::RecordChanged, field);
}

// Calls may be nested: the counter lets only the outermost one send the notice, and only if
// something asked for one in the meantime.
void TDataSet::SetWithOneNotice(const std::function<void()>& set)
{
    const auto release = [this] {
        if (--mRecordNoticesHeld == 0 && std::exchange(mRecordNoticeDue, false))
            Notify(Notice::RecordChanged);
    };
    ++mRecordNoticesHeld;
    try {
        set();
    } catch (...) {
        // Values set before the failure are still in the row, so their notice goes out before the
        // exception is passed on.
        release();
        throw;
    }
    release();
}

void TDataSet::SetTogether(const std::function<void()>& set)
{
    // Each call of MarkStale raises the counter. If it stands where it was after the setting, no
    // computed value was touched and no closing notice is needed.
    const quint64 marks = mStaleMarks;
    ++mFieldHandlerDepth;
    try {
        set();
    } catch (...) {
        --mFieldHandlerDepth;
        throw;
    }
    if (--mFieldHandlerDepth > 0 || mStaleMarks == marks)
        return;
    // The notices of the single values went out one by one: one more for the change as a
    // whole, after which the row's calculated values follow all of them.
    NotifyRecordChanged(nullptr);
}

// changed is a field index, or a negative number for the whole row. Each row has one entry that
// collects the changed fields: setting the fields 3, 5 and 3 again leaves 3 and 5. Once an entry
// stands for the whole row, single indexes add nothing to it.
void TDataSet::MarkStale(QVariant* row, int changed)
{
    ++mStaleMarks;
    for (StaleRow& stale : mStaleRows) {
        if (stale.row != row)
            continue;
        if (changed < 0)
            stale.whole = true;
        else if (!stale.whole && std::find(stale.changed.begin(), stale.changed.end(), changed) == stale.changed.end())
            stale.changed.push_back(changed);
        return;
    }
    mStaleRows.push_back({row, changed < 0 ? std::vector<int>{} : std::vector<int>{changed}, changed < 0});
}

void TDataSet::CalculateStale(QVariant* row) const
{
    const auto found = std::find_if(mStaleRows.begin(), mStaleRows.end(), [&](const StaleRow& s) { return s.row == row; });
    if (found == mStaleRows.end())
        return;
    // Taken off first: the calculation reads the row's own fields.
    StaleRow stale = std::move(*found);
    mStaleRows.erase(found);
    // Calculating is no change of the dataset's contents, only of what is derived from them.
    const_cast<TDataSet*>(this)->CalculateRowAfter(row, stale.whole ? std::vector<int>{} : stale.changed);
}

// Takes the front entry each time instead of iterating, because a calculation removes its own
// entry from the list and so would invalidate an iterator.
void TDataSet::CalculateStaleRows() const
{
    while (!mStaleRows.empty())
        CalculateStale(mStaleRows.front().row);
}

// Entries hold bare row pointers, so one has to go before its row is freed; memory given to a
// later row could have the same address.
void TDataSet::ForgetStale(const QVariant* row)
{
    std::erase_if(mStaleRows, [&](const StaleRow& s) { return s.row == row; });
}

// Resolved once for a field layout. FieldsChanged clears the flag, since indexes shift when fields
// are added or removed.
const QList<int>& TDataSet::LookupKeyIndexes(const TField& field) const
{
    if (!field.mKeyIndexesKnown) {
        field.mKeyIndexes.clear();
        for (const TField* key : FieldList(field.mKeyFields))
            field.mKeyIndexes.append(key->mIndex);
        field.mKeyIndexesKnown = true;
    }
    return field.mKeyIndexes;
}

void TDataSet::CalculateRow(QVariant* row, const TField* changed)
{
    if (!mHasComputedFields)
        return;
    // A row with values set since its last calculation is worked out after those too.
    if (!mStaleRows.empty()) {
        // Going through the stale list joins this change with those already noted for the row, and
        // the row is then worked out once for all of them.
        MarkStale(row, changed ? changed->mIndex : -1);
        CalculateStale(row);
        return;
    }
    CalculateRowAfter(row, changed ? std::vector<int>{changed->mIndex} : std::vector<int>{});
}

void TDataSet::CalculateRowAfter(QVariant* row, const std::vector<int>& changed)
{
    if (!mHasComputedFields)
        return;
    // After a change of some values, a lookup whose key holds none of them keeps its result.
    auto keeps = [&](const TField& field) {
        // An empty list stands for the whole row and keeps nothing. With 4 as the only changed
        // index, a lookup keyed on field 2 keeps its value and one keyed on 4 is looked up again.
        // Calculated fields are not kept: they are cleared and set anew by OnCalcFields.
        if (changed.empty() || field.mFieldKind != fkLookup)
            return false;
        const QList<int>& keys = LookupKeyIndexes(field);
        return std::none_of(changed.begin(), changed.end(), [&](int index) { return keys.contains(index); });
    };
    const TDataSetState savedState = mState;
    QVariant* savedRow = mOverrideRow;
    // The state allows computed fields to be written, and mOverrideRow turns field access towards
    // this row. Both are put back by the guard even when a handler throws, and because the former
    // values are saved, a calculation may start while another row is being filtered or calculated.
    mState = dsCalcFields;
    mOverrideRow = row;
    const auto restore = qScopeGuard([&] {
        mState = savedState;
        mOverrideRow = savedRow;
    });
    for (const auto& field : mFields) {
        if (!field->IsData() && !keeps(*field))
            row[field->mIndex] = QVariant();
    }
    struct LookupRowEntry
    {
        // One source row already found during this calculation. keyFields points at the string
        // inside the lookup field, which outlives this list.
        TDataSet* source;
        const QString* keyFields;
        int keyIndex; // the one key field's index; -1 for several, held in `keys`
        QVariantList keys;
        QVariant* row;
    };
    std::vector<LookupRowEntry> lookupRows;
    for (const auto& field : mFields) {
        if (field->mFieldKind != fkLookup || !field->mLookupDataSet || !field->mLookupDataSet->Active() || keeps(*field))
            continue;
        const QList<int>& keyIndexes = LookupKeyIndexes(*field);
        // One key field, the lookups of every line, is read from the row without a list.
        const int keyIndex = keyIndexes.size() == 1 ? keyIndexes.front() : -1;
        QVariantList keyValues;
        bool anyKey = false;
        if (keyIndex >= 0) {
            // Only the NULL test is made here; the key itself is read from the row again when it
            // is needed, so the usual lookup by one key builds no list.
            anyKey = !Cell(row, keyIndex).isNull();
        } else {
            for (const int key : keyIndexes) {
                const QVariant& value = Cell(row, key);
                keyValues.append(value);
                anyKey = anyKey || !value.isNull();
            }
        }
        // A row without a key (a new one) looks nothing up.
        if (!anyKey)
            continue;
        TDataSet& source = *field->mLookupDataSet;
        // A single key the source's keyed index answers needs no cache.
        QString cacheKey;
        const bool cached = mLookupCache && (keyIndex < 0 || !source.Indexable(field->mLookupKeyFields));
        // The single key was not put into the list above, but the text of the cache key is built
        // from that list.
        if (cached && keyIndex >= 0)
            keyValues.append(Cell(row, keyIndex));
        if (cached) {
            // The text is the field's index followed by each value behind a separator character.
            // NULL has a character of its own and so differs from an empty text, and the separator
            // keeps 12 and 3 apart from 1 and 23.
            cacheKey = QString::number(field->mIndex);
            for (const QVariant& value : std::as_const(keyValues))
                cacheKey += QChar(0x1f) + (value.isNull() ? QString(QChar(0x1e)) : value.toString());
            const auto hit = mLookupCache->constFind(cacheKey);
            if (hit != mLookupCache->constEnd()) {
                row[field->mIndex] = hit.value();
                continue;
            }
        }
        // Lookups of one dataset by the same key (a product's name, group, …) find the row once;
        // rows read together look up many keys, so the source is indexed on the first.
        // The same key field of the row is the same key; several are compared by value.
        const auto found = std::find_if(lookupRows.begin(), lookupRows.end(), [&](const auto& entry) {
            return entry.source == &source && *entry.keyFields == field->mLookupKeyFields &&
                   entry.keyIndex == keyIndex && (keyIndex >= 0 || entry.keys == keyValues);
        });
        QVariant* sourceRow = nullptr;
        if (found != lookupRows.end()) {
            sourceRow = found->row;
        } else {
            sourceRow = source.LookupRow(field->mLookupKeyFields,
                                         keyIndex >= 0 ? Cell(row, keyIndex)
                                         : keyValues.size() == 1 ? keyValues.front()
                                                                 : QVariant(keyValues),
                                         mLookupCache != nullptr);
            // A search without result is noted as well, with a null row, so the next lookup by the
            // same key does not search again.
            lookupRows.push_back({&source, &field->mLookupKeyFields, keyIndex,
                                  keyIndex >= 0 ? QVariantList() : keyValues, sourceRow});
        }
        if (field->mResultLayout != source.mFieldLayout) {
            field->mResultIndexes.clear();
            for (const TField* result : source.FieldList(field->mLookupResultField))
                field->mResultIndexes.append(result->mIndex);
            field->mResultLayout = source.mFieldLayout;
        }
        const QList<int>& results = field->mResultIndexes;
        if (!sourceRow) {
            row[field->mIndex] = QVariant();
        } else if (results.size() == 1) {
            row[field->mIndex] = source.Cell(sourceRow, results.front());
        } else {
            // Several result fields give one list, in the order in which they are named.
            QVariantList values;
            for (const int result : results)
                values.append(source.Cell(sourceRow, result));
            row[field->mIndex] = values;
        }
        if (cached)
            mLookupCache->insert(cacheKey, row[field->mIndex]);
    }
    // Comes last, so the handler can use the lookup values that were just filled in.
    DoOnCalcFields();
}

// Without filtering, or with nothing to filter by, each row passes. Otherwise the expression and
// the handler both have to agree, and the handler is not asked once the expression has refused.
// They read the fields of this row through mOverrideRow.
bool TDataSet::RowPasses(QVariant* row)
{
    if (!mFiltered || (!mFilterExpression && !OnFilterRecord))
        return true;
    const TDataSetState savedState = mState;
    QVariant* savedRow = mOverrideRow;
    mState = dsFilter;
    mOverrideRow = row;
    const auto restore = qScopeGuard([&] {
        mState = savedState;
        mOverrideRow = savedRow;
    });
    if (mFilterExpression && !mFilterExpression->Matches())
        return false;
    return !OnFilterRecord || OnFilterRecord(*this);
}

// All fields have to match. value(i) gives an invalid variant beyond the end of the list, so a
// missing key value is treated as NULL.
bool TDataSet::RowMatches(QVariant* row, const QList<TField*>& fields, const QVariantList& keys, TLocateOptions options) const
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const KeyMatcher matcher(fields[i], keys.value(i), options);
        if (!matcher.Matches(Cell(row, fields[i]->mIndex), options))
            return false;
    }
    return true;
}

// Leaves mCursor as it is, although positions may mean other rows afterwards; each caller sets the
// cursor itself.
void TDataSet::RebuildView()
{
    RowsChanged();
    mView.clear();
    mView.reserve(mOrder.size());
    for (const quint32 id : mOrder) {
        // A freed row leaves an empty slot behind, while a delete held for the batch still has its
        // values and only the status usDeleted. Neither is shown.
        if (!mStore[id] || mStatus[id] == usDeleted)
            continue;
        if (mFiltered && !RowPasses(mStore[id].get()))
            continue;
        mView.push_back(id);
    }
}

qsizetype TDataSet::ViewIndexOf(quint32 id) const
{
    const auto found = std::find(mView.begin(), mView.end(), id);
    return found == mView.end() ? -1 : qsizetype(found - mView.begin());
}

void TDataSet::RemoveFromView(quint32 id)
{
    RowsChanged();
    const auto found = std::find(mView.begin(), mView.end(), id);
    if (found != mView.end())
        mView.erase(found);
}

// The slot in mStore stays, empty and marked as deleted. Closing the gap would shift the ids of
// the rows behind it, and with them bookmarks, mPending and mOriginal.
void TDataSet::FreeRow(quint32 id)
{
    const auto found = std::find(mOrder.begin(), mOrder.end(), id);
    if (found != mOrder.end())
        mOrder.erase(found);
    RemoveFromView(id);
    ForgetStale(mStore[id].get());
    mStore[id].reset();
    mStatus[id] = usDeleted;
}

std::vector<QVariant> TDataSet::CopyRow(quint32 id) const
{
    const QVariant* row = mStore[id].get();
    return std::vector<QVariant>(row, row + mFields.size());
}

void TDataSet::SetState(TDataSetState state)
{
    if (state == mState)
        return;
    mState = state;
    Notify(Notice::StateChanged);
}

void TDataSet::Notify(Notice notice, TField* field, int position)
{
    // Notices are dropped while controls are disabled, not queued; EnableControls makes up for
    // them with a single DataSetChanged.
    if (mDisableCount > 0)
        return;
    // The copy lets a source leave the list while it is being told.
    const QList<TDataSource*> sources = mDataSources;
    for (TDataSource* source : sources)
        source->DataEvent(notice, field, position);
}

void TDataSet::DisableControls()
{
    ++mDisableCount;
}

void TDataSet::EnableControls()
{
    // A call without a matching DisableControls is ignored, so the counter does not fall below 0.
    if (mDisableCount == 0)
        return;
    if (--mDisableCount == 0)
        Notify(Notice::DataSetChanged);
}

void TDataSet::CheckActive() const
{
    if (!Active())
        throw ESystemError(QStringLiteral("Veri kümesi kapalı."));
}

void TDataSet::CheckCanModify() const
{
    if (mReadOnly)
        throw ESystemError(QStringLiteral("Veri kümesi salt okunur."));
}

// Sent only during an edit. A listener may end that edit in its answer, which is why Post tests
// the state again after this call.
void TDataSet::UpdateRecord()
{
    if (mState == dsEdit || mState == dsInsert)
        Notify(Notice::UpdateRecord);
}

// Ends an edit before the cursor moves or the rows are replaced. The sources are asked first,
// because values they hand in can still set mModified; after that a modified row is posted and an
// untouched one cancelled, so a new row that nobody filled in disappears. If the post throws, the
// caller's own step does not take place.
void TDataSet::CheckBrowseMode()
{
    CheckActive();
    if (mState == dsEdit || mState == dsInsert) {
        UpdateRecord();
        if (mModified)
            Post();
        else
            Cancel();
    }
}

void TDataSet::First()
{
    CheckBrowseMode();
    DoBeforeScroll();
    const qsizetype old = mCursor;
    mCursor = mView.empty() ? -1 : 0;
    mBof = true;
    mEof = mView.empty();
    // The events around a move run even when the cursor was there already; only the notice depends
    // on a real change.
    if (old != mCursor)
        Notify(Notice::Scrolled);
    DoAfterScroll();
}

void TDataSet::Last()
{
    CheckBrowseMode();
    DoBeforeScroll();
    const qsizetype old = mCursor;
    // For an empty view this gives -1, the value that stands for no row.
    mCursor = qsizetype(mView.size()) - 1;
    mEof = true;
    mBof = mView.empty();
    if (old != mCursor)
        Notify(Notice::Scrolled);
    DoAfterScroll();
}

// Returns how far the cursor really went: from index 3 of 5 rows, a distance of 4 aims at 7, stops
// at 4, sets mEof and returns 1.
int TDataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    if (distance == 0)
        return 0;
    DoBeforeScroll();
    if ((distance > 0 && mEof) || (distance < 0 && mBof))
        return 0;
    const qsizetype count = qsizetype(mView.size());
    if (count == 0) {
        mBof = mEof = true;
        DoAfterScroll();
        return 0;
    }
    mBof = mEof = false;
    qsizetype target = mCursor + distance;
    // Reaching the last row does not set mEof, only the attempt to go beyond it does. A loop that
    // runs until mEof therefore still handles the last row.
    if (target >= count) {
        target = count - 1;
        mEof = true;
    } else if (target < 0) {
        target = 0;
        mBof = true;
    }
    const int moved = int(target - mCursor);
    mCursor = target;
    if (moved != 0)
        Notify(Notice::Scrolled);
    DoAfterScroll();
    return moved;
}

int TDataSet::RecNo() const
{
    // Counted from 1, with 0 for no row.
    return mCursor < 0 ? 0 : int(mCursor) + 1;
}

void TDataSet::SetRecNo(int recNo)
{
    CheckBrowseMode();
    if (mView.empty())
        return;
    // Numbers outside the range go to the first or the last record: 0 gives the first, 9 of 5
    // records the fifth.
    MoveTo(std::clamp<qsizetype>(recNo - 1, 0, qsizetype(mView.size()) - 1));
}

// position has to be a valid index of mView, which the callers make sure of. Both end flags are
// cleared, even when the target is the first or the last row.
void TDataSet::MoveTo(qsizetype position)
{
    DoBeforeScroll();
    const qsizetype old = mCursor;
    mCursor = position;
    mBof = mEof = false;
    if (old != mCursor)
        Notify(Notice::Scrolled);
    DoAfterScroll();
}

// row is a position among the visible rows, counted from 0, and reading it does not move the
// cursor. Positions outside the view give an invalid value.
QVariant TDataSet::ValueAt(int row, const TField& field) const
{
    Q_ASSERT(field.mDataSet == this);
    if (row < 0 || row >= int(mView.size()) || field.mIndex < 0 || field.mIndex >= int(mFields.size()))
        return {};
    return Cell(mStore[mView[size_t(row)]].get(), field.mIndex);
}

// A bookmark is the row's id, so it holds while rows are inserted or removed around it. It does
// not hold across a close, after which ids are given out anew. Without a current row it is -1.
TBookmark TDataSet::GetBookmark() const
{
    return CurrentRowId();
}

bool TDataSet::BookmarkValid(TBookmark bookmark) const
{
    if (bookmark < 0 || bookmark >= qint64(mStore.size()) || !mStore[size_t(bookmark)])
        return false;
    // A row that the filter hides cannot be gone to and so counts as not valid, although it is
    // still stored.
    return mStatus[size_t(bookmark)] != usDeleted && ViewIndexOf(quint32(bookmark)) >= 0;
}

void TDataSet::GotoBookmark(TBookmark bookmark)
{
    CheckBrowseMode();
    if (!BookmarkValid(bookmark))
        throw ESystemError(QStringLiteral("Kayıt bulunamadı."));
    MoveTo(ViewIndexOf(quint32(bookmark)));
}

bool TDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options)
{
    CheckBrowseMode();
    const QList<TField*> fields = FieldList(keyFields);
    const QVariantList keys = KeyList(keyValues, fields.size());
    if (fields.isEmpty() || keys.size() != fields.size())
        throw ESystemError(QStringLiteral("Aranan değerler alanlara uymuyor: %1").arg(keyFields));
    // The index answers only exact searches over one field. Folded or partial keys have to be
    // compared row by row.
    if (fields.size() == 1 && !options) {
        if (const std::optional<qsizetype> position = IndexedPosition(*fields.front(), keys.front())) {
            if (*position < 0)
                return false;
            MoveTo(*position);
            return true;
        }
    }
    std::vector<KeyMatcher> matchers;
    for (qsizetype i = 0; i < fields.size(); ++i)
        matchers.emplace_back(fields[i], keys[i], options);
    for (size_t i = 0; i < mView.size(); ++i) {
        QVariant* row = mStore[mView[i]].get();
        const bool match = std::all_of(matchers.begin(), matchers.end(), [&](const KeyMatcher& m) {
            return m.Matches(Cell(row, m.field->mIndex), options);
        });
        if (match) {
            MoveTo(qsizetype(i));
            return true;
        }
    }
    // The cursor stays where it was when nothing matches, though an edit has been ended by then.
    return false;
}

// Searches the visible rows only, so a row hidden by the filter is not found. Neither the cursor
// nor the events are involved. The pointer belongs to mStore and is good until the row is freed or
// the dataset closed.
QVariant* TDataSet::LookupRow(const QString& keyFields, const QVariant& keyValues, bool indexAtOnce) const
{
    // One field and one value, the lookups of every line, are answered by the field's index
    // without building lists.
    if (keyValues.typeId() != QMetaType::QVariantList) {
        if (const TField* single = SingleField(keyFields)) {
            if (const std::optional<qsizetype> position = IndexedPosition(*single, keyValues, indexAtOnce))
                return *position < 0 ? nullptr : mStore[mView[size_t(*position)]].get();
        }
    }
    const QList<TField*> fields = FieldList(keyFields);
    const QVariantList keys = KeyList(keyValues, fields.size());
    if (fields.isEmpty() || keys.size() != fields.size())
        throw ESystemError(QStringLiteral("Aranan değerler alanlara uymuyor: %1").arg(keyFields));
    if (fields.size() == 1) {
        if (const std::optional<qsizetype> position = IndexedPosition(*fields.front(), keys.front(), indexAtOnce))
            return *position < 0 ? nullptr : mStore[mView[size_t(*position)]].get();
    }
    std::vector<KeyMatcher> matchers;
    for (qsizetype i = 0; i < fields.size(); ++i)
        matchers.emplace_back(fields[i], keys[i], TLocateOptions());
    for (const quint32 id : mView) {
        QVariant* row = mStore[id].get();
        const bool match = std::all_of(matchers.begin(), matchers.end(), [&](const KeyMatcher& m) {
            return m.Matches(Cell(row, m.field->mIndex), {});
        });
        if (match)
            return row;
    }
    return nullptr;
}

namespace {

bool IsIndexText(TFieldType type)
{
    return type == ftString || type == ftMemo || type == ftGuid;
}

bool IsIndexNumber(TFieldType type)
{
    return type == ftInteger || type == ftSmallint || type == ftAutoInc || type == ftLargeint;
}

// An integer key as the index holds it, read in the form it is stored in without a conversion.
qint64 IndexNumber(const QVariant& value)
{
    return value.typeId() == QMetaType::Int ? value.toInt() : value.toLongLong();
}

} // namespace

// Accepts the same fields as the test at the start of IndexedPosition. CalculateRowAfter does
// without its cache on the strength of this answer, so the two have to change together.
bool TDataSet::Indexable(const QString& keyField) const
{
    const TField* field = FindField(keyField);
    return field && field->IsData() && (IsIndexText(field->mDataType) || IsIndexNumber(field->mDataType));
}

// Has three kinds of answer: no value when the index cannot decide and the caller has to scan, -1
// when it is certain that no row has the key, and otherwise the position in mView.
std::optional<qsizetype> TDataSet::IndexedPosition(const TField& field, const QVariant& key, bool indexAtOnce) const
{
    const TFieldType type = field.mDataType;
    const bool isText = IsIndexText(type);
    if (!field.IsData() || (!isText && !IsIndexNumber(type)))
        return std::nullopt;
    // The one form every value of the field must be stored in for plain equality to be
    // the match a scan makes.
    const int stored = isText ? QMetaType::QString : type == ftLargeint ? QMetaType::LongLong : QMetaType::Int;
    auto found = std::find_if(mKeyIndexes.begin(), mKeyIndexes.end(),
                              [&](const KeyIndex& index) { return index.field == field.mIndex; });
    if (found == mKeyIndexes.end()) {
        mKeyIndexes.emplace_back();
        found = std::prev(mKeyIndexes.end());
    }
    KeyIndex& index = *found;
    if (index.field != field.mIndex || index.version != mRowsVersion) {
        // The first search of these rows scans them, so rows that change between searches
        // never pay for an index.
        index = KeyIndex();
        index.field = field.mIndex;
        // With the field and version noted, the next search of unchanged rows gets past this test
        // and builds the index. indexAtOnce skips that first round, for callers who know that many
        // searches follow.
        index.version = mRowsVersion;
        if (!indexAtOnce)
            return std::nullopt;
    }
    if (!index.built) {
        if (!field.IsData())
            CalculateStaleRows();
        index.built = true;
        index.usable = true;
        if (isText)
            index.texts.reserve(qsizetype(mView.size()));
        else
            index.numbers.reserve(qsizetype(mView.size()));
        // Backwards, so the first row of a key is the one kept.
        for (qsizetype position = qsizetype(mView.size()) - 1; position >= 0; --position) {
            const QVariant& value = mStore[mView[size_t(position)]][field.mIndex];
            if (value.isNull()) {
                index.nullPosition = position;
            } else if (value.typeId() != stored) {
                // One value stored in another form is enough to give the index up for these rows:
                // a search in it could miss what the converting comparison of a scan finds.
                index.usable = false;
                break;
            } else if (isText) {
                // If the positions 2 and 7 hold the same text, 7 is entered first and then
                // replaced by 2, the row a scan would meet first.
                index.texts.insert(value.toString(), position);
            } else {
                index.numbers.insert(IndexNumber(value), position);
            }
        }
        if (!index.usable) {
            index.texts.clear();
            index.numbers.clear();
        }
    }
    if (!index.usable)
        return std::nullopt;
    // The key goes through the same conversion as in a scan, so both ways agree on what matches,
    // and a key the field's type cannot hold finds nothing.
    const KeyMatcher matcher(&field, key, {});
    if (!matcher.usable)
        return -1;
    if (matcher.key.isNull())
        return index.nullPosition;
    if (isText)
        return index.texts.value(matcher.text, -1);
    if (matcher.key.typeId() != stored)
        return std::nullopt;
    return index.numbers.value(IndexNumber(matcher.key), -1);
}

// A closed dataset gives an invalid value instead of an error, as does a key without a row. One
// result field gives its value, several give a list in the order they are named.
QVariant TDataSet::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields)
{
    if (!Active())
        return {};
    if (const TField* single = SingleField(resultFields)) {
        QVariant* row = LookupRow(keyFields, keyValues);
        return row ? Cell(row, single->mIndex) : QVariant();
    }
    const QList<TField*> results = FieldList(resultFields);
    QVariant* row = LookupRow(keyFields, keyValues);
    if (!row)
        return {};
    if (results.size() == 1)
        return Cell(row, results.front()->mIndex);
    QVariantList values;
    for (const TField* result : results)
        values.append(Cell(row, result->mIndex));
    return values;
}

void TDataSet::Edit()
{
    CheckActive();
    if (mState == dsEdit || mState == dsInsert)
        return;
    // With no row to edit, the call starts a new one.
    if (IsEmpty()) {
        Insert();
        return;
    }
    CheckCanModify();
    DoBeforeEdit();
    // The row itself is edited in place. This copy is what Cancel puts back, what ChangedFields
    // compares with and what the conditions of the UPDATE are made from, so it has to be taken
    // before anything can be set.
    mEditOriginal = CopyRow(quint32(CurrentRowId()));
    mModified = false;
    mCalcWholeAtPost = false;
    SetState(dsEdit);
    DoAfterEdit();
}

void TDataSet::Insert()
{
    InsertRow(false);
}

void TDataSet::Append()
{
    InsertRow(true);
}

void TDataSet::InsertRow(bool append)
{
    CheckBrowseMode();
    CheckCanModify();
    DoBeforeInsert();
    DoBeforeScroll();
    // The new row gets the next id whatever its place among the others. Slots are not used again
    // while the dataset is open.
    const quint32 id = quint32(mStore.size());
    mStore.push_back(std::make_unique<QVariant[]>(mFields.size()));
    // The row is known as new only by the state dsInsert for now; PostToBatch gives it the status
    // usInserted when it is held for the batch.
    mStatus.push_back(usUnmodified);
    const qsizetype previousCursor = mCursor;
    qsizetype viewPosition = qsizetype(mView.size());
    qsizetype orderPosition = qsizetype(mOrder.size());
    // An insert goes in front of the current row, in the view and in the order of all rows. The
    // two places are found separately, because with a filter the second visible row may be the
    // seventh in mOrder. An append, or an insert into an empty view, goes to the end of both.
    if (!append && mCursor >= 0) {
        viewPosition = mCursor;
        const quint32 current = mView[size_t(mCursor)];
        orderPosition = std::find(mOrder.begin(), mOrder.end(), current) - mOrder.begin();
    }
    mOrder.insert(mOrder.begin() + orderPosition, id);
    mView.insert(mView.begin() + viewPosition, id);
    RowsChanged();
    // Cancel goes back to the row that was current: after the new row goes, it is at
    // the same position again.
    mCursorBeforeInsert = previousCursor;
    mCursor = viewPosition;
    mBof = mEof = false;
    // Has to be set before OnNewRecord runs, since SetFieldValue accepts values only during an
    // edit or insert.
    mState = dsInsert;
    mModified = false;
    mEditOriginal.clear();
    Notify(Notice::RowInserted, nullptr, int(viewPosition));
    Notify(Notice::StateChanged);
    Notify(Notice::Scrolled);
    mCalcWholeAtPost = false;
    try {
        // The defaults reach the readers as one change.
        SetWithOneNotice([this] { DoOnNewRecord(); });
    } catch (...) {
        // A failing handler undoes the insert: the row goes, the cursor returns to where it was,
        // and the sources hear of the removal because they have already been told of the new row.
        FreeRow(id);
        mCursor = std::min(previousCursor, qsizetype(mView.size()) - 1);
        mState = dsBrowse;
        mModified = false;
        Notify(Notice::RowRemoved, nullptr, int(viewPosition));
        Notify(Notice::StateChanged);
        Notify(Notice::Scrolled);
        throw;
    }
    // Defaults do not count as changes, so CheckBrowseMode cancels a new row in which nothing else
    // was set.
    mModified = false;
    // Worked out once its defaults are all set, when first read.
    if (mHasComputedFields)
        MarkStale(mStore[id].get(), -1);
    DoAfterInsert();
    DoAfterScroll();
}

void TDataSet::Post()
{
    CheckActive();
    if (mState != dsEdit && mState != dsInsert)
        return;
    UpdateRecord();
    if (mState != dsEdit && mState != dsInsert)
        return;
    // The row is calculated once the values BeforePost fills in are all set: below, or
    // when the post fails on the way.
    bool calculated = false;
    const auto calculate = qScopeGuard([&] {
        if (calculated || !CurrentRow())
            return;
        try {
            CalculatePosted(CurrentRow());
        } catch (...) {
            // The post's own failure is the one that goes on.
        }
    });
    // Runs before the required fields are looked at, so the handler can still fill them in.
    DoBeforePost();
    QVariant* row = CurrentRow();
    for (const auto& field : mFields) {
        if (field->mRequired && field->IsData() && Cell(row, field->mIndex).isNull())
            throw ESystemError(QStringLiteral("'%1' alanına bir değer girilmelidir.").arg(field->DisplayLabel()));
    }
    const quint32 id = quint32(CurrentRowId());
    const bool inserting = mState == dsInsert;
    if (mLockType == ltBatchOptimistic) {
        PostToBatch(id);
    } else {
        for (;;) {
            // Built anew for each try, because OnPostError may have corrected the row before it
            // asks for another one.
            const TRowChange change = MakeChange(inserting ? usInserted : usModified, id, inserting ? nullptr : &mEditOriginal);
            // An edit that changed nothing sends no statement and still ends like any other post.
            if (!inserting && change.changedFields.isEmpty())
                break;
            try {
                InternalWriteRow(change);
                break;
            } catch (const EDatabaseError& error) {
                if (!OnPostError)
                    throw;
                const TDataAction action = OnPostError(*this, error);
                if (action == daRetry)
                    continue;
                if (action == daAbort)
                    throw EAbort();
                // Whatever else the handler answers, the database's own error goes on to the
                // caller.
                throw;
            }
        }
    }
    // Reached only when the write has gone through. A failure above leaves the state, the saved
    // copy and mModified as they were, so the row can be corrected and posted again or cancelled.
    mEditOriginal.clear();
    mModified = false;
    mState = dsBrowse;
    calculated = true;
    CalculatePosted(row);
    Notify(Notice::StateChanged);
    // A posted row that no longer passes the filter leaves the visible rows.
    if (mFiltered && !RowPasses(row)) {
        const qsizetype position = mCursor;
        RemoveFromView(id);
        // The row behind the hidden one moves up to the same position; if it was the last, the
        // cursor goes back by one, and to -1 when no row is left.
        mCursor = std::min(position, qsizetype(mView.size()) - 1);
        mBof = mEof = mView.empty();
        Notify(Notice::RowRemoved, nullptr, int(position));
        Notify(Notice::Scrolled);
    } else {
        Notify(Notice::RecordChanged);
    }
    DoAfterPost();
}

void TDataSet::CalculatePosted(QVariant* row)
{
    if (!mHasComputedFields)
        return;
    // Values set by hand, or set without calculating, are worked out by the post as a whole.
    if (std::exchange(mCalcWholeAtPost, false) || !mAutoCalcFields) {
        // The full calculation below covers whatever the entry listed. Left in the list, it would
        // make the next reading work the row out again.
        ForgetStale(row);
        CalculateRowAfter(row, {});
    } else {
        CalculateStale(row);
    }
}

void TDataSet::Cancel()
{
    CheckActive();
    if (mState != dsEdit && mState != dsInsert)
        return;
    DoBeforeCancel();
    mCalcWholeAtPost = false;
    const quint32 id = quint32(CurrentRowId());
    if (mState == dsInsert) {
        const qsizetype position = mCursor;
        FreeRow(id);
        // Once the new row is gone, the former position means the former row again. The clamp
        // keeps the cursor inside the view.
        mCursor = mView.empty() ? -1 : std::clamp<qsizetype>(mCursorBeforeInsert, 0, qsizetype(mView.size()) - 1);
        mBof = mEof = mView.empty();
        mState = dsBrowse;
        mModified = false;
        Notify(Notice::RowRemoved, nullptr, int(position));
        Notify(Notice::StateChanged);
        Notify(Notice::Scrolled);
    } else {
        QVariant* row = mStore[id].get();
        // Values are moved back into the row's own memory, so pointers to the row stay good. The
        // saved copy holds nothing usable after that and is cleared.
        std::move(mEditOriginal.begin(), mEditOriginal.end(), row);
        RowsChanged();
        mEditOriginal.clear();
        if (mHasComputedFields)
            CalculateRow(row);
        mState = dsBrowse;
        mModified = false;
        Notify(Notice::StateChanged);
        Notify(Notice::RecordChanged);
    }
    DoAfterCancel();
}

void TDataSet::Delete()
{
    CheckActive();
    // A row that was never posted has nothing to delete, so the insert is cancelled instead.
    if (mState == dsInsert) {
        Cancel();
        return;
    }
    if (IsEmpty())
        throw ESystemError(QStringLiteral("Boş veri kümesinde bu işlem yapılamaz."));
    CheckCanModify();
    DoBeforeDelete();
    DoBeforeScroll();
    const quint32 id = quint32(CurrentRowId());
    const bool wasEditing = mState == dsEdit;
    const qsizetype position = mCursor;
    if (mLockType == ltBatchOptimistic) {
        // The edit under way is dropped with the row.
        if (wasEditing) {
            std::move(mEditOriginal.begin(), mEditOriginal.end(), mStore[id].get());
            RowsChanged();
        }
        DeleteInBatch(id);
    } else {
        // The statement has to find the row by the values it was read with. For a row under edit
        // these are in the saved copy, as its cells may already hold a changed key.
        const std::vector<QVariant> original = wasEditing ? mEditOriginal : CopyRow(id);
        // Written before the row is freed: when the statement fails, the row is still there and
        // still current.
        InternalWriteRow(MakeChange(usDeleted, id, &original));
        FreeRow(id);
    }
    mEditOriginal.clear();
    mModified = false;
    mState = dsBrowse;
    // The next row takes the place of the deleted one. Deleting at position 4 of 5 rows leaves 4,
    // so the cursor goes to 3.
    mCursor = std::min(position, qsizetype(mView.size()) - 1);
    mBof = mEof = mView.empty();
    Notify(Notice::RowRemoved, nullptr, int(position));
    if (wasEditing)
        Notify(Notice::StateChanged);
    Notify(Notice::Scrolled);
    DoAfterDelete();
    DoAfterScroll();
}

// The new expression is made and, on an open dataset, bound before the old one is replaced. A text
// that fails at either step throws and leaves the former filter in force. Blank text means no
// expression.
void TDataSet::SetFilter(const QString& text)
{
    std::unique_ptr<TFilterExpression> expression;
    if (!text.trimmed().isEmpty())
        expression = std::make_unique<TFilterExpression>(text);
    if (Active() && expression)
        expression->Bind(*this);
    mFilter = text;
    mFilterExpression = std::move(expression);
    if (Active() && mFiltered)
        Refilter();
}

void TDataSet::SetFiltered(bool value)
{
    if (value == mFiltered)
        return;
    if (Active())
        CheckBrowseMode();
    mFiltered = value;
    if (Active())
        Refilter();
}

// Binds the expression again, shows the rows that pass and goes to the first of them; the former
// row is not looked for.
void TDataSet::Refilter()
{
    if (!Active())
        return;
    CheckBrowseMode();
    if (mFilterExpression)
        mFilterExpression->Bind(*this);
    RebuildView();
    PositionAfterOpen();
    Notify(Notice::DataSetChanged);
}

void TDataSet::SetMasterSource(TDataSource* source)
{
    if (source == mMasterSource)
        return;
    if (mMasterSource)
        mMasterSource->RemoveDetail(this);
    mMasterSource = source;
    if (mMasterSource)
        mMasterSource->AddDetail(this);
}

// Gives one entry for each parameter, in the order of mParamNames, and an invalid value where the
// master has no field of that name. MasterChanged compares by these positions.
QVariantList TDataSet::MasterValues() const
{
    QVariantList values;
    const TDataSet* master = mMasterSource ? mMasterSource->DataSet() : nullptr;
    for (const QString& name : mParamNames) {
        const TField* field = master ? master->FindField(name) : nullptr;
        values.append(field ? field->Value() : QVariant());
    }
    return values;
}

void TDataSet::ApplyMasterParams()
{
    const TDataSet* master = mMasterSource ? mMasterSource->DataSet() : nullptr;
    mMasterValues = MasterValues();
    if (!master)
        return;
    for (qsizetype i = 0; i < mParamNames.size(); ++i) {
        // A parameter that no field of the master stands for keeps the value the caller gave it.
        if (master->FindField(mParamNames[i]))
            mParams.insert(NameKey(mParamNames[i]), mMasterValues[i]);
    }
}

bool TDataSet::MasterHasNoRow() const
{
    const TDataSet* master = mMasterSource ? mMasterSource->DataSet() : nullptr;
    if (!master || mParamNames.isEmpty() || (master->Active() && !master->IsEmpty()))
        return false;
    // Each parameter has to come from the master. One that the caller set could still bring rows,
    // so the database has to be asked then.
    return std::all_of(mParamNames.cbegin(), mParamNames.cend(),
                       [master](const QString& name) { return master->FindField(name) != nullptr; });
}

void TDataSet::MasterChanged(const TField* field)
{
    if (mReopening || !Active() || !mMasterSource)
        return;
    // A change of one master field that no parameter names leaves the values as they were.
    if (field && std::none_of(mParamNames.cbegin(), mParamNames.cend(), [field](const QString& name) {
            return name.compare(field->mFieldName, Qt::CaseInsensitive) == 0;
        }))
        return;
    // A master row without a key yet (NULL, or the 0 its post stores) has no details,
    // whichever of the two it holds.
    // Compared in place: every change of the master's row asks.
    static const QVariant kNull;
    const TDataSet* master = mMasterSource->DataSet();
    // Another number of parameters means that the statement has changed since the last open, which
    // calls for a reopen without comparing values.
    bool same = mParamNames.size() == mMasterValues.size();
    for (qsizetype i = 0; same && i < mParamNames.size(); ++i) {
        const TField* masterField = master ? master->FindField(mParamNames[i]) : nullptr;
        const QVariant& now = masterField ? master->FieldCell(*masterField) : kNull;
        same = SameVariant(now, mMasterValues[i]) || (IsEmptyValue(now) && IsEmptyValue(mMasterValues[i]));
    }
    if (same)
        return;
    // Reopening would drop held rows without a word: the detail keeps them, and the rows
    // it shows, until they are written or cancelled. (Notices reach details from
    // destructors too, so this never throws.)
    if (!mPending.empty())
        return;
    // Keeps a notice of the master that arrives during the steps below from starting a second
    // reopen inside the first.
    mReopening = true;
    const auto done = qScopeGuard([&] { mReopening = false; });
    // Posts or cancels an edit under way, which Close would drop.
    CheckBrowseMode();
    Close();
    Open();
}

QString TDataSet::UpdateTableName() const
{
    return mUpdateTableName.isEmpty() ? mDerivedTable : mUpdateTableName;
}

QString TDataSet::TableReference() const
{
    const QString table = UpdateTableName();
    if (table.isEmpty())
        throw ESystemError(QStringLiteral("Kaydın yazılacağı tablo belirlenemedi."));
    // Asked for every row written.
    if (table != mTableReferenceFor) {
        mTableReference = QuoteName(table);
        mTableReferenceFor = table;
    }
    return mTableReference;
}

// Names set through SetKeyFields go first, then the fields marked mInKey, and at last the first
// data field. A dataset that declares no key therefore has to select its key column first, since
// updates and deletes find their row by it.
QStringList TDataSet::KeyFields() const
{
    if (!mKeyFields.isEmpty())
        return mKeyFields;
    QStringList keys;
    for (const auto& field : mFields) {
        if (field->mInKey)
            keys.append(field->mFieldName);
    }
    if (keys.isEmpty()) {
        for (const auto& field : mFields) {
            if (field->IsData()) {
                keys.append(field->mFieldName);
                break;
            }
        }
    }
    return keys;
}

void TDataSet::SetKeyFields(const QString& names)
{
    mKeyFields = SplitNames(names);
    // The identity column is looked for among the key fields, so the remembered one may no longer
    // be right.
    mIdentityKnown = false;
}

void TDataSet::SetLockType(TLockType value)
{
    if (value == mLockType)
        return;
    // Rows already held are written only by the batch methods, so the mode cannot be left while
    // some are waiting.
    if (value == ltOptimistic && !mPending.empty())
        throw ESystemError(PendingChangesMessage());
    mLockType = value;
}

TUpdateStatus TDataSet::UpdateStatus() const
{
    const qint64 id = CurrentRowId();
    return id < 0 ? usUnmodified : TUpdateStatus(mStatus[size_t(id)]);
}

const QHash<QString, bool>& TDataSet::TableColumns()
{
    const QString table = UpdateTableName();
    if (table != mTableColumnsFor) {
        // A condition that never holds brings no rows, while the result still describes the
        // columns.
        QSqlQuery query = mConnection->Exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(TableReference()));
        const QSqlRecord record = query.record();
        mTableColumns.clear();
        for (int i = 0; i < record.count(); ++i)
            mTableColumns.insert(NameKey(record.fieldName(i)), true);
        mTableColumnsFor = table;
        ++mTableColumnsRead;
    }
    return mTableColumns;
}

const std::vector<int>& TDataSet::TableFields()
{
    const QHash<QString, bool>& columns = TableColumns();
    // Asked for every field of every row written: answered once per read of the columns and
    // per field layout.
    if (mTableFieldsRead != mTableColumnsRead || mTableFieldsLayout != mFieldLayout) {
        mTableFields.clear();
        mInTable.assign(mFields.size(), false);
        for (const auto& field : mFields) {
            if (field->IsData() && columns.contains(NameKey(field->mFieldName))) {
                mTableFields.push_back(field->mIndex);
                mInTable[size_t(field->mIndex)] = true;
            }
        }
        mTableFieldsRead = mTableColumnsRead;
        mTableFieldsLayout = mFieldLayout;
    }
    return mTableFields;
}

// Tells whether a field may be sent at all. Numbers of auto-increment fields are given by the
// table and only read back.
bool TDataSet::PostsValue(const TField& field)
{
    return field.IsData() && field.mInUpdate && !field.mReadOnly && field.mDataType != ftAutoInc;
}

bool TDataSet::WritesField(const TField& field)
{
    if (!PostsValue(field))
        return false;
    // Called for its effect on mInTable, which it brings up to date with the columns and the field
    // layout.
    TableFields();
    return mInTable[size_t(field.mIndex)];
}

// Compares by the field's type rather than variant by variant, because one side may hold a date as
// text while Cell has already parsed the other. Computed fields are left out.
QList<int> TDataSet::ChangedFields(const QVariant* row, const std::vector<QVariant>& original) const
{
    QList<int> changed;
    for (const auto& field : mFields) {
        const int i = field->mIndex;
        if (field->IsData() && !TField::SameValue(row[i], original[size_t(i)], field->mDataType))
            changed.append(i);
    }
    return changed;
}

// Copies the values, so the change describes the row as it is now even if it is edited later.
// changedFields is filled only when an original is given; an insert does without one, as it takes
// its columns from the values.
TRowChange TDataSet::MakeChange(TUpdateStatus kind, quint32 id, const std::vector<QVariant>* original) const
{
    TRowChange change;
    change.kind = kind;
    change.row = id;
    const QVariant* row = mStore[id].get();
    change.values = QVariantList(row, row + mFields.size());
    if (original) {
        change.original = QVariantList(original->begin(), original->end());
        change.changedFields = ChangedFields(row, *original);
    }
    return change;
}

QList<TPendingStatement> TDataSet::BuildRowStatements(const TRowChange& change)
{
    const QString table = TableReference();
    const SqlDialect& dialect = mConnection ? mConnection->Dialect() : DefaultDialect();
    TPendingStatement statement;
    switch (change.kind) {
    case usInserted: {
        // Columns left NULL are not named, so the table's defaults apply to them.
        const std::vector<int>& tableFields = TableFields();
        QList<int> written;
        written.reserve(qsizetype(tableFields.size()) + 1);
        statement.params.reserve(qsizetype(tableFields.size()));
        for (const int i : tableFields) {
            const TField& field = *mFields[size_t(i)];
            const QVariant& value = change.values[i];
            if (value.isNull() || !PostsValue(field))
                continue;
            // A cell that still holds the provisional value is written as an SQL expression and
            // not as a parameter. The complement marks it in the list: index 4 is noted as -5, and
            // the complement of -5 is 4 again. Index 0 becomes -1, so it can be told apart too.
            if (i == mServerValueField && value == mServerValueProvisional) {
                written.append(~i);
                continue;
            }
            written.append(i);
            statement.params.append(value);
        }
        if (!mIdentityKnown) {
            mIdentityField = IdentityKeyField();
            mIdentityKnown = true;
        }
        const int identity = mIdentityField;
        // A key the row already has is not asked for again.
        const bool readBack = identity >= 0 && change.values[identity].isNull();
        // Rows of a post mostly write the same fields: their statement is built once.
        written.append(readBack ? identity : -1);
        if (written != mInsertFields || table != mInsertTable || mServerValueSql != mInsertServerSql) {
            QStringList names;
            QStringList marks;
            // The last entry is not a column to write: it holds the field to read back, or -1. It
            // is part of the list so that statements with and without RETURNING differ in the
            // comparison above, and the loop stops before it.
            for (qsizetype i = 0; i + 1 < written.size(); ++i) {
                const bool fromServer = written[i] < 0;
                names.append(QuoteName(mFields[size_t(fromServer ? ~written[i] : written[i])]->mFieldName));
                marks.append(fromServer ? mServerValueSql : QStringLiteral("?"));
            }
            // With nothing to name, the column list would be empty, which SQL does not accept;
            // DEFAULT VALUES inserts the row all the same.
            mInsertSql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                         : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                               .arg(table, names.join(QStringLiteral(", ")),
                                                    marks.join(QStringLiteral(", ")));
            if (readBack)
                mInsertSql += QStringLiteral(" RETURNING ") + QuoteName(mFields[size_t(identity)]->mFieldName);
            mInsertFields = written;
            mInsertTable = table;
            mInsertServerSql = mServerValueSql;
        }
        statement.sql = mInsertSql;
        if (readBack) {
            // Tells TakeResults which cell receives the returned key.
            statement.row = change.row;
            statement.returnedField = identity;
        }
        break;
    }
    case usModified: {
        QStringList sets;
        for (const int i : change.changedFields) {
            const TField& field = *mFields[size_t(i)];
            if (!WritesField(field))
                continue;
            sets.append(QuoteName(field.mFieldName) + QStringLiteral(" = ?"));
            // The values of SET are added before those of WHERE, in the order in which their ?
            // marks stand in the statement.
            statement.params.append(change.values[i]);
        }
        // Only fields that are not written have changed, so there is no statement to send, and
        // this counts as success.
        if (sets.isEmpty())
            return {};
        // The key as read, and every changed column as read: a row changed meanwhile by
        // another user matches no longer.
        QStringList conditions;
        const QStringList keys = KeyFields();
        for (const QString& key : keys) {
            const TField& field = FieldByName(key);
            AddCondition(conditions, statement.params, field, change.original[field.mIndex], dialect);
        }
        for (const int i : change.changedFields) {
            const TField& field = *mFields[size_t(i)];
            // Key columns are among the conditions already. A field without mInWhere is written
            // but not checked for changes by others.
            if (!field.mInWhere || !WritesField(field) || keys.contains(field.mFieldName, Qt::CaseInsensitive))
                continue;
            AddCondition(conditions, statement.params, field, change.original[i], dialect);
        }
        statement.sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(table, sets.join(QStringLiteral(", ")), conditions.join(QStringLiteral(" AND ")));
        // Makes TakeResults treat zero affected rows as a conflict.
        statement.expectRow = true;
        break;
    }
    case usDeleted: {
        QStringList conditions;
        // Only the key decides here: a row that another user has changed meanwhile is deleted all
        // the same, while one that is already gone is a conflict.
        for (const QString& key : KeyFields()) {
            const TField& field = FieldByName(key);
            AddCondition(conditions, statement.params, field, change.original[field.mIndex], dialect);
        }
        statement.sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, conditions.join(QStringLiteral(" AND ")));
        statement.expectRow = true;
        break;
    }
    case usUnmodified:
        return {};
    }
    return {statement};
}

void TDataSet::ApplyStatements(const QList<TPendingStatement>& statements)
{
    if (!mConnection)
        throw ESystemError(QStringLiteral("Veri kümesinin bağlantısı tanımlı değil."));
    QList<BatchStatement> batch;
    QueueStatements(statements, batch);
    // A conflict is found once every statement has run: it undoes them all.
    std::optional<TransactionScope> step;
    // A transaction that is already open is used as it is, and a single statement needs none of
    // its own.
    if (statements.size() > 1 && !mConnection->InTransaction())
        step.emplace(*mConnection);
    mConnection->ExecBatch(batch);
    TakeResults(statements, batch, 0);
    if (step)
        step->Commit();
}

void TDataSet::QueueStatements(const QList<TPendingStatement>& statements, QList<BatchStatement>& batch) const
{
    for (const TPendingStatement& statement : statements)
        batch.append({statement.sql, statement.params});
}

// The result of statement i is found at first + i, so one batch can carry the statements of
// several callers, each taking its own part.
void TDataSet::TakeResults(const QList<TPendingStatement>& statements, const QList<BatchStatement>& batch,
                           qsizetype first)
{
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const TPendingStatement& statement = statements.at(i);
        const BatchStatement& done = batch.at(first + i);
        if (statement.expectRow) {
            // An exception here comes after the whole batch has run. It is the surrounding
            // transaction that takes the other statements back.
            if (done.rowsAffected == 0)
                throw EDatabaseError(EDatabaseError::Kind::Conflict, ConflictMessage(), QString(), statement.sql);
        } else if (statement.returnedField >= 0) {
            const QVariant value = done.firstColumn.value(0);
            if (value.isValid() && statement.row >= 0 && size_t(statement.row) < mStore.size()
                && mStore[size_t(statement.row)]) {
                QVariant& cell = mStore[size_t(statement.row)][statement.returnedField];
                RowsChanged();
                // The former content of the cell is noted, so that RestorePending can put it back
                // after a rollback.
                mReadBack.push_back({quint32(statement.row), statement.returnedField, std::exchange(cell, value)});
            }
        }
    }
}

int TDataSet::IdentityKeyField() const
{
    for (const QString& key : KeyFields()) {
        const TField* field = FindField(key);
        if (field && field->mDataType == ftAutoInc)
            return field->mIndex;
    }
    return -1;
}

void TDataSet::InternalWriteRow(const TRowChange& change)
{
    if (!mConnection)
        throw ESystemError(QStringLiteral("Veri kümesinin bağlantısı tanımlı değil."));
    const QList<TPendingStatement> statements = BuildRowStatements(change);
    // A row written at once keeps what it read back; only a held post's keys are undone.
    const auto keepReadBack = qScopeGuard([this] { mReadBack.clear(); });
    const bool inserting = change.kind == usInserted;
    const bool autoInc = inserting && std::any_of(mFields.begin(), mFields.end(), [](const auto& f) {
                             return f->mDataType == ftAutoInc;
                         });
    // Several statements, or a key to read back, belong to one transaction.
    if (statements.size() > 1 || autoInc) {
        TransactionScope scope(*mConnection);
        ApplyStatements(statements);
        // Checked inside the transaction, so a key that could not be read back undoes the insert
        // as well.
        if (inserting)
            AfterInsertRow();
        scope.Commit();
        return;
    }
    ApplyStatements(statements);
    if (inserting)
        AfterInsertRow();
}

// Looks at the current row, which therefore still has to be the one just inserted, as it is during
// Post.
void TDataSet::AfterInsertRow()
{
    for (const auto& field : mFields) {
        if (field->mDataType == ftAutoInc && field->IsNull())
            throw ESystemError(QStringLiteral("Otomatik artan alanın yeni değeri okunamıyor: %1. Bu veri kümesi "
                                              "böyle bir tabloya kayıt ekleyemez.")
                                   .arg(field->mFieldName));
    }
}

// Changes what is shown without writing it: the value is treated as if it had been read from the
// table. For this reason the row must be neither under edit nor held for the batch, where it would
// look like a change to be written. Handlers and the read-only mark play no part.
void TDataSet::SetShownValue(TField& field, const QVariant& value)
{
    Q_ASSERT(field.mDataSet == this);
    CheckActive();
    const qint64 id = CurrentRowId();
    if (mState != dsBrowse || id < 0 || mStatus[size_t(id)] != usUnmodified)
        throw ESystemError(PendingChangesMessage());
    QVariant* row = mStore[size_t(id)].get();
    row[field.mIndex] = TField::Convert(value, field.mDataType);
    RowsChanged();
    if (mHasComputedFields)
        CalculateRow(row, &field);
    Notify(Notice::RecordChanged);
}

void TDataSet::Resync()
{
    CheckBrowseMode();
    const qint64 id = CurrentRowId();
    if (id < 0)
        return;
    // A held change would be overwritten by the values read, so it has to be written or cancelled
    // first.
    if (mStatus[size_t(id)] != usUnmodified)
        throw ESystemError(PendingChangesMessage());
    QVariant* row = mStore[size_t(id)].get();
    QStringList names;
    QList<TField*> read;
    for (const auto& field : mFields) {
        // Only columns that the update table has can be read from it; fields that come from
        // elsewhere in the query keep their values.
        if (field->IsData() && TableColumns().contains(NameKey(field->mFieldName))) {
            names.append(QuoteName(field->mFieldName));
            read.append(field.get());
        }
    }
    if (read.isEmpty())
        return;
    QStringList conditions;
    QVariantList params;
    for (const QString& key : KeyFields()) {
        const TField& field = FieldByName(key);
        AddCondition(conditions, params, field, row[field.mIndex], mConnection->Dialect());
    }
    QSqlQuery query = mConnection->Exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                            .arg(names.join(QStringLiteral(", ")), TableReference(),
                                                 conditions.join(QStringLiteral(" AND "))),
                                        params);
    // No row under this key means that it was deleted or its key changed. The row in memory is
    // left as it is.
    if (!query.next())
        throw EDatabaseError(EDatabaseError::Kind::Conflict, ConflictMessage());
    for (qsizetype i = 0; i < read.size(); ++i) {
        QVariant value = query.value(int(i));
        NormalizeRead(value, read[i]->mDataType);
        row[read[i]->mIndex] = std::move(value);
    }
    RowsChanged();
    if (mHasComputedFields)
        CalculateRow(row);
    Notify(Notice::RecordChanged);
}

void TDataSet::PostToBatch(quint32 id)
{
    // The insert has no original. Its statement is built from the values the row holds when the
    // batch is written.
    if (mState == dsInsert) {
        mStatus[id] = usInserted;
        mPending.push_back(id);
        return;
    }
    const QVariant* row = mStore[id].get();
    switch (mStatus[id]) {
    case usUnmodified:
        if (!ChangedFields(row, mEditOriginal).isEmpty()) {
            // Saved only at the first change. Later edits must not replace it, because the
            // conditions of the UPDATE need the values the database gave.
            mOriginal.insert(id, mEditOriginal);
            mStatus[id] = usModified;
            mPending.push_back(id);
        }
        break;
    case usModified:
        // Set back to the values it was read with: nothing left to write.
        if (ChangedFields(row, mOriginal[id]).isEmpty()) {
            mOriginal.remove(id);
            mStatus[id] = usUnmodified;
            mPending.erase(std::find(mPending.begin(), mPending.end(), id));
        }
        break;
    // A row inserted in this batch and edited again stays a single insert, and its id is in
    // mPending already.
    default:
        break;
    }
}

void TDataSet::DeleteInBatch(quint32 id)
{
    switch (mStatus[id]) {
    case usInserted:
        // Never written: it simply goes.
        mPending.erase(std::find(mPending.begin(), mPending.end(), id));
        FreeRow(id);
        return;
    case usUnmodified:
        mOriginal.insert(id, CopyRow(id));
        mPending.push_back(id);
        break;
    // A modified row is waiting in mPending and has its original, so only its status changes
    // below.
    default:
        break;
    }
    // The row keeps its place in the order, so CancelBatch can bring it back there.
    if (mOriginal.contains(id))
        std::copy(mOriginal[id].begin(), mOriginal[id].end(), mStore[id].get());
    RowsChanged();
    mStatus[id] = usDeleted;
    RemoveFromView(id);
}

// Gives the values as they were read. An id enters mPending with its first change, so a row edited
// before its delete comes at the place of that edit.
QList<std::vector<QVariant>> TDataSet::HeldDeletes() const
{
    QList<std::vector<QVariant>> rows;
    for (const quint32 id : mPending) {
        const auto original = mOriginal.constFind(id);
        if (mStatus[id] == usDeleted && original != mOriginal.constEnd())
            rows.append(original.value());
    }
    return rows;
}

// Starts a write that has to end in CommitPending or RestorePending. mInFlight notes the rows
// these statements cover, so that a change held later does not count as written.
QList<TPendingStatement> TDataSet::BuildPendingStatements()
{
    mInFlight = mPending;
    mReadBack.clear();
    // Comes before any statement is built, so that values filled in here are part of them.
    BeforeBuildPending();
    QList<TPendingStatement> statements;
    // Deletes go first, then inserts, then updates, each in the order of mPending. A new row can
    // thus take over a unique key that a deleted one held.
    for (const TUpdateStatus kind : {usDeleted, usInserted, usModified}) {
        for (const quint32 id : mPending) {
            if (mStatus[id] != kind)
                continue;
            const auto original = mOriginal.constFind(id);
            statements.append(BuildRowStatements(
                MakeChange(kind, id, original == mOriginal.constEnd() ? nullptr : &original.value())));
        }
    }
    return statements;
}

void TDataSet::FillNewRows(const TField& field, const QVariant& value)
{
    const int index = field.mIndex;
    for (const quint32 id : mPending) {
        QVariant* row = mStore[id].get();
        // Only new rows without a value are filled; one that already has a value keeps it.
        if (mStatus[id] != usInserted || !row || !IsEmptyValue(row[index]))
            continue;
        // Notes what the cell held, so that a rollback empties it again and the next try can fill
        // in another value.
        mReadBack.push_back({id, index, std::exchange(row[index], TField::Convert(value, field.mDataType))});
        RowsChanged();
        // Rows shown for a master without a key are all new: once written they are the
        // rows of the key it has now, and a reopen would read the same.
        mAdoptMasterValues = std::all_of(mMasterValues.cbegin(), mMasterValues.cend(), IsEmptyValue);
        if (mHasComputedFields)
            MarkStale(row, index);
    }
}

// Without a field the feature is switched off. The provisional value is converted to the field's
// type, because it is later compared with the cells by plain equality.
void TDataSet::SetServerValue(const TField* field, const QVariant& provisional, const QString& valueSql)
{
    mServerValueField = field ? field->mIndex : -1;
    mServerValueProvisional = field ? TField::Convert(provisional, field->mDataType) : QVariant();
    mServerValueSql = field ? valueSql : QString();
}

// Replaces the provisional value in the new rows just written, all with the same final one. It has
// to run before CommitPending, which empties mInFlight and gives the rows another status.
void TDataSet::TakeServerValue(const QVariant& value)
{
    if (mServerValueField < 0)
        return;
    const int index = mServerValueField;
    const QVariant converted = TField::Convert(value, mFields[size_t(index)]->mDataType);
    for (const quint32 id : mInFlight) {
        QVariant* row = id < mStore.size() ? mStore[id].get() : nullptr;
        if (!row || mStatus[id] != usInserted || row[index] != mServerValueProvisional)
            continue;
        mReadBack.push_back({id, index, std::exchange(row[index], converted)});
        RowsChanged();
        if (mHasComputedFields)
            MarkStale(row, index);
    }
}

// To be called once the transaction has been committed: the originals are dropped, and nothing can
// be restored after that. Rows deleted in the batch are freed only now. Just the rows in flight
// are cleared from mPending, so changes held since then stay there.
void TDataSet::CommitPending()
{
    for (const quint32 id : mInFlight) {
        if (id >= mStore.size() || !mStore[id])
            continue;
        if (mStatus[id] == usDeleted)
            FreeRow(id);
        else
            mStatus[id] = usUnmodified;
        mOriginal.remove(id);
        const auto found = std::find(mPending.begin(), mPending.end(), id);
        if (found != mPending.end())
            mPending.erase(found);
    }
    mInFlight.clear();
    mReadBack.clear();
    // The new rows have received the master's key, so the values compared in MasterChanged are
    // taken over from the master, and no reopen follows.
    if (std::exchange(mAdoptMasterValues, false))
        mMasterValues = MasterValues();
}

// Undoes only what the write itself put into the rows. mPending, the originals and the statuses
// stay, so the same changes can be written again or cancelled.
void TDataSet::RestorePending()
{
    // The keys read back (and the values filled in for the write) belong to rows the
    // rollback took away again: a retry must let the table number them anew.
    for (auto it = mReadBack.crbegin(); it != mReadBack.crend(); ++it) {
        // Taken from the last entry to the first, because one cell may be listed twice. A cell
        // that went from 0 to 12 and then to 15 has the entries 0 and 12; putting back 12 first
        // and then 0 ends at the value it started with.
        const WrittenValue& written = *it;
        const quint32 id = written.row;
        if (id < mStore.size() && mStore[id]) {
            mStore[id][written.field] = written.before;
            RowsChanged();
            if (mHasComputedFields)
                CalculateRow(mStore[id].get());
        }
    }
    if (!mReadBack.empty())
        Notify(Notice::DataSetChanged);
    mReadBack.clear();
    mInFlight.clear();
    mAdoptMasterValues = false;
}

void TDataSet::UpdateBatch()
{
    CheckBrowseMode();
    if (mPending.empty())
        return;
    const QList<TPendingStatement> statements = BuildPendingStatements();
    try {
        TransactionScope scope(*mConnection);
        ApplyStatements(statements);
        scope.Commit();
    } catch (...) {
        RestorePending();
        throw;
    }
    // Runs only after the database has committed; until then each held change can still be
    // restored.
    CommitPending();
}

void TDataSet::CancelBatch()
{
    CheckActive();
    // An edit under way ends first, since it would otherwise keep a saved copy of a row that is
    // about to be reset.
    Cancel();
    const qint64 current = CurrentRowId();
    for (const quint32 id : std::vector<quint32>(mPending)) {
        if (mStatus[id] == usInserted) {
            FreeRow(id);
            continue;
        }
        const auto original = mOriginal.constFind(id);
        // The values are copied into the row's own memory. The originals are still needed by the
        // other rows of the loop and are cleared together at the end.
        if (original != mOriginal.constEnd())
            std::copy(original.value().begin(), original.value().end(), mStore[id].get());
        RowsChanged();
        mStatus[id] = usUnmodified;
        if (mHasComputedFields)
            CalculateRow(mStore[id].get());
    }
    mPending.clear();
    mOriginal.clear();
    mInFlight.clear();
    RebuildView();
    // The view has shifted as inserted rows went and deleted ones came back, so the current row is
    // found again by its id. If it is gone, the old position is kept as far as the view allows.
    const qsizetype position = current >= 0 ? ViewIndexOf(quint32(current)) : -1;
    if (position >= 0)
        mCursor = position;
    else
        mCursor = mView.empty() ? -1 : std::clamp<qsizetype>(mCursor, 0, qsizetype(mView.size()) - 1);
    mBof = mEof = mView.empty();
    Notify(Notice::DataSetChanged);
}

// This method and those below call the handler of the same name if one is set. The Before handlers
// run ahead of the step they announce, so an exception from one of them keeps that step from
// happening.
void TDataSet::DoBeforeOpen()
{
    if (BeforeOpen)
        BeforeOpen(*this);
}

void TDataSet::DoAfterOpen()
{
    if (AfterOpen)
        AfterOpen(*this);
}

void TDataSet::DoBeforeClose()
{
    if (BeforeClose)
        BeforeClose(*this);
}

void TDataSet::DoAfterClose()
{
    if (AfterClose)
        AfterClose(*this);
}

void TDataSet::DoBeforeInsert()
{
    if (BeforeInsert)
        BeforeInsert(*this);
}

void TDataSet::DoAfterInsert()
{
    if (AfterInsert)
        AfterInsert(*this);
}

void TDataSet::DoBeforeEdit()
{
    if (BeforeEdit)
        BeforeEdit(*this);
}

void TDataSet::DoAfterEdit()
{
    if (AfterEdit)
        AfterEdit(*this);
}

void TDataSet::DoBeforePost()
{
    if (BeforePost)
        BeforePost(*this);
}

// The dataset is back in dsBrowse by now. If the filter has taken the posted row out of the view,
// the current row is already another one, or there is none.
void TDataSet::DoAfterPost()
{
    if (AfterPost)
        AfterPost(*this);
}

void TDataSet::DoBeforeCancel()
{
    if (BeforeCancel)
        BeforeCancel(*this);
}

void TDataSet::DoAfterCancel()
{
    if (AfterCancel)
        AfterCancel(*this);
}

void TDataSet::DoBeforeDelete()
{
    if (BeforeDelete)
        BeforeDelete(*this);
}

// The row that took the deleted one's place is current already, and AfterScroll follows.
void TDataSet::DoAfterDelete()
{
    if (AfterDelete)
        AfterDelete(*this);
}

void TDataSet::DoBeforeScroll()
{
    if (BeforeScroll)
        BeforeScroll(*this);
}

// Also called after Insert, Delete and an open that brought rows, where the current row changes
// without a move of the cursor by the caller.
void TDataSet::DoAfterScroll()
{
    if (AfterScroll)
        AfterScroll(*this);
}

// An edit has been posted or cancelled by this time, while the old rows are still there to be
// read.
void TDataSet::DoBeforeRefresh()
{
    if (BeforeRefresh)
        BeforeRefresh(*this);
}

void TDataSet::DoAfterRefresh()
{
    if (AfterRefresh)
        AfterRefresh(*this);
}

// Runs in the state dsInsert with the notices held back, so however many defaults the handler
// sets, the sources hear of them once.
void TDataSet::DoOnNewRecord()
{
    if (OnNewRecord)
        OnNewRecord(*this);
}

// Runs in the state dsCalcFields with mOverrideRow on the row being calculated. The handler can
// set computed fields but not data fields, which SetFieldValue refuses in this state.
void TDataSet::DoOnCalcFields()
{
    if (OnCalcFields)
        OnCalcFields(*this);
}
