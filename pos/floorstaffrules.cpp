#include "floorstaffrules.h"

#include "operationrights.h"

HallDefaults NewHallDefaults()
{
    return {};
}

void CheckHallWrite(TSorvanaDB&, const TPosDataSet&, const TRowChange&) {}
void CheckTableWrite(TSorvanaDB&, const TPosDataSet&, const TRowChange&) {}
void CheckWaiterGroupWrite(TSorvanaDB&, const TPosDataSet&, const TRowChange&) {}
void CheckRightWrite(TSorvanaDB&, const TPosDataSet&, const TRowChange&) {}
void CheckWaiterWrite(TSorvanaDB&, const TPosDataSet&, const TRowChange&) {}
void DeleteGroupRights(TSorvanaDB&, int) {}
void AuditStaffChange(TSorvanaDB&, const TPosDataSet&, const TRowChange&, const QString&) {}

QString OperationNameKey(const QString& name)
{
    return name.trimmed();
}

int AddAllRights(TSorvanaDB&, int)
{
    return 0;
}

QStringList OperationNameChoices(TSorvanaDB&)
{
    QStringList names;
    for (QStringView name : KnownOperationNames())
        names.append(name.toString());
    return names;
}
