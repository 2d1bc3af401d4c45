#include "tfsdm.h"

#include "appglobals.h"
#include "businessroutines.h"
#include "connectionparams.h"
#include "databasechoice.h"
#include "datamoduleutils.h"
#include "dialogroutines.h"
#include "dialogs.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "editors.h"
#include "look.h"
#include "runmarker.h"
#include "schemabuilder.h"
#include "sqldialect.h"
#include "sqlroutines.h"
#include "startup.h"
#include "tdataset.h"
#include "tdatasource.h"
#include "tddset.h"
#include "textutils.h"
#include "tfield.h"
#include "transactionlog.h"
#include "transactionscope.h"
#include "tuserddset.h"
#include "typedsettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QRandomGenerator>

TFSDM* FSDM = nullptr;

namespace {

Q_LOGGING_CATEGORY(lcExcelRpr, "kavix.excelrpr")
const QString kSetupDatabaseName = QStringLiteral("VIDIVIZORU");
const QString kAutoLogDatabaseName = QStringLiteral("AUTOLOG");

// Walks a dataset for a balance: opens it when closed (closing it again afterwards),
// disables its controls and puts the cursor back on the row it was on.
class RowWalk
{
public:
    explicit RowWalk(TDataSet& dataSet) : mDataSet(dataSet), mOpened(!dataSet.Active())
    {
        if (mOpened)
            mDataSet.Open();
        else if (!mDataSet.IsEmpty())
            mBookmark = mDataSet.GetBookmark();
        mDataSet.DisableControls();
    }
    ~RowWalk()
    {
        try {
            if (mOpened)
                mDataSet.Close();
            else if (mBookmark != kNoBookmark && mDataSet.BookmarkValid(mBookmark))
                mDataSet.GotoBookmark(mBookmark);
        } catch (...) {
            // The sums are what matter; a cursor that cannot go back stays where it is.
        }
        mDataSet.EnableControls();
    }
    RowWalk(const RowWalk&) = delete;
    RowWalk& operator=(const RowWalk&) = delete;

private:
    TDataSet& mDataSet;
    bool mOpened;
    TBookmark mBookmark = kNoBookmark;
};

struct Sums
{
    double debit = 0;
    double credit = 0;
    double Balance() const { return debit - credit; }
};

// With `skipCreditRows`, the debit of rows whose DeptTur is "A" is left out.
Sums SumRows(TDataSet& dataSet, const QString& debitField, const QString& creditField, bool skipCreditRows)
{
    RowWalk walk(dataSet);
    const TField& debit = dataSet.FieldByName(debitField);
    const TField* credit = creditField.isEmpty() ? nullptr : &dataSet.FieldByName(creditField);
    const TField* deptTur = skipCreditRows ? &dataSet.FieldByName(QStringLiteral("DeptTur")) : nullptr;
    Sums sums;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        if (!deptTur || deptTur->AsString() != QLatin1String("A"))
            sums.debit += debit.AsFloat();
        if (credit)
            sums.credit += credit->AsFloat();
    }
    return sums;
}

// Sets a flag for a scope and clears it again, also after an error.
class FlagScope
{
public:
    explicit FlagScope(bool& flag) : mFlag(flag) { mFlag = true; }
    ~FlagScope() { mFlag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& mFlag;
};

// Points the company connection at the database Database.Ini names (or CompanyDbName for
// this run); false when the settings name no usable database.
bool SetCompanyDatabaseConnection(TSorvanaDB& db)
{
    LoadConnectionParams();
    CurrentDbName = CompanyDbName.isEmpty() ? DatabaseName : CompanyDbName;
    // A missing, emptied or foreign file is never opened: opening would make an empty
    // database there. Only a new site's first load (LoadConnectionParams) creates one.
    if (const QString problem = ConfiguredDatabaseProblem(CurrentDbName); !problem.isEmpty())
        throw ESystemError(problem);
    return SetDatabaseConnection(db, CurrentDbName);
}

} // namespace

TFSDM::TFSDM()
{
    Q_ASSERT(!FSDM);
    FSDM = this;
    // Datasets created without a connection work on the company database.
    TDDSet::SetDefaultConnection(&DB);
    DB.BeforeConnect = [this](TSorvanaDB&) { PrepareMainConnection(); };
    // The spreadsheet connection shares the main connection's preparation.
    DBExcel.BeforeConnect = [this](TSorvanaDB&) { PrepareMainConnection(); };
    DBSetup.BeforeConnect = [this](TSorvanaDB& c) { DBSetupBeforeConnect(c); };
    DBAutoLog.BeforeConnect = [this](TSorvanaDB& c) { DBAutoLogBeforeConnect(c); };
    DBEnt.BeforeConnect = [this](TSorvanaDB& c) { DBEntBeforeConnect(c); };
    DBEnt.AfterConnect = [this](TSorvanaDB& c) { DBEntAfterConnect(c); };
    for (std::unique_ptr<TDataSet>* dataSet :
         {&q, &q2, &q3, &q4, &q5, &q6, &qL, &qRapor, &qRapor2, &qRapor3, &qRapor4, &qRaporTarih})
        *dataSet = std::make_unique<TDataSet>(&DB);
    CreateTables();
}

TFSDM::~TFSDM()
{
    // Details first: they leave their master sources as they go.
    for (std::unique_ptr<TDDSet>* dataSet : {&TSEMT, &TMAHALLE, &TILCE, &TSEHIRLER, &TULKE, &TDESIGNES, &tSube,
                                             &tSIRKETLER, &tMesaj, &tUserD})
        dataSet->reset();
    tUser.reset();
    dsILCE.reset();
    dsSEHIRLER.reset();
    dsULKE.reset();
    for (std::unique_ptr<TDataSet>* dataSet :
         {&q, &q2, &q3, &q4, &q5, &q6, &qL, &qRapor, &qRapor2, &qRapor3, &qRapor4, &qRaporTarih})
        dataSet->reset();
    DataModuleDestroy();
    if (TDDSet::DefaultConnection() == &DB)
        TDDSet::SetDefaultConnection(nullptr);
    if (FSDM == this)
        FSDM = nullptr;
}

void TFSDM::CreateTables()
{
    auto table = [](TSorvanaDB& connection, const QString& name, const QString& tableName) {
        auto dataSet = std::make_unique<TDDSet>(&connection);
        dataSet->Name = name;
        dataSet->eTableName = tableName;
        return dataSet;
    };

    tUser = std::make_unique<TUserDDSet>(&DB);
    tUser->Name = QStringLiteral("tUser");
    tUser->eTableName = QStringLiteral("USER");
    tUser->OnNewRecord = [this](TDataSet& d) { tUserNewRecord(d); };
    tUser->BeforeDelete = [this](TDataSet& d) { tUserBeforeDelete(d); };
    tUserD = table(DB, QStringLiteral("tUserD"), QStringLiteral("USERD"));
    tMesaj = table(DB, QStringLiteral("tMesaj"), QStringLiteral("MESAJ"));
    tMesaj->OnNewRecord = [this](TDataSet& d) { tMesajNewRecord(d); };
    tSube = table(DB, QStringLiteral("tSube"), QStringLiteral("SUBELER"));
    tSube->SetCommandText(QStringLiteral("SELECT  * FROM [SUBELER] WITH(NOLOCK) "));
    tSube->eNotClrCT = true;
    tSube->AfterOpen = [this](TDataSet& d) { tSubeAfterOpen(d); };

    tSIRKETLER = table(DBSetup, QStringLiteral("tSIRKETLER"), QStringLiteral("SIRKETLER"));
    tSIRKETLER->BeforeOpen = [this](TDataSet& d) { tSIRKETLERBeforeOpen(d); };
    // An empty MODUL lists the company for every module; posting it as 0 would hide it.
    tSIRKETLER->eNotSetNumFZero = true;

    // The location tree: countries, their cities, the cities' districts, and under a
    // district its neighbourhoods and quarters. Each level keeps its level number in
    // REFTYPE and its parent in REFID.
    auto location = [&](const QString& name, int tag) {
        auto dataSet = table(DBSetup, name, QStringLiteral("LOCATIONS"));
        dataSet->eOrder = QStringLiteral("NAME");
        dataSet->OnNewRecord = [this, tag](TDataSet& d) { LocationOnNewRecord(d, tag); };
        return dataSet;
    };
    TULKE = location(QStringLiteral("TULKE"), 1);
    TULKE->eFilter = QStringLiteral("REFID IS NULL OR REFID = -1");
    dsULKE = std::make_unique<TDataSource>(TULKE.get());
    TSEHIRLER = location(QStringLiteral("TSEHIRLER"), 2);
    TSEHIRLER->eMasterDetayFilter = QStringLiteral("REFID=:ID");
    TSEHIRLER->SetMasterSource(dsULKE.get());
    dsSEHIRLER = std::make_unique<TDataSource>(TSEHIRLER.get());
    TILCE = location(QStringLiteral("TILCE"), 3);
    TILCE->eMasterDetayFilter = QStringLiteral("REFID=:ID");
    TILCE->SetMasterSource(dsSEHIRLER.get());
    dsILCE = std::make_unique<TDataSource>(TILCE.get());
    TMAHALLE = location(QStringLiteral("TMAHALLE"), 4);
    TMAHALLE->eMasterDetayFilter = QStringLiteral("REFID=:ID");
    TMAHALLE->eFilter = QStringLiteral("REFTYPE=4");
    TMAHALLE->SetMasterSource(dsILCE.get());
    TSEMT = location(QStringLiteral("TSEMT"), 5);
    TSEMT->eMasterDetayFilter = QStringLiteral("REFID=:ID");
    TSEMT->eFilter = QStringLiteral("REFTYPE=5");
    TSEMT->SetMasterSource(dsILCE.get());
    TDESIGNES = table(DBSetup, QStringLiteral("TDESIGNES"), QStringLiteral("DESIGNES"));
    TDESIGNES->OnNewRecord = [this](TDataSet& d) { LocationOnNewRecord(d, 0); };

    // A place with places under it is not deleted; the designs' level-1 rows hang under them.
    TULKE->BeforeDelete = [this](TDataSet& d) { ForeignCheck(d, 1); };
    TSEHIRLER->BeforeDelete = [this](TDataSet& d) { ForeignCheck(d, 2); };
    TILCE->BeforeDelete = [this](TDataSet& d) { ForeignCheck(d, 3); };
    TDESIGNES->BeforeDelete = [this](TDataSet& d) { ForeignCheck(d, 0); };
}

void TFSDM::DataModuleCreate()
{
    if (!mConnectionLogsInstalled) {
        InstallConnectionLogs(*this);
        mConnectionLogsInstalled = true;
    }
    // Keys missing from Database.Ini are written back only by a start that succeeds.
    HoldConnectionDefaults();
    try {
        RunStartupSteps(StartupSteps(*this));
    } catch (...) {
        DropHeldConnectionDefaults();
        throw;
    }
    WriteHeldConnectionDefaults();
}

void TFSDM::DataModuleDestroy()
{
    DB.Close();
    RunningMarker.reset();
}

void TFSDM::GorunumuAyarla()
{
    QString skin;
    if (CurrentLook().IsRightToLeft()) {
        skin = ChooseSkin(QString(), QDate(), true);
    } else {
        const QString theme = Settings::UserTheme(User, SkinName);
        skin = ChooseSkin(theme, QDate::currentDate(), false);
    }
    NativeStyle = skin == QStringView(kNativeSkin);
    if (!NativeStyle)
        SkinName = skin;
    CurrentLook().ApplySkin(skin);
}

QString TFSDM::MainCaption() const
{
    MainCaptionParts parts;
    parts.programDate = GetProgramDate();
    parts.user = User;
    parts.userLevel = UserLevel;
    parts.companyDbName = CompanyDbName;
    parts.branchCode = UserBranchCode;
    parts.branchCodes = UserBranchCodes;
    parts.baseCurrency = BaseCurrency;
    parts.langCode = LangCode;
    parts.serverMode = SqlServerMode;
    parts.defaultDatabase = DB.DefaultDatabase();
    parts.dataSource = DataSourceOfMainConnection(DB);
    parts.version = QCoreApplication::applicationVersion();
    return MainCaptionText(parts);
}

void TFSDM::SetMainCaption()
{
    try {
        ShowStatus(MainCaption(), 1);
    } catch (...) {
        // The status line is never worth ending an action for.
    }
}

void TFSDM::ShowHintBalloon(int x, int y, const QString& caption, const QString& text, const QString& /*ignored*/,
                            int seconds, int maxWidth)
{
    CurrentLook().ShowHintBalloon(HintBalloonRequest{x, y, caption, text, seconds, maxWidth});
}

void TFSDM::HintTimerTimer()
{
    CurrentLook().HideHintBalloon();
}

void TFSDM::tUserNewRecord(TDataSet& dataSet)
{
    dataSet.FieldByName(QStringLiteral("YETKISI")).SetAsInteger(7);
}

void TFSDM::tUserBeforeDelete(TDataSet& /*dataSet*/)
{
    if (!Confirm(QStringLiteral("Kullanıcı Yetkileriyle Birlikte Silinecektir; Emin misiniz ?")))
        AbortWithError(QStringLiteral("İşlem iptal Edildi"));
}

void TFSDM::tMesajNewRecord(TDataSet& dataSet)
{
    dataSet.FieldByName(QStringLiteral("GONDEREN")).SetAsString(User);
    dataSet.FieldByName(QStringLiteral("TARIH")).SetAsDateTime(QDateTime::currentDateTime());
    dataSet.FieldByName(QStringLiteral("OKUNDU")).SetAsInteger(0);
}

void TFSDM::tSIRKETLERBeforeOpen(TDataSet& dataSet)
{
    if (auto* companies = dynamic_cast<TDDSet*>(&dataSet))
        companies->eFilter = QStringLiteral("MODUL IS NULL OR MODUL=") + QString::number(ModuleNo);
}

void TFSDM::tSubeAfterOpen(TDataSet& dataSet)
{
    repSubeSec.clear();
    const TField& name = dataSet.FieldByName(QStringLiteral("SUBEADI"));
    const TField& code = dataSet.FieldByName(QStringLiteral("SUBEKODU"));
    const TField& id = dataSet.FieldByName(QStringLiteral("SUBEID"));
    for (int row = 0; row < dataSet.RecordCount(); ++row) {
        repSubeSec.append(CheckListItem{dataSet.ValueAt(row, name).toString(), dataSet.ValueAt(row, code).toString(),
                                        dataSet.ValueAt(row, id).toInt()});
    }
}

void TFSDM::LocationOnNewRecord(TDataSet& dataSet, int tag)
{
    if (TField* level = dataSet.FindField(QStringLiteral("REFTYPE")))
        level->SetAsInteger(tag);
}

void TFSDM::ExcelRprGetFieldCount(int fieldCount)
{
    qCDebug(lcExcelRpr) << "fields exported:" << fieldCount;
}

bool TFSDM::Exists()
{
    return FSDM != nullptr;
}

void TFSDM::InitProcessValues()
{
    InstanceColorIndex = static_cast<int>(QRandomGenerator::global()->bounded(15));
    CompanyConnStr.clear();
    CompanyDbName.clear();
    RprFolderName = QStringLiteral("RPR");
    Fr3FolderName = QStringLiteral("FR3");
    FrfFolderName = QStringLiteral("FRF");
    StdRecordCount = QStringLiteral("1000");
    UserLevel = 0;
    RightsActive = true;
}

void TFSDM::PrepareMainConnection()
{
    if (!CompanyConnStr.isEmpty()) {
        DB.Close();
        DB.SetConnectionString(CompanyConnStr);
        // Company strings carry no password. Anyone who can write SIRKETLER names the
        // server, so the site's stored password goes only to the server and login it was
        // stored for; any other is asked with none (.pgpass), never with one kept before.
        const ConnectionDescriptor* company = DB.Descriptor();
        DB.SetPassword(company && DB.Dialect().NeedsServerPassword()
                           ? PasswordForLogin({company->server, company->user, {}})
                           : QString());
        return;
    }
    if (SetCompanyDatabaseConnection(DB))
        return;
    // No usable connection settings: the database dialog chooses a database. Its "Select"
    // opens the connection and runs the login on it; the Open that called this keeps it.
    // Nothing chosen stops the open (and the start).
    const EDatabaseError notChosen(EDatabaseError::Kind::NotConnected, QStringLiteral("Veritabanı seçilmedi."));
    // While the dialog shows, a statement that needs the connection (a setting the dialog
    // reads) fails instead of opening a second dialog.
    static bool choosing = false;
    if (choosing)
        throw notChosen;
    int chosen = 0;
    {
        const FlagScope scope(choosing);
        chosen = CurrentEditors().ShowDatabaseChoice();
    }
    if (chosen == 0)
        throw notChosen;
    // A choice that opened nothing: the settings it wrote are read again.
    if (!DB.Connected())
        SetCompanyDatabaseConnection(DB);
}

void TFSDM::DBSetupBeforeConnect(TSorvanaDB& connection)
{
    LoadConnectionParams();
    // In file mode the setup database is an SQLite file beside the company file.
    SetDatabaseConnection(connection, kSetupDatabaseName);
}

void TFSDM::DBAutoLogBeforeConnect(TSorvanaDB& connection)
{
    connection.SetConnectionString(DB.ConnectionString());
    SetDatabaseConnection(connection, kAutoLogDatabaseName);
}

void TFSDM::DBEntBeforeConnect(TSorvanaDB& connection)
{
    bool numeric = false;
    const int branchId = UserBranchId.trimmed().toInt(&numeric);
    if (UserBranchId.trimmed().isEmpty() || !numeric) {
        CurrentDialogs().Show(Dialogs::Kind::Error, QStringLiteral("Kullanıcı Şubesi Belirlenmemiş ! Ent DB Açılamaz."));
        throw EAbort();
    }
    const QVariant value = DB.Scalar(QStringLiteral("SELECT HOTELCONNSTR FROM SUBELER WHERE SUBEID = ?"), {branchId});
    connection.SetConnectionString(value.toString());
}

void TFSDM::DBEntAfterConnect(TSorvanaDB& connection)
{
    // Columns this system needs in the hotel system's tables; added once per site, with a
    // done-flag, not on every connect.
    static const char* const columns[][2] = {
        {"DEPGGMUH", "FHESAPID"},
        {"FATISL", "MASMERID"},
        {"PANDEPTGG", "FHESAPID"},
    };
    for (const auto& column : columns) {
        const QString table = QString::fromLatin1(column[0]);
        const QString field = QString::fromLatin1(column[1]);
        const QString flag = QStringLiteral("DBENT %1 %2 Eklendi").arg(table, field);
        if (Settings::NewColumnAdded(flag))
            continue;
        try {
            connection.Exec(QStringLiteral("ALTER TABLE %1 ADD %2 INT").arg(table, field));
        } catch (const EDatabaseError&) {
            // The column usually exists already; either way the table now has it or
            // never will, and the step is not repeated.
        }
        Settings::SetNewColumnAdded(flag);
    }
}

double TFSDM::BorcHesapla(TDataSet& table, const QString& borcField, const QString& alacakField)
{
    if (DeletingItems)
        return 0;
    return SumRows(table, borcField, alacakField, true).Balance();
}

double TFSDM::BakiyeHesapla(TDataSet& table, const QString& borcField, const QString& alacakField)
{
    if (DeletingItems)
        return 0;
    return SumRows(table, borcField, alacakField, false).Balance();
}

QString TFSDM::BorcHesapla2(TDataSet& table, const QString& borcField, const QString& alacakField)
{
    if (DeletingItems)
        return {};
    return QStringLiteral("Bakiye : ") + CurrencyText(SumRows(table, borcField, alacakField, false).Balance());
}

QString TFSDM::BABHesapla(TDataSet& table, const QString& borcField, const QString& alacakField)
{
    if (DeletingItems)
        return {};
    if (alacakField.isEmpty())
        throw ESystemError(QStringLiteral("BABHesapla: alacak alanı verilmedi."));
    const Sums sums = SumRows(table, borcField, alacakField, false);
    return QStringLiteral("Borç :") + CurrencyText(sums.debit) + QStringLiteral("  Alacak :") + CurrencyText(sums.credit)
           + QStringLiteral("  Bakiye :") + CurrencyText(sums.Balance());
}

double TFSDM::SQLBakiyeHesapla(const QString& tableName, const QString& borcField, const QString& alacakField,
                               const QString& whereStr, const QVariantList& params)
{
    QStringList columns;
    if (!borcField.isEmpty())
        columns.append(QStringLiteral("SUM(%1) AS BORCTUTAR").arg(borcField));
    if (!alacakField.isEmpty())
        columns.append(QStringLiteral("SUM(%1) AS ALACAKTUTAR").arg(alacakField));
    if (columns.isEmpty())
        return 0;
    RunSql5(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + tableName
                + QLatin1Char(' ') + whereStr,
            params);
    const double debit = borcField.isEmpty() ? 0.0 : q5->FieldByName(QStringLiteral("BORCTUTAR")).AsFloat();
    const double credit = alacakField.isEmpty() ? 0.0 : q5->FieldByName(QStringLiteral("ALACAKTUTAR")).AsFloat();
    q5->Close();
    return debit - credit;
}

QString TFSDM::SQLBakiyeHesaplaBA(const QString& tableName, const QString& borcField, const QString& alacakField,
                                  const QString& whereStr, const QVariantList& params)
{
    return BalanceText(SQLBakiyeHesapla(tableName, borcField, alacakField, whereStr, params));
}

bool TFSDM::DetailVar(TDataSet& detail)
{
    const bool opened = !detail.Active();
    if (opened)
        detail.Open();
    bool found = true;
    if (detail.MasterSource())
        found = !detail.IsEmpty();
    else
        ShowMsg(QStringLiteral("Master Source Yok, Detail Varmi Kontrol Edilemedi"));
    if (opened)
        detail.Close();
    return found;
}

void TFSDM::DeleteDetails(TDataSet& detail)
{
    FlagScope deleting(DeletingItems);
    const bool opened = !detail.Active();
    if (opened)
        detail.Open();
    if (!detail.MasterSource()) {
        ShowMsg(QStringLiteral("Master Source Yok, Detail Silinemez"));
    } else {
        try {
            TransactionScope transaction(detail.Connection() ? *detail.Connection() : DB);
            while (!detail.IsEmpty()) {
                detail.First();
                const int before = detail.RecordCount();
                detail.Delete();
                if (detail.RecordCount() >= before)
                    throw ESystemError(QStringLiteral("Detay kaydı silinemedi."));
            }
            transaction.Commit();
        } catch (...) {
            // The rows deleted on the client came back with the rollback.
            if (!opened && detail.Active()) {
                try {
                    detail.Requery();
                } catch (...) {
                }
            }
            if (opened)
                detail.Close();
            throw;
        }
    }
    if (opened)
        detail.Close();
}

void TFSDM::DeleteDetailsSQL(TDataSet& detail, const QString& /*unused*/)
{
    DeleteDetails(detail);
}

void TFSDM::tDovizAfterOpen(TDataSet& dataSet)
{
    if (dataSet.CommandText().contains(QStringLiteral("WHERE"), Qt::CaseInsensitive) || !dataSet.IsEmpty())
        return;
    for (const char* code : {"TL", "USD", "EURO", "GBP"}) {
        dataSet.Append();
        dataSet.FieldByName(QStringLiteral("KODU")).SetAsString(QString::fromLatin1(code));
        dataSet.Post();
    }
    dataSet.First();
}

void TFSDM::tDovizDNewRecord(TDataSet& dataSet)
{
    dataSet.FieldByName(QStringLiteral("TARIH")).SetAsDateTime(QDateTime(GetProgramDate(), QTime(0, 0)));
}

void TFSDM::tKurGirNewRecord(TDataSet& dataSet)
{
    tDovizDNewRecord(dataSet);
}

void TFSDM::FormBoyutlariniKaydet(const FormGeometry& form)
{
    if (form.className.isEmpty())
        return;
    const QVariantList values{int(form.state), form.width, form.height, form.left, form.top, form.className};
    TransactionScope transaction(DB);
    if (DB.ExecCount(QStringLiteral("UPDATE FORMLAR SET WSTATE = ?, WIDTH = ?, HEIGHT = ?, FLEFT = ?, FTOP = ? "
                                    "WHERE FORMADI = ?"),
                     values)
        == 0) {
        DB.Exec(QStringLiteral("INSERT INTO FORMLAR (WSTATE, WIDTH, HEIGHT, FLEFT, FTOP, FORMADI) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                values);
    }
    transaction.Commit();
}

void TFSDM::ForeignCheck(TDataSet& dataSet, int tag)
{
    if (dataSet.IsEmpty())
        return;
    const TField& id = dataSet.FieldByName(QStringLiteral("ID"));
    // A row without an id has nothing hanging under it.
    if (id.IsNull())
        return;
    const QVariant child =
        DBSetup.Scalar(QStringLiteral("SELECT TOP 1 ID FROM LOCATIONS WHERE REFTYPE = ? AND REFID = ?"),
                       {tag + 1, id.AsInteger()});
    if (child.isValid())
        AbortWithError(QStringLiteral("Tanımlı alt kayıtlar olduğundan bu kaydı silemezsiniz."));
}

bool TFSDM::DMDatabaseYarat(const QString& SK, const QString& Vers, const QString& Modul)
{
    if (!CreateCompanyDatabase(SK, Vers, Modul))
        return false;
    SetMainCaption();
    return true;
}
