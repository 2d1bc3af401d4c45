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

// A bill's table as the list shows it: the stored table number of a closed bill carries the
// closing mark "Z" in front (any case), which the list shows as the state "Kapalı" beside the
// guest's table instead.
struct ShownBillTable
{
    QString table;
    QString state; // "Açık" or "Kapalı"
};
ShownBillTable ShownBillTableOf(const QString& stored);

class TSorvanaDB;

// Whether the archive (FISARSIV) holds the bill `counter`.
bool ArchivedBillExists(TSorvanaDB& db, qint64 counter);
