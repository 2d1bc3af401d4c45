/*
 * Decides whether a statement typed in the text report designer may run, runs or opens it, and
 * turns grid columns into a text template. A statement is expanded by DesignerStatement and judged
 * by RunDesignerStatement; a plain SELECT then goes on to OpenDesignerQuery. The translation step
 * finds its way through a template by counting lines from the dashed rule, so it depends on the
 * line order DesignerTemplate writes. The remaining functions read tables from the catalogue and
 * build a SELECT from chosen fields.
 */
#include "raportasroutines.h"

#include "auditlog.h"
#include "bugunmacro.h"
#include "ciktisettings.h"
#include "datamoduleutils.h"
#include "dialogroutines.h"
#include "eabort.h"
#include "edatabaseerror.h"
#include "reportsettings.h"
#include "reportstatement.h"
#include "rights.h"
#include "settings.h"
#include "sqldialect.h"
#include "sqlroutines.h"
#include "tdataset.h"
#include "textutils.h"
#include "tfsdm.h"
#include "transactionscope.h"
#include "tsorvanadb.h"
#include "typedsettings.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

constexpr int kHeadingIndent = 78;
constexpr int kTitleIndent = 25;
constexpr int kMaxSlot = 20;
constexpr int kMaxSpanPadding = 25;
constexpr int kMaxTitleIndent = 45;
constexpr int kMaxFitPadding = 18;

QString Blanks(int count)
{
    return QString(qMax(0, count), u' ');
}

// `text` padded with blanks to `width`; never cut.
QString PadRight(const QString& text, int width)
{
    return text + Blanks(width - int(text.size()));
}

QString Translated(const std::function<QString(const QString&)>& translate, const QString& text)
{
    return text.trimmed().isEmpty() ? text : translate(text);
}

} // namespace

bool DesignerDenyListHit(const QString& firstLine)
{
    // Upper-casing makes the test independent of how the user typed. The names are found anywhere
    // in the text, so a column called USERNAME is a hit as well. FOLYOISL alone is none: "select *
    // from folyoisl" passes this test, "delete from folyoisl" does not.
    const QString upper = firstLine.toUpper();
    const bool folio = upper.contains(u"FOLYOISL"_s) && (upper.contains(u"DELETE"_s) || upper.contains(u"UPDATE"_s));
    return upper.contains(u"PTARIH"_s) || upper.contains(u"USER"_s) || folio || upper.contains(u"CONFIG"_s);
}

QString DesignerStatement(const QString& firstLine, const QString& programDateLiteral)
{
    return ExpandBugunInDesigner(firstLine + u' ', programDateLiteral);
}

DesignerRunKind RunDesignerStatement(TSorvanaDB& db, const QString& statement)
{
    // The order of the checks matters: the deny-list holds for everyone, the design right is
    // needed for queries too, and a plain SELECT leaves before the administration right is asked
    // for.
    if (DesignerDenyListHit(statement))
        throw ESystemError(QString::fromUtf16(kDesignerTablesRefused));
    if (!HasFormDesignRight(FSDM ? FSDM->User : QString()))
        throw ESystemError(QString::fromUtf16(kDesignerNoDesignRight));
    if (IsPlainSelect(statement))
        return DesignerRunKind::Query;
    // Anything that is not a plain SELECT may change data: the administrator's right only,
    // and the whole text goes to the audit log before it runs, so a failed attempt is
    // recorded too.
    if (!HasReportAdministrationRight())
        throw ESystemError(QString::fromUtf16(kReportStatementWrites));
    WriteStatementAuditLog(db, u"SQL"_s, u"UPDDEL"_s, statement);
    // The log entry is written before this transaction starts, so rolling the statement back does
    // not take the entry away.
    TransactionScope transaction(db);
    db.Exec(statement);
    transaction.Commit();
    return DesignerRunKind::Executed;
}

void OpenDesignerQuery(TDataSet& query, const QString& statement)
{
    TSorvanaDB& db = *query.Connection();
    const int timeout = db.CommandTimeout();
    db.SetCommandTimeout(Settings::ReportTimeoutSeconds());
    const SqlDialect& dialect = db.Dialect();
    dialect.BeginReadOnly(db);
    // The guard also runs when Open fails, so the shared connection does not stay read-only or
    // keep the report time-out for whoever uses it next.
    const auto end = qScopeGuard([&] {
        dialect.EndReadOnly(db);
        db.SetCommandTimeout(timeout);
    });
    query.SetCommandText(statement);
    query.Open();
}

QString DesignerFieldMark(const QString& fieldName, TFieldType type)
{
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftBoolean:
    case ftAutoInc:
    case ftLargeint:
        return u'>' + fieldName + u":N"_s;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        return u'$' + fieldName + u":N"_s;
    case ftDate:
    case ftTime:
    case ftDateTime:
        return fieldName + u":D"_s;
    default:
        return fieldName;
    }
}

QStringList DesignerTemplate(const QList<DesignerColumn>& columns, const QString& brand)
{
    QStringList lines = {
        QString(),
        brand,
        Blanks(kHeadingIndent) + u"Tarih       : [BUGUN   ]"_s,
        Blanks(kHeadingIndent) + u"Saat        :   [BUSAAT]"_s,
        Blanks(kHeadingIndent) + u"Alındığı T. : [GTARIH  ]"_s,
        QString(),
        Blanks(kTitleIndent) + u"............      LİSTESİ  "_s,
        QString(),
        QString(),
    };
    QString header;
    QString rule;
    QString detail;
    for (const DesignerColumn& column : columns) {
        if (!column.visible || column.widthPx <= 7)
            continue;
        const QString mark = DesignerFieldMark(column.fieldName, column.type);
        // Eight pixels count as one character: a column of 80 pixels gets a slot of 10, one of 200
        // pixels is held at 20. With the mark "$TUTAR:N" a column of 64 pixels would get 8, but
        // the mark's 8 characters and two brackets need 10, so it gets 10.
        int width = qMin(column.widthPx / 8, kMaxSlot);
        if (width < mark.size() + 2)
            width = int(mark.size()) + 2;
        // All three lines grow by the same width, which keeps caption, dashes and slot under one
        // another as long as the caption fits the slot.
        header += u' ' + PadRight(column.caption, width);
        rule += u' ' + QString(width, u'-');
        detail += u' ' + (u'[' + PadRight(mark, width - 2) + u']');
    }
    lines << u' ' + header << u' ' + rule << u'{' + detail + u'}';
    return lines;
}

QString FitDesignerTranslation(const QString& text, const QString& translation)
{
    if (translation.size() > text.size())
        return translation.left(text.size());
    // For a text of 5 characters "Date" becomes "Date " and "Business" is cut to "Busin". For a
    // text of 30 a translation of 4 gets 18 blanks, not 26.
    return translation + Blanks(qMin(int(text.size() - translation.size()), kMaxFitPadding));
}

QStringList TranslateDesignerTemplate(const QStringList& memo, const std::function<QString(const QString&)>& translate)
{
    QStringList lines = memo;
    int ruleIndex = -1;
    for (int i = 1; i < lines.size(); ++i) {
        // The first line below the statement with four dashes in a row is taken as the rule; the
        // other positions are counted from it.
        if (lines.at(i).contains(u"----"_s)) {
            ruleIndex = i;
            break;
        }
    }
    if (ruleIndex < 2 || lines.at(ruleIndex - 1).trimmed().isEmpty())
        return lines;

    // Captions: one span per run of the rule from a "-" to the next blank; the last span
    // runs to the end of the caption line.
    const QString& rule = lines.at(ruleIndex);
    QString caption = lines.at(ruleIndex - 1);
    // With the rule "  ---------- ------" the first span starts at 2, ends before the blank at 12
    // and is 10 long. The next starts at 13 and has no blank after it, so it is left to the code
    // below the loop. Extra blanks between runs give spans of length 0, which are passed over.
    qsizetype start = rule.indexOf(u'-');
    while (start >= 0 && start < caption.size()) {
        const qsizetype blank = rule.indexOf(u' ', start);
        if (blank < 0)
            break;
        const qsizetype length = blank - start;
        const QString text = caption.mid(start, length);
        if (!text.trimmed().isEmpty()) {
            QString translation = Translated(translate, text);
            // Filling up to the span's length keeps the later captions at the positions the rule
            // gives; a shorter text would shift them to the left.
            translation = PadRight(translation, qMin(int(length), int(translation.size()) + kMaxSpanPadding));
            caption.replace(start, text.size(), translation);
        }
        start = blank + 1;
    }
    if (start >= 0 && start < caption.size()) {
        const QString text = caption.mid(start).trimmed();
        if (!text.isEmpty())
            caption = caption.left(start) + Translated(translate, text);
    }
    lines[ruleIndex - 1] = caption;

    // The title, three lines above the rule, centred again by half its old length.
    if (const int titleIndex = ruleIndex - 3; titleIndex >= 1) {
        const QString old = lines.at(titleIndex);
        if (!old.trimmed().isEmpty())
            lines[titleIndex] =
                Blanks(qMin(int(old.size()) / 2, kMaxTitleIndent)) + Translated(translate, old.trimmed()).trimmed();
    }

    // The heading lines: every word that is no slot.
    for (int i = ruleIndex - 4; i >= 1; --i) {
        QString line = lines.at(i);
        if (line.trimmed().isEmpty())
            continue;
        const QStringList words = lines.at(i).split(u' ');
        for (const QString& word : words) {
            // A slot such as "[BUGUN   ]" splits into "[BUGUN", empty parts and "]", and all of
            // these are passed over.
            if (word.isEmpty() || word == u"[" || word == u"]" || word.startsWith(u'['))
                continue;
            line.replace(word, Translated(translate, word));
        }
        lines[i] = line;
    }
    return lines;
}

QString DesignerTranslation(const QString& text)
{
    const QString key = FoldTurkishLetters(text.trimmed()).toUpper();
    // Without a stored sentence the text itself is proposed, not its folded key.
    const QString stored = TranslateFromDb(key, u"EN"_s);
    const QString proposal = stored == key ? text.trimmed() : stored;
    QString answer = proposal;
    bool replaceAll = false;
    // A cancelled box leaves the proposal, as the input box always answered its default.
    AskReplaceWord(u"EN Translation"_s, text, answer, replaceAll);
    if (answer.trimmed().isEmpty())
        answer = text;
    if (FSDM) {
        TSorvanaDB& setup = FSDM->DBSetup;
        try {
            TransactionScope transaction(setup);
            QVariant id = setup.Scalar(u"SELECT LANGSENTID FROM LANGSENT WHERE LANGSENT = ?"_s, {key});
            if (!id.isValid()) {
                setup.Exec(u"INSERT INTO LANGSENT (FORMNAME, COMPNAME, LANGSENT) VALUES (?, ?, ?)"_s,
                           {QString(), QString(), key});
                id = setup.Scalar(u"SELECT LANGSENTID FROM LANGSENT WHERE LANGSENT = ?"_s, {key});
            }
            // Updating first and inserting only when no row changed avoids a second English row
            // for a sentence that already has one.
            const int changed = setup.ExecCount(
                u"UPDATE LANGSENTD SET TRANSLATION = ?, TRANSLATED = 1 WHERE LANGSENTID = ? AND LANGCODE = ?"_s,
                {answer, id, u"EN"_s});
            if (changed == 0)
                setup.Exec(u"INSERT INTO LANGSENTD (LANGSENTID, LANGCODE, TRANSLATION, TRANSLATED) "
                           "VALUES (?, ?, ?, 1)"_s,
                           {id, u"EN"_s, answer});
            transaction.Commit();
        } catch (const ESystemError& error) {
            // The template still gets its caption; the dictionary learns it another time.
            SaveErrorLog(ErrorLogText(error));
        }
    }
    // The dictionary got the whole answer; only the text that goes into the template is padded or
    // cut.
    return FitDesignerTranslation(text, answer);
}

QString DesignerTypeName(TFieldType type, int size)
{
    // The size matters for ftString alone, as in "String(40)". Types without a case here,
    // ftCurrency and ftBCD among them, read "UnKnown".
    switch (type) {
    case ftString:
        return u"String(%1)"_s.arg(size);
    case ftSmallint:
        return u"SmallInt"_s;
    case ftInteger:
        return u"Integer"_s;
    case ftBoolean:
        return u"Boolean"_s;
    case ftFloat:
        return u"Float"_s;
    case ftDate:
    case ftTime:
    case ftDateTime:
        return u"Date"_s;
    case ftBlob:
        return u"Byte"_s;
    case ftAutoInc:
        return u"AutoNumber"_s;
    case ftMemo:
        return u"Memo"_s;
    case ftLargeint:
        return u"LargeInt"_s;
    default:
        return u"UnKnown"_s;
    }
}

QStringList TableStructureText(const QString& table, const QList<DesignerField>& fields)
{
    QStringList lines = {table, QString(), QString(), u"Field Name          Field Type "_s,
                         u"---------------     ------------"_s};
    // Names are filled to 15 characters, the length of the first dashes in the heading. A longer
    // name is not cut and pushes its type to the right.
    for (const DesignerField& field : fields)
        lines << PadRight(field.name, 15) + u" :  "_s + DesignerTypeName(field.type, field.size);
    return lines;
}

QStringList DesignerTableNames(TSorvanaDB& db)
{
    QStringList names;
    const Catalogue catalogue = db.Dialect().ReadCatalogue(db);
    for (const CatalogueTable& table : catalogue)
        names << table.name;
    names.sort(Qt::CaseInsensitive);
    return names;
}

QList<DesignerField> DesignerTableFields(TSorvanaDB& db, const QString& table)
{
    const QList<TableColumn> columns = db.Dialect().Columns(db, table);
    if (columns.isEmpty())
        throw ESystemError(QString::fromUtf16(kDesignerNoTable).arg(table));
    QList<DesignerField> fields;
    // An identity column is reported as ftAutoInc in place of its own type, so the structure text
    // shows "AutoNumber".
    for (const TableColumn& column : columns)
        fields.append({column.name, column.identity ? ftAutoInc : column.fieldType, column.size});
    return fields;
}

QString DesignerName(const QString& name)
{
    static const QStringList reserved = {
        u"USER"_s,  u"ORDER"_s,   u"GROUP"_s,  u"TABLE"_s,   u"SELECT"_s, u"FROM"_s,    u"WHERE"_s,
        u"KEY"_s,   u"PLAN"_s,    u"INDEX"_s,  u"DESC"_s,    u"ASC"_s,    u"BY"_s,      u"AND"_s,
        u"OR"_s,    u"NOT"_s,     u"NULL"_s,   u"CHECK"_s,   u"DEFAULT"_s, u"PRIMARY"_s, u"COLUMN"_s,
        u"VIEW"_s,  u"IN"_s,      u"IS"_s,     u"AS"_s,      u"ON"_s,     u"JOIN"_s,    u"UNION"_s,
        u"INTO"_s,  u"VALUES"_s,  u"SET"_s,    u"CASE"_s,    u"END"_s,    u"HAVING"_s,  u"DISTINCT"_s,
    };
    // Plain means ASCII letters, digits and underscores with no digit in front: KOD stays as it
    // is, while 2KOD, ŞEHİR and order become [2KOD], [ŞEHİR] and [order].
    bool plain = !name.isEmpty() && !name.at(0).isDigit();
    for (const QChar c : name) {
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_'))
            plain = false;
    }
    if (plain && !reserved.contains(name.toUpper()))
        return name;
    // Doubling "]" keeps a bracket inside the name from ending it: A]B becomes [A]]B].
    return u'[' + QString(name).replace(u"]"_s, u"]]"_s) + u']';
}

QString FieldChooserStatement(const QStringList& chosen, bool all, const QString& table, const QString& sortField)
{
    QString list;
    if (all) {
        list = u"*"_s;
    } else {
        for (const QString& name : chosen)
            list += DesignerName(name) + u',';
        if (list.endsWith(u','))
            list[list.size() - 1] = u' ';
    }
    // KOD and ORDER chosen from STOK and sorted by KOD give "SELECT KOD,[ORDER]  FROM STOK WHERE
    // 1=1  ORDER BY KOD". As the condition is already there, the user can add others with AND.
    QString sql = u"SELECT "_s + list + u" FROM "_s + DesignerName(table) + u" WHERE 1=1 "_s;
    if (!sortField.trimmed().isEmpty())
        sql += u" ORDER BY "_s + DesignerName(sortField.trimmed());
    return sql;
}

void WriteDesignerOutputSettings(bool onScreen)
{
    CiktiSettings::Write(u"Çıktıyı Ekranda Göster"_s, onScreen ? u"1"_s : u"0"_s);
    // Raw printing is switched where the printer assignment reads it.
    if (!onScreen)
        WriteConfig(Settings::Keys::DosOutputUsed.section, Settings::Keys::DosOutputUsed.key, u"1"_s);
}
