#pragma once

#include <QString>

class TSorvanaDB;
struct PosSession;

// The staff folio (the in-house stay of the staff room) and the day's exchange rates, both
// read when the sales screen first shows.

namespace StaffFolioSettings {
// "Folyo"/"Personel Folyosu": the room whose stay carries the staff postings.
QString StaffRoomCode();
} // namespace StaffFolioSettings

// The in-house stay (KNO) of the staff room, found in RES; when there is none, a stay is
// created under the lock of the stay-number counter KNO, so terminals starting together
// create one between them. 0 when the staff room setting is empty. A database failure goes
// to HandleError (EAbort).
int PersonelFolyosuAc(TSorvanaDB& db);
// The day's USD and EURO rates (the program date, column BillRateColumn) into `session`. A
// rate that is missing, zero or negative, or cannot be read, is 1 and marked missing;
// TellMissingRates says so where the rate is used.
void KuruAl(TSorvanaDB& db, PosSession& session);
