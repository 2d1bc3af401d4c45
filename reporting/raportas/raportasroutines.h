#pragma once

#include "tfieldtype.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TDataSet;
class TSorvanaDB;

// The workbench rules of the older report designer (TFRaporTas): which statements it runs,
// the text template it makes from a grid, the English captions of a template and the table
// structure text. The form collects input and shows what these give.

inline constexpr char16_t kDesignerTablesRefused[] = u"Bu tablolarla bu islemler yapilamaz";
inline constexpr char16_t kDesignerStatementDone[] = u"İşlem Başarıyla Tamamlandı";
inline constexpr char16_t kDesignerRunFirst[] = u"Önce SQL i Yazıp, Çalıştırmalısınız.";
inline constexpr char16_t kDesignerLevelTooLow[] = u"Yetki Seviyeni Yetersiz !";
inline constexpr char16_t kDesignerWrongPassword[] = u"Şifreyi Bilmiyorsunuz !";
inline constexpr char16_t kDesignerNoDesignRight[] = u"Rapor tasarımı için form tasarım yetkiniz yok.";
inline constexpr char16_t kDesignerPasswordName[] = u"Rapor Tasarıma Giriş Şifresi";
inline constexpr char16_t kDesignerNoGridEdit[] =
    u"Sorgu sonucu listede düzenlenemez; kayıtları kendi formlarında değiştirin.";
inline constexpr char16_t kDesignerNoTable[] = u"Tablo bulunamadı: %1";

// One grid column as the template sees it.
struct DesignerColumn
{
    QString caption;
    QString fieldName;
    TFieldType type = ftUnknown;
    int widthPx = 0;
    bool visible = true;
};

// One field of a table as the structure text lists it.
struct DesignerField
{
    QString name;
    TFieldType type = ftUnknown;
    int size = 0;
};

// Whether the upper-cased first line names a table the designer never touches: PTARIH,
// USER, CONFIG, or FOLYOISL together with DELETE or UPDATE. A guard on top of the rights,
// never instead of them.
bool DesignerDenyListHit(const QString& firstLine);

// The statement F2 runs: the first line followed by a blank, with the business-date macro
// expanded by the designer's rule (ExpandBugunInDesigner).
QString DesignerStatement(const QString& firstLine, const QString& programDateLiteral);

// How F2 ended.
enum class DesignerRunKind {
    Query,    // a SELECT: the caller opens it into the grid
    Executed, // another statement ran and was kept
};

// Decides and, for a statement other than a query, runs the statement on `db` (the company
// connection). Refusals and failures end with ESystemError carrying the message to show:
// the deny-list (kDesignerTablesRefused), no design right (kDesignerNoDesignRight), a
// statement that is not a plain SELECT without the report administration right
// (kReportStatementWrites). A statement that is not a plain SELECT is written to LOG with
// its full text before it runs, then runs in a transaction of its own; its failure rolls
// back and reaches the caller. A query is not run here: the caller opens it read-only
// (OpenDesignerQuery).
DesignerRunKind RunDesignerStatement(TSorvanaDB& db, const QString& statement);

// Opens `query` (closed, with its connection) on `statement` while the database refuses
// every write, under the report time-out ("Raporlar" / "Zaman Asimi Suresi"), which is put
// back afterwards. Errors reach the caller.
void OpenDesignerQuery(TDataSet& query, const QString& statement);

// The marked name of a template slot: ">NAME:N" for whole numbers, flags and counters,
// "$NAME:N" for decimals and money, "NAME:D" for dates and times, NAME otherwise.
QString DesignerFieldMark(const QString& fieldName, TFieldType type);

// The lines F3 appends for the grid's columns in their order: the heading block with
// `brand` on its first line, then caption, rule and detail lines. Columns hidden or 7
// pixels wide or less are left out; a slot is the width in pixels / 8 (at most 20), at
// least the marked name plus its brackets.
QStringList DesignerTemplate(const QList<DesignerColumn>& columns, const QString& brand);

// F6: the template's captions, title and heading words in English. `translate` gives the
// fitted translation of one text (DesignerTranslation). Line 0, the SQL, is never touched;
// without a rule line ("----") or with an empty caption line above it nothing changes.
QStringList TranslateDesignerTemplate(const QStringList& memo,
                                      const std::function<QString(const QString&)>& translate);

// `translation` fitted to `text`'s length: padded with at most 18 blanks, or cut.
QString FitDesignerTranslation(const QString& text, const QString& translation);

// The English translation of `text` the user confirms in "EN Translation", proposed from
// the dictionary, stored in LANGSENT / LANGSENTD of the setup database and fitted to the
// text. An empty answer or a cancel keeps the text. A dictionary that cannot be written is
// noted in the error log; the translation is used all the same.
QString DesignerTranslation(const QString& text);

// The type name the structure text gives a field: "String(n)", "SmallInt", "Integer",
// "Boolean", "Float", "Date", "AutoNumber", "Memo", "LargeInt", "Byte", else "UnKnown".
QString DesignerTypeName(TFieldType type, int size);

// "Tablo Yapısı ": the table name, two empty lines, the heading and one line per field.
QStringList TableStructureText(const QString& table, const QList<DesignerField>& fields);

// The tables and views of the connection's database, sorted by name.
QStringList DesignerTableNames(TSorvanaDB& db);
// The columns of the table or view `table` of the connection's database, in order, read
// from the catalogue (no statement names the table). ESystemError kDesignerNoTable when
// the database has no such table.
QList<DesignerField> DesignerTableFields(TSorvanaDB& db, const QString& table);

// A name as the field chooser writes it into a statement: as it is when it is a plain
// identifier and no reserved word, else in brackets with "]" doubled.
QString DesignerName(const QString& name);

// The field chooser's statement: "SELECT " + the chosen names joined by "," (or "*" with
// `all`) + "  FROM " + table + " WHERE 1=1 ", then " ORDER BY " and the sort field when one
// is given. Names are written by DesignerName.
QString FieldChooserStatement(const QStringList& chosen, bool all, const QString& table, const QString& sortField);

// "Çiktilari Ekranda Göster" (`onScreen`) writes "Printer" / "Çıktıyı Ekranda Göster" = "1";
// "Çiktilari DOS Modunda Yazdir" writes it "0" and "Printer" / "Dos Çıktısı Kullan" = "1".
// The first is a setting of this computer; the second is written where the printer
// assignment reads it.
void WriteDesignerOutputSettings(bool onScreen);
