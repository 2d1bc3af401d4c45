#pragma once

#include <QString>

// The business-date macro BUGUN of report statements. Three kinds of report read it, each
// by its own rule, so that a statement means today what it meant when it was written.

// The menu reports' query dialog and the text templates' embedded queries: every BUGUN,
// wherever it stands, becomes `programDateLiteral` (the program date as an SQL literal).
QString ExpandBugunEverywhere(const QString& sql, const QString& programDateLiteral);

// The older report designer: only " BUGUN ", "=BUGUN ", "=BUGUN)" and ">BUGUN " (in that
// order) have the word replaced by `programDateLiteral` followed by a blank, the characters
// around it staying; any other BUGUN (after "<" or "(", say) stays as written.
QString ExpandBugunInDesigner(const QString& sql, const QString& programDateLiteral);

// The reporting tool's definitions: "=BUGUN", ">BUGUN", "<BUGUN", "<=BUGUN", ">=BUGUN",
// "(BUGUN", "BUGUN)" and "BUGUN" in double quotes (in that order, case-sensitive) have the
// word replaced by the subquery of the business date, kBugunSubquery; a BUGUN after a
// blank or a comma stays as written.
QString ExpandBugunAsSubquery(const QString& sql);

inline constexpr char16_t kBugunSubquery[] = u"(SELECT MAX(P.TARIH) FROM PTARIH AS P)";
