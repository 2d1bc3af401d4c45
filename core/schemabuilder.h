#pragma once

#include "tabledefs.h"

#include <vector>

#include <QString>

class TSorvanaDB;

// Creates the company and setup databases from the table definitions and keeps their
// structure current: missing tables and columns are added, short string columns widened,
// views and once-only steps run behind their done-flags in CONFIG. Nothing here drops a
// table or a column or loses a row.

// Creates or replaces a view once per version: the flag "Guncelleme"/"<name> <version>
// Olusturuldu" is set only after the view was created. `text` is the view's SELECT in the
// system's SQL.
void CreateOrReplaceView(const QString& version, const QString& name, const QString& text,
                         TSorvanaDB* connection = nullptr);

// Checks and prepares the language tables of the setup database; ends the action with
// "Tablo bulunamadı önce genel bakımı çalıştırınız." when they are missing.
void PrepareLanguageTables();

// Creates the menu tables TDMENU and TDCONNSTR when missing.
void CreateMenuTables();

// Creates the setup database when missing, with its counter table and tables, and
// prepares its language tables.
void CreateSetupDatabase();

// Builds or repairs every table of a set of definitions on a connection.
void CreateTablesOfForm(const std::vector<const schema::TableDef*>& tables, TSorvanaDB& connection);
