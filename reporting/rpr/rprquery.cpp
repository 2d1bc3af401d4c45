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
    for (const QString& format : {u"d.M.yyyy"_s, u"d/M/yyyy"_s, u"yyyy-MM-dd"_s}) {
        const QDate date = QDate::fromString(trimmed, format);
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

} // namespace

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
        if (token.kind == SqlTokenKind::Parameter) {
            why = TokenText(text, token);
            return std::nullopt;
        }
        depth += token.kind == SqlTokenKind::OpenParen ? 1 : token.kind == SqlTokenKind::CloseParen ? -1 : 0;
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
    qsizetype from = 0;
    if (IsWord(text, tokens.front(), u"AND"_s))
        from = tokens.size() > 1 ? tokens.at(1).start : text.size();
    const QString term = text.mid(from).trimmed();
    return term.isEmpty() ? QString() : u'(' + term + u')';
}


QString RprParamName(int number)
{
    return u":RPRQ%1"_s.arg(number);
}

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
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(u'{') && lines.at(i).contains(u'}'))
            detail = i;
    if (detail < 0 || groupField.isEmpty())
        return lines;
    QString line = lines.at(detail);
    if (const qsizetype old = line.indexOf(u'^'); old >= 0)
        line.remove(old, 1);
    const qsizetype at = line.indexOf(u'[' + groupField, 0, Qt::CaseInsensitive);
    if (at <= 0)
        return lines;
    line.insert(at + 1, u'^');
    lines[detail] = line;
    return lines;
}

RprBuildResult BuildRprQuery(const RprFile& file, const RprRequest& request, const QDate& programDate)
{
    RprBuildResult result;
    QStringList terms;
    QString& shown = result.query.conditionsText;
    for (const RprConditionRow& row : request.rows) {
        const QString first = row.first.trimmed();
        const QString second = row.second.trimmed();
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
            result.query.params << value;
            marks << RprParamName(int(result.query.params.size()));
        }
        if (values.size() == 2)
            terms << Column(field) + u" BETWEEN "_s + marks.at(0) + u" AND "_s + marks.at(1);
        else
            terms << Column(field) + (first.isEmpty() ? u" <= "_s : u" >= "_s) + marks.at(0);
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
        if (!extra->isEmpty())
            terms << *extra;
    }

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
    if (!group.isEmpty() && !(order.size() == 1 && order.first() == Column(group)))
        order.prepend(Column(group));
    result.query.templateLines = MarkGroupField(file.templateLines, group);

    if (terms.isEmpty() && order.isEmpty()) {
        result.query.sql = file.sql;
        return result;
    }
    // An own order of the report applies inside until the user sorts.
    QString inner = order.isEmpty() ? file.sql : WithoutTrailingOrderBy(file.sql);
    QString sql = u"SELECT * FROM ("_s + inner + u") RPRQ"_s;
    if (!terms.isEmpty())
        sql += u" WHERE "_s + terms.join(u" AND "_s);
    if (!order.isEmpty())
        sql += u" ORDER BY "_s + order.join(u", "_s);
    result.query.sql = sql;
    return result;
}

RprQuery RprStepQuery(const RprFile& file, const QString& field, const QVariant& current, bool up)
{
    RprQuery query;
    const QString known = KnownField(file, field);
    if (known.isEmpty())
        return query;
    const QString column = Column(known);
    query.sql = u"SELECT TOP 1 "_s + column + u" AS XYZALANI, * FROM ("_s + WithoutTrailingOrderBy(file.sql) +
                u") TBL1 WHERE "_s + column + (up ? u" < "_s : u" > "_s) + RprParamName(1) + u" ORDER BY "_s + column +
                (up ? u" DESC"_s : QString());
    query.params << current;
    return query;
}
