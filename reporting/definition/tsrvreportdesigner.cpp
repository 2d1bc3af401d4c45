/*
 * Keeps a report definition in step with its RT_REPORTS row and runs its SQL for screens and page
 * reports. Loading reads the row into a detached Row with a digest, and only a complete read
 * reaches the members. Saving locks the row, reads it again, compares digests, writes and reads
 * back, all in one transaction. CnnList carries the row and must be set before loading or saving;
 * Cnn carries the report's data. The page report reads the queries through plain pointers, so
 * loading and destruction detach it before freeing them.
 */
#include "tsrvreportdesigner.h"

#include "bugunmacro.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "passwordthrottle.h"
#include "reportcatalogue.h"
#include "reportguid.h"
#include "reportsettings.h"
#include "reportstatement.h"
#include "rprconversion.h"
#include "schemabuilder.h"
#include "sqldialect.h"
#include "tabledefs.h"
#include "tdataset.h"
#include "tdatasource.h"
#include "transactionscope.h"
#include "tsrvpagereport.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

QString CatalogueName(ReportCatalogue catalogue)
{
    return catalogue == ReportCatalogue::Master ? u"STD_REPORTS"_s : u"VIDIVIZORU"_s;
}

// The row as loading reads it, by column name.
struct TSrvReportDesigner::Row
{
    // A column that is NULL or absent reads as empty text, empty bytes or 0, so after loading a
    // NULL design and an empty one look alike. Only the digest still tells them apart.
    QVariantHash values;
    QByteArray digest;

    QString Text(const QString& column) const { return values.value(column).toString(); }
    QByteArray Bytes(const QString& column) const { return values.value(column).toByteArray(); }
    int Number(const QString& column) const { return values.value(column).toInt(); }
};

// `source` is declared after `query`, so plain destruction also takes the source first, while the
// dataset it points at still exists.
struct TSrvReportDesigner::NamedDataSet
{
    QString name;
    std::unique_ptr<TDataSet> query;
    std::unique_ptr<TDataSource> source;
};

namespace {

// The SELECT list and the digest both follow this list. A column left out is neither loaded nor
// noticed when someone else changes it; REPORTTYPE is read for the digest alone.
const QStringList kRowColumns = {u"TITLE"_s,   u"SQL"_s,        u"GRIDDESIGN"_s,    u"FRDESIGN"_s,
                                 u"REPORTTYPE"_s, u"PAGEDESIGN"_s, u"STYLESNAME"_s, u"DEFAULTFORMAT"_s,
                                 u"PIVOTDESIGN"_s, u"GUID"_s,     u"MASTERGUID"_s,    u"KEYFIELDS"_s,
                                 u"MODULEID"_s,  u"RPRNAME"_s};

QStringList ViewColumns(bool withTitles)
{
    QStringList columns;
    for (int i = 1; i <= 5; ++i)
        columns << u"VIEW%1"_s.arg(i);
    if (withTitles) {
        for (int i = 1; i <= 5; ++i)
            columns << u"VIEW%1_TITLE"_s.arg(i);
    }
    return columns;
}

QString Bracketed(const QStringList& columns)
{
    QStringList names;
    for (const QString& column : columns)
        names << u"["_s + column + u"]"_s;
    return names.join(u", "_s);
}

// The stream as its column takes it: NULL unless it holds content.
QVariant StreamValue(const QByteArray& stream)
{
    // A stream of 10 bytes becomes NULL, one of 11 bytes is stored whole. The NULL carries the
    // byte array type, so it is bound as binary and not as text.
    if (!TSrvReportDesigner::HasDesign(stream))
        return QVariant(QMetaType::fromType<QByteArray>());
    return stream;
}

QVariant TextValue(const QString& text)
{
    return text;
}

// A digest over the values of a row, in column order, so that a later read of the same
// row tells whether anything in it changed.
QByteArray RowDigest(const QStringList& columns, const QVariantHash& values)
{
    // Each value goes in with its length in front, so neighbouring values cannot run together:
    // "ab", "c" gives 2:ab1:c, while "a", "bc" gives 1:a2:bc. NULL is hashed as a five-byte marker
    // and an empty value as 0:, so a change from one to the other also alters the digest.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& column : columns) {
        const QVariant value = values.value(column);
        const QByteArray bytes = value.isNull() ? QByteArray("\x01null") : value.toByteArray();
        hash.addData(QByteArray::number(bytes.size()));
        hash.addData(QByteArrayView(":"));
        hash.addData(bytes);
    }
    return hash.result();
}

// Sets a property whose change marks the definition designed.
template <typename T>
void AssignMarking(T& member, const T& value, bool& designed)
{
    // Compared before the assignment, since afterwards the two would be equal. The flag is only
    // raised here: putting the old value back leaves the definition marked.
    if (value != member)
        designed = true;
    member = value;
}

} // namespace

// Defined here and not in the header, because the members held by unique_ptr and the vector of
// NamedDataSet need their complete types.
TSrvReportDesigner::TSrvReportDesigner() = default;

TSrvReportDesigner::~TSrvReportDesigner()
{
    // The page report reads the queries: it goes first.
    mFrxR.reset();
    FreeAllDatasets();
}

std::unique_ptr<TSrvReportDesigner> TSrvReportDesigner::CreateNewReport(int AAktif_Modul, const QString& AReportTitle,
                                                                        const QString& AMasterGuid)
{
    auto report = std::make_unique<TSrvReportDesigner>();
    report->mReportCaption = AReportTitle;
    // The key is fixed before any row exists; the later insert writes this same ReportId.
    // SaveReport dereferences CnnList, so the caller has to set it on the returned definition
    // first.
    report->ReportId = NewGuid();
    report->mMasterGuid = NormalisedReportGuid(AMasterGuid);
    report->New = true;
    report->mDesigned = false;
    report->Aktif_Modul = AAktif_Modul;
    return report;
}

std::unique_ptr<TSrvReportDesigner> TSrvReportDesigner::CreateNewReportFromRprFile(int AAktif_Modul,
                                                                                   const QString& AFileName,
                                                                                   const QString& AMasterGuid)
{
    QString fileName = AFileName;
    if (fileName.isEmpty()) {
        const std::optional<QString> chosen = AskRprFileName();
        if (!chosen)
            return nullptr;
        fileName = *chosen;
    }
    // Only the part after the last dot counts, in either case: "SATIS.RPR" and "a.b.rpr" pass,
    // "a.rpr.txt" does not.
    if (QFileInfo(fileName).suffix().toLower() != u"rpr"_s)
        return nullptr;
    const RprConversion conversion = ConvertRprFile(fileName);
    auto report = CreateNewReport(AAktif_Modul, conversion.caption, AMasterGuid);
    report->mReportSql = conversion.sql;
    // Stored without its folder, which is the form GetByRprName searches for.
    report->RprName = QFileInfo(fileName).fileName();
    report->GridDesign = conversion.gridDesign;
    // CreateNewReport leaves the flag off; the converted SQL and grid exist only in memory, so it
    // is raised here.
    report->mDesigned = true;
    return report;
}

std::unique_ptr<TSrvReportDesigner> TSrvReportDesigner::GetByRprName(int AAktif_Modul, TSorvanaDB& ADB,
                                                                     bool AForPreview, ReportCatalogue catalogue,
                                                                     const QString& ARprName)
{
    Q_UNUSED(AAktif_Modul); // the module does not restrict the search
    // Several rows may carry the same RPRNAME; the order puts the lowest REPORTID first. Only the
    // key is fetched, and LoadReport then reads the whole row, so the digest for later saves is
    // taken in the usual way.
    const QVariant guid = ADB.Scalar(u"SELECT [GUID] FROM RT_REPORTS WHERE RPRNAME = ? ORDER BY REPORTID"_s, {ARprName});
    if (!guid.isValid() || guid.isNull())
        return nullptr;
    auto report = std::make_unique<TSrvReportDesigner>();
    // The catalogue is only recorded and does not choose a connection: it has to match what `ADB`
    // holds, because saving decides by it whether a missing row may be inserted.
    report->Catalogue = catalogue;
    report->Cnn = &ADB;
    report->CnnList = &ADB;
    if (!report->LoadReport(guid.toString(), AForPreview))
        return nullptr;
    return report;
}

bool TSrvReportDesigner::DBBakim(TSorvanaDB& setup)
{
    // REPORTID is numbered from the setup database's counters.
    std::vector<const schema::TableDef*> tables;
    for (const char* name : {"SAYACLAR", "RT_REPORTS", "RT_USERRIGHTS"})
        tables.push_back(schema::FindTable(name, schema::Database::Setup));
    SchemaBuilder builder(setup);
    builder.Build(tables);
    const SchemaBuilder::Report& report = builder.Result();
    // Mismatches are reported as well, but only failures make the result false; a true result may
    // still have come with a report.
    if (!report.failures.isEmpty() || !report.mismatches.isEmpty())
        ReportSchemaResult(report);
    return report.failures.isEmpty();
}

std::unique_ptr<TSrvReportDesigner::Row> TSrvReportDesigner::ReadRow(TSorvanaDB& db, const QString& guid,
                                                                     bool forPreview)
{
    QStringList columns = kRowColumns;
    if (forPreview)
        columns += ViewColumns(true);
    // The first line names the statement in the server's own logs.
    const QString sql = u"--- Rapor yükle toplam 1 kayıt \nSELECT "_s + Bracketed(columns) +
                        u" FROM RT_REPORTS WHERE [GUID] = ?"_s;
    std::unique_ptr<Row> row;
    db.ExecRead(sql, QVariantList{guid}, [&](QSqlQuery& query) {
        if (!db.Next(query))
            return;
        // Made only once a record was fetched, so a null result means that no row has this key.
        row = std::make_unique<Row>();
        // Values are taken by position, which works because the SELECT list was built from the
        // same `columns`.
        for (int i = 0; i < columns.size(); ++i)
            row->values.insert(columns.at(i), query.value(i));
    });
    if (row)
        row->digest = RowDigest(columns, row->values);
    return row;
}

bool TSrvReportDesigner::LoadReport(const QString& AReportId, bool AForPreview)
{
    mDesigned = false;
    const QString guid = NormalisedReportGuid(AReportId);
    if (guid.isEmpty()) {
        ShowMsg(QString::fromUtf16(kReportNotLoaded));
        return false;
    }
    std::unique_ptr<Row> row;
    try {
        row = ReadRow(*CnnList, guid, AForPreview);
    } catch (const ESystemError& error) {
        ShowMsg(error.Message());
        return false;
    }
    if (!row) {
        ShowMsg(QString::fromUtf16(kReportNotLoaded));
        return false;
    }
    TakeRow(std::move(*row), AForPreview);
    mDesigned = false;
    return true;
}

void TSrvReportDesigner::TakeRow(Row&& row, bool forPreview)
{
    // Remembered for the saves: the digest of this read can only be compared with reads over the
    // same columns, and those with the views cover ten more.
    mForPreview = forPreview;
    ReportId = row.Text(u"GUID"_s);
    mMasterGuid = row.Text(u"MASTERGUID"_s);
    mReportCaption = row.Text(u"TITLE"_s);
    RprName = row.Text(u"RPRNAME"_s);
    mKeyFields = row.Text(u"KEYFIELDS"_s);
    Aktif_Modul = row.Number(u"MODULEID"_s);
    // Emptied and not destroyed: Clear drops the dataset pointers before the queries go, yet
    // leaves the view set by SetFrxPreviewObject in place.
    if (mFrxR)
        mFrxR->Clear();
    FreeAllDatasets();
    mReportSql = row.Text(u"SQL"_s);
    GridDesign = row.Bytes(u"GRIDDESIGN"_s);
    FastReportDesign = row.Bytes(u"FRDESIGN"_s);
    PreviewDesign = row.Bytes(u"PAGEDESIGN"_s);
    PivotDesign = row.Bytes(u"PIVOTDESIGN"_s);
    mGridStyleName = row.Text(u"STYLESNAME"_s);
    mDefaultReportType = ReportTypeFromNumber(row.Number(u"DEFAULTFORMAT"_s));
    // Array index i belongs to column VIEW(i + 1), so Preview[0] is VIEW1. Without the views the
    // arrays keep what they held, and mForPreview keeps them out of WriteRow.
    if (forPreview) {
        for (int i = 0; i < 5; ++i) {
            Preview[i] = row.Bytes(u"VIEW%1"_s.arg(i + 1));
            PreviewCaption[i] = row.Text(u"VIEW%1_TITLE"_s.arg(i + 1));
        }
    }
    mRowDigest = row.digest;
}

void TSrvReportDesigner::SaveReport()
{
    // -1 is the value Aktif_Modul starts with, so this catches a definition that never got a
    // module.
    if (Aktif_Modul == -1)
        throw ESystemError(QString::fromUtf16(kNoActiveModule));
    TSorvanaDB& db = *CnnList;
    TransactionScope transaction(db);
    // Another designer saving the same row waits here until this save has ended.
    db.Dialect().LockRows(db, u"RT_REPORTS"_s, u"[GUID] = ?"_s, {ReportId});
    // Read only after the lock is held; a digest taken earlier could be out of date by the time of
    // the write.
    const std::unique_ptr<Row> existing = ReadRow(db, ReportId, mForPreview);
    if (!New && !existing && Catalogue == ReportCatalogue::Local)
        throw ESystemError(QString::fromUtf16(kReportNotLoaded));
    // A definition that is not New and finds no row gets this far only in the master catalogue,
    // since the local case has thrown above.
    const bool insert = New || !existing;
    // If the row was loaded with digest A and another user's save has made it B, the save stops
    // here. An empty digest skips the comparison, so an existing row is then overwritten; the
    // upload to the master catalogue relies on this.
    if (!insert && !mRowDigest.isEmpty() && existing->digest != mRowDigest)
        throw ESystemError(QString::fromUtf16(kReportChangedMeanwhile));
    WriteRow(db, insert);
    // The new digest comes from the row as the server stored it, not from the members, which may
    // differ: a 10-byte design, for instance, was written as NULL. Reading before the commit keeps
    // another user's later change out of it.
    const std::unique_ptr<Row> written = ReadRow(db, ReportId, mForPreview);
    transaction.Commit();
    // State changes only after the commit, so a save that throws leaves the definition still
    // marked as new or designed, with its old digest.
    New = false;
    mDesigned = false;
    mRowDigest = written ? written->digest : QByteArray();
}

void TSrvReportDesigner::SaveViewSlot(int slot, TSrvReportDesigner* twin)
{
    Q_ASSERT(slot >= 1 && slot <= 5);
    if (New)
        throw ESystemError(QString::fromUtf16(kReportNotLoaded));
    if (Catalogue == ReportCatalogue::Master && !HasReportAdministrationRight())
        throw ESystemError(QString::fromUtf16(kNoReportAdministrationRight));
    TSorvanaDB& db = *CnnList;
    TransactionScope transaction(db);
    db.Dialect().LockRows(db, u"RT_REPORTS"_s, u"[GUID] = ?"_s, {ReportId});
    // Taken under the lock and before the update: this digest shows whether the definition and its
    // twin were up to date until this write.
    const std::unique_ptr<Row> before = ReadRow(db, ReportId, mForPreview);
    if (!before)
        throw ESystemError(QString::fromUtf16(kReportNotLoaded));
    // Both %1 markers take the slot number: slot 3 writes VIEW3 and VIEW3_TITLE from Preview[2]
    // and PreviewCaption[2]. Column names cannot be bound as values, which is why the slot must be
    // within 1 to 5.
    db.Exec(u"UPDATE RT_REPORTS SET [VIEW%1] = ?, [VIEW%1_TITLE] = ? WHERE [GUID] = ?"_s.arg(slot),
            {StreamValue(Preview[slot - 1]), TextValue(PreviewCaption[slot - 1]), ReportId});
    const std::unique_ptr<Row> after = ReadRow(db, ReportId, mForPreview);
    transaction.Commit();
    // Only a definition that still matched the row takes the new state: a change of
    // someone else stays visible to the next save.
    const QByteArray digest = after ? after->digest : QByteArray();
    // With digest A held, a row found as A and left as B moves the definition on to B. If the row
    // was found as C, the definition stays at A and its next SaveReport is refused.
    if (!mRowDigest.isEmpty() && mRowDigest == before->digest)
        mRowDigest = digest;
    // A twin read without the views has a digest that never covered them.
    if (twin && twin->mForPreview == mForPreview && !twin->mRowDigest.isEmpty() &&
        twin->mRowDigest == before->digest)
        twin->mRowDigest = digest;
}

void TSrvReportDesigner::WriteRow(TSorvanaDB& db, bool insert)
{
    // `columns` and `values` are matched by position, so an entry added to one needs its partner
    // at the same place in the other. GUID must stay first in both, because the update drops the
    // first entry of each.
    QStringList columns = {u"GUID"_s,       u"MASTERGUID"_s, u"TITLE"_s,       u"KEYFIELDS"_s,
                           u"MODULEID"_s,   u"SQL"_s,        u"REPORTTYPE"_s,  u"RPRNAME"_s,
                           u"GRIDDESIGN"_s, u"FRDESIGN"_s,   u"PAGEDESIGN"_s,  u"PIVOTDESIGN"_s,
                           u"STYLESNAME"_s, u"DEFAULTFORMAT"_s};
    QVariantList values = {TextValue(ReportId),
                           TextValue(mMasterGuid),
                           TextValue(mReportCaption),
                           TextValue(mKeyFields),
                           Aktif_Modul,
                           TextValue(mReportSql),
                           1,
                           TextValue(RprName),
                           StreamValue(GridDesign),
                           StreamValue(FastReportDesign),
                           StreamValue(PreviewDesign),
                           StreamValue(PivotDesign),
                           TextValue(mGridStyleName),
                           static_cast<int>(mDefaultReportType)};
    // Views are named only when the definition was loaded with them. Otherwise an update would
    // overwrite the stored views with whatever the arrays happen to hold.
    if (mForPreview) {
        for (int i = 0; i < 5; ++i) {
            columns << u"VIEW%1"_s.arg(i + 1);
            values << StreamValue(Preview[i]);
        }
    }
    if (insert) {
        // One mark for each column: 14 without the views, 19 with them.
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << u"?"_s;
        db.Exec(u"INSERT INTO RT_REPORTS ("_s + Bracketed(columns) + u") VALUES ("_s + marks.join(u", "_s) + u")"_s,
                values);
        return;
    }
    // The key is not reassigned: of 14 columns 13 become assignments, and the GUID value moves
    // from the front of the list to its end, where the mark in the WHERE clause takes it.
    QStringList sets;
    for (const QString& column : std::as_const(columns).mid(1))
        sets << u"["_s + column + u"] = ?"_s;
    values.removeFirst();
    values << ReportId;
    db.Exec(u"UPDATE RT_REPORTS SET "_s + sets.join(u", "_s) + u" WHERE [GUID] = ?"_s, values);
}

bool TSrvReportDesigner::SaveReportToZeltoServer()
{
    if (!HasReportAdministrationRight()) {
        ShowMsg(QString::fromUtf16(kNoReportAdministrationRight));
        return false;
    }
    if (ReportSettings::MasterCatalogueServer().isEmpty()) {
        ShowMsg(QString::fromUtf16(kNoMasterCatalogue));
        return false;
    }
    const std::optional<QString> stored = Settings::StoredPassword(ReportSettings::UploadPasswordName());
    // An empty stored entry counts as no password at all, so the user is not even asked.
    if (!stored || stored->isEmpty()) {
        ShowMsg(QString::fromUtf16(kNoUploadPassword));
        return false;
    }
    const std::optional<QString> typed = CurrentDialogs().AskPassword(QString::fromUtf16(kUploadPasswordCaption),
                                                                      QString::fromUtf16(kUploadPasswordPrompt));
    // Cancelling the prompt is not reported to the throttle; only an entry that was compared
    // counts as failed or succeeded.
    if (!typed)
        return false;
    if (!PasswordSettingMatches(ReportSettings::UploadPasswordName(), *typed)) {
        ShowMsg(QString::fromUtf16(kWrongUploadPassword));
        ReportUploadThrottle().Failed();
        return false;
    }
    ReportUploadThrottle().Succeeded();

    const std::unique_ptr<TSorvanaDB> server = ConnectMasterCatalogue();
    if (!server)
        return false;
    TSorvanaDB* const cnn = Cnn;
    TSorvanaDB* const cnnList = CnnList;
    const ReportCatalogue catalogue = Catalogue;
    const bool wasNew = New;
    const bool designed = mDesigned;
    const QByteArray digest = mRowDigest;
    // SaveReport works on the members, so the target is swapped in and everything it touches is
    // put back. Without this a new local definition would lose its New flag and its next local
    // save would fail for want of a row, or the master row's digest would be compared with the
    // local row.
    const auto restore = [&] {
        Cnn = cnn;
        CnnList = cnnList;
        Catalogue = catalogue;
        New = wasNew;
        mDesigned = designed;
        mRowDigest = digest;
    };
    // Both pointers lead to a connection that ends with this method, so restore() must run on each
    // way out from here on.
    Cnn = server.get();
    CnnList = server.get();
    Catalogue = ReportCatalogue::Master;
    // The master catalogue's row was never loaded here: the local digest says nothing of it.
    mRowDigest.clear();
    try {
        SaveReport();
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return true;
}

bool TSrvReportDesigner::isThereServerCopy()
{
    if (ReportSettings::MasterCatalogueServer().isEmpty())
        return false;
    const std::unique_ptr<TSorvanaDB> server = ConnectMasterCatalogue();
    if (!server)
        return false;
    // The GUID is selected only to see whether a row answers; its text is not looked at.
    return server->Scalar(u"SELECT [GUID] FROM RT_REPORTS WHERE [GUID] = ?"_s, {ReportId}).isValid();
}

QString TSrvReportDesigner::GetSql() const
{
    return ExpandBugunAsSubquery(mReportSql);
}

void TSrvReportDesigner::SetReportSql(const QString& value)
{
    AssignMarking(mReportSql, value, mDesigned);
}

void TSrvReportDesigner::CopyFrom(const TSrvReportDesigner& Source)
{
    mReportSql = Source.mReportSql;
    // Belongs with mRowDigest below: the digest covers the views only when this flag is set, and
    // copying one without the other would make the next save compare different sets of columns.
    mForPreview = Source.mForPreview;
    Aktif_Modul = Source.Aktif_Modul;
    New = Source.New;
    RprName = Source.RprName;
    mDesigned = Source.mDesigned;
    mMasterGuid = Source.mMasterGuid;
    mGridStyleName = Source.mGridStyleName;
    mReportDescription = Source.mReportDescription;
    Cnn = Source.Cnn;
    CnnList = Source.CnnList;
    Catalogue = Source.Catalogue;
    mDefaultReportType = Source.mDefaultReportType;
    mReportCaption = Source.mReportCaption;
    ReportId = Source.ReportId;
    mKeyFields = Source.mKeyFields;
    // A save from the copy is checked against the row the source read.
    mRowDigest = Source.mRowDigest;
    const auto copyStream = [](QByteArray& target, const QByteArray& source) {
        // A source stream without content leaves the target's own in place: copying from a
        // definition without a pivot design does not erase the pivot design already here.
        if (HasDesign(source))
            target = source;
    };
    copyStream(FastReportDesign, Source.FastReportDesign);
    for (int i = 0; i < 5; ++i)
        copyStream(Preview[i], Source.Preview[i]);
    copyStream(PreviewDesign, Source.PreviewDesign);
    copyStream(PivotDesign, Source.PivotDesign);
    copyStream(GridDesign, Source.GridDesign);
}

void TSrvReportDesigner::SetMasterGuid(const QString& value)
{
    AssignMarking(mMasterGuid, value, mDesigned);
}

void TSrvReportDesigner::SetReportCaption(const QString& value)
{
    AssignMarking(mReportCaption, value, mDesigned);
}

void TSrvReportDesigner::SetReportDescription(const QString& value)
{
    AssignMarking(mReportDescription, value, mDesigned);
}

void TSrvReportDesigner::SetDefaultReportType(TSrvReportTypes value)
{
    AssignMarking(mDefaultReportType, value, mDesigned);
}

void TSrvReportDesigner::SetKeyFields(const QString& value)
{
    AssignMarking(mKeyFields, value, mDesigned);
}

void TSrvReportDesigner::SetGridStyleName(const QString& value)
{
    AssignMarking(mGridStyleName, value, mDesigned);
}

TDataSource& TSrvReportDesigner::CreateDataset(const QString& AName)
{
    // For "Stok" the query is named Q_Stok and its source DS_Stok.
    const QString queryName = u"Q_"_s + AName;
    auto found = std::find_if(mDataSets.begin(), mDataSets.end(),
                              [&](const NamedDataSet& entry) { return entry.name == queryName; });
    if (found == mDataSets.end()) {
        NamedDataSet entry;
        entry.name = queryName;
        entry.query = std::make_unique<TDataSet>(Cnn);
        entry.source = std::make_unique<TDataSource>(entry.query.get());
        entry.source->setObjectName(u"DS_"_s + AName);
        // The objects sit behind unique_ptr, so sources handed out earlier stay valid when the
        // vector grows. Only the iterator has to be fetched again.
        mDataSets.push_back(std::move(entry));
        found = std::prev(mDataSets.end());
    }
    // Done for a reused dataset too, since Cnn may have been replaced after it was made; it is
    // closed before its connection changes.
    found->query->Close();
    found->query->SetConnection(Cnn);
    return *found->source;
}

// Expects the full name with its prefix, matched exactly: "Q_Stok" is found, "Stok" is not. The
// main query is not in this list.
TDataSet* TSrvReportDesigner::FindDataSetByName(const QString& AName) const
{
    for (const NamedDataSet& entry : mDataSets) {
        if (entry.name == AName)
            return entry.query.get();
    }
    return nullptr;
}

TDataSource* TSrvReportDesigner::FindDataSourceByName(const QString& AName) const
{
    for (const NamedDataSet& entry : mDataSets) {
        if (entry.source->objectName() == AName)
            return entry.source.get();
    }
    return nullptr;
}

// Pointers and references given out by CreateDataset and the two Find methods dangle after this.
// The definition's own main query is kept apart in mOwnQuery and survives.
void TSrvReportDesigner::FreeAllDatasets()
{
    // Sources first, last made first: they leave their datasets as they go.
    while (!mDataSets.empty()) {
        NamedDataSet& last = mDataSets.back();
        last.source.reset();
        last.query->Close();
        mDataSets.pop_back();
    }
}

TDataSet& TSrvReportDesigner::AdoQuery()
{
    // mAdoQuery is the query in use and mOwnQuery the one owned; the definition makes its own only
    // when no query has been handed in.
    if (!mAdoQuery) {
        mOwnQuery = std::make_unique<TDataSet>(Cnn);
        mAdoQuery = mOwnQuery.get();
    }
    // Filled in only when missing, so a caller's query keeps the connection it came with.
    if (!mAdoQuery->Connection())
        mAdoQuery->SetConnection(Cnn);
    // An open query keeps the statement its rows came from. Changed SQL reaches it only once it
    // has been closed.
    if (!mAdoQuery->Active())
        mAdoQuery->SetCommandText(GetSql());
    return *mAdoQuery;
}

void TSrvReportDesigner::SetAdoQuery(TDataSet* query)
{
    // Null before an own query exists leaves mAdoQuery null, and the next AdoQuery() call then
    // makes one.
    mAdoQuery = query ? query : mOwnQuery.get();
}

TSrvFRDataSet TSrvReportDesigner::FRDataSet()
{
    return {QString::fromUtf16(kMasterDataSetName), &AdoQuery()};
}

void TSrvReportDesigner::PrepareAdoQuery()
{
    TDataSet& query = AdoQuery();
    query.Close();
    // AdoQuery() skipped the text if the query was still open, so it is set again now that the
    // query is closed.
    query.SetCommandText(GetSql());
    OpenReportDataSet(query);
}

TSrvPageReport& TSrvReportDesigner::frxR()
{
    if (!mFrxR)
        mFrxR = std::make_unique<TSrvPageReport>();
    return *mFrxR;
}

bool TSrvReportDesigner::LoadFRDesign(TSrvPageReport& frx, QString* error)
{
    frx.DataSets.clear();
    if (!HasDesign(FastReportDesign)) {
        // Drops the layout and pages of an earlier design too, so they cannot be shown in place of
        // the missing one.
        frx.Clear();
        if (error)
            *error = QString::fromUtf16(kNoPageDesign);
        return false;
    }
    if (!frx.LoadFromBytes(FastReportDesign, error))
        return false;
    // Must follow the load: LoadFromBytes starts with Clear, which empties DataSets, and an entry
    // made before it would be lost.
    const TSrvFRDataSet data = FRDataSet();
    frx.DataSets.insert(data.UserName, data.DataSet);
    return true;
}

void TSrvReportDesigner::SetFrxPreviewObject(PageReportView* Preview)
{
    // Goes through frxR(), which makes the page report if needed, so a view can be attached before
    // any design is loaded.
    frxR().Preview = Preview;
}

PrintResult TSrvReportDesigner::PreviewAsFastReport()
{
    QString error;
    // The stored design is parsed anew on each call, so a changed FastReportDesign takes effect at
    // the next preview.
    if (!LoadFRDesign(frxR(), &error))
        return PrintResult::Failure(error);
    return frxR().ShowReport();
}
