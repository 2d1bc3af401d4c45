#pragma once

#include "dbtest.h"
#include "dialogs.h"
#include "passwordthrottle.h"
#include "possession.h"
#include "schemabuilder.h"
#include "scripteddialogs.h"
#include "sqlroutines.h"
#include "tabledefs.h"
#include "tfsdm.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The counters behind identity keys, waiters, their groups' operation rights, settings and the audit log,
// built from their definitions on the test database; messages answered by a script.
class WaiterTest : public FsdmTest
{
protected:
    void SetUp() override
    {
        FsdmTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::vector<const schema::TableDef*> tables;
        for (const char* name : {"SAYACLAR", "CONFIG", "LOG", "GARSON", "GARSONGRUPYETKI"})
            tables.push_back(schema::FindTable(name));
        CreateTablesOfForm(tables, Fsdm().DB);
        ResetPosSession();
        // The terminal's count of wrong passwords belongs to one test.
        CashierPasswordThrottle().Succeeded();
    }

    void TearDown() override
    {
        ResetPosSession();
        FsdmTest::TearDown();
    }

    TSorvanaDB& Company() { return Fsdm().DB; }

    // A waiter row with `stored` written into GSIFRE as it stands; returns its ID.
    int AddWaiter(const QString& code, const QString& name, int group, const QString& stored = {})
    {
        Company().Exec(
            QStringLiteral("INSERT INTO GARSON (GKODU, GADI, GGRUPID, GSIFRE) VALUES (?, ?, ?, ?)"),
            {code, name, group, stored});
        return Company().Scalar(QStringLiteral("SELECT ID FROM GARSON WHERE GKODU = ?"), {code}).toInt();
    }

    void SetRight(int group, const QString& op, int value)
    {
        Company().Exec(QStringLiteral("DELETE FROM GARSONGRUPYETKI WHERE GGRUPID = ? AND ISLEMADI = ?"),
                       {group, op});
        Company().Exec(
            QStringLiteral("INSERT INTO GARSONGRUPYETKI (GGRUPID, ISLEMADI, YETKIVAR) VALUES (?, ?, ?)"),
            {group, op, value});
    }

    QString StoredPassword(int waiterId)
    {
        return Company()
            .Scalar(QStringLiteral("SELECT GSIFRE FROM GARSON WHERE ID = ?"), {waiterId})
            .toString();
    }

    // (ISLEM, TABLE, KAYITNO, DEGISIKLIK) of every audit row, in order.
    QList<QStringList> AuditRows()
    {
        QList<QStringList> rows;
        QSqlQuery query = Company().Exec(
            QStringLiteral("SELECT ISLEM, [TABLE], KAYITNO, DEGISIKLIK FROM LOG ORDER BY LOGID"));
        while (Company().Next(query))
            rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                         query.value(3).toString()});
        return rows;
    }

    ScriptedDialogs mDialogs;
    DialogsScope mDialogsScope{mDialogs};
};
