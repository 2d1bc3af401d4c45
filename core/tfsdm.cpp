/*
 * Supplies connection settings at the moment they are needed: the constructor hangs hooks on the
 * TSorvanaDB members, and these fill in a connection string before a connect. The main connection
 * DB is the base for two others, as the auto-log hook starts from its string and the Ent hook
 * reads a string through a query on it. InitProcessValues belongs before the first connect,
 * because PrepareMainConnection decides by the company globals which it clears.
 */
#include "tfsdm.h"

#include "appglobals.h"
#include "connectionparams.h"
#include "dialogs.h"
#include "eabort.h"
#include "edatabaseerror.h"

#include <QRandomGenerator>

TFSDM* FSDM = nullptr;

namespace {
const QString kSetupDatabaseName = QStringLiteral("VIDIVIZORU");
const QString kAutoLogDatabaseName = QStringLiteral("AUTOLOG");
} // namespace

// The hooks capture this, which stays valid because the module can be neither copied nor moved.
TFSDM::TFSDM()
{
    Q_ASSERT(!FSDM);
    FSDM = this;
    DB.BeforeConnect = [this](TSorvanaDB&) { PrepareMainConnection(); };
    // The spreadsheet connection shares the main connection's preparation.
    DBExcel.BeforeConnect = [this](TSorvanaDB&) { PrepareMainConnection(); };
    DBSetup.BeforeConnect = [this](TSorvanaDB& c) { DBSetupBeforeConnect(c); };
    DBAutoLog.BeforeConnect = [this](TSorvanaDB& c) { DBAutoLogBeforeConnect(c); };
    DBEnt.BeforeConnect = [this](TSorvanaDB& c) { DBEntBeforeConnect(c); };
    DBEnt.AfterConnect = [this](TSorvanaDB& c) { DBEntAfterConnect(c); };
}

TFSDM::~TFSDM()
{
    DB.Close();
    if (FSDM == this)
        FSDM = nullptr;
}

bool TFSDM::Exists()
{
    return FSDM != nullptr;
}

void TFSDM::InitProcessValues()
{
    // bounded(15) excludes its limit, so the index runs from 0 to 14.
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
    // A company string settles the matter here: neither the stored parameters nor the dialog are
    // consulted after it.
    if (!CompanyConnStr.isEmpty()) {
        DB.Close();
        DB.SetConnectionString(CompanyConnStr);
        // Company strings carry no password; the server's password is kept locally.
        if (DB.Descriptor() && DB.Descriptor()->backend == SqlBackend::Postgres)
            DB.SetPassword(ReadSqlPassword());
        return;
    }
    LoadConnectionParams();
    CurrentDbName = CompanyDbName.isEmpty() ? DatabaseName : CompanyDbName;
    if (SetDatabaseConnection(DB, CurrentDbName))
        return;
    if (ShowDatabaseChoice)
        CurrentDialogs().ModalForm(QStringLiteral("TFDYSec"), ShowDatabaseChoice);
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
    // Blanks around the number are accepted, so " 12 " gives 12; an empty or non-numeric id leaves
    // numeric false and ends in EAbort before any query runs.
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
    if (mEntColumnsChecked)
        return;
    // Set before the statements run, so a later reconnect does not repeat them even if some
    // failed.
    mEntColumnsChecked = true;
    static const char* const statements[] = {
        "ALTER TABLE DEPGGMUH ADD FHESAPID INT",
        "ALTER TABLE FATISL ADD MASMERID INT",
        "ALTER TABLE PANDEPTGG ADD FHESAPID INT",
    };
    // Each statement has its own try, so one column that exists does not keep the others from
    // being added.
    for (const char* sql : statements) {
        try {
            connection.Exec(QString::fromLatin1(sql));
        } catch (const EDatabaseError&) {
            // The column usually exists already.
        }
    }
}
