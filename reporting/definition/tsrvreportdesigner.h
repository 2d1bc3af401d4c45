#pragma once

#include "reporttypes.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class PageReportView;
class TDataSet;
class TDataSource;
class TSorvanaDB;
class TSrvPageReport;
struct PrintResult;
struct TSrvFRDataSet;

// Which catalogue a definition lives in: the site's own (the setup database VIDIVIZORU) or
// the maker's master catalogue (STD_REPORTS on the central report server). The catalogue
// is reached through its own connection, never by naming another database in a statement.
enum class ReportCatalogue { Local, Master };

// "VIDIVIZORU" or "STD_REPORTS".
QString CatalogueName(ReportCatalogue catalogue);

inline constexpr char16_t kReportNotLoaded[] = u"Rapor yüklemedi. (Rapor Yok)";
inline constexpr char16_t kNoActiveModule[] = u"Aktif modül atanmamış.";
inline constexpr char16_t kUploadPasswordPrompt[] = u"Lütfen sunucuya göndermek için şifreyi girin.";
inline constexpr char16_t kUploadPasswordCaption[] = u"Rapor Şifresi";
inline constexpr char16_t kWrongUploadPassword[] = u"Hatalı şifre girildi!";
inline constexpr char16_t kReportChangedMeanwhile[] =
    u"Rapor siz yüklediğinizden beri başka bir kullanıcı tarafından değiştirildi. Raporu yeniden yükleyin.";
inline constexpr char16_t kNoUploadPassword[] = u"Rapor yükleme şifresi tanımlı değil.";
inline constexpr char16_t kNoMasterCatalogue[] = u"Merkezi rapor sunucusu tanımlı değil.";
inline constexpr char16_t kNoReportAdministrationRight[] = u"Bu İşlemi Yapmak İçin Yetkiniz Yok !";

// One report definition of the reporting tool: a row of RT_REPORTS in memory with its SQL,
// grid layout, page and pivot designs, five saved views, key fields, default output and the
// connections its data and its row are read through. Every screen of the tool works on one.
// A design stream counts as content from 11 bytes on (HasDesign); a shorter one is stored
// as NULL and never copied or shown.
class TSrvReportDesigner
{
public:
    TSrvReportDesigner();
    ~TSrvReportDesigner();
    TSrvReportDesigner(const TSrvReportDesigner&) = delete;
    TSrvReportDesigner& operator=(const TSrvReportDesigner&) = delete;

    // A new definition titled `AReportTitle` with a new ReportId, New set, not designed.
    // `AMasterGuid` is taken when it is a GUID. No connection is set.
    static std::unique_ptr<TSrvReportDesigner> CreateNewReport(int AAktif_Modul, const QString& AReportTitle,
                                                               const QString& AMasterGuid = {});
    // Converts an older text report file (.RPR). Without a file name one is asked for through
    // the file dialog seam; nothing is returned when none was chosen or it is no ".rpr" file.
    // A file that cannot be read ends with ESystemError naming it.
    static std::unique_ptr<TSrvReportDesigner> CreateNewReportFromRprFile(int AAktif_Modul,
                                                                          const QString& AFileName = {},
                                                                          const QString& AMasterGuid = {});
    // The definition converted from the .RPR file `ARprName` (its name without folder,
    // matched exactly) in the catalogue `ADB` holds, loaded; nothing when there is none.
    static std::unique_ptr<TSrvReportDesigner> GetByRprName(int AAktif_Modul, TSorvanaDB& ADB, bool AForPreview,
                                                            ReportCatalogue catalogue, const QString& ARprName);
    // Creates the tool's tables RT_REPORTS and RT_USERRIGHTS (and the counters that number
    // REPORTID) on the setup connection `setup` where they are missing, and repairs missing
    // columns; existing rows stay.
    // False, with the failure reported, when the server refused a step.
    static bool DBBakim(TSorvanaDB& setup);
    // Whether a design stream holds content: 11 bytes or more.
    static bool HasDesign(const QByteArray& stream) { return stream.size() > 10; }

    // Loads the row keyed `AReportId` (a GUID) from CnnList; with `AForPreview` the five
    // views and their titles come along. The definition changes only when the whole row was
    // read: when the key is no GUID or no row has it, "Rapor yüklemedi. (Rapor Yok)" is
    // shown; a database error is shown with its text; both give false and leave the
    // definition as it was. The designed flag is cleared either way.
    bool LoadReport(const QString& AReportId, bool AForPreview);
    // Writes the definition into its row on CnnList: inserted when New (or, in the master
    // catalogue, when the row is missing), updated otherwise, unless another user saved the
    // row since it was loaded or last saved here (ESystemError kReportChangedMeanwhile,
    // nothing written). Without a module ESystemError kNoActiveModule; a missing local row
    // ESystemError kReportNotLoaded. Database errors reach the caller.
    void SaveReport();
    // Writes view slot `slot` (1 … 5): only VIEWn and VIEWn_TITLE of the row, nothing else
    // of the definition, so a design saved meanwhile by someone else stays. `twin`, another
    // definition of the same row (the caller's), keeps track of the row as this one does.
    // A new definition, a row that has vanished (kReportNotLoaded) or, in the master
    // catalogue, a user without the tool's administration right
    // (kNoReportAdministrationRight) end with ESystemError; database errors reach the caller.
    void SaveViewSlot(int slot, TSrvReportDesigner* twin = nullptr);
    // Copies the definition into the master catalogue. Needs the tool's administration
    // right, a master catalogue server in the settings and the upload password, typed
    // masked and checked against its stored hash (wrong entries slow down). The save runs
    // on a connection of its own with the server's own login; the connections, catalogue
    // and flags are restored whatever happened. False when refused or cancelled (the
    // reason shown); save errors reach the caller.
    bool SaveReportToZeltoServer();
    // Whether the master catalogue has a row with this ReportId; false without a master
    // catalogue server. Connection errors reach the caller.
    bool isThereServerCopy();

    // The SQL with the business-date macro turned into its subquery (ExpandBugunAsSubquery).
    // Every consumer that runs the report's SQL takes it from here.
    QString GetSql() const;
    const QString& ReportSql() const { return mReportSql; }
    // Marks the definition designed when the text differs.
    void SetReportSql(const QString& value);

    // Copies every persistent part of `Source` (streams only when they hold content); view
    // titles, summary items, default values and datasets stay.
    void CopyFrom(const TSrvReportDesigner& Source);

    bool isNew() const { return New; }
    bool isDesigned() const { return mDesigned; }
    void SetDesigned(bool AValue) { mDesigned = AValue; }
    bool ForPreview() const { return mForPreview; }

    // Properties whose writers mark the definition designed when the value changes.
    const QString& MasterGuid() const { return mMasterGuid; }
    void SetMasterGuid(const QString& value);
    const QString& ReportCaption() const { return mReportCaption; }
    void SetReportCaption(const QString& value);
    const QString& ReportDescription() const { return mReportDescription; }
    void SetReportDescription(const QString& value);
    TSrvReportTypes DefaultReportType() const { return mDefaultReportType; }
    void SetDefaultReportType(TSrvReportTypes value);
    const QString& KeyFields() const { return mKeyFields; }
    void SetKeyFields(const QString& value);
    const QString& GridStyleName() const { return mGridStyleName; }
    void SetGridStyleName(const QString& value);

    // Makes or reuses the dataset "Q_" + `AName` with its data source "DS_" + `AName` on Cnn,
    // closed. Owned by the definition until FreeAllDatasets.
    TDataSource& CreateDataset(const QString& AName);
    TDataSet* FindDataSetByName(const QString& AName) const;
    TDataSource* FindDataSourceByName(const QString& AName) const;
    void FreeAllDatasets();

    // The report's main query on Cnn, made on first use. While it is closed its statement
    // follows the report's SQL (GetSql). SetAdoQuery hands in the caller's query instead (not
    // owned; null goes back to the definition's own).
    TDataSet& AdoQuery();
    void SetAdoQuery(TDataSet* query);
    // AdoQuery as the page report reads it: "MasterDataSet".
    TSrvFRDataSet FRDataSet();
    // Closes AdoQuery, gives it the report's SQL and opens it as report statements run
    // (OpenReportDataSet). Errors reach the caller.
    void PrepareAdoQuery();
    // The definition's page report, made on first use.
    TSrvPageReport& frxR();
    // `frx` takes the stored page-report design with FRDataSet as its only dataset. False,
    // with the reason in `error`, when the design holds no content or is not in our format.
    bool LoadFRDesign(TSrvPageReport& frx, QString* error = nullptr);
    // Where frxR shows its pages (not owned; null: a modal preview).
    void SetFrxPreviewObject(PageReportView* Preview);
    // Prepares the stored page-report design over AdoQuery and shows it in frxR's preview;
    // a design without content or a failed preparation is returned as the failure.
    PrintResult PreviewAsFastReport();

    // Stored as they are.
    bool New = false;
    QString ReportId; // GUID text; empty for the null GUID
    QString RprName;
    QByteArray GridDesign;
    QByteArray PreviewDesign;
    QByteArray FastReportDesign;
    QByteArray PivotDesign;
    std::array<QByteArray, 5> Preview;
    std::array<QString, 5> PreviewCaption;
    // Not owned: the data connection the report's SQL runs on and the catalogue connection
    // the row is read and written through.
    TSorvanaDB* Cnn = nullptr;
    TSorvanaDB* CnnList = nullptr;
    ReportCatalogue Catalogue = ReportCatalogue::Local;

    int Aktif_Modul = -1;
    TSrvReportTypes SelectedReportType = TSrvReportTypes::tsrvRTGrid;
    QList<TSrvGridSumItem> SummaryItems;
    // Default filter values by column component name (DefaultValue1 and DefaultValue2).
    QHash<QString, QString> FDefaultValues;
    QHash<QString, QString> FDefaultValues2;

private:
    struct Row;
    struct NamedDataSet;
    // The row keyed `guid` on `db` as loading reads it; nothing when there is none.
    static std::unique_ptr<Row> ReadRow(TSorvanaDB& db, const QString& guid, bool forPreview);
    void TakeRow(Row&& row, bool forPreview);
    void WriteRow(TSorvanaDB& db, bool insert);

    QString mReportSql;
    QString mMasterGuid;
    QString mReportCaption;
    QString mReportDescription;
    QString mKeyFields;
    QString mGridStyleName;
    TSrvReportTypes mDefaultReportType = TSrvReportTypes::tsrvRTGrid;
    bool mDesigned = false;
    bool mForPreview = false;
    // A digest of the row as last loaded or saved here; empty while the definition has no
    // row it was read from. A save compares it with the row it finds.
    QByteArray mRowDigest;
    std::vector<NamedDataSet> mDataSets;
    std::unique_ptr<TDataSet> mOwnQuery;
    TDataSet* mAdoQuery = nullptr;
    std::unique_ptr<TSrvPageReport> mFrxR;
};
