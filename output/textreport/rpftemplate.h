#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

// The text templates of the report engine (.RPF, .LST and the template part of .RPR):
// reading a template file and filling it from a master record and detail rows into
// fixed-width lines. The filling is pure, so it runs and is tested without a database.

// One record as the engine reads it: field names in field order and their values.
// A double is a floating field, an integer type an integer field, anything else text.
struct RpfRecord
{
    QStringList names;
    QVariantList values;
    // Which fields hold money (a currency field); missing entries are not.
    std::vector<bool> currency;

    int IndexOf(const QString& name) const;
    bool IsCurrency(int index) const;
};

// What the report variables of header slots read.
struct RpfContext
{
    QDate programDate;
    QDateTime now;
    QString user;
    QString companyTitle;
    QString reportTitle2;
    QString reportTitle;  // "SORVANA"
    // The template's file name: the trial balance and journal lists have rules of their own.
    QString reportName;
    // Trial balances compute their balance columns (5 and 6) from the debit and credit sums.
    bool trialBalanceByDifference = false;
    // Lists (not .RPF forms) end with the number of records listed.
    bool listedCountLines = false;
    // A detail record whose field "Font" is 1 is wrapped in ESC `boldOn` … ESC `boldOff`.
    bool boldByFont = false;
    int boldOn = 71;
    int boldOff = 72;
    // Bills kept at the table print their already printed lines (YAZ) as blank lines once
    // the bill has been printed before (YAZCOUNT), except on the order slip.
    bool printBillKeepAtTable = false;
    // The list's conditions, printed above the column headings of a list (.RPR, .LST).
    QString conditionsText;
    // Asked when a detail slot names a field the rows do not have; true carries on with the
    // slot blank. Without it the report stops at the first such slot.
    std::function<bool(const QString& fieldName)> continueWithoutField;
};

// The filled report: its lines and the two page-header lines for raw printing. On
// failure `error` says why and no lines are given.
struct RpfOutput
{
    QStringList lines;
    QString header1;
    QString header2;
    // The conditions line as printed (empty when none was printed).
    QString conditionsLine;
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// A template file split into its lines and its embedded query.
struct RpfTemplate
{
    QStringList lines;
    // The statement after the line of fifteen ">"; empty when there is none.
    QString query;
};

inline constexpr char16_t kRpfControlStringError[] = u"Yazıcı Komutları Hatalı; Formatı <027015> Şeklinde Olmalı";

// `query` with each "BUGUN" (the program date) as `programDateLiteral`.
QString ReplaceProgramDate(QString query, const QString& programDateLiteral);

// Reads `path`: UTF-8 (with or without a byte-order mark) or else the Turkish Windows code
// page. The embedded query's "BUGUN" becomes `programDateLiteral`. std::nullopt when the
// file cannot be read.
std::optional<RpfTemplate> ReadRpfTemplate(const QString& path, const QString& programDateLiteral);
// Splits template text into lines and its embedded query.
RpfTemplate ParseRpfTemplate(const QString& text, const QString& programDateLiteral);

// Replaces each "<ddd…>" printer control string of `line` by the characters it names,
// followed by spaces, so the printable text keeps its columns. std::nullopt when a group
// is not three digits.
std::optional<QString> ConvertPrinterControls(const QString& line);

// Fills `lines`: control strings and header slots on every line but the detail line (the
// one holding "{" and "}"), which is expanded once per detail row with its totals.
// Without `detail` the detail line gives a single blank line.
RpfOutput FillRpfTemplate(const QStringList& lines, const RpfRecord& master,
                          const std::optional<std::vector<RpfRecord>>& detail, const RpfContext& context);

// Writes the default record template of `fieldNames` ("NAME       :        [NAME]" a
// line) to `path` unless it exists; returns the error text, empty on success.
QString WriteDefaultRpfTemplate(const QString& path, const QStringList& fieldNames);
