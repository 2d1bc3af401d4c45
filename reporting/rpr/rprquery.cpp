/*
 * Builds the SQL a report runs from its parsed file and the user's choices. BuildRprQuery puts
 * each condition into one of two lists: terms that replace the condition mark inside the report's
 * own WHERE, and terms that filter its finished rows through a derived table. KnownField admits
 * only field names the file lists, and InsideExpression decides where a row's condition goes.
 * Values of condition rows travel in `params`, whose order gives the parameter numbers, starting
 * at 1. RprStepQuery wraps the statement in a similar way to find a neighbouring value.
 */
#include "rprquery.h"

#include "sqltokenizer.h"

#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

QString TokenText(const QString& sql, const SqlToken& token)
{
    return sql.mid(token.start, token.length);
}

bool IsWord(const QString& sql, const SqlToken& token, const QString& word)
{
    return token.kind == SqlTokenKind::Identifier && TokenText(sql, token).compare(word, Qt::CaseInsensitive) == 0;
}

// The field as the template spells it; empty when the template has no such field.
QString KnownField(const RprFile& file, const QString& field)
{
    // The result is the file's own spelling, so what later stands between brackets comes from the
    // report and not from the typed name.
    for (const QString& known : file.fields)
        if (known.compare(field.trimmed(), Qt::CaseInsensitive) == 0)
            return known;
    return {};
}

QString Column(const QString& field)
{
    return u'[' + field + u']';
}

std::optional<double> ParseNumber(QString text)
{
    // "1 250,5" becomes 1250.5. "1.250,5" keeps its comma because it also has a point, fails the
    // pattern and gives std::nullopt.
    text.remove(u' ');
    // One decimal comma is the Turkish way of writing a fraction; more is a list.
    if (text.count(u',') == 1 && !text.contains(u'.'))
        text.replace(u',', u'.');
    static const QRegularExpression number(u"^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"_s);
    if (!number.match(text).hasMatch())
        return std::nullopt;
    return QLocale::c().toDouble(text);
}

std::optional<QDate> ParseDate(const QString& text, const QDate& programDate)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(u"BUGUN"_s, Qt::CaseInsensitive) == 0)
        return programDate;
    // The formats are tried in turn, day before month in the first two: "5.3.2024" is 5 March.
    for (const QString& format : {u"d.M.yyyy"_s, u"d/M/yyyy"_s, u"yyyy-MM-dd"_s}) {
        const QDate date = QDate::fromString(trimmed, format);
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

} // namespace

// Checks a typed condition and returns it in parentheses. An empty string means there is nothing
// to add, while std::nullopt means it was refused, with the offending text or the tokenizer's
// message in `why`.
std::optional<QString> ExtraTerm(const QString& text, QString& why)
{
    std::vector<SqlToken> tokens;
    if (!SqlTokenizer::Tokenize(QStringView(text), tokens, why))
        return std::nullopt;
    int depth = 0;
    for (const SqlToken& token : tokens) {
        if (token.kind == SqlTokenKind::Semicolon) {
            why = u";"_s;
            return std::nullopt;
        }
        // Parameters are numbered by BuildRprQuery alone; one typed here would have no value in
        // `params`.
        if (token.kind == SqlTokenKind::Parameter) {
            why = TokenText(text, token);
            return std::nullopt;
        }
        depth += token.kind == SqlTokenKind::OpenParen ? 1 : token.kind == SqlTokenKind::CloseParen ? -1 : 0;
        // The total alone is not enough: "A) OR (B" ends at 0, yet its first parenthesis would
        // close the one added around the term.
        if (depth < 0) {
            why = u")"_s;
            return std::nullopt;
        }
    }
    if (depth != 0) {
        why = u"("_s;
        return std::nullopt;
    }
    if (tokens.empty())
        return QString();
    // A leading AND is dropped, since the terms are joined with AND later: "AND KOD = 5" gives
    // "(KOD = 5)", and a lone "AND" gives an empty string.
    qsizetype from = 0;
    if (IsWord(text, tokens.front(), u"AND"_s))
        from = tokens.size() > 1 ? tokens.at(1).start : text.size();
    const QString term = text.mid(from).trimmed();
    return term.isEmpty() ? QString() : u'(' + term + u')';
}

namespace {

// A name as the statement spells it, without its brackets.
QString NameText(const QString& sql, const SqlToken& token)
{
    const QString text = TokenText(sql, token);
    return token.kind == SqlTokenKind::Bracketed || token.kind == SqlTokenKind::Quoted ? text.mid(1, text.size() - 2)
                                                                                       : text;
}

// The expression the outer select list of `sql` gives the column `field`, when a condition
// on it may stand in the statement's own WHERE: not an aggregate or a window function.
std::optional<QString> SourceExpression(const QString& sql, const QString& field)
{
    // Walks the select list item by item. In "SELECT A.KOD, SUM(B.X) AS TOPLAM FROM ..." the field
    // KOD gives "A.KOD", while TOPLAM gives std::nullopt because its expression calls SUM. A
    // statement that starts with WITH is not searched.
    std::vector<SqlToken> tokens;
    QString error;
    if (!SqlTokenizer::Tokenize(QStringView(sql), tokens, error) || tokens.empty() ||
        !IsWord(sql, tokens.front(), u"SELECT"_s))
        return std::nullopt;
    size_t i = 1;
    if (i < tokens.size() && (IsWord(sql, tokens[i], u"DISTINCT"_s) || IsWord(sql, tokens[i], u"ALL"_s)))
        ++i;
    if (i < tokens.size() && IsWord(sql, tokens[i], u"TOP"_s)) {
        i += 2;
        if (i < tokens.size() && IsWord(sql, tokens[i], u"PERCENT"_s))
            ++i;
    }
    int depth = 0;
    size_t itemStart = i;
    // The loop runs one step past the last token so that the last item is handled even without a
    // FROM; atEnd is worked out first, so tokens[i] is not read there.
    for (; i <= tokens.size(); ++i) {
        const bool atEnd = i == tokens.size() || (depth == 0 && IsWord(sql, tokens[i], u"FROM"_s));
        if (!atEnd) {
            const SqlToken& token = tokens[i];
            depth += token.kind == SqlTokenKind::OpenParen ? 1 : token.kind == SqlTokenKind::CloseParen ? -1 : 0;
            // Commas inside parentheses separate function arguments or belong to a subquery, so
            // only those at depth 0 end an item.
            if (!(depth == 0 && token.kind == SqlTokenKind::Comma))
                continue;
        }
        const size_t itemEnd = i; // one past the item's last token
        if (itemEnd > itemStart) {
            const SqlToken& last = tokens[itemEnd - 1];
            size_t exprEnd = itemEnd;
            bool named = false;
            // An item has a usable name when it is written with AS, is a single token or ends in a
            // dotted name. "A + B TOPLAM" has none of these, so a condition on it filters from
            // outside.
            if (itemEnd - itemStart >= 3 && IsWord(sql, tokens[itemEnd - 2], u"AS"_s)) {
                exprEnd = itemEnd - 2;
                named = true;
            } else if (itemEnd - itemStart == 1 || tokens[itemEnd - 2].kind == SqlTokenKind::Dot) {
                named = true;
            }
            if (named && NameText(sql, last).compare(field, Qt::CaseInsensitive) == 0) {
                for (size_t k = itemStart; k < exprEnd; ++k) {
                    // The word counts as an aggregate only with a parenthesis right after it, so a
                    // plain column called COUNT passes.
                    const bool call = k + 1 < exprEnd && tokens[k + 1].kind == SqlTokenKind::OpenParen;
                    for (const QString& word : {u"SUM"_s, u"COUNT"_s, u"AVG"_s, u"MIN"_s, u"MAX"_s})
                        if (call && IsWord(sql, tokens[k], word))
                            return std::nullopt;
                    if (IsWord(sql, tokens[k], u"OVER"_s))
                        return std::nullopt;
                }
                const qsizetype from = tokens[itemStart].start;
                const SqlToken& exprLast = tokens[exprEnd - 1];
                // Copied from the source text rather than joined from tokens, so spacing and
                // spelling stay as written.
                return sql.mid(from, exprLast.start + exprLast.length - from);
            }
        }
        if (atEnd)
            break;
        itemStart = i + 1;
    }
    return std::nullopt;
}

// Where a condition on `field` is written inside a marked statement: a field the mark names,
// else a column of the select list; std::nullopt to filter the rows from outside.
std::optional<QString> InsideExpression(const RprFile& file, const QString& field)
{
    // Without a mark there is no place inside the statement, so each condition filters the rows
    // from outside.
    if (file.markStart < 0)
        return std::nullopt;
    for (const RprMarkedField& marked : file.markedFields)
        if (marked.name.compare(field, Qt::CaseInsensitive) == 0)
            return marked.expression;
    return SourceExpression(file.sql, field);
}

} // namespace

QString RprParamName(int number)
{
    return u":RPRQ%1"_s.arg(number);
}

// An invalid QVariant tells the caller that the text does not read as the wanted type; Text
// accepts anything. Numbers come back as double.
QVariant RprConditionValue(const QString& text, RprFieldType type, const QDate& programDate)
{
    switch (type) {
    case RprFieldType::Number:
        if (const std::optional<double> number = ParseNumber(text))
            return *number;
        return {};
    case RprFieldType::Date:
        if (const std::optional<QDate> date = ParseDate(text, programDate))
            return *date;
        return {};
    case RprFieldType::Text:
        break;
    }
    return text;
}

// Cuts from the last ORDER BY at depth 0 to the end. One inside parentheses, as in "OVER (ORDER BY
// KOD)", stays. A statement that does not tokenize comes back unchanged.
QString WithoutTrailingOrderBy(const QString& sql)
{
    std::vector<SqlToken> tokens;
    QString error;
    if (!SqlTokenizer::Tokenize(QStringView(sql), tokens, error))
        return sql;
    int depth = 0;
    qsizetype cut = -1;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const SqlToken& token = tokens[i];
        if (token.kind == SqlTokenKind::OpenParen)
            ++depth;
        else if (token.kind == SqlTokenKind::CloseParen)
            --depth;
        else if (depth == 0 && i + 1 < tokens.size() && IsWord(sql, token, u"ORDER"_s) &&
                 IsWord(sql, tokens[i + 1], u"BY"_s))
            cut = token.start;
    }
    return cut < 0 ? sql : sql.left(cut).trimmed();
}

// Only the first word counts. ParseRprFile also accepts files that start with words such as UPDATE
// or EXEC, and those are no query here.
bool IsRprQuery(const QString& sql)
{
    std::vector<SqlToken> tokens;
    QString error;
    if (!SqlTokenizer::Tokenize(QStringView(sql), tokens, error) || tokens.empty())
        return false;
    return IsWord(sql, tokens.front(), u"SELECT"_s) || IsWord(sql, tokens.front(), u"WITH"_s);
}

QStringList MarkGroupField(const QStringList& templateLines, const QString& groupField)
{
    QStringList lines = templateLines;
    qsizetype detail = -1;
    // No break here: the last line with both braces is the one that gets the mark.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(u'{') && lines.at(i).contains(u'}'))
            detail = i;
    if (detail < 0 || groupField.isEmpty())
        return lines;
    QString line = lines.at(detail);
    if (const qsizetype old = line.indexOf(u'^'); old >= 0)
        line.remove(old, 1);
    // The name must follow the bracket directly. For the group KOD, "{[KOD] [AD]}" becomes
    // "{[^KOD] [AD]}".
    const qsizetype at = line.indexOf(u'[' + groupField, 0, Qt::CaseInsensitive);
    // Only the copy of the line has changed so far, so a group field without such a slot leaves
    // the template, and any old mark in it, as it was.
    if (at <= 0)
        return lines;
    line.insert(at + 1, u'^');
    lines[detail] = line;
    return lines;
}

// Any failure sets `error` and returns at once. The query may be partly filled by then, so callers
// must look at `error` before using it.
RprBuildResult BuildRprQuery(const RprFile& file, const RprRequest& request, const QDate& programDate)
{
    RprBuildResult result;
    QStringList terms;
    QStringList insideTerms;
    QString& shown = result.query.conditionsText;
    for (const RprConditionRow& row : request.rows) {
        const QString first = row.first.trimmed();
        const QString second = row.second.trimmed();
        // A row without a field or without any value is skipped and is no error.
        if (row.field.trimmed().isEmpty() || (first.isEmpty() && second.isEmpty()))
            continue;
        const QString field = KnownField(file, row.field);
        if (field.isEmpty()) {
            result.error = QString::fromUtf16(kRprUnknownField).arg(row.field);
            return result;
        }
        const RprFieldType type = FieldTypeOf(file, field);
        QVariantList values;
        for (const QString& text : {first, second}) {
            if (text.isEmpty())
                continue;
            const QVariant value = RprConditionValue(text, type, programDate);
            if (!value.isValid()) {
                const char16_t* message = type == RprFieldType::Date ? kRprBadDate : kRprBadNumber;
                result.error = QString::fromUtf16(message).arg(text, field);
                return result;
            }
            values << value;
        }
        if (shown.isEmpty())
            shown = u" Koşullar : "_s;
        shown += row.field + u": "_s + row.first + u" .. "_s + row.second + u", "_s;
        QStringList marks;
        for (const QVariant& value : values) {
            // The value goes in before its name is made, so the size is its number: the first is
            // :RPRQ1. Changing the order would bind values to the wrong terms.
            result.query.params << value;
            marks << RprParamName(int(result.query.params.size()));
        }
        const std::optional<QString> inside = InsideExpression(file, field);
        const QString operand = inside ? u'(' + *inside + u')' : Column(field);
        // With 5 and 9 on a field whose inside expression is A.SUBEID the term is "(A.SUBEID)
        // BETWEEN :RPRQ1 AND :RPRQ2". Only the first value gives ">=", only the second "<=".
        const QString term = values.size() == 2
                                 ? operand + u" BETWEEN "_s + marks.at(0) + u" AND "_s + marks.at(1)
                                 : operand + (first.isEmpty() ? u" <= "_s : u" >= "_s) + marks.at(0);
        (inside ? insideTerms : terms) << term;
    }
    if (!request.extraCondition.trimmed().isEmpty()) {
        if (!request.extraAllowed) {
            result.error = QString::fromUtf16(kRprExtraRefused);
            return result;
        }
        QString why;
        const std::optional<QString> extra = ExtraTerm(request.extraCondition, why);
        if (!extra) {
            result.error = QString::fromUtf16(kRprExtraBad).arg(why);
            return result;
        }
        // The extra condition is applied outside even when there is a mark, so it can name only
        // columns the report returns.
        if (!extra->isEmpty())
            terms << *extra;
    }

    // The parentheses keep an OR in the branch term from breaking up the AND chain. With a mark it
    // goes inside, so a grouping statement sees only the chosen rows.
    if (!request.branchTerm.trimmed().isEmpty())
        (file.markStart >= 0 ? insideTerms : terms) << u'(' + request.branchTerm.trimmed() + u')';

    QString group;
    if (!request.groupField.trimmed().isEmpty()) {
        group = KnownField(file, request.groupField);
        if (group.isEmpty()) {
            result.error = QString::fromUtf16(kRprUnknownField).arg(request.groupField);
            return result;
        }
    }
    QStringList order;
    if (!request.sortField.trimmed().isEmpty()) {
        const QString sort = KnownField(file, request.sortField);
        if (sort.isEmpty()) {
            result.error = QString::fromUtf16(kRprUnknownField).arg(request.sortField);
            return result;
        }
        order << Column(sort);
    }
    // The group field sorts first, so rows of one group stay together: group SUBEID with sort
    // TARIH gives "[SUBEID], [TARIH]". Both names come from KnownField, so a plain comparison
    // finds a repeat.
    if (!group.isEmpty() && !(order.size() == 1 && order.first() == Column(group)))
        order.prepend(Column(group));
    result.query.templateLines = MarkGroupField(file.templateLines, group);

    QString statement = file.sql;
    if (file.markStart >= 0) {
        // The mark stands for a term of the WHERE, so something true must replace it when there
        // are no conditions. Its position was measured in the unchanged `file.sql`, so this has to
        // come before any other edit.
        const QString placed = insideTerms.isEmpty() ? u"1 = 1"_s : u'(' + insideTerms.join(u" AND "_s) + u')';
        statement.replace(file.markStart, file.markLength, placed);
    }
    // With nothing to add outside, the statement runs without a wrapper and keeps its own ORDER
    // BY.
    if (terms.isEmpty() && order.isEmpty()) {
        result.query.sql = statement;
        return result;
    }
    // An own order of the report applies inside until the user sorts.
    QString inner = order.isEmpty() ? statement : WithoutTrailingOrderBy(statement);
    // Outside the parentheses only the statement's output columns are visible, which is why the
    // outer terms use bracketed field names and not source expressions.
    QString sql = u"SELECT * FROM ("_s + inner + u") RPRQ"_s;
    if (!terms.isEmpty())
        sql += u" WHERE "_s + terms.join(u" AND "_s);
    if (!order.isEmpty())
        sql += u" ORDER BY "_s + order.join(u", "_s);
    result.query.sql = sql;
    return result;
}

// Finds the nearest value below `current` when `up` is set, else above it. The comparison picks
// the side and the sort puts the closest first for TOP 1: with 3, 5 and 8 and a current 5, up
// gives 3 and down gives 8. An unknown field gives a query with empty SQL.
RprQuery RprStepQuery(const RprFile& file, const QString& field, const QVariant& current, bool up)
{
    RprQuery query;
    const QString known = KnownField(file, field);
    if (known.isEmpty())
        return query;
    const QString column = Column(known);
    QString statement = file.sql;
    // The mark becomes a true term, so stepping runs over the report's rows without the dialog's
    // conditions.
    if (file.markStart >= 0)
        statement.replace(file.markStart, file.markLength, u"1 = 1"_s);
    query.sql = u"SELECT TOP 1 "_s + column + u" AS XYZALANI, * FROM ("_s + WithoutTrailingOrderBy(statement) +
                u") TBL1 WHERE "_s + column + (up ? u" < "_s : u" > "_s) + RprParamName(1) + u" ORDER BY "_s + column +
                (up ? u" DESC"_s : QString());
    query.params << current;
    return query;
}
