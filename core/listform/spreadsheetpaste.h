#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <utility>

class TDataSet;
class TDDSet;
class TSorvanaDB;

// Rows copied from a spreadsheet and pasted into a list as new records: the clipboard
// text is split into cells, the cells are matched to the list's fields, every line is
// checked before anything is written, and the good lines are saved together in one
// transaction.

// A line keeps at most this many cells, each cut to this many characters.
inline constexpr int kPasteMaxCells = 50;
inline constexpr int kPasteMaxCellLength = 100;

// One line of the pasted text: its number in the text (from 1) and its cells.
struct PastedLine
{
    int number = 0;
    QStringList cells;
    friend bool operator==(const PastedLine&, const PastedLine&) = default;
};

// Splits clipboard text into lines (CRLF, LF or CR) of tab-separated cells. A cell that
// starts with a quote is read as spreadsheets write it: up to the closing quote, with ""
// for a quote and tabs and line breaks kept inside. Lines with no text are left out.
QList<PastedLine> ParsePastedText(const QString& text);

// A visible column of the grid the rows are pasted into.
struct PasteColumn
{
    QString fieldName;
    QString caption;
};

// What fills a field from a cell.
enum class PasteTargetKind
{
    Value,   // the cell's text, converted to the field's type
    Product, // a product name, turned into its STOKID through STOK
    Lookup   // a look-up field's shown value, turned into the key it looks up
};

struct PasteTarget
{
    int cell = 0; // from 0
    QString fieldName; // the field written (for a look-up or product: the key field)
    QString shownName; // the field the cell was matched to, named in messages
    PasteTargetKind kind = PasteTargetKind::Value;
};

// Which cell goes into which field.
struct PastePlan
{
    QList<PasteTarget> targets;
    // Header cells no field matched, in order.
    QStringList unmatched;
};

// Matches header cells to the dataset's fields: a field whose display label equals the
// cell, else the field of that name, else the field of the column with that caption;
// compared without regard to case (Turkish rules) or surrounding blanks. Calculated
// fields take nothing. A cell "Stok Adı" or "Stok Kodu" matched to STOKADI looks the
// product up by name (ADI) and writes its STOKID.
PastePlan MatchPasteHeader(const TDataSet& dataSet, const QList<PasteColumn>& columns, const QStringList& header);
// Without a header: the visible columns in order, cell by cell.
PastePlan PasteColumnOrderPlan(const TDataSet& dataSet, const QList<PasteColumn>& columns);
// The unmatched header cells as the question lists them: "[A], [B]".
QString UnmatchedHeaderText(const QStringList& unmatched);

// Product names and their keys from STOK, for the "Stok Adı" column; names compare
// without regard to case (Turkish rules) or surrounding blanks.
class PasteProducts
{
public:
    // Empty when the connection has no STOK table. Throws EDatabaseError when it cannot be read.
    static PasteProducts Load(TSorvanaDB& connection);
    void Add(const QString& name, const QVariant& key);
    // NULL when no product has that name.
    QVariant KeyOf(const QString& name) const;

private:
    QHash<QString, QVariant> mKeys;
};

// A line ready to be saved: the values of its fields, converted to their types.
struct PasteRow
{
    int line = 0;
    QList<std::pair<QString, QVariant>> values;
};

// A line that cannot be saved, and why.
struct PasteLineError
{
    int line = 0;
    QString reason;
};

struct PasteCheck
{
    QList<PasteRow> good;
    QList<PasteLineError> bad;
    // "Satır n: reason" for the first `count` bad lines, one a line.
    QString BadLinesText(int count) const;
};

// Checks every line against the plan: a value its field cannot hold (number, date,
// Boolean, text longer than the field), a product or look-up value not found, an empty
// cell of a required field (the field's own flag or one of `requiredNames`). An empty
// cell of another field leaves the field to its default. Cells beyond the plan are ignored.
PasteCheck CheckPastedLines(const TDataSet& dataSet, const PastePlan& plan, const QList<PastedLine>& lines,
                            const PasteProducts& products, const QStringList& requiredNames = {});

struct PasteResult
{
    int added = 0;
    int skipped = 0;
    // "%d satır eklendi, %d satır atlandı."
    QString Text() const;
};

// Appends and posts the rows, filling each new row's defaults and key as the dataset
// does, and writes them all in one transaction on the dataset's connection: held rows
// (batch mode) are written with their group. A key drawn from a counter that is already
// taken repairs the counter and draws again, once. A required field of `requiredNames`
// left empty stops the save (ESystemError). On any failure nothing is written, the
// dataset is read again (or its held rows dropped) and the error reaches the caller.
// A dataset holding unsaved changes is refused (ESystemError). `progress` is told of
// each row saved (done, total).
PasteResult SavePastedRows(TDDSet& dataSet, const PasteCheck& check, const QStringList& requiredNames = {},
                           const std::function<void(int done, int total)>& progress = {});
