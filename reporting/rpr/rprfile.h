#pragma once

#include "sqlbackend.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a field's slot says of its type: ":N" numeric, ":D" date, else text.
enum class RprFieldType { Text, Number, Date };

// A condition field the report's SQL names in its condition mark, with the source
// expression the condition is written on.
struct RprMarkedField
{
    QString name;
    RprFieldType type = RprFieldType::Text;
    QString expression;
};

// The condition mark of a report's SQL: a comment "/*KOSUL*/" standing for one term of its
// own WHERE, where the conditions on the statement's source columns go (so a grouped
// report groups the rows the conditions chose), optionally naming fields the rows do not
// print: "/*KOSUL TARIH:D=A.TARIH; SUBEID:N=A.SUBEID*/".
inline constexpr char16_t kRprConditionMark[] = u"/*KOSUL";

// An older report file (.RPR, or .SBL for labels): line 0 is the report's SQL, line 1 its
// default output kind, the rest a text template of the text-report engine. Reading it finds
// the title and the fields the template prints, which the query dialog offers for its
// conditions, sort and group.
struct RprFile
{
    QString name; // bare file name, as the text engine finds its template in "Tsr"
    QString path; // the file read
    QString sql;
    // The output kind of line 1; none when line 1 is not a number (it then stays in the
    // template).
    std::optional<int> outputType;
    QStringList templateLines;
    QString title;
    // Field names of the template's slots in order, duplicates kept, then the marked
    // fields the template does not print.
    QStringList fields;
    // Where the condition mark stands in `sql` (start, length); start -1 without one.
    qsizetype markStart = -1;
    qsizetype markLength = 0;
    QList<RprMarkedField> markedFields;

    bool IsLabel() const;
};

inline constexpr char16_t kRprNotFound[] = u"Rapor Dosyasi Bulunamadi";
inline constexpr char16_t kRprDamaged[] = u"Rapor dosyası bozuk: %1 (%2)";

// Splits the text of report `name` (the file `path`) into its parts. A file without an SQL
// line that starts with a statement word is damaged: std::nullopt with the reason in `error`.
std::optional<RprFile> ParseRprFile(const QString& name, const QString& path, const QString& text, QString* error);

// The per-backend variant folder of report files ("RprSQLite", "RprPostgreSQL"): a file
// there is preferred to the one of the report folder, as the SQL Server variants were.
QString RprVariantFolder(SqlBackend backend);

// Where report `reportName` is read from: a name with a folder is that path; otherwise the
// backend's variant of the site when there is one, else the report folder's file.
QString RprFilePath(const QString& reportName, SqlBackend backend);

// Reads the report file at `path` (see RprFilePath). Missing: the path, a blank and
// kRprNotFound in `error`; damaged: kRprDamaged.
std::optional<RprFile> ReadRprFile(const QString& reportName, const QString& path, QString* error);

// The type mark of `field` in the template (case-insensitive).
RprFieldType FieldTypeOf(const RprFile& file, const QString& field);
