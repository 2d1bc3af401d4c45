/*
 * Supplies the expected side of a report check: a table of cases and a converter that turns a
 * dataset's fields into the same kind of text. The expected rows are plain strings, so RowText has
 * to format numbers and dates exactly as the table spells them. HandCountedReports writes days as
 * offsets and resolves them on each call, which keeps the cases valid whatever day they run.
 */
#pragma once

#include "rprrunner.h"
#include "rprsite.h"
#include "tdataset.h"
#include "tfield.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The rows every shipped report file gives on AddDayOfSales, counted by hand: the report, the
// condition of its first row and its rows (numbers with two decimals, dates as dd.MM.yyyy).
struct HandCountedReport
{
    // Not a unique key: TPXRap.RPR appears twice, once without a condition and once limited to G2.
    QString file;
    // Left empty where the report is to run without a condition of its own.
    RprConditionRow condition;
    // Both the row order and the column order are kept as written in the table.
    QList<QStringList> rows;
};

// A row as text: numbers with two decimals, dates as dd.MM.yyyy.
inline QStringList RowText(const TDataSet& rows)
{
    // Reads the fields as they stand and never moves the dataset, so the caller positions it on
    // the wanted row first.
    QStringList values;
    for (const TField* field : rows.Fields()) {
        const QVariant value = field->Value();
        // The date test comes first and drops the time of day. After it the value's type decides,
        // not its look: an integer 1 becomes "1.00", while a text "7" stays "7". Numeric types not
        // listed here fall through to toString and get no added decimals.
        if (field->IsDateTime())
            values << value.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
        else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int ||
                 value.typeId() == QMetaType::LongLong)
            values << QString::number(value.toDouble(), 'f', 2);
        else
            values << value.toString();
    }
    return values;
}

// The cases describe one set of sales, so their figures must agree. Today's 100.00, 60.00 and
// 40.00 in TPXRap sum to the 200.00 of TPXTahs, and also to 40.00 plus 160.00 in TPGDG. Changing
// one sale therefore means recounting several cases.
inline std::vector<HandCountedReport> HandCountedReports()
{
    using namespace Qt::StringLiterals;
    // Dates are written "D0", "D-1", … counted from today, and filled in below.
    std::vector<HandCountedReport> cases = {
        {u"TPXRap.RPR"_s, {}, {{u"D-2"_s, u"RES"_s, u"90.00"_s, u"Z3"_s, u"G1"_s, u"0.00"_s, u"80.00"_s},
                                {u"D-1"_s, u"BAR"_s, u"96.00"_s, u"Z1"_s, u"G1"_s, u"0.00"_s, u"50.00"_s},
                                {u"D-1"_s, u"RES"_s, u"95.00"_s, u"Z4"_s, u"G2"_s, u"0.00"_s, u"20.00"_s},
                                {u"D0"_s, u"BAR"_s, u"103.00"_s, u"Z5"_s, u"G1"_s, u"1.00"_s, u"40.00"_s},
                                {u"D0"_s, u"RES"_s, u"101.00"_s, u"Z1"_s, u"G1"_s, u"2.00"_s, u"100.00"_s},
                                {u"D0"_s, u"RES"_s, u"102.00"_s, u"Z2"_s, u"G2"_s, u"3.00"_s, u"60.00"_s}}},
        {u"TPXRap.RPR"_s, {u"GARSONKODU"_s, u"G2"_s, u"G2"_s},
         {{u"D-1"_s, u"RES"_s, u"95.00"_s, u"Z4"_s, u"G2"_s, u"0.00"_s, u"20.00"_s},
          {u"D0"_s, u"RES"_s, u"102.00"_s, u"Z2"_s, u"G2"_s, u"3.00"_s, u"60.00"_s}}},
        {u"TPAAL.RPR"_s, {}, {{u"RES"_s, u"7"_s, u"104.00"_s, u"G2"_s, u"4.00"_s, u"D0"_s, u"30.00"_s}}},
        {u"TPGAL.RPR"_s, {}, {{u"101.00"_s, u"Z1"_s, u"G1"_s, u"2.00"_s, u"100.00"_s, u"0.00"_s, u"0.00"_s, u"100.00"_s},
                               {u"102.00"_s, u"Z2"_s, u"G2"_s, u"3.00"_s, u"0.00"_s, u"60.00"_s, u"0.00"_s, u"60.00"_s},
                               {u"103.00"_s, u"Z5"_s, u"G1"_s, u"1.00"_s, u"0.00"_s, u"0.00"_s, u"40.00"_s, u"40.00"_s}}},
        {u"TPETAL.RPR"_s, {u"TARIH"_s, u"D-1"_s, {}},
         {{u"D-1"_s, u"RES"_s, u"95.00"_s, u"Z4"_s, u"G2"_s, u"20.00"_s},
          {u"D-1"_s, u"BAR"_s, u"96.00"_s, u"Z1"_s, u"G1"_s, u"50.00"_s}}},
        {u"TPGDG.RPR"_s, {}, {{u"BAR"_s, u"1.00"_s, u"1.00"_s, u"40.00"_s}, {u"RES"_s, u"2.00"_s, u"5.00"_s, u"160.00"_s}}},
        {u"TPEGADG.RPR"_s, {}, {{u"D-2"_s, u"RES"_s, u"1.00"_s, u"80.00"_s},
                                 {u"D-1"_s, u"BAR"_s, u"1.00"_s, u"50.00"_s},
                                 {u"D-1"_s, u"RES"_s, u"1.00"_s, u"20.00"_s}}},
        {u"TPGarson.RPR"_s, {u"TARIH"_s, u"bugun"_s, u"BUGUN"_s},
         {{u"G1"_s, u"Ayşe"_s, u"2.00"_s, u"3.00"_s, u"140.00"_s, u"70.00"_s},
          {u"G2"_s, u"Mehmet"_s, u"1.00"_s, u"3.00"_s, u"60.00"_s, u"60.00"_s}}},
        {u"TPGPA.RPR"_s, {}, {{u"G1"_s, u"YEM"_s, u"130.00"_s, u"10.00"_s, u"13.00"_s},
                               {u"G2"_s, u"ICE"_s, u"60.00"_s, u"5.00"_s, u"3.00"_s}}},
        {u"TPKOT.RPR"_s, {}, {{u"RES"_s, u"7"_s, u"D0"_s, u"Çay"_s, u"2.00"_s, u"G2"_s}}},
        {u"TPXTahs.RPR"_s, {}, {{u"100.00"_s, u"60.00"_s, u"0.00"_s, u"40.00"_s, u"200.00"_s}}},
        {u"TPXUrunSat.RPR"_s, {}, {{u"1.00"_s, u"Çay"_s, u"ICE"_s, u"6.00"_s, u"70.00"_s},
                                    {u"2.00"_s, u"Köfte"_s, u"YEM"_s, u"3.00"_s, u"130.00"_s}}},
        {u"TPXDept.RPR"_s, {}, {{u"BAR"_s, u"3.00"_s, u"40.00"_s}, {u"RES"_s, u"6.00"_s, u"160.00"_s}}},
        {u"TPCariBA.RPR"_s, {}, {{u"C1"_s, u"Deniz Ltd"_s, u"40.00"_s, u"15.00"_s, u"25.00"_s},
                                  {u"C2"_s, QString(), u"10.00"_s, u"0.00"_s, u"10.00"_s}}},
        {u"TPACAL.RPR"_s, {u"MUSTERIKODU"_s, u"C1"_s, u"C1"_s},
         {{u"C1"_s, u"D0"_s, u"103.00"_s, u"Çay"_s, u"2.00"_s, u"5.00"_s, u"10.00"_s},
          {u"C1"_s, u"D0"_s, u"103.00"_s, u"Köfte"_s, u"1.00"_s, u"30.00"_s, u"30.00"_s}}},
        {u"TPOdemeTah.RPR"_s, {}, {{u"D-74"_s, u"C2"_s, u"Eski"_s, u"5.00"_s, u"20.00"_s},
                                    {u"D-13"_s, u"C1"_s, u"Taksit 1"_s, u"0.00"_s, u"50.00"_s},
                                    {u"D6"_s, u"C1"_s, u"Taksit 2"_s, u"0.00"_s, u"100.00"_s}}},
        {u"TPYaslan.RPR"_s, {}, {{u"C1"_s, u"100.00"_s, u"50.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s, u"150.00"_s},
                                  {u"C2"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s, u"15.00"_s, u"0.00"_s, u"15.00"_s}}},
    };
    // "D-74" loses its D and gives the offset -74; "D6" gives 6. The length limit leaves "Deniz
    // Ltd" alone. Any other text of two to four characters starting with D would be replaced too,
    // since toInt yields 0 when it can't parse, so expected values must avoid that shape.
    const auto day = [](QString& value) {
        if (value.startsWith(u'D') && value.size() <= 4 && value != u"D"_s)
            value = RprDayText(value.mid(1).toInt());
    };
    // The loops take non-const references because the placeholders are replaced in place; copies
    // would leave "D0" in the result.
    for (HandCountedReport& c : cases) {
        // Only the first bound is converted. Values such as "bugun" or "G2" don't start with D and
        // pass through unchanged.
        day(c.condition.first);
        for (QStringList& row : c.rows)
            for (QString& value : row)
                day(value);
    }
    return cases;
}
