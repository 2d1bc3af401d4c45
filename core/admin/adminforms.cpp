#include "adminforms.h"

#include "appglobals.h"
#include "formdesign.h"
#include "rights.h"
#include "settings.h"
#include "sqlroutines.h"
#include "tdataset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "translate.h"
#include "tsorvanadb.h"

using namespace Qt::StringLiterals;

namespace {

const QString kPrefix = u"ADM"_s;

// The rights columns the bulk commands and the give/take commands set, in USERD's order.
const QStringList kNineRights = {u"LISTE"_s, u"EKLE"_s,   u"YENILE"_s, u"SIL"_s,  u"SEC"_s,
                                 u"COGALT"_s, u"YAZDIR"_s, u"DETAY"_s,  u"RAPOR"_s};

SqlCondition ProgramAndSectionPrefix(const QString& progName, const QString& sectionStart)
{
    SqlCondition condition = ConfigEditorCondition(progName);
    condition.text += u" AND SECTIONSTR LIKE :"_s + kPrefix + u"2 ESCAPE '\\'"_s;
    condition.params.insert(kPrefix + u'2', LikePrefixPattern(sectionStart));
    return condition;
}

bool ValueChanged(const TField& field)
{
    const QVariant oldValue = field.OldValue();
    const QVariant newValue = field.Value();
    const bool oldEmpty = oldValue.isNull() || oldValue.toString().isEmpty();
    const bool newEmpty = newValue.isNull() || newValue.toString().isEmpty();
    if (oldEmpty || newEmpty)
        return oldEmpty != newEmpty;
    return oldValue.toString() != newValue.toString();
}

// The rights a group of level YETKISI gets, as SELECT expressions in kNineRights' order.
QString GroupRightsSelect()
{
    const auto from = [](int level) { return u"CASE WHEN YETKISI>=%1 THEN 1 ELSE 0 END"_s.arg(level); };
    return QStringList{from(1), from(2), from(3), from(4), u"1"_s, from(3), u"1"_s, u"1"_s, u"1"_s}.join(u',');
}

int AddMissingRights(TSorvanaDB& db, const QString& caption, const QString& rights, const QString& whoCondition)
{
    const QString sql = u"INSERT INTO USERD (KODU,FORM,"_s + kNineRights.join(u',') + u") SELECT KODU, ?, "_s +
                        rights + u" FROM [USER] WHERE "_s + whoCondition +
                        u" AND KODU IS NOT NULL AND KODU NOT IN (SELECT KODU FROM USERD WHERE FORM = ? AND KODU IS "
                        u"NOT NULL)"_s;
    TransactionScope transaction(db);
    int added = 0;
    for (const QString& key : {RightsFormKey(caption), RightsMenuKey(caption)})
        added += db.ExecCount(sql, {key, key});
    transaction.Commit();
    return added;
}

} // namespace

SqlCondition ConfigEditorCondition(const QString& progName)
{
    SqlCondition condition;
    condition.text = u"PROGNAME = :"_s + kPrefix + u'1';
    condition.params.insert(kPrefix + u'1', progName);
    return condition;
}

SqlCondition StationConfigEditorCondition(const QString& progName, const QString& computerName)
{
    return ProgramAndSectionPrefix(progName, computerName);
}

SqlCondition FormSettingsEditorCondition(const QString& progName, const QString& formCaption)
{
    return ProgramAndSectionPrefix(progName, formCaption);
}

SqlCondition RightsEditorCondition(const QString& caption)
{
    SqlCondition condition;
    condition.text = u"(FORM = :%1 OR FORM = :%2)"_s.arg(kPrefix + u'1', kPrefix + u'2');
    condition.params.insert(kPrefix + u'1', RightsFormKey(caption));
    condition.params.insert(kPrefix + u'2', RightsMenuKey(caption));
    return condition;
}

SqlCondition FormListCondition(const QString& formName)
{
    SqlCondition condition;
    condition.text = u"FORMADI = :"_s + kPrefix + u'1';
    condition.params.insert(kPrefix + u'1', FormKey(formName));
    return condition;
}

void ConfigNewRecord(TDataSet& row, const QString& progName)
{
    if (TField* field = row.FindField(u"PROGNAME"_s); field && field->IsNull())
        field->SetAsString(progName);
}

std::optional<QString> ConfigRowRefusal(const TDataSet& row)
{
    struct Column
    {
        QString name;
        int size;
        bool required;
    };
    const Column columns[] = {{u"PROGNAME"_s, kConfigProgNameSize, true},
                              {u"SECTIONSTR"_s, kConfigNameSize, true},
                              {u"KEYNAME"_s, kConfigNameSize, true},
                              {u"VALUESTR"_s, kConfigValueSize, false}};
    for (const Column& column : columns) {
        const TField* field = row.FindField(column.name);
        if (!field)
            continue;
        const QString value = field->AsString();
        if (column.required && value.trimmed().isEmpty())
            return u"%1 Alanı Doldurulması Zorunludur."_s.arg(field->DisplayLabel());
        if (value.size() > column.size)
            return u"%1 en fazla %2 karakter olabilir (%3 karakter)."_s.arg(field->DisplayLabel())
                .arg(column.size)
                .arg(value.size());
    }
    return std::nullopt;
}

const QStringList& FormListSqlPieceColumns()
{
    static const QStringList columns = {u"TABSQL"_s,    u"EFILTER"_s,    u"DETAYTABLO"_s, u"DETAYKEY"_s,
                                        u"MASTERKEY"_s, u"TARIHALANI"_s, u"ETIKETLER"_s};
    return columns;
}

QStringList ChangedSqlPieceColumns(const TDataSet& row)
{
    QStringList changed;
    const bool inserting = row.State() == dsInsert;
    for (const QString& name : FormListSqlPieceColumns()) {
        const TField* field = row.FindField(name);
        if (!field)
            continue;
        if (inserting ? !field->AsString().isEmpty() : ValueChanged(*field))
            changed.append(name);
    }
    return changed;
}

std::optional<QString> FormListPostRefusal(const TDataSet& row, bool hasDesignRight)
{
    if (hasDesignRight)
        return std::nullopt;
    const QStringList changed = ChangedSqlPieceColumns(row);
    if (changed.isEmpty())
        return std::nullopt;
    return Translate(QString::fromUtf16(kNoDesignRightForSql)).arg(changed.join(u", "_s));
}

void FormListNewRecord(TDataSet& row, const QString& stdRecordCount)
{
    row.FieldByName(u"CLASSNAME"_s).SetAsString(u"TFStdDev"_s);
    bool numeric = false;
    const int limit = stdRecordCount.trimmed().toInt(&numeric);
    if (numeric)
        row.FieldByName(u"MAXKAYIT"_s).SetAsInteger(limit);
    row.FieldByName(u"TASARIMAKTIF"_s).SetAsInteger(1);
}

QString RightsEditorTitle(const QString& caption)
{
    return caption + u' ' + Translate(u"Yetkileri"_s);
}

int AddMissingUserRights(TSorvanaDB& db, const QString& caption)
{
    QStringList all;
    for (qsizetype i = 0; i < kNineRights.size(); ++i)
        all.append(u"1"_s);
    return AddMissingRights(db, caption, all.join(u','), u"(YGRUBU = 0 OR YGRUBU IS NULL)"_s);
}

int AddMissingGroupRights(TSorvanaDB& db, const QString& caption)
{
    return AddMissingRights(db, caption, GroupRightsSelect(), u"ISNULL(YGRUBU, 0) <> 0"_s);
}

void SetRowRights(TDataSet& row, bool held)
{
    for (const QString& name : kNineRights)
        row.FieldByName(name).SetAsBoolean(held);
}

RightsEditorUser CurrentRightsEditorUser()
{
    RightsEditorUser editor;
    editor.level = UserLevel;
    if (TFSDM::Exists()) {
        editor.user = FSDM->User;
        editor.group = FSDM->UserG;
        editor.hasDesignRight = HasFormDesignRight(FSDM->User);
    }
    return editor;
}

std::optional<QString> RightsRowRefusal(const RightsEditorUser& editor, const QString& code, int codeLevel)
{
    if (editor.hasDesignRight)
        return std::nullopt;
    const QString trimmed = code.trimmed();
    const auto same = [&trimmed](const QString& other) {
        return !other.trimmed().isEmpty() && other.trimmed().compare(trimmed, Qt::CaseInsensitive) == 0;
    };
    if (same(editor.user) || same(editor.group))
        return Translate(QString::fromUtf16(kRightsOwnRow));
    if (codeLevel > editor.level)
        return Translate(QString::fromUtf16(kRightsHigherLevel)).arg(trimmed);
    return std::nullopt;
}

std::optional<QString> RightsBulkRefusal(const RightsEditorUser& editor)
{
    if (editor.hasDesignRight)
        return std::nullopt;
    return Translate(QString::fromUtf16(kRightsBulkNeedsDesign));
}

int RightsCodeLevel(TSorvanaDB& db, const QString& code)
{
    const QVariant level = db.Scalar(u"SELECT YETKISI FROM [USER] WHERE KODU = ?"_s, {code.trimmed()});
    return level.isValid() && !level.isNull() ? level.toInt() : 0;
}
