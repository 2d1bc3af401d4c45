/*
 * Merges the printer names CUPS reports with those stored in settings, and resolves a loosely
 * given name against such a list. Names are trimmed and compared case-sensitively, and CUPS names
 * go in first, so a duplicate keeps its CUPS position.
 */
#include "knownprinters.h"

#include "cupsprintersink.h"
#include "printersink.h"
#include "settingsprinterlist.h"

using namespace Qt::StringLiterals;

QStringList KnownPrintersFrom(const QStringList& cupsNames, const QStringList& namedInSettings)
{
    // A Windows pseudo-printer some imported settings still name; it never prints.
    const QString renderingSubsystem = u"Rendering Subsystem"_s;
    QStringList list;
    for (const QStringList* names : {&cupsNames, &namedInSettings}) {
        for (const QString& name : *names) {
            const QString trimmed = name.trimmed();
            if (!trimmed.isEmpty() && trimmed != renderingSubsystem && !list.contains(trimmed))
                list.append(trimmed);
        }
    }
    return list;
}

QStringList KnownPrinters(const QStringList& namedInSettings)
{
    return KnownPrintersFrom(CupsDestinationNames(), namedInSettings);
}

std::optional<QString> SelectPrinter(const QString& wanted, const QStringList& known)
{
    if (wanted.isEmpty())
        return std::nullopt;
    if (known.contains(wanted) || IsDirectSinkName(wanted))
        return wanted;
    // Searched from the end: with "Bar" wanted and "Bar-1", "Bar-2" known, "Bar-2" is returned. An
    // exact match has already returned above.
    for (qsizetype i = known.size() - 1; i >= 0; --i) {
        if (known[i].contains(wanted))
            return known[i];
    }
    return std::nullopt;
}

QStringList KnownPrinterList::Names() const
{
    return KnownPrinters(SettingsPrinterList().Names());
}
