/*
 * Opens a table through a SELECT built from its parts and puts rules around inserting, editing,
 * posting and deleting its rows. DoBeforeOpen builds the statement when there is no command text
 * and binds the filter values; DoAfterClose clears the text again unless eNotClrCT is set. A
 * single post runs DoBeforePost and then InternalWriteRow, which writes the row and its LOG row in
 * one transaction. UpdateBatch first turns the held rows into statements, queueing their changes,
 * and then writes statements and LOG rows together. The rest draws counter keys, adds or widens
 * table columns, copies rows and translates messages.
 */
#include "tddset.h"

#include "changetext.h"
#include "dialogs.h"
#include "eabort.h"
#include "sqldialect.h"
#include "sqlbasics.h"
#include "tdatasource.h"
#include "tddtransaction.h"
#include "tfield.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "turkishtext.h"

#include <QDate>
#include <QDateTime>
#include <QScopeGuard>
#include <QSet>
#include <QTime>
#include <QUuid>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;


namespace {

// Shared by the datasets that have no connection of their own. It is a plain pointer that this
// code never deletes, so it must be replaced or cleared before the connection goes away.
TSorvanaDB* sDefaultConnection = nullptr;

const QString kFilterRefused = u"Transaction kullanıldığında filtre kullanılamaz.!"_s;
const QString kPendingChanges = u"Veri kümesinde kaydedilmemiş değişiklikler var."_s;
const QString kNoColumnType = u"Bu Alan Tipi Bulunamadı; Field Name :"_s;
const QString kLogFailed = u"Log Kaydedilemedi; "_s;
// The placeholders are filled by position from the value list in WriteChangeRow, so a column added
// or moved here has to be added or moved there too. USER and TABLE are bracketed because they are
// reserved words.
const QString kInsertLog =
    u"INSERT INTO LOG (TARIH, SAAT, [USER], ISLEM, [TABLE], KAYITNO, DEGISIKLIK, ICERIK1) "
    u"VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s;
// The reservation card table: none of its values go into a change row's content.
const QString kCardTable = u"QFO4_REZKREDIKARTI"_s;
// What a change row shows for a value secret by its row.
constexpr char16_t kHiddenValue[] = u"***";

// LOG's column sizes: longer values would make the insert fail on PostgreSQL.
constexpr int kLogUserSize = 15;
constexpr int kLogTableSize = 50;
constexpr int kEditLogTableSize = 15; // an edit's row names its table in 15 characters
constexpr int kLogRecordSize = 25;
constexpr int kLogChangeSize = 100;
constexpr int kDefaultStringSize = 20;

// Field and table names are ASCII identifiers; the Turkish letter rules of user text do
// not apply to them.
QString NameUpper(const QString& name)
{
    return name.toUpper();
}

bool IsBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// ftAutoInc is not among them, so a first field reported with that type never gets a counter key
// in TakesCounterKey.
bool IsIntegerType(TFieldType type)
{
    return type == ftInteger || type == ftSmallint || type == ftLargeint;
}

// SUBEID, STOKID: the name's first "ID" is its end (IDNO is no key name).
bool IsKeyName(const QString& name)
{
    const QString upper = NameUpper(name);
    // In SUBEID the first "ID" is at 4 and the length is 6, so 4 == 6 - 2 holds. WIDTHID ends in
    // ID too, but its first "ID" is at 1, so it does not count as a key name.
    const qsizetype at = upper.indexOf(u"ID"_s);
    return at >= 0 && at == upper.size() - 2;
}

// A dot, blank or bracket makes a name not plain, so a qualified name or derived table is never
// bracketed as if it were one identifier. The empty name is refused first because at(0) needs a
// character.
bool IsPlainIdentifier(const QString& name)
{
    if (name.isEmpty() || name.at(0).isDigit())
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber() || c == u'_'; });
}

// Messages of the dataset go to the message box through the dialog seam.
void ShowMessage(const QString& text)
{
    CurrentDialogs().Show(Dialogs::Kind::Message, text);
}

QString Unbracketed(QString name)
{
    return name.remove(u'[').remove(u']');
}

// Milliseconds are dropped, so ADD_DATE, EDIT_DATE and getdate defaults hold whole seconds.
QDateTime Now()
{
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

// A value as a change row shows it.
QString ValueText(const QVariant& value)
{
    // Null and empty text look the same in an insert's or edit's change row. Deleted rows do not
    // pass their column values through here, because there the two must stay apart.
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? u"True"_s : u"False"_s;
    return TField::Convert(value, ftString).toString();
}

// Whether a field's name holds "ID" (its keys and references, which stay empty rather than
// 0); asked of every number field on every post, so without a general search.
bool NamesAnId(const QString& name)
{
    // Matches at any place in the name but in capitals only: SUBEID and IDNO both count, subeid
    // does not. That is wider than IsKeyName, which wants the ID at the end and ignores case.
    for (qsizetype i = 1; i < name.size(); ++i) {
        if (name[i] == u'D' && name[i - 1] == u'I')
            return true;
    }
    return false;
}

bool IsNumberType(TFieldType type)
{
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
    case ftBoolean:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        return true;
    default:
        return false;
    }
}

// A text field without a size counts as 20 characters, both when a column is added and when
// ModifyTable compares widths.
int StringSize(const TField& field)
{
    return field.Size() > 0 ? field.Size() : kDefaultStringSize;
}

// The catalogue's default as a field's default expression, by the field's type.
QString DefaultExpressionFor(const TField& field, const QString& value)
{
    // A guid without braces or parentheses gets braces, while one with a parenthesis, such as
    // newid(), is taken as an expression and kept. Types that reach the default branch lose their
    // parentheses, so "((5))" becomes "5".
    switch (field.DataType()) {
    case ftGuid:
        return value.contains(u'{') || value.contains(u'(') ? value : u'{' + value + u'}';
    case ftBoolean:
        return value == u"0" ? u"False"_s : u"True"_s;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
        return value;
    default: {
        QString text = value;
        return text.remove(u'(').remove(u')');
    }
    }
}

} // namespace

TDDSet::TDDSet(TSorvanaDB* connection) : TDataSet(connection) {}

TDDSet::~TDDSet()
{
    // The group holds a pointer to this dataset and must drop it before the object is gone.
    if (mTransaction)
        mTransaction->RemoveDataSet(this);
}

void TDDSet::SeteTransaction(TDDTransaction* group)
{
    if (group == mTransaction) {
        if (group)
            group->AddDataSet(this);
        return;
    }
    TDDTransaction* old = mTransaction;
    // The new group is stored before either group is called, so code in them that reads this
    // dataset's group already sees the new one. Setting the same group again only repeats
    // AddDataSet.
    mTransaction = group;
    if (old)
        old->RemoveDataSet(this);
    if (group)
        group->AddDataSet(this);
}

TSorvanaDB* TDDSet::DefaultConnection()
{
    return sDefaultConnection;
}

void TDDSet::SetDefaultConnection(TSorvanaDB* connection)
{
    sDefaultConnection = connection;
}

// STOK becomes [STOK]; a name that starts with a bracket, a qualified name and a derived table
// come back as they are.
QString TDDSet::Bracketed(const QString& name)
{
    if (name.startsWith(u'[') || !IsPlainIdentifier(name))
        return name;
    return u'[' + name + u']';
}

TDataSet* TDDSet::Master() const
{
    return MasterSource() ? MasterSource()->DataSet() : nullptr;
}

// Takes over the default connection for good, not just for this call, and throws when there is
// none. The reference is therefore valid wherever this returns.
TSorvanaDB& TDDSet::RequireConnection()
{
    if (!Connection() && sDefaultConnection)
        SetConnection(sDefaultConnection);
    if (!Connection())
        throw ESystemError(u"Veri kümesinin bağlantısı tanımlı değil."_s);
    return *Connection();
}

// ---------------------------------------------------------------------------------------
// Statement and opening

QString TDDSet::BuildSelect() const
{
    // Without a table name the result is empty, and DoBeforeOpen then sets no command text.
    if (eTableName.isEmpty())
        return {};
    // A bill's datasets build theirs at every open from parts that stay as they were: the
    // text is built again only when a part changed.
    SelectParts parts{eTableName, eFilterOptions, eMasterDetayFilter, eFilter,   eFilterUser,
                      eFilterSube, eOrder,         eTop,               eColumns, eDistinct,
                      eNotUseWithNoLock};
    // A new property that shapes the statement has to become one of the parts as well. Otherwise
    // changing it would leave the parts equal and the old text would be returned.
    if (mSelectBuilt && parts == mSelectParts)
        return mSelect;
    mSelect = SelectOf(parts);
    mSelectParts = std::move(parts);
    mSelectBuilt = true;
    return mSelect;
}

// Table STOK with filter "A=1" and order "AD" gives, spacing aside, SELECT * FROM [STOK]
// WITH(NOLOCK) WHERE ((A=1)) ORDER BY AD. Each condition sits in its own parentheses, so an OR
// inside one cannot loosen the others joined to it by AND. The master link has no option that
// leaves it out, unlike the other three.
QString TDDSet::SelectOf(const SelectParts& p)
{
    // Longer names are qualified names or derived tables written out.
    QString table = p.tableName.size() <= 30 ? u'[' + p.tableName + u']' : p.tableName;
    if (!p.notUseWithNoLock)
        table += u" WITH(NOLOCK) "_s;
    QString sql = p.distinct ? u"SELECT DISTINCT "_s : u"SELECT "_s;
    if (!p.top.isEmpty())
        sql += u"TOP "_s + p.top + u' ';
    sql += p.columns.isEmpty() ? u" * FROM "_s + table : p.columns + u" FROM "_s + table;
    QStringList parts;
    if (!IsBlank(p.masterDetayFilter))
        parts.append(u" ("_s + p.masterDetayFilter + u") "_s);
    if (!IsBlank(p.filter) && !p.filterOptions.testFlag(foNotUseFilter))
        parts.append(u" ("_s + p.filter + u") "_s);
    if (!IsBlank(p.filterUser) && !p.filterOptions.testFlag(foNotUseUserFilter))
        parts.append(u" ("_s + p.filterUser + u") "_s);
    if (!IsBlank(p.filterSube) && !p.filterOptions.testFlag(foNotUseSubeFilter))
        parts.append(u" ("_s + p.filterSube + u") "_s);
    const QString condition = parts.join(u" AND "_s);
    if (!IsBlank(condition))
        sql += u" WHERE ("_s + condition + u')';
    if (!p.order.isEmpty())
        sql += u" ORDER BY "_s + p.order + u' ';
    return sql;
}

// Without a table name, the word after the first "FROM " of the command text is taken: "SELECT *
// FROM [STOK] S" gives "[STOK]". Brackets stay on, which is why callers that compare or name
// things by table use Unbracketed. Only a blank ends the name, and a text without FROM gives an
// empty one.
QString TDDSet::TableNameFind() const
{
    if (!eTableName.isEmpty())
        return eTableName;
    const QString& text = CommandText();
    const qsizetype from = text.indexOf(u"FROM "_s, 0, Qt::CaseInsensitive);
    if (from < 0)
        return {};
    const QString rest = text.mid(from + 5);
    const qsizetype blank = rest.indexOf(u' ');
    return blank < 0 ? rest : rest.left(blank);
}

bool TDDSet::CloseOpen()
{
    // Held rows would go without a word; they are written or cancelled first.
    if (PendingCount() > 0)
        throw ESystemError(kPendingChanges);
    Close();
    // DoBeforeOpen builds a statement only when the command text is empty, so old text left here
    // would open without the present filter. eNotClrCT keeps a caller's own text in place.
    if (!eFilter.isEmpty() && !eTableName.isEmpty() && !eNotClrCT)
        SetCommandText(QString());
    Open();
    return Active();
}

void TDDSet::RefreshRecord()
{
    // Resync can leave the dataset on a row without the end or start flag it had. Stepping once
    // past the last or first row brings the flag back.
    const bool wasEof = Eof();
    const bool wasBof = Bof();
    Resync();
    if (wasEof && !Eof())
        Next();
    if (wasBof && !Bof())
        Prior();
}

void TDDSet::RefreshWithoutBlink()
{
    const TBookmark bookmark = GetBookmark();
    // Row numbers change when other terminals added rows; the key finds the row again.
    const QStringList keyNames = KeyFields();
    QVariantList keyValues;
    // The key values are read before Close, while the row is still there. On a dataset without a
    // current row the list stays empty and no row is looked for afterwards.
    if (bookmark != kNoBookmark) {
        for (const QString& name : keyNames)
            keyValues.append(FieldByName(name).Value());
    }
    DisableControls();
    // Runs when the method is left, so after Open, and also when Open throws, in which case
    // Active() is false and just the controls are enabled again. The catch has to stay inside: an
    // exception leaving a scope guard ends the program.
    const auto enable = qScopeGuard([&] {
        try {
            if (Active() && !keyValues.isEmpty() &&
                !Locate(keyNames.join(u';'),
                        keyValues.size() == 1 ? keyValues.first() : QVariant(keyValues)) &&
                BookmarkValid(bookmark))
                GotoBookmark(bookmark);
        } catch (const ESystemError&) {
            // The row is gone: the dataset stays on its first row.
        }
        EnableControls();
    });
    Close();
    Open();
}

// Joins the decimal digits of the bytes behind a leading 1. The bytes 44, 1, 0, 0 give 144, 1441,
// 14410 and 144100. After each byte the value is cut to a signed 32-bit number, so the next
// joining still fits in 64 bits and a long bookmark may turn negative.
int TDDSet::GetBookmarkValue(const QByteArray& bookmark)
{
    qint64 value = 1;
    for (const char byte : bookmark) {
        value = (QString::number(value) + QString::number(quint8(byte))).toLongLong();
        value = qint32(quint32(quint64(value) & 0xffffffffu));
    }
    return int(value);
}

int TDDSet::GetBookmarkValue() const
{
    // The row number is split into four bytes, lowest first, whatever the machine's byte order:
    // row 300 becomes 44, 1, 0, 0.
    const quint32 row = quint32(GetBookmark());
    QByteArray bytes(4, Qt::Uninitialized);
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((row >> (8 * i)) & 0xff);
    return GetBookmarkValue(bytes);
}

void TDDSet::SetFilter(const QString& text)
{
    // A dataset in a transaction group keeps the filter it had. The caller gets a message but no
    // exception, so it cannot tell from the call that nothing was set.
    if (mTransaction) {
        ShowMessage(kFilterRefused);
        return;
    }
    TDataSet::SetFilter(text);
}

void TDDSet::SetFiltered(bool value)
{
    if (mTransaction) {
        ShowMessage(kFilterRefused);
        return;
    }
    TDataSet::SetFiltered(value);
}

void TDDSet::DoBeforeOpen()
{
    mDesignTimeFieldExists =
        std::any_of(Fields().begin(), Fields().end(), [](const TField* f) { return f->Persistent(); });
    TDataSet::DoBeforeOpen();
    if (!Connection() && sDefaultConnection)
        SetConnection(sDefaultConnection);
    // Posts write to the named table, also when a caller's statement joins others.
    if (!eTableName.isEmpty() && !eTableName.contains(u' ') && !eTableName.contains(u'('))
        SetUpdateTableName(Unbracketed(eTableName));
    // Text set by the caller wins over the built statement. The filter values are bound after this
    // step because the parameter names belong to the command text.
    if (CommandText().isEmpty()) {
        const QString sql = BuildSelect();
        if (!sql.isEmpty())
            SetCommandText(sql);
    }
    if (!eFilterOptions.testFlag(foNotUseFilter))
        BindFilterParams(eFilterParams);
    if (!eFilterOptions.testFlag(foNotUseUserFilter))
        BindFilterParams(eFilterUserParams);
    if (!eFilterOptions.testFlag(foNotUseSubeFilter))
        BindFilterParams(eFilterSubeParams);
}

void TDDSet::BindFilterParams(const QVariantHash& values)
{
    // A caller's own statement may leave a part out; its values then have nowhere to go.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const bool named = std::any_of(ParamNames().begin(), ParamNames().end(), [&](const QString& name) {
            return name.compare(it.key(), Qt::CaseInsensitive) == 0;
        });
        if (named)
            ParamByName(it.key()) = it.value();
    }
}

void TDDSet::DoAfterOpen()
{
    TDataSet::DoAfterOpen();
    InitDefaultValues();
}

void TDDSet::DoAfterClose()
{
    // The next open builds the statement again from the properties as they are then.
    if (!eNotClrCT)
        SetCommandText(QString());
    // The next open may read another table, so what is known about its identity column is dropped
    // and TakesCounterKey asks the catalogue again.
    mFirstFieldIdentity.reset();
    ForgetIdentityKeyField();
    TDataSet::DoAfterClose();
}

void TDDSet::InitDefaultValues()
{
    if (!eInitDefaultValues)
        return;
    // Cleared before the catalogue is read, so this runs once even when reading fails, and later
    // opens do not pay for it again. A default expression the field already has is kept.
    eInitDefaultValues = false;
    try {
        TSorvanaDB& db = RequireConnection();
        const QList<TableColumn> columns = DialectFor(db).Columns(db, TableNameFind());
        for (const TableColumn& column : columns) {
            if (column.defaultValue.isEmpty())
                continue;
            TField* field = FindField(column.name);
            if (!field || !field->DefaultExpression().isEmpty() || field->ReadOnly())
                continue;
            field->SetDefaultExpression(DefaultExpressionFor(*field, column.defaultValue));
        }
    } catch (const ESystemError&) {
        // Without the catalogue the fields keep the defaults they had.
    }
}

// ---------------------------------------------------------------------------------------
// Record life

void TDDSet::DoOnNewRecord()
{
    TDataSet::DoOnNewRecord();
    // The order decides which value stays: the counter key is drawn after the defaults, so it
    // replaces a default on the first field, and the connection's SUBEID comes last.
    if (mTransaction)
        ApplyDefaultExpressions();
    if (TakesCounterKey())
        Fields().first()->SetAsInteger(SayacBul());
    if (eSubeZorunlu && Connection() && !Connection()->eSUBEID.isEmpty()) {
        if (TField* sube = FindField(u"SUBEID"_s))
            sube->SetAsString(Connection()->eSUBEID);
    }
}

void TDDSet::ApplyDefaultExpressions()
{
    for (TField* field : Fields()) {
        QString expression = field->DefaultExpression();
        if (expression.isEmpty())
            continue;
        try {
            // The stripped text is stored back in the field and then examined: "(getdate())"
            // becomes "getdate" and sets the present time, "(newid())" becomes "newid" and sets a
            // new guid, "((0))" becomes "0" and is set as text. NULL or nothing leaves the field
            // alone. An error is shown per field, so the remaining defaults are still applied.
            expression.remove(u'(').remove(u')');
            field->SetDefaultExpression(expression);
            const QString lower = expression.toLower();
            if (lower.contains(u"getdate"_s))
                field->SetAsDateTime(Now());
            else if (lower == u"newid")
                field->SetAsString(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
            else if (!expression.isEmpty() && expression.compare(u"NULL"_s, Qt::CaseInsensitive) != 0)
                field->SetAsString(expression);
        } catch (const ESystemError& error) {
            ShowMessage(field->FieldName() + u" : "_s + error.Message());
        }
    }
}

void TDDSet::DoBeforeInsert()
{
    if (mTransaction && mTransaction->ReadOnly())
        throw EAbort();
    // A line needs a master row to belong to. An empty master in browse state gets a new row, and
    // a master still being inserted is posted before the line begins, so its key is there for
    // DoBeforePost to copy. If that post throws, the line is not inserted.
    TDataSet* master = Master();
    if (master && master->State() == dsBrowse && master->IsEmpty())
        master->Append();
    if (!eAllowedUpdateKinds.testFlag(ukInsert))
        throw EAbort();
    if (master && master->State() == dsInsert)
        master->Post();
    TDataSet::DoBeforeInsert();
}

void TDDSet::DoAfterInsert()
{
    TDataSet::DoAfterInsert();
}

void TDDSet::DoBeforeEdit()
{
    if (!eAllowedUpdateKinds.testFlag(ukModify) || (mTransaction && mTransaction->ReadOnly()))
        throw EAbort();
    TDataSet::DoBeforeEdit();
}

void TDDSet::DoAfterEdit()
{
    TDataSet::DoAfterEdit();
}

bool TDDSet::RowDiffers() const
{
    // Compares by the field's type against the value the row started with, so a field changed and
    // then set back does not count as a difference.
    return std::any_of(Fields().begin(), Fields().end(), [](const TField* f) {
        return f->IsData() && !TField::SameValue(f->Value(), f->OldValue(), f->DataType());
    });
}

std::pair<TField*, TField*> TDDSet::MasterLink() const
{
    TDataSet* master = Master();
    if (!master || IsBlank(eMasterDetayFilter))
        return {};
    // The link's names are read from its text once: every post of a line asks for them.
    if (mLinkText != eMasterDetayFilter) {
        // "(SUBEID = :SUBEID)" is reduced to "SUBEID=:SUBEID"; the left side names the detail
        // field, and the right side without its colon names the master field. The link can hold
        // one equality only: with a second condition the master name matches no field and the
        // result is an empty pair, which callers take as no link.
        QString link = eMasterDetayFilter;
        link.remove(u'(').remove(u')').remove(u' ');
        const qsizetype equals = link.indexOf(u'=');
        mLinkDetailName = equals > 0 ? link.left(equals) : QString();
        mLinkMasterName = equals > 0 ? link.mid(equals + 1).mid(1) : QString();
        mLinkText = eMasterDetayFilter;
    }
    if (mLinkDetailName.isEmpty())
        return {};
    TField* detailField = FindField(mLinkDetailName);
    TField* masterField = master->FindField(mLinkMasterName);
    if (!detailField || !masterField || detailField->ReadOnly())
        return {};
    return {detailField, masterField};
}

void TDDSet::BeforeBuildPending()
{
    // A master key that became known after the held lines were posted reaches them here, before
    // their statements are built. A master value that is still null is not handed on.
    const auto [detailField, masterField] = MasterLink();
    if (detailField && !masterField->IsNull())
        FillNewRows(*detailField, masterField->Value());
}

void TDDSet::DoBeforePost()
{
    // Master link: the detail field takes the master field's value.
    if (const auto [detailField, masterField] = MasterLink(); detailField)
        detailField->SetValue(masterField->Value());
    if (TSorvanaDB* db = Connection()) {
        // A missing or read-only field is passed over quietly, so tables without the stamp columns
        // can be posted too.
        auto stamp = [&](const QString& name, const QVariant& value, bool onlyWhenNull) {
            TField* field = FindField(name);
            if (field && !field->ReadOnly() && (!onlyWhenNull || field->IsNull()))
                field->SetValue(value);
        };
        if (eSubeZorunlu && !db->eSUBEID.isEmpty())
            stamp(u"SUBEID"_s, db->eSUBEID, true);
        // User id 0 means no user stamps. On an insert an ADD_USERID already set is kept, while
        // ADD_DATE is always set anew. RowDiffers must be asked before the edit stamps are set,
        // since the stamps themselves would make the row differ.
        if (db->eUserID != 0) {
            if (State() == dsInsert) {
                stamp(u"ADD_USERID"_s, db->eUserID, true);
                stamp(u"ADD_DATE"_s, Now(), false);
            } else if (State() == dsEdit && RowDiffers()) {
                // An edit that changed nothing is not stamped (and so writes nothing).
                stamp(u"EDIT_USERID"_s, db->eUserID, false);
                stamp(u"EDIT_DATE"_s, Now(), false);
            }
        }
    }
    // The flag turns off both halves of NormaliseFields, the zeros for empty numbers and the
    // treatment of empty texts.
    if (!eNotSetNumFZero)
        NormaliseFields();
    if (!Connection() && sDefaultConnection)
        SetConnection(sDefaultConnection);
    TDataSet::DoBeforePost();
}

void TDDSet::NormaliseFields()
{
    const bool editing = State() == dsEdit || State() == dsInsert;
    // The fields a post may normalise, in their order, are found once per field layout: a
    // row is posted far more often than its fields change.
    if (mNormalisedLayout != FieldLayout()) {
        // The list holds plain field pointers, good only for the layout they were collected from.
        // Anything that adds or removes fields therefore has to change FieldLayout().
        mNormalised.clear();
        for (TField* field : Fields()) {
            const TFieldType type = field->DataType();
            if (field->IsData()
                && (type == ftString || type == ftGuid || (IsNumberType(type) && !NamesAnId(field->FieldName()))))
                mNormalised.push_back(field);
        }
        mNormalisedLayout = FieldLayout();
    }
    // Done just before the row is written: its readers hear of the whole at once.
    SetWithOneNotice([&] {
        for (TField* field : mNormalised) {
            if (field->ReadOnly())
                continue;
            try {
                const TFieldType type = field->DataType();
                const QVariant& cell = FieldCell(*field);
                if (type != ftString && type != ftGuid) {
                    // Outside edit and insert a null number stays null.
                    if (editing && cell.isNull())
                        ZeroIfEmpty(*field);
                    continue;
                }
                // Most texts are filled: only an empty one is looked at further.
                if (cell.isNull() || (cell.typeId() == QMetaType::QString && !static_cast<const QString*>(cell.constData())->isEmpty())
                    || !field->AsString().isEmpty())
                    continue;
                // NULL cells were passed over above and stay NULL. What arrives here is an empty
                // text, or a variant that is not null itself but holds a null string.
                if (eEmptyStringsToNull)
                    field->Clear();
                else if (field->Value().toString().isNull())
                    field->SetValue(u""_s); // a null text would reach the table as NULL
            } catch (const ESystemError& error) {
                ShowMessage(u"Null to Zero "_s + error.Message());
            }
        }
    });
}

void TDDSet::DoAfterPost()
{
    TDataSet::DoAfterPost();
}

void TDDSet::DoBeforeCancel()
{
    TDataSet::DoBeforeCancel();
}

void TDDSet::DoAfterCancel()
{
    TDataSet::DoAfterCancel();
}

void TDDSet::DoBeforeDelete()
{
    if (!eAllowedUpdateKinds.testFlag(ukDelete) || (mTransaction && mTransaction->ReadOnly()))
        throw EAbort();
    TDataSet::DoBeforeDelete();
    if (!Connection() && sDefaultConnection)
        SetConnection(sDefaultConnection);
}

void TDDSet::DoAfterDelete()
{
    TDataSet::DoAfterDelete();
}

bool TDDSet::HasChanges() const
{
    // An open edit counts here even if nothing was typed yet; HasUncommittedChanges counts it only
    // once the row is modified.
    return PendingCount() > 0 || State() == dsEdit || State() == dsInsert;
}

bool TDDSet::HasUncommittedChanges() const
{
    return PendingCount() > 0 || Modified();
}

// ---------------------------------------------------------------------------------------
// Writing and change rows

bool TDDSet::IsSecretColumn(const QString& name)
{
    // The parts match anywhere in the name and in either case, so PASSPORTNO counts as secret too.
    // Such a column is left out of the change row altogether, whereas a value secret by its row is
    // masked in inserts and edits.
    static const QString kSecretParts[] = {u"SIFRE"_s, u"PAROLA"_s, u"PASSWORD"_s, u"PSWD"_s, u"PASS"_s};
    const QString upper = NameUpper(name);
    return std::any_of(std::begin(kSecretParts), std::end(kSecretParts),
                       [&](const QString& part) { return upper.contains(part); });
}

bool TDDSet::WantsChangeRow(const TRowChange& change) const
{
    // Without a user code nothing is logged. Deletes are logged without further condition, inserts
    // when the connection asks for it, and edits only when a stored field other than a blob
    // changed. WriteChangeRow uses the connection unchecked and relies on this test having passed.
    const TSorvanaDB* db = Connection();
    if (!db || db->eUserCode.isEmpty())
        return false;
    if (change.kind == usDeleted)
        return true;
    if (change.kind == usInserted)
        return db->eLogInserts;
    if (change.kind != usModified)
        return false;
    return std::any_of(change.changedFields.begin(), change.changedFields.end(), [&](int index) {
        const TField* field = Fields().at(index);
        return field->IsData() && !field->IsBlob();
    });
}

void TDDSet::WriteChangeRow(const TRowChange& change, const QString& newKey)
{
    TSorvanaDB& db = *Connection();
    const QList<TField*>& fields = Fields();
    const QString table = TableNameFind();
    const bool deleting = change.kind == usDeleted;
    const bool inserting = change.kind == usInserted;
    const bool cardTable = Unbracketed(table).compare(kCardTable, Qt::CaseInsensitive) == 0;
    // A deleted row has no new values, so its old ones are the ones shown and the ones that give
    // the record number.
    const QVariantList& current = deleting ? change.original : change.values;
    const QSet<int> changed(change.changedFields.begin(), change.changedFields.end());
    auto shown = [&](const TField* field) {
        return field->IsData() && !field->IsBlob() && !IsSecretColumn(field->FieldName());
    };
    // Secret by its row, before or after the change: told to have changed, never shown.
    auto hidden = [&](const TField* field) {
        return eSecretValue && (eSecretValue(*field, change.values) || eSecretValue(*field, change.original));
    };
    auto text = [&](const TField* field, const QVariant& value) {
        return hidden(field) ? QString::fromUtf16(kHiddenValue) : ValueText(value);
    };

    QString shortText;
    QString content;
    if (deleting) {
        shortText = u"BD"_s;
        // Every column but the secret ones, written so that the row can be put back as it
        // was: memo and binary columns too, quotes kept, NULL told from empty.
        QList<DeletedColumn> columns;
        for (const TField* field : fields) {
            if (!field->IsData() || IsSecretColumn(field->FieldName()) || hidden(field) || cardTable)
                continue;
            columns.append({field->FieldName(), field->DataType(), current.value(field->Index())});
        }
        content = WriteDeletedRowText(columns);
    } else if (inserting) {
        shortText = u"BE : "_s;
        for (const TField* field : fields) {
            const QVariant value = current.value(field->Index());
            if (!shown(field) || value.isNull())
                continue;
            shortText += field->FieldName() + u':' + text(field, value) + u" / "_s;
            if (!cardTable)
                content += field->FieldName().leftJustified(12, u' ') + u": "_s + text(field, value) + u'\r';
        }
        // Cut to 100 characters before the quotes are replaced by blanks; the replacement is one
        // for one, so the length stays.
        shortText = shortText.left(kLogChangeSize);
        for (QString* text : {&shortText, &content})
            text->replace(u'\'', u' ').replace(u'"', u' ');
    } else {
        shortText = u"BP : "_s;
        for (const TField* field : fields) {
            if (!shown(field) || !changed.contains(field->Index()))
                continue;
            // A price going from 10 to 12 reads "BP : FIYAT:10->12 / ", with further changed
            // fields following until the cut.
            shortText += field->FieldName() + u':' + text(field, change.original.value(field->Index())) +
                         u"->"_s + text(field, current.value(field->Index())) + u" / "_s;
        }
        shortText = shortText.left(kLogChangeSize);
        for (const TField* field : fields) {
            if (!shown(field) || cardTable)
                continue;
            // The content lists unchanged fields as well, with their present value alone. A
            // changed field shows the old value, a tab and an arrow before the new one.
            QString line = field->FieldName().leftJustified(12, u' ') + u':';
            if (changed.contains(field->Index()))
                line += u' ' + text(field, change.original.value(field->Index())) + u"\t-->"_s;
            line += u' ' + text(field, current.value(field->Index()));
            // A line of 1000 characters or more is dropped whole, not shortened.
            if (line.size() < 1000)
                content += line + u'\r';
        }
        for (QString* text : {&shortText, &content})
            text->replace(u'\'', u' ').replace(u'"', u' ');
    }
    // The first column serves as the record number. It is empty in the change when the table
    // numbers the row itself, and then the key read after the write takes its place.
    QString recordNo = fields.isEmpty() ? QString() : ValueText(current.value(0));
    if (recordNo.isEmpty())
        recordNo = newKey;
    const QDateTime now = Now();
    const QVariantList values{now.date(),
                              now.time().toString(u"HH:mm:ss"),
                              db.eUserCode.left(kLogUserSize),
                              deleting ? u"SIL"_s : (inserting ? u"EKLE"_s : u"YENILE"_s),
                              table.left(deleting ? kLogTableSize : kEditLogTableSize),
                              recordNo.left(kLogRecordSize),
                              shortText.left(kLogChangeSize),
                              content};
    try {
        // The savepoint confines a failed LOG insert to itself: the user sees a message and the
        // data change goes on.
        RunInSavepoint(db, [&] { db.Exec(kInsertLog, values); });
    } catch (const ESystemError& error) {
        // A lost connection has taken the whole transaction with it: the change fails too.
        if (db.TransactionLost())
            throw;
        ShowMessage(kLogFailed + error.Message());
    }
}

void TDDSet::InternalWriteRow(const TRowChange& change)
{
    if (!WantsChangeRow(change)) {
        TDataSet::InternalWriteRow(change);
        return;
    }
    // The change row goes with the change: written after it, undone with it.
    TransactionScope scope(*Connection());
    TDataSet::InternalWriteRow(change);
    // A new row's key is numbered by the write: the row being posted has it now.
    const bool numbered = change.kind == usInserted && !Fields().isEmpty();
    WriteChangeRow(change, numbered ? ValueText(Fields().front()->Value()) : QString());
    scope.Commit();
}

QList<TPendingStatement> TDDSet::BuildRowStatements(const TRowChange& change)
{
    QList<TPendingStatement> statements = TDataSet::BuildRowStatements(change);
    // Statements can be built without a group write, so changes are queued only while
    // BuildGroupStatements has the flag on.
    if (mCollectChanges && WantsChangeRow(change))
        mChangeQueue.append(change);
    return statements;
}

QList<TPendingStatement> TDDSet::BuildGroupStatements()
{
    mChangeQueue.clear();
    mCollectChanges = true;
    // The flag goes off even when building throws; left on, later statements would queue changes
    // that nobody asked for.
    const auto done = qScopeGuard([&] { mCollectChanges = false; });
    return BuildPendingStatements();
}

void TDDSet::WriteChangeRows()
{
    // The queue is emptied before the first row is written, so a failure halfway leaves nothing
    // behind to be logged a second time.
    const QList<TRowChange> changes = std::exchange(mChangeQueue, {});
    for (const TRowChange& change : changes)
        WriteChangeRow(change);
}

void TDDSet::RestoreGroup()
{
    mChangeQueue.clear();
    RestorePending();
}

void TDDSet::UpdateBatch()
{
    // Settles an edit in progress first, so that its row is among the held ones counted next.
    CheckBrowseMode();
    if (PendingCount() == 0)
        return;
    TSorvanaDB& db = RequireConnection();
    const QList<TPendingStatement> statements = BuildGroupStatements();
    try {
        TransactionScope scope(db);
        ApplyStatements(statements);
        WriteChangeRows();
        scope.Commit();
    } catch (...) {
        // After a failure the held rows are put back as pending and the queued changes dropped, so
        // the caller can correct the data and try again. CommitPending lets go of them only after
        // the database has committed.
        RestoreGroup();
        throw;
    }
    CommitPending();
}

// ---------------------------------------------------------------------------------------
// Counters, repair and copies

bool TDDSet::TakesCounterKey()
{
    // Only a stored integer first field whose name ends in ID can take a counter key.
    const TField* first = Fields().value(0);
    if (!first || !first->IsData() || !IsIntegerType(first->DataType()) || !IsKeyName(first->FieldName()))
        return false;
    // A column the table numbers itself (identity) gets no counter key, whatever type the
    // query reported for it.
    if (!mFirstFieldIdentity) {
        // Set before the catalogue is asked, so a failed lookup also counts as answered and is not
        // repeated until the dataset is closed.
        mFirstFieldIdentity = false;
        ForgetIdentityKeyField();
        try {
            TSorvanaDB& db = RequireConnection();
            for (const TableColumn& column : DialectFor(db).Columns(db, TableNameFind())) {
                if (column.name.compare(first->FieldName(), Qt::CaseInsensitive) == 0)
                    mFirstFieldIdentity = column.identity;
            }
        } catch (const ESystemError&) {
            // Without the catalogue the key is drawn; the table refuses it if it must.
        }
    }
    return !*mFirstFieldIdentity;
}

int TDDSet::IdentityKeyField() const
{
    // Depends on TakesCounterKey having looked the column up; until then the base class answers.
    if (mFirstFieldIdentity.value_or(false) && !Fields().isEmpty())
        return Fields().first()->Index();
    return TDataSet::IdentityKeyField();
}

QString TDDSet::CounterName() const
{
    // [STOK] and STOK must draw from the same counter, so the brackets go.
    return Unbracketed(TableNameFind());
}

qint64 TDDSet::SayacBul()
{
    TSorvanaDB& db = RequireConnection();
    const TField* first = Fields().value(0);
    const QString table = CounterName();
    return DialectFor(db).DrawCounter(db, table, table, first ? first->FieldName() : QString());
}

QString TDDSet::ColumnTypeSql(const TField& field)
{
    switch (field.DataType()) {
    case ftGuid:
        return u"uniqueidentifier"_s;
    case ftString:
        return u"NVarChar (%1)"_s.arg(StringSize(field));
    case ftMemo:
        return u"NText"_s;
    case ftBlob:
        return u"IMAGE"_s;
    case ftAutoInc:
        return u" INT IDENTITY(1,1) NOT NULL "_s;
    case ftSmallint:
        return u"SMALLINT"_s;
    case ftInteger:
        return u"INTEGER"_s;
    case ftFloat:
    case ftCurrency:
        return u"FLOAT"_s;
    case ftDate:
    case ftTime:
    case ftDateTime:
        return u"DATETIME"_s;
    case ftBoolean:
        return u"BIT"_s;
    case ftBCD:
        return u"DECIMAL(18,2)"_s;
    case ftLargeint:
    case ftUnknown:
        break;
    }
    // An empty result means there is no column type for the field, as with ftLargeint and
    // ftUnknown. AlterTable reports such a field and leaves it out.
    return {};
}

bool TDDSet::OpenFix()
{
    if (Active())
        return false;
    TSorvanaDB& db = RequireConnection();
    try {
        // A failing open must not spoil a transaction the caller holds.
        RunInSavepoint(db, [&] {
            Open();
            ModifyTable();
        });
        return true;
    } catch (const ESystemError&) {
        // Reached when the open or the widening failed. AlterTable adds the missing columns and
        // opens the dataset itself, so a false result does not mean the dataset is closed; an
        // error in AlterTable goes to the caller.
        AlterTable();
        return false;
    }
}

bool TDDSet::ModifyTable()
{
    TSorvanaDB& db = RequireConnection();
    const QString table = TableNameFind();
    const QList<TableColumn> columns = DialectFor(db).Columns(db, table);
    for (const TField* field : Fields()) {
        if (!field->IsData() || field->DataType() != ftString)
            continue;
        const auto column = std::find_if(columns.begin(), columns.end(), [&](const TableColumn& c) {
            return c.name.compare(field->FieldName(), Qt::CaseInsensitive) == 0;
        });
        // Only bounded text columns are widened; nothing is ever narrowed.
        if (column == columns.end() || column->size <= 0 || !column->typeName.contains(u"CHAR"_s))
            continue;
        // A field of size 50 over an NVARCHAR column of 30 gives ALTER COLUMN ... NVARCHAR(50).
        // With a column of 50 or more nothing is sent.
        if (StringSize(*field) > column->size)
            db.Exec(u"ALTER TABLE %1 ALTER COLUMN [%2] %3(%4) "_s
                        .arg(Bracketed(table), column->name, column->typeName)
                        .arg(StringSize(*field)));
    }
    Open();
    return true;
}

bool TDDSet::AlterTable()
{
    TSorvanaDB& db = RequireConnection();
    const QString table = TableNameFind();
    QSet<QString> existing;
    // Names are compared in capitals, so a column that differs from its field only in case is not
    // added again. Columns already there are left untouched, whatever their type.
    for (const TableColumn& column : DialectFor(db).Columns(db, table))
        existing.insert(NameUpper(column.name));
    for (const TField* field : Fields()) {
        if (!field->IsData() || existing.contains(NameUpper(field->FieldName())))
            continue;
        const QString type = ColumnTypeSql(*field);
        if (type.isEmpty()) {
            ShowMessage(kNoColumnType + field->FieldName());
            continue;
        }
        db.Exec(u"ALTER TABLE "_s + Bracketed(table) + u" ADD  ["_s + field->FieldName() + u"] "_s + type);
    }
    Open();
    return true;
}

bool TDDSet::Clone()
{
    // The values are taken before Insert, which moves the dataset to a new, empty row. They are
    // matched by position afterwards.
    QVariantList saved;
    for (const TField* field : Fields())
        saved.append(field->Value());
    Insert();
    const QList<TField*>& fields = Fields();
    if (TakesCounterKey())
        fields.first()->SetAsInteger(SayacBul());
    for (qsizetype i = 0; i < fields.size(); ++i) {
        TField* field = fields[i];
        const QString upper = NameUpper(field->FieldName());
        // Nulls are skipped so that defaults given to the new row survive. Keys are skipped so
        // that the copy does not take the old row's identity: ID, names with OTOID, auto-increment
        // fields, and a first field with ID in its name. The copy stays unposted, for the caller
        // to finish.
        if (!field->IsData() || saved.value(i).isNull() || field->FieldName() == u"ID" ||
            upper.contains(u"OTOID"_s) || field->DataType() == ftAutoInc || field->ReadOnly() ||
            (i == 0 && upper.contains(u"ID"_s)))
            continue;
        field->SetValue(saved.value(i));
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Diagnostics and messages

QString TDDSet::DDSetExcStr(const QString& msg)
{
    TSorvanaDB* db = Connection();
    if (!db)
        return msg;
    const QString language = db->eUserLang;
    const QString upperLanguage = language.toUpper();
    // Messages are written in Turkish, so for TR or no language there is nothing to look up.
    if (upperLanguage.isEmpty() || upperLanguage == u"TR")
        return msg;
    const QString sentence = TurkishUpper(msg);
    QString result = sentence;
    try {
        RunInSavepoint(*db, [&] {
            // The sentence in capitals is the lookup key. An unknown one is inserted and then read
            // back, because its number is given by the table.
            QVariant id = db->Scalar(u"SELECT LANGSENTID FROM LANGSENT WHERE LANGSENT = ?"_s, {sentence});
            if (!id.isValid()) {
                db->Exec(u"INSERT INTO LANGSENT (FORMNAME, COMPNAME, LANGSENT) VALUES (?, ?, ?)"_s,
                         {QString(), QString(), sentence});
                id = db->Scalar(u"SELECT LANGSENTID FROM LANGSENT WHERE LANGSENT = ?"_s, {sentence});
            }
            const QVariant translation = db->Scalar(
                u"SELECT TRANSLATION FROM LANGSENTD WHERE LANGCODE = ? AND LANGSENTID = ?"_s, {language, id});
            if (translation.isValid()) {
                result = translation.toString();
                return;
            }
            // With no translation yet, the sentence itself is stored in its place, ready to be
            // replaced. For a new language the first call thus returns the Turkish sentence in
            // capitals, and later calls return whatever the row holds by then.
            db->Exec(u"INSERT INTO LANGSENTD (LANGSENTID, LANGCODE, TRANSLATION) VALUES (?, ?, ?)"_s,
                     {id, language, sentence});
        });
    } catch (const ESystemError&) {
        // A message must never be lost to its translation.
        return msg;
    }
    return result;
}
