#include "chartdata.h"

#include "reportstatement.h"
#include "sqldialect.h"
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

} // namespace

QStringList ChartCategoryFields(const TDataSet& data)
{
    return FieldNames(data, false);
}

QStringList ChartValueFields(const TDataSet& data)
{
    return FieldNames(data, true);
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

QString ChartLabel(const QString& text)
{
    const QString simple = text.simplified();
    if (simple.size() <= kChartLabelLength)
        return simple;
    return simple.left(kChartLabelLength - 1).trimmed() + u"…"_s;
}
