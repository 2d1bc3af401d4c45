#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text templates the point of sale prints with (bills, order and march slips, the page
// cut, the X report). They are compiled into the program and copied into the site's "Tsr"
// folder on start, so a new site prints without any set-up and a site's own edits survive
// every update.

// The file names of the shipped templates, sorted.
QStringList ShippedTemplateNames();

// The shipped text of template `name` (as ShippedTemplateNames spells it); empty when there
// is no such template.
QByteArray ShippedTemplateText(const QString& name);

// Copies each shipped template that the site's "Tsr" folder lacks, creating the folder when
// missing. A template already there (names compared as the engine resolves them, whatever
// their case) is never replaced, edited or not. Each failure is logged; the result holds
// one line per template that could not be installed, empty when all went well. Never throws.
QString InstallShippedTemplates();
