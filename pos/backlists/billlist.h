#pragma once

#include <QString>
#include <QStringList>

// What the bill list (TFTAdisyonL) reads: open bills, the day's bills, or the day's and
// the archived ones.
enum class BillListSource {
    SadeceAcik,  // "Sadece Açık": ADISYON without the closed bills (tables "Z…")
    AcikGunluk,  // "Açık+Günlük": ADISYON, open and closed
    GunlukArsiv, // "Günlük+Arşiv": the views TUMADS and TUMADSSTR
    Arsiv,       // the archive alone (FISARSIV, FSSTRARV): the bill a movement came from
};

// The tables behind a source and the condition on its bills (empty: none).
struct BillListTables
{
    QString bills;
    QString lines;
    QString billCondition;
};

BillListTables BillListTablesOf(BillListSource source);

// The choice box's items, in the order of the first three sources.
QStringList BillListSourceCaptions();

class TSorvanaDB;

// Whether the archive (FISARSIV) holds the bill `counter`.
bool ArchivedBillExists(TSorvanaDB& db, qint64 counter);
