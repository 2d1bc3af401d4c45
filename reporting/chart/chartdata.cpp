#include "chartdata.h"

#include "sqldialect.h"
#include "sqltokenizer.h"
#include "tdataset.h"

using namespace Qt::StringLiterals;

bool IsChartValueField(TFieldType type)
{
    return IsNumericFieldType(type);
}

namespace {

QStringList FieldNames(const TDataSet& data, bool values)
{
    QStringList names;
    for (const TField* field : data.Fields())
        if (IsChartValueField(field->DataType()) == values)
            names.append(field->FieldName());
    return names;
}

bool IsWord(QStringView sql, const SqlToken& token, QStringView word)
{
    return token.kind == SqlTokenKind::Identifier &&
           sql.mid(token.start, token.length).compare(word, Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList ChartCategoryFields(const TDataSet& data)
{
    return FieldNames(data, false);
}

QStringList ChartValueFields(const TDataSet& data)
{
    return FieldNames(data, true);
}

QString StripTrailingOrderBy(const QString& sql)
{
    std::vector<SqlToken> tokens;
    QString error;
    if (!SqlTokenizer::Tokenize(sql, tokens, error))
        return sql;
    // A statement ends at its last token; a closing semicolon cannot stand inside brackets.
    size_t end = tokens.size();
    while (end > 0 && tokens[end - 1].kind == SqlTokenKind::Semicolon)
        --end;
    qsizetype cut = end > 0 ? tokens[end - 1].start + tokens[end - 1].length : 0;
    int depth = 0;
    bool top = false;
    qsizetype orderAt = -1;
    for (size_t i = 0; i < end; ++i) {
        const SqlToken& token = tokens[i];
        if (token.kind == SqlTokenKind::OpenParen) {
            ++depth;
            continue;
        }
        if (token.kind == SqlTokenKind::CloseParen) {
            --depth;
            continue;
        }
        if (depth != 0)
            continue;
        if (IsWord(sql, token, u"TOP") || (orderAt >= 0 && IsWord(sql, token, u"OFFSET")))
            top = true;
        if (IsWord(sql, token, u"ORDER") && i + 1 < end && IsWord(sql, tokens[i + 1], u"BY"))
            orderAt = token.start;
    }
    if (orderAt >= 0 && !top)
        cut = orderAt;
    QString stripped = sql.left(cut);
    while (!stripped.isEmpty() && stripped.back().isSpace())
        stripped.chop(1);
    return stripped;
}

QString ChartSummarySql(const QString& sql, const QString& category, const QString& value,
                        const SqlDialect& dialect)
{
    const QString cat = dialect.QuoteName(category);
    const QString val = dialect.QuoteName(value);
    return u"SELECT %1,SUM(%2) AS %2 FROM (%3) AS TBL1 GROUP BY %1"_s.arg(cat, val, StripTrailingOrderBy(sql));
}

ChartSeries ReadChartSeries(const TDataSet* data, const QString& category, const QString& value)
{
    ChartSeries series;
    if (!data || !data->Active()) {
        series.error = u"Grafiğin verisi açık değil."_s;
        return series;
    }
    const TField* categoryField = category.isEmpty() ? nullptr : data->FindField(category);
    const TField* valueField = value.isEmpty() ? nullptr : data->FindField(value);
    if (!categoryField || !valueField) {
        series.error = u"Grafik çizilemedi: %1 alanı bulunamadı."_s.arg(
            !categoryField ? (category.isEmpty() ? u"X Ekseni"_s : category) : (value.isEmpty() ? u"Y Ekseni"_s : value));
        return series;
    }
    if (!IsChartValueField(valueField->DataType())) {
        series.error = u"Grafik çizilemedi: %1 alanı sayı değil."_s.arg(value);
        return series;
    }
    series.dateTime = IsChartDateTimeField(categoryField->DataType());
    const int rows = data->RecordCount();
    series.points.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row) {
        ChartPoint point;
        const QVariant key = data->ValueAt(row, *categoryField);
        if (series.dateTime)
            point.when = key.toDateTime();
        point.label = key.isNull() ? QString() : key.toString();
        point.value = data->ValueAt(row, *valueField).toDouble();
        series.points.push_back(std::move(point));
    }
    return series;
}
