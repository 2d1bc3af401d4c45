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

// The stay (KNO) of the staff room, opened when it has none; 0 when it could not be found or
// opened.
int PersonelFolyosuAc(TSorvanaDB& db);
// The day's USD and EURO rates into `session`; a rate missing for the program date is 1.
void KuruAl(TSorvanaDB& db, PosSession& session);
