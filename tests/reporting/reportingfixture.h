#pragma once

#include "appglobals.h"
#include "configtable.h"
#include "dialogs.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "tabledefs.h"
#include "tfsdm.h"
#include "tsrvreportdesigner.h"

#include <QString>
#include <QVariant>

#include <memory>

// The main data module with a settings table, a setup database of its own holding the
// tool's tables (made by DBBakim), and scripted dialogs. The user starts without the tool's
// administration right (level 0) in the group "MUDUR".
class ReportingFixture : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        mSetupString = ConnectionStringFor(QStringLiteral("KXS") + Catalog().mid(3));
        Fsdm().DBSetup.BeforeConnect = [this](TSorvanaDB& c) { c.SetConnectionString(mSetupString); };
        ASSERT_TRUE(TSrvReportDesigner::DBBakim(Fsdm().DBSetup));
        UserLevel = 0;
        Fsdm().UserG = QStringLiteral("MUDUR");
    }

    void TearDown() override
    {
        UserLevel = 0;
        ConfigTest::TearDown();
    }

    TSorvanaDB& SetupDb() { return Fsdm().DBSetup; }

    // A definition on the setup catalogue, data on the company database.
    std::unique_ptr<TSrvReportDesigner> NewDefinition(const QString& title = QStringLiteral("Satışlar"))
    {
        auto report = TSrvReportDesigner::CreateNewReport(8, title);
        report->Cnn = &Db();
        report->CnnList = &SetupDb();
        return report;
    }

    // The administration right of the tool: a user level above the setting (4).
    void GrantAdministration() { UserLevel = 9; }

    ScriptedDialogs mDialogs;
    DialogsScope mDialogsScope{mDialogs};
    QString mSetupString;
};
