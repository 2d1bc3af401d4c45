#include "classicrecord.h"

#include "appglobals.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "listformrules.h"
#include "rights.h"
#include "sqldialect.h"
#include "sqlroutines.h"
#include "tddset.h"
#include "tfield.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "translate.h"
#include "tsorvanadb.h"

#include <QDateTime>
#include <QScopeGuard>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Widths of the LOG columns the audit row fills.
constexpr int kLogUserSize = 15;
constexpr int kLogActionSize = 50;
constexpr int kLogTableSize = 50;
constexpr int kLogRecordNoSize = 25;
constexpr int kLogChangeSize = 100;
constexpr int kLogNamePad = 12;

bool Editing(const TDataSet* dataSet)
{
    return dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
}

bool Batch(const TDataSet* dataSet)
{
    return dataSet && dataSet->Active() && dataSet->LockType() == ltBatchOptimistic;
}

// A bare time or the zero date: a time of day is kept on the first day of the date
// range (1899-12-30 or 1900-01-01), which says nothing as an old value.
bool BareTimeOrZeroDate(const TField& field, const QVariant& value)
{
    if (!field.IsDateTime())
        return false;
    QDate date;
    if (value.typeId() == QMetaType::QDateTime)
        date = value.toDateTime().date();
    else if (value.typeId() == QMetaType::QDate)
        date = value.toDate();
    else if (value.typeId() == QMetaType::QTime)
        return true;
    else
        date = value.toDateTime().date();
    return !date.isValid() || date <= QDate(1900, 1, 1);
}

QString Quoted(const QString& text)
{
    return u'"' + text + u'"';
}

} // namespace

QString ClassicTableName(const TDataSet& dataSet)
{
    if (const auto* ddset = dynamic_cast<const TDDSet*>(&dataSet))
        return ddset->TableNameFind();
    return dataSet.UpdateTableName();
}

bool ClassicFormRights::MenuItemEnabled(int index) const
{
    if (index < 0)
        return false;
    const int right = index <= 8 ? index + int(FormRight::Liste) : int(FormRight::Rapor);
    return Menu.contains(right);
}

ClassicFormRights ClassicRightsFromSets(const QSet<int>& formRights, const QSet<int>& menuRights)
{
    const auto has = [&](FormRight right) { return formRights.contains(int(right)); };
    ClassicFormRights rights;
    rights.Liste = has(FormRight::Liste);
    rights.NewRec = has(FormRight::Ekle);
    rights.EditRec = has(FormRight::Yenile);
    rights.DeleteRec = has(FormRight::Sil);
    rights.SelectRec = has(FormRight::Sec);
    rights.CloneRec = has(FormRight::Cogalt);
    rights.PrintRec = has(FormRight::Yazdir);
    rights.Report = has(FormRight::Rapor);
    rights.BtnDetay = has(FormRight::Detay);
    rights.Menu = menuRights;
    return rights;
}

ClassicFormRights ReadClassicRights(const QString& userGroup, const QString& caption)
{
    if (!RightsActive)
        return {};
    // Read afresh: the form is opening, and a change in the rights editor shows at once.
    LoadFormRights(userGroup, caption);
    QSet<int> form;
    QSet<int> menu;
    for (int r = int(FormRight::Liste); r <= int(FormRight::Goruntule); ++r) {
        if (HasFormRight(userGroup, caption, FormRight(r)))
            form.insert(r);
        if (HasMenuRight(userGroup, caption, FormRight(r)))
            menu.insert(r);
    }
    return ClassicRightsFromSets(form, menu);
}

QString ClassicRightsStatusText(const QString& userGroup, const QString& caption)
{
    return u"User : "_s + userGroup + u"    Form : "_s + caption + u"  ve  "_s + caption + u" Menu "_s;
}

bool ClassicCopyableField(const TField& field, bool isFirst)
{
    return CopyableField(field, isFirst, {});
}

bool ClassicDetailCopyableField(const TField& field)
{
    return field.IsData() && field.DataType() != ftAutoInc;
}

void CopyClassicRow(TDataSet& dataSet, bool detail)
{
    if (!dataSet.Active() || dataSet.IsEmpty())
        throw ESystemError(u"Boş veri kümesinde bu işlem yapılamaz."_s);
    if (Editing(&dataSet))
        dataSet.Post();
    std::vector<std::pair<QString, QVariant>> values;
    const QList<TField*>& fields = dataSet.Fields();
    // A detail row's own key (counter-drawn or numbered by the table) is never copied: the
    // copy could not be saved beside its original.
    const bool detailKey = detail && CounterKeyed(dataSet);
    for (int i = 0; i < fields.size() && i < kClassicMaxCopiedFields; ++i) {
        const TField* field = fields[i];
        if (field->IsNull() || (i == 0 && detailKey))
            continue;
        if (detail ? !ClassicDetailCopyableField(*field) : !ClassicCopyableField(*field, i == 0))
            continue;
        values.emplace_back(field->FieldName(), field->Value());
    }
    dataSet.Insert();
    dataSet.SetTogether([&] {
        for (const auto& [name, value] : values)
            dataSet.FieldByName(name).SetValue(value);
    });
}

QVariantList ClassicNullRecord(const TDataSet& dataSet)
{
    QVariantList record;
    record.reserve(dataSet.FieldCount());
    for (qsizetype i = 0; i < dataSet.FieldCount(); ++i)
        record.append(QVariant());
    return record;
}

QVariantList ClassicCurrentRecord(const TDataSet& dataSet)
{
    QVariantList record;
    record.reserve(dataSet.FieldCount());
    const bool hasRow = dataSet.Active() && (!dataSet.IsEmpty() || dataSet.State() == dsInsert);
    for (const TField* field : dataSet.Fields())
        record.append(hasRow ? field->Value() : QVariant());
    return record;
}

QString ClassicRequiredFieldText(const QString& fieldName)
{
    return fieldName + Translate(u" Alanı Doldurulması Zorunludur\rLütfen Kaydetmeden Önce Bu Alanı Doldurunuz"_s);
}

void CheckClassicRequired(const TDataSet& dataSet, const QStringList& names)
{
    if (const TField* missing = MissingRequiredField(dataSet, names))
        throw ESystemError(ClassicRequiredFieldText(missing->FieldName()));
}

ClassicLogText BuildClassicLogText(const TDataSet& record, const QVariantList& oldRecord, const QString& islemMode,
                                   const QString& hostName, const QString& hostIp)
{
    ClassicLogText text;
    QStringList lines;
    const bool editing = islemMode == ClassicMode::Yenile;
    const QList<TField*>& fields = record.Fields();
    for (int i = 0; i < fields.size(); ++i) {
        const TField* field = fields[i];
        if (TDDSet::IsSecretColumn(field->FieldName()))
            continue;
        const QString name = field->FieldName().leftJustified(kLogNamePad) + u"\t:"_s;
        const QString current = field->AsString();
        if (i == 0) {
            lines.append(name + Quoted(current));
            continue;
        }
        const QVariant old = oldRecord.value(i);
        const QString oldText = TField::TextOf(old);
        if (current.isEmpty() && oldText.isEmpty())
            continue;
        QString line = name;
        if (editing && !old.isNull() && old.isValid() && !BareTimeOrZeroDate(*field, old) && current != oldText) {
            line += u' ' + Quoted(oldText) + u"\t-->\t"_s;
            text.degisiklik += oldText + u"->"_s + current + u' ';
        }
        line += u' ' + Quoted(current);
        lines.append(line);
    }
    if (!hostName.isEmpty())
        lines.append(u"Host and IP : "_s + hostName + u' ' + hostIp);
    text.icerik1 = lines.join(u"\r\n"_s);
    text.degisiklik = text.degisiklik.left(kLogChangeSize);
    return text;
}

void WriteClassicLog(TSorvanaDB& db, const TDataSet& record, const QVariantList& oldRecord,
                     const QString& islemMode, const QString& user)
{
    const ClassicLogText text = BuildClassicLogText(record, oldRecord, islemMode, HostName, HostIp);
    const SqlDialect& dialect = DialectFor(db);
    // USER and TABLE are reserved words on every backend.
    const QString sql = u"INSERT INTO LOG (TARIH, SAAT, %1, ISLEM, %2, KAYITNO, ICERIK1, DEGISIKLIK) "
                        u"VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s.arg(dialect.QuoteName(u"USER"_s),
                                                                 dialect.QuoteName(u"TABLE"_s));
    const QDateTime now = QDateTime::currentDateTime();
    const TField* first = record.Fields().value(0);
    const QString recordNo = first && !TDDSet::IsSecretColumn(first->FieldName()) ? first->AsString() : QString();
    db.Exec(sql, {now.date(), now.time().toString(u"HH:mm:ss"), user.left(kLogUserSize),
                  islemMode.left(kLogActionSize), ClassicTableName(record).left(kLogTableSize),
                  recordNo.left(kLogRecordNoSize), text.icerik1, text.degisiklik});
}

bool ClassicLogTut(const TDataSet& record, const QVariantList& oldRecord, const QString& islemMode)
{
    if (!AuditLogActive || record.FieldCount() == 0 || !record.Connection())
        return false;
    try {
        WriteClassicLog(*record.Connection(), record, oldRecord, islemMode, FSDM ? FSDM->User : QString());
        return true;
    } catch (const ESystemError& error) {
        SaveErrorLog(ErrorLogText(error));
        ShowMsg(u"Log Tutulamıyor; "_s + error.Message().section(u'\n', 0, 0));
        return false;
    }
}

namespace {

// Writes the held rows of the list and then of the detail in one transaction; on failure
// both keep them held and the error reaches the caller.
void WriteTogether(TDataSet& list, TDataSet* detail)
{
    if (Editing(&list))
        list.Post();
    if (Editing(detail))
        detail->Post();
    TSorvanaDB* db = list.Connection();
    if (!db)
        throw ESystemError(u"Veri kümesinin bağlantısı tanımlı değil."_s);
    TransactionScope transaction(*db);
    try {
        list.ApplyStatements(list.BuildPendingStatements());
        // Built after the list is written, so new detail rows take the keys it read back.
        if (detail)
            detail->ApplyStatements(detail->BuildPendingStatements());
        transaction.Commit();
    } catch (...) {
        list.RestorePending();
        if (detail)
            detail->RestorePending();
        throw;
    }
    list.CommitPending();
    if (detail)
        detail->CommitPending();
}

ClassicSaveOutcome Failed(ClassicSaveResult result, const QString& prefix, const ESystemError& error)
{
    if (dynamic_cast<const EDatabaseError*>(&error))
        SaveErrorLog(ErrorLogText(error));
    return {result, prefix + error.Message().section(u'\n', 0, 0)};
}

} // namespace

ClassicSaveOutcome SaveClassicRecord(TDataSet* list, TDataSet* recordDetail)
{
    const bool detailBatch = Batch(recordDetail);
    if (Batch(list)) {
        if (!Editing(list) && !list->HasChanges() && !(detailBatch && (Editing(recordDetail) || recordDetail->HasChanges())))
            return {};
        try {
            WriteTogether(*list, detailBatch ? recordDetail : nullptr);
        } catch (const EAbort&) {
            throw;
        } catch (const ESystemError& error) {
            return Failed(ClassicSaveResult::ListFailed, u"Kayıt yapılamadı : "_s, error);
        }
        return {};
    }
    if (Editing(list)) {
        try {
            if (auto* ddset = dynamic_cast<TDDSet*>(list))
                PostRepairingCounter(*ddset);
            else
                list->Post();
        } catch (const EAbort&) {
            throw;
        } catch (const ESystemError& error) {
            return Failed(ClassicSaveResult::ListFailed, u"Kayıt yapılamadı : "_s, error);
        }
    }
    if (detailBatch) {
        try {
            if (Editing(recordDetail))
                recordDetail->Post();
            recordDetail->UpdateBatch();
        } catch (const EAbort&) {
            throw;
        } catch (const ESystemError& error) {
            return Failed(ClassicSaveResult::DetailFailed, u"Detay kaydı yapılamadı : "_s, error);
        }
    }
    return {};
}

void CancelClassicRecord(TDataSet* list, TDataSet* recordDetail)
{
    for (TDataSet* dataSet : {recordDetail, list}) {
        if (!dataSet || !dataSet->Active())
            continue;
        if (Batch(dataSet)) {
            if (Editing(dataSet))
                dataSet->Cancel();
            dataSet->CancelBatch();
        } else if (Editing(dataSet)) {
            dataSet->Cancel();
        }
    }
}

int DeleteClassicRows(TDataSet& dataSet, const QList<TBookmark>& rows, bool keepHeld)
{
    if (!dataSet.Active())
        return 0;
    QList<TBookmark> valid;
    for (TBookmark row : rows) {
        if (row != kNoBookmark && dataSet.BookmarkValid(row) && !valid.contains(row))
            valid.append(row);
    }
    if (valid.isEmpty())
        return 0;
    if (Editing(&dataSet))
        dataSet.Cancel();
    const TLockType lock = dataSet.LockType();
    if (lock == ltBatchOptimistic && keepHeld) {
        for (TBookmark row : std::as_const(valid)) {
            dataSet.GotoBookmark(row);
            dataSet.Delete();
        }
        return int(valid.size());
    }
    // The rows are held and written together, so a refused one leaves every row in place.
    dataSet.SetLockType(ltBatchOptimistic);
    const auto restore = qScopeGuard([&] {
        if (lock == ltOptimistic && dataSet.PendingCount() == 0)
            dataSet.SetLockType(ltOptimistic);
    });
    try {
        dataSet.DisableControls();
        const auto enable = qScopeGuard([&] { dataSet.EnableControls(); });
        for (TBookmark row : std::as_const(valid)) {
            dataSet.GotoBookmark(row);
            dataSet.Delete();
        }
        dataSet.UpdateBatch();
    } catch (...) {
        dataSet.CancelBatch();
        throw;
    }
    return int(valid.size());
}
