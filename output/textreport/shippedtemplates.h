#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The files the point of sale prints with: the text templates (bills, order and march slips,
// the page cut, the X report) of the site's "Tsr" folder, the report files of the report
// menus in its "RPR" folder and the layouts (bill, invoice bill,
// order slip, X reports, the address book's labels and envelopes) of its "FR3" folder. They
// are compiled into the program and copied into the site folder on start, so a new site
// prints without any set-up and a site's own edits survive every update.

// The file names of the shipped text templates, sorted.
QStringList ShippedTemplateNames();
// The shipped text of template `name` (as ShippedTemplateNames spells it); empty when there
// is no such template.
QByteArray ShippedTemplateText(const QString& name);

// The file names of the shipped layouts, sorted.
QStringList ShippedLayoutNames();
// The shipped bytes of layout `name` (as ShippedLayoutNames spells it); empty when there is
// no such layout.
QByteArray ShippedLayoutText(const QString& name);

// The file names of the shipped report files (.RPR), sorted.
QStringList ShippedReportNames();
// The shipped text of report file `name`; empty when there is no such file.
QByteArray ShippedReportText(const QString& name);

// Copies each shipped template that the site's "Tsr" folder lacks, each shipped layout that
// its "FR3" folder lacks and each shipped report file that its "RPR" folder lacks, creating the folders when missing. A file already there (names
// compared as the engines resolve them, whatever their case) is never replaced, edited or not.
// Each failure is logged; the result holds one line per file that could not be installed,
// empty when all went well. Never throws.
QString InstallShippedTemplates();
