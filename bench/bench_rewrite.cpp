// Cost of rewriting one long flat statement as the number of rewritten terms grows: LIKE
// terms joined by OR, select lists of % and / steps, integer sums and text joins, compared
// text expressions and DATE values of an UPDATE, on both backends. Each pass rewrites a level in one sweep, so sixteen times the terms
// should take about sixteen times as long; the large statement no longer fits the caches,
// which costs a little more (up to about 24). A pass that splices into the middle of the
// level would take 256 times as long.
#include "sqlrewriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kSmall = 1000;
constexpr int kLarge = 16000;

// Whole-number columns, a text column and a DATE column, so that the typed rewrites apply.
class BenchTypes : public SqlColumnTypes
{
public:
    QList<SqlColumnType> Columns(const QString& table) override
    {
        if (table.compare(QStringLiteral("STOK"), Qt::CaseInsensitive) != 0)
            return {};
        QList<SqlColumnType> columns;
        for (const char* name : {"ID", "A", "B", "C", "D"})
            columns.append({QString::fromLatin1(name), SqlValueType::Integer});
        columns.append({QStringLiteral("ADI"), SqlValueType::Text, 50});
        columns.append({QStringLiteral("GUN"), SqlValueType::Date, 0, -1, false, true});
        return columns;
    }
};

// `head`, then `terms` copies of `term` (its %1, if any, the copy's number) between `separator`s.
QString List(const QString& head, const QString& term, const QString& separator, int terms)
{
    QString sql = head;
    for (int i = 0; i < terms; ++i) {
        if (i > 0)
            sql += separator;
        sql += term.contains(QStringLiteral("%1")) ? term.arg(i) : term;
    }
    return sql;
}

QString LikeTerms(int terms)
{
    return List(QStringLiteral("SELECT ID FROM STOK WHERE "), QStringLiteral("ADI LIKE 'A%1%'"), QStringLiteral(" OR "),
                terms);
}

QString ModuloAndDivision(int terms)
{
    return List(QStringLiteral("SELECT "), QStringLiteral("A % B + C / D"), QStringLiteral(", "), terms) +
           QStringLiteral(" FROM STOK");
}

QString IntegerSums(int terms)
{
    return List(QStringLiteral("SELECT "), QStringLiteral("A + B + %1"), QStringLiteral(", "), terms) +
           QStringLiteral(" FROM STOK");
}

QString TextJoins(int terms)
{
    return List(QStringLiteral("SELECT "), QStringLiteral("ADI + 'x%1'"), QStringLiteral(", "), terms) +
           QStringLiteral(" FROM STOK");
}

QString ComparedTexts(int terms)
{
    return List(QStringLiteral("SELECT ID FROM STOK WHERE "), QStringLiteral("UPPER(ADI) + 'x' = 'Y%1'"),
                QStringLiteral(" OR "), terms);
}

QString DateValues(int terms)
{
    return List(QStringLiteral("UPDATE STOK SET "), QStringLiteral("GUN = GETDATE() + %1"), QStringLiteral(", "), terms);
}

// Best of `rounds` uncached rewrites, in milliseconds.
double RewriteMs(const QString& sql, SqlBackend backend, int rounds)
{
    BenchTypes types;
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const RewrittenSql result = SqlRewriter::Rewrite(sql, backend, QString(), &types);
        best = std::min(best, timer.nsecsElapsed() / 1e6);
        if (result.statements.isEmpty())
            std::printf("empty rewrite\n");
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    struct Case
    {
        const char* what;
        std::function<QString(int)> build;
    };
    const Case cases[] = {
        {"LIKE terms", LikeTerms},
        {"% and / steps", ModuloAndDivision},
        {"integer sums", IntegerSums},
        {"text joins", TextJoins},
        {"compared text expressions", ComparedTexts},
        {"DATE values", DateValues},
    };
    for (const SqlBackend backend : {SqlBackend::Sqlite, SqlBackend::Postgres}) {
        const QString label = BackendName(backend);
        for (const Case& c : cases) {
            const double small = RewriteMs(c.build(kSmall), backend, 5);
            const double large = RewriteMs(c.build(kLarge), backend, 2);
            std::printf("%s rewrite of %d %s against %d: %.1f ms against %.1f ms, ratio %.1f (goal <= 32)\n",
                        qPrintable(label), kLarge, c.what, kSmall, large, small, large / small);
            std::fflush(stdout);
        }
    }
    return 0;
}
