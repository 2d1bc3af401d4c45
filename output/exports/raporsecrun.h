#pragma once

#include <QList>
#include <QString>

class TDataSet;

// What the report chooser's outputs run over and which printer it offers first: the rows of
// the caller's list grid, one output per selected row where the rows are the report's
// subject, and the printer remembered for this computer or for one layout.

// The caller's list grid as the chooser sees it.
struct RaporSecGrid
{
    bool present = false;
    // The grid fetches its rows on demand: the screen too shows one preview per row.
    bool gridMode = false;
    int rowCount = 0;
    // Selected dataset rows (0-based), ascending.
    QList<int> selected;
    // The focused dataset row; -1 for none.
    int focused = -1;
};

enum class RaporSecOutput { Screen, Printer, Mail };

// A run over the dataset as it stands, without moving it.
inline constexpr int kRaporSecWholeDataSet = -1;

// The rows an output runs on, one run each in order: {kRaporSecWholeDataSet} for one run
// over the dataset, empty for none. At most one selected row means the focused one.
QList<int> RaporSecRunRows(const RaporSecGrid& grid, RaporSecOutput output);

// Moves `list` to dataset row `row` (0-based); a detail dataset that follows it through its
// master source reopens for the new row by itself, and an open `detail` without one is
// closed and opened again, so each row's run reads that row's detail (whatever rows of the
// detail grid are selected). kRaporSecWholeDataSet leaves both where they are.
void RaporSecMoveTo(TDataSet* list, int row, TDataSet* detail = nullptr);

// The printer remembered for the layout `path` of the list folder `folder` when printers are
// kept per layout and one is stored for it, else the one of this computer; empty for none.
QString RaporSecRememberedPrinter(const QString& folder, const QString& path);
// Remembers `printer` for this computer, or for the layout in per-layout mode. False when the
// setting could not be written.
bool RaporSecRememberPrinter(const QString& folder, const QString& path, const QString& printer);

// The recipient of a mailed layout: the EMAIL column of the list's current row; empty when
// it has none.
QString RaporSecMailRecipient(const TDataSet* list);

inline constexpr char16_t kRaporSecAskAddress[] = u"Gönderilecek E-Mail Adresi";
inline constexpr char16_t kRaporSecRenameFailed[] = u"Dosyanın adı değiştirilemedi.";
inline constexpr char16_t kRaporSecDeleteFailed[] = u"Dosya SIL klasörüne taşınamadı.";
