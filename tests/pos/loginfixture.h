#pragma once

#include "connectionparams.h"
#include "posfixture.h"
#include "waiterpasswords.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

// The waiter login's database: the point of sale's tables with the audit log and the user
// table, no department and no waiter until a test adds them.
class LoginTest : public PosTest
{
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateTablesOfForm({schema::FindTable("LOG"), schema::FindTable("USER")}, Main());
        Main().Exec(QStringLiteral("DELETE FROM DEPART"));
        Main().Exec(QStringLiteral("DELETE FROM GARSON"));
    }

    // A waiter with `pin` stored as its hash (none when empty); returns its ID.
    int AddWaiter(const QString& code, const QString& name, const QString& pin, const QString& departments = {},
                  const QString& level = {}, int group = 0, const QVariant& kavix = {})
    {
        Main().Exec(QStringLiteral("INSERT INTO GARSON (GKODU, GADI, DEPKODU, GYETKI, GGRUPID, KAVIX) "
                                   "VALUES (?, ?, ?, ?, ?, ?)"),
                    {code, name, departments.isEmpty() ? QVariant() : QVariant(departments),
                     level.isEmpty() ? QVariant() : QVariant(level), group, kavix});
        const int id = Scalar(QStringLiteral("SELECT ID FROM GARSON WHERE GKODU = ?"), {code}).toInt();
        if (!pin.isEmpty()) {
            EXPECT_TRUE(SetWaiterPassword(Main(), id, pin));
            // Seeded, not given by a user: the tests read the audit rows of their own steps.
            Main().Exec(QStringLiteral("DELETE FROM LOG WHERE ISLEM = 'GARSONSIFRE' AND KAYITNO = ?"),
                        {QString::number(id)});
        }
        return id;
    }

    void AddDepartment(const QString& code, const QString& name, const QVariant& outlet = {})
    {
        Main().Exec(QStringLiteral("INSERT INTO DEPART (KODU, ADI, TUR, ISLEMTURU) VALUES (?, ?, ?, ?)"),
                    {code, name, outlet.isNull() ? QVariant() : QVariant(QStringLiteral("B")), outlet});
    }

    // A setting of this terminal, kept under the computer's name.
    void SetTerminal(const QString& key, const QString& value) { SetConfig(ComputerName(), key, value); }

    // (ISLEM, TABLE, KAYITNO, DEGISIKLIK) of every audit row, in order.
    QList<QStringList> AuditRows()
    {
        QList<QStringList> rows;
        QSqlQuery query =
            Main().Exec(QStringLiteral("SELECT ISLEM, [TABLE], KAYITNO, DEGISIKLIK FROM LOG ORDER BY LOGID"));
        while (Main().Next(query))
            rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                         query.value(3).toString()});
        return rows;
    }
};
