#pragma once

#include "rprfile.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <optional>

// One condition row of the query dialog: a field of the template and its first and second
// values as typed.
struct RprConditionRow
{
    QString field;
    QString first;
    QString second;
};

inline constexpr int kRprConditionRows = 7;

// What the user asked of a report: the condition rows, the sort and group fields and the
// free condition ("Ek Koşullar").
struct RprRequest
{
    std::array<RprConditionRow, kRprConditionRows> rows;
    QString sortField;
    QString groupField;
    QString extraCondition;
    // Whether the user holds the free-condition right; without it a free condition is refused.
    bool extraAllowed = false;
    // A condition of the program's own (the user's branches), written in the statement at its
    // condition mark, else around it.
    QString branchTerm;
};

// The statement a report runs, in the system's SQL with a parameter a value (RprParamName of
// its position in `params`, from 1), and what the
// conditions and the grouping made of its text parts.
struct RprQuery
{
    QString sql;
    QVariantList params;
    // " Koşullar : " and each row's field and values, as printed above the list.
    QString conditionsText;
    // The template, with the group marker moved onto the group field.
    QStringList templateLines;
};

struct RprBuildResult
{
    RprQuery query;
    QString error; // empty on success

    bool ok() const { return error.isEmpty(); }
};

inline constexpr char16_t kRprBadDate[] = u"\"%1\" geçerli bir tarih değil (%2)";
inline constexpr char16_t kRprBadNumber[] = u"\"%1\" geçerli bir sayı değil (%2)";
inline constexpr char16_t kRprUnknownField[] = u"\"%1\" bu raporun alanlarından biri değil";
inline constexpr char16_t kRprExtraRefused[] = u"Ek koşul yazmaya yetkiniz yok";
inline constexpr char16_t kRprExtraBad[] = u"Ek koşul okunamadı: %1";

// A free condition as one bracketed term, its leading "AND" dropped (empty when nothing is
// left); std::nullopt, with the offending token in `why`, when it is not one expression (a
// statement separator, a parameter or an unbalanced bracket).
std::optional<QString> ExtraTerm(const QString& text, QString& why);

// Builds the statement of `file` for `request`. A statement with the condition mark gets the
// conditions on its source columns (the fields the mark names and the plain columns of its
// select list) in place of the mark, so its groups hold the chosen rows only; every other
// condition filters the statement from outside as a derived table. Each value is bound and
// typed by its slot's mark (a date as dd.mm.yyyy or "BUGUN", meaning `programDate`; a
// number with a dot or one decimal comma); the sort and the group order it from outside. A bad value, a field
// the template does not print or a refused free condition gives the error and no statement.
RprBuildResult BuildRprQuery(const RprFile& file, const RprRequest& request, const QDate& programDate);

// ":RPRQ<number>".
QString RprParamName(int number);

// Parses a condition value as its field's type; an invalid QVariant when it does not read.
QVariant RprConditionValue(const QString& text, RprFieldType type, const QDate& programDate);

// The template's detail line with the group marker "^" moved to the slot of `groupField`;
// lines without a detail line, or a field the line lacks, stay as they are.
QStringList MarkGroupField(const QStringList& templateLines, const QString& groupField);

// `sql` without its trailing ORDER BY at the top level (one inside parentheses or a string
// stays).
QString WithoutTrailingOrderBy(const QString& sql);

// Whether `sql` is a query (its first word SELECT or WITH).
bool IsRprQuery(const QString& sql);

// The one-row statement that steps a value edit: the next (`up` false) or previous value of
// `field` in the report's own rows after `current`.
RprQuery RprStepQuery(const RprFile& file, const QString& field, const QVariant& current, bool up);
