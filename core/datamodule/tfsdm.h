#pragma once

#include "tsorvanadb.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class RunMarker;
class TDataSet;
class TDataSource;
class TDDSet;
class TUserDDSet;
struct FormGeometry;

// One item of a check list built from table rows (the branch check list).
struct CheckListItem
{
    QString description;
    QString shortDescription;
    int tag = 0;
    friend bool operator==(const CheckListItem&, const CheckListItem&) = default;
};

// The main data module: owns the connections every part of the system reaches for and
// the logged-in user's fields. One instance lives from start-up to exit, held in FSDM.
class TFSDM
{
public:
    TFSDM();
    ~TFSDM();
    TFSDM(const TFSDM&) = delete;
    TFSDM& operator=(const TFSDM&) = delete;

    // Connections.
    TSorvanaDB DB{QStringLiteral("DB")};
    TSorvanaDB DBSetup{QStringLiteral("DBSetup")};
    TSorvanaDB DBAutoLog{QStringLiteral("DBAutoLog")};
    TSorvanaDB DBEnt{QStringLiteral("DBEnt")};
    TSorvanaDB DBExcel{QStringLiteral("DBExcel")};

    // This process's mark of working on the company database, from the start to the clean
    // end (RunMarker).
    std::unique_ptr<RunMarker> RunningMarker;

    // Shared work datasets of the SQL routines (sqlroutines.h), created on DB: a routine
    // leaves the rows of its SELECT in its dataset until the next call on the same one.
    std::unique_ptr<TDataSet> q, q2, q3, q4, q5, q6, qL;
    std::unique_ptr<TDataSet> qRapor, qRapor2, qRapor3, qRapor4, qRaporTarih;

    // Tables that the forms edit through the module. Users and rights, messages and
    // branches on DB; companies, the location tree and the stored designs on DBSetup.
    // The location datasets carry their level (1 country … 5 quarter) in their new rows.
    std::unique_ptr<TUserDDSet> tUser;
    std::unique_ptr<TDDSet> tUserD, tMesaj, tSube;
    std::unique_ptr<TDDSet> tSIRKETLER;
    std::unique_ptr<TDDSet> TULKE, TSEHIRLER, TILCE, TMAHALLE, TSEMT, TDESIGNES;
    std::unique_ptr<TDataSource> dsULKE, dsSEHIRLER, dsILCE;

    // The branch check list, rebuilt from SUBELER whenever tSube opens.
    QList<CheckListItem> repSubeSec;

    // The logged-in user. The password typed at the login is not kept.
    QString User;
    QString UserID;
    int UserMuhOnay = 0;
    QString UserG;
    QString UserName;
    bool DeletingItems = false;
    QString RaporuMaileEmailAt;
    bool DatabaseGenelBakimYapilmali = false;

    // The look of the program. The skin controller starts with skins off and this skin;
    // start-up decides (GorunumuAyarla) and the window system (look.h) applies the choice.
    QString SkinName = QStringLiteral("VisualStudio2013Blue");
    bool NativeStyle = true;
    // Bold text in the content of list grids.
    bool GridContentBold = false;
    // The spreadsheet export colours its data, summary and title cells; white when off.
    bool ExcelRprBackgroundColors = true;

    // The start-up sequence (startup.h). Stops at the first failing step that does not
    // ignore its errors, with one message shown, by throwing EAbort.
    void DataModuleCreate();
    // Closes DB at exit and removes the running mark: the end is a clean one.
    void DataModuleDestroy();

    // Decides the skin from the theme settings and hands it to the look in force.
    void GorunumuAyarla();
    // The status text of the current values (MainCaptionText) and its panel 1 of the main
    // window through ShowStatus. Errors are ignored.
    QString MainCaption() const;
    void SetMainCaption();
    // `ignored` is not used. The balloon hides itself after `seconds` (HintTimerTimer).
    void ShowHintBalloon(int x, int y, const QString& caption, const QString& text, const QString& ignored,
                         int seconds, int maxWidth);
    void HintTimerTimer();

    void StdMenuReport() {}

    // Events of the module's tables.
    void tUserNewRecord(TDataSet& dataSet);
    // Asks before a user is deleted with the user's rights; on no the delete ends with
    // "İşlem iptal Edildi". The rights rows go in the delete's own transaction (TUserDDSet).
    void tUserBeforeDelete(TDataSet& dataSet);
    void tMesajNewRecord(TDataSet& dataSet);
    // Lists only the companies of this module or of none.
    void tSIRKETLERBeforeOpen(TDataSet& dataSet);
    void tSubeAfterOpen(TDataSet& dataSet);
    // A new row of a location dataset (or a design) gets the dataset's level in REFTYPE.
    void LocationOnNewRecord(TDataSet& dataSet, int tag);
    // The spreadsheet export's field count: written to the debug log, never shown.
    void ExcelRprGetFieldCount(int fieldCount);

    // Prepares DB before each connect: the company chosen at login wins, then
    // Database.Ini, then the database choice (editors.h). A database file that Database.Ini
    // names and that is missing stops the connect (ESystemError naming the file).
    void PrepareMainConnection();

    // Balances over the rows of a dataset, from its first row: the sum of the debit field
    // minus the sum of the credit field (none when empty). The dataset is opened when
    // closed (and closed again), its current row is restored and its controls stay
    // disabled meanwhile. While DeletingItems is set they give 0 or an empty text at once.
    // A field that does not exist raises ESystemError.
    // BorcHesapla leaves out the debit of rows whose "DeptTur" is "A" (their credit counts).
    double BorcHesapla(TDataSet& table, const QString& borcField, const QString& alacakField = {});
    double BakiyeHesapla(TDataSet& table, const QString& borcField, const QString& alacakField = {});
    // "Bakiye : " and the balance in the currency form ("1.234,50 TL").
    QString BorcHesapla2(TDataSet& table, const QString& borcField, const QString& alacakField = {});
    // "Borç :" debit "  Alacak :" credit "  Bakiye :" balance, each in the currency form.
    QString BABHesapla(TDataSet& table, const QString& borcField, const QString& alacakField);

    // SUM(borcField) - SUM(alacakField) over the rows of `tableName` that `whereStr`
    // (with its own "WHERE") selects; an empty field counts 0. Runs through RunSql5. The
    // table, fields and condition are built by the system's own code, never from input;
    // values go in `params`.
    double SQLBakiyeHesapla(const QString& tableName, const QString& borcField, const QString& alacakField,
                            const QString& whereStr, const QVariantList& params = {});
    // The balance in the number form followed by " (B)" (debit), " (A)" (credit) or " ".
    QString SQLBakiyeHesaplaBA(const QString& tableName, const QString& borcField, const QString& alacakField,
                               const QString& whereStr, const QVariantList& params = {});

    // Detail rows of a master record (the detail dataset follows its master through its
    // master source). Without a master source they show a message: DetailVar then says
    // true and DeleteDetails deletes nothing.
    bool DetailVar(TDataSet& detail);
    // Deletes every row of the detail in one transaction with DeletingItems set (cleared
    // again also after an error). After a failure nothing is deleted and an open detail
    // is read again.
    void DeleteDetails(TDataSet& detail);
    void DeleteDetailsSQL(TDataSet& detail, const QString& unused);

    // Events of the currency and rate datasets. tDovizAfterOpen fills an empty currency
    // list (opened without WHERE) with TL, USD, EURO and GBP; the new-record events set
    // TARIH to the program date.
    void tDovizAfterOpen(TDataSet& dataSet);
    void tDovizDNewRecord(TDataSet& dataSet);
    void tKurGirNewRecord(TDataSet& dataSet);

    // Creates the company database `SK` (asked for when empty) with every table of the
    // program's module, adds it to the company list of the setup database (made or repaired
    // first) and, when asked, to Database.Ini. `Vers` and `Modul` are SQL number literals
    // ("NULL" for none). False when no name was given; a name in use ends the action with
    // "Bu veritabanı zaten mevcut!". See CreateCompanyDatabase (schemabuilder.h). After a
    // database was created the status line's current values are shown anew.
    bool DMDatabaseYarat(const QString& SK, const QString& Vers, const QString& Modul);

    // Stores a form's window state, size and position in its FORMLAR row, found by class
    // name without regard to case; the row is added when missing.
    void FormBoyutlariniKaydet(const FormGeometry& form);
    // Before-delete step of the location datasets: a place that still has places one
    // level below it (LOCATIONS on DBSetup, REFTYPE = tag + 1 under its ID) is not deleted
    // (AbortWithError). `tag` is the dataset's level: 1 country, 2 city, 3 district, 0 for
    // the designs, whose level-1 rows hang under them.
    void ForeignCheck(TDataSet& dataSet, int tag);

    // Sets the process-wide values that start-up gives before any database work.
    static void InitProcessValues();

    static bool Exists();

private:
    void DBSetupBeforeConnect(TSorvanaDB& connection);
    void DBAutoLogBeforeConnect(TSorvanaDB& connection);
    void DBEntBeforeConnect(TSorvanaDB& connection);
    void DBEntAfterConnect(TSorvanaDB& connection);
    void CreateTables();

    bool mConnectionLogsInstalled = false;
};

// The one main data module; null before start-up and after shut-down.
extern TFSDM* FSDM;
