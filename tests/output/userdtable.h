#pragma once

#include "tsorvanadb.h"

// The rights table USERD as the schema creates it, for tests of rights on layouts.
inline void CreateUserdTable(TSorvanaDB& db)
{
    db.Exec(QStringLiteral("CREATE TABLE USERD (USERDID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, USERID INT, "
                           "FGRUBU NVARCHAR(15), KODU NVARCHAR(15), FORM NVARCHAR(100), GORUNTULE BIT, LISTE BIT, "
                           "EKLE BIT, YENILE BIT, SIL BIT, SEC BIT, COGALT BIT, YAZDIR BIT, DETAY BIT, RAPOR BIT)"));
}
