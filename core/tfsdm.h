#pragma once

#include "tsorvanadb.h"

#include <QString>

#include <functional>
#include <memory>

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

    // The logged-in user. The password typed at the login is not kept.
    QString User;
    QString UserID;
    int UserMuhOnay = 0;
    QString UserG;
    QString UserName;
    bool DeletingItems = false;
    QString RaporuMaileEmailAt;
    bool DatabaseGenelBakimYapilmali = false;

    // Opens the database-choice dialog when no connection string can be built; set by
    // the framework. Returns the dialog's modal result.
    std::function<int()> ShowDatabaseChoice;

    // Prepares DB before each connect: the company chosen at login wins, then
    // Database.Ini, then the database-choice dialog.
    void PrepareMainConnection();

    // Sets the process-wide values that start-up gives before any database work.
    static void InitProcessValues();

    static bool Exists();

private:
    void DBSetupBeforeConnect(TSorvanaDB& connection);
    void DBAutoLogBeforeConnect(TSorvanaDB& connection);
    void DBEntBeforeConnect(TSorvanaDB& connection);
    void DBEntAfterConnect(TSorvanaDB& connection);

    bool mEntColumnsChecked = false;
};

// The one main data module; null before start-up and after shut-down.
extern TFSDM* FSDM;
