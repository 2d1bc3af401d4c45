/*
 * Collects the printer names stored under the department assignment keys, from the plain section
 * and from the section of every computer.
 */
#include "settingsprinterlist.h"

#include "appglobals.h"
#include "printerkeys.h"
#include "tfsdm.h"
#include "tsorvanadb.h"
#include "turkishtext.h"

#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

QStringList SettingsPrinterList::Names() const
{
    if (!TFSDM::Exists())
        return {};
    // Every assignment key names a department; the switches of the same sections do not.
    QSqlQuery query = FSDM->DB.Exec(u"SELECT DISTINCT VALUESTR FROM CONFIG WHERE PROGNAME = ? "
                                    u"AND (SECTIONSTR = ? OR SECTIONSTR LIKE ?) AND KEYNAME LIKE ?"_s,
                                    {ProgName, PrinterKeys::PlainSection(),
                                     PrinterKeys::ComputerSection(u"%"_s), u"% Nolu Departman %"_s});
    QStringList names;
    while (query.next()) {
        // DISTINCT compares the stored text, and trimming can make two different values equal, so
        // duplicates are checked again here.
        const QString name = query.value(0).toString().trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    // Sorted only after trimming, since leading blanks would otherwise affect the order.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return TurkishCompare(a, b) < 0; });
    return names;
}
