#pragma once

#include "gridviewstate.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A list form's column layouts, kept between runs in one INI file per form (and per user):
// each grid view under its own name ("DBG", "RDBD", "DBD") with a format version, its view
// switches, one section per column and one per band. Beside it, "<file>.ini" lists the
// captions of the list's visible columns, for people reading the files.
//
//   [DBG]                 Version=1, FilterRow, GroupBox, Footer, GroupFooters,
//                         Columns=<n>, Bands=<m>
//   [DBG.Column1] …       Field, Position, Width, Visible, SortIndex, SortOrder (A/D),
//                         GroupIndex, Summary, GroupSummary
//   [DBG.Band1] …         Caption, Fields (';'-separated), Width

inline constexpr int kGridLayoutVersion = 1;

struct NamedGridViewState
{
    QString viewName;
    GridViewState state;
};

// The view `viewName` of the layout file `path`. std::nullopt, and the grid keeps its own
// columns, when the file or the view is missing, or the file is not ours (an old binary
// layout), of another version, or damaged; the last three are written to the error log.
std::optional<GridViewState> ReadGridLayout(const QString& path, const QString& viewName);

// Stores `views` in the layout file `path`, each replacing its earlier sections; other views
// stay. The folder is created when missing; a file that is not ours is replaced. Throws
// ESystemError with the reason when the file cannot be written (the old file stays).
void WriteGridLayouts(const QString& path, const QList<NamedGridViewState>& views);

// "Kolon Tasarımını Sil": removes the layout file. True when it is gone (or was never there).
bool DeleteGridLayout(const QString& path);

// The caption list's path: the layout file's name with ".ini" appended.
QString CaptionListPath(const QString& layoutPath);
// "FIELD=Caption" for every visible column of `state` in position order; a field without a
// caption in `captions` (keyed by field name, case-insensitively) shows its name.
QStringList CaptionListLines(const GridViewState& state, const QHash<QString, QString>& captions);
// Writes `lines` as the caption list of `layoutPath` (UTF-8). Throws ESystemError when it
// cannot be written.
void WriteCaptionList(const QString& layoutPath, const QStringList& lines);
