/*
 * Translates a bill source into table names and a condition, splits a stored table number into
 * number and state, and looks for a bill in the archive.
 */
#include "billlist.h"

#include "tsorvanadb.h"

using namespace Qt::StringLiterals;

BillListTables BillListTablesOf(BillListSource source)
{
    switch (source) {
    case BillListSource::SadeceAcik:
        // A closed bill moves to a table number starting with Z until the Z report.
        return {u"ADISYON"_s, u"ADSSATIR"_s, u"MASANO NOT LIKE 'Z%'"_s};
    case BillListSource::AcikGunluk:
        return {u"ADISYON"_s, u"ADSSATIR"_s, {}};
    case BillListSource::GunlukArsiv:
        return {u"TUMADS"_s, u"TUMADSSTR"_s, {}};
    case BillListSource::Arsiv:
        return {u"FISARSIV"_s, u"FSSTRARV"_s, {}};
    }
    return {};
}

// Arsiv has no caption, so the choice box cannot select it.
QStringList BillListSourceCaptions()
{
    return {u"Sadece Açık"_s, u"Açık+Günlük"_s, u"Günlük+Arşiv"_s};
}

ShownBillTable ShownBillTableOf(const QString& stored)
{
    // "Z12" gives "12" and "Kapalı"; "12" is kept whole and gives "Açık".
    if (stored.startsWith(u'Z') || stored.startsWith(u'z'))
        return {stored.mid(1), u"Kapalı"_s};
    return {stored, u"Açık"_s};
}

bool ArchivedBillExists(TSorvanaDB& db, qint64 counter)
{
    return db.Scalar(u"SELECT COUNT(*) FROM FISARSIV WHERE FISCOUNTER = ?"_s, {counter}).toInt() > 0;
}
