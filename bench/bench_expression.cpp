// Cost of a laid-out bill's memos: 500 lines, five memos each (a name, a quantity, two
// formatted amounts and a condition on the line number), parsed once and evaluated for
// every line, beside the same texts built by hand from the same values. The memos go
// through the expression tree and the host's field look-up, so a few times the hand-built
// cost is expected; a memo parsed again for every line would cost far more.
#include "benchsupport.h"
#include "reportexpression.h"

#include <QCoreApplication>
#include <QLocale>

#include <cstdio>
#include <vector>

namespace {

constexpr int kLines = 500;
constexpr int kRounds = 20;

struct Line
{
    QString name;
    qint64 quantity = 0;
    double price = 0;
};

std::vector<Line> Lines()
{
    std::vector<Line> lines;
    for (int i = 0; i < kLines; ++i)
        lines.push_back({QStringLiteral("Ürün %1").arg(i), 1 + i % 4, 12.5 + i % 17});
    return lines;
}

// The line being printed, as the engine would show it to an expression.
class LineContext : public report::ExpressionContext
{
public:
    const Line* line = nullptr;
    qint64 number = 0;

    QVariant FieldValue(const QString& dataSet, const QString& field) override
    {
        if (dataSet == u"frDB2") {
            if (field == u"STOKADI")
                return line->name;
            if (field == u"MIKTAR")
                return line->quantity;
            if (field == u"FIYAT")
                return line->price;
        }
        throw report::ExpressionError(QStringLiteral("Bilinmeyen alan %1.%2").arg(dataSet, field));
    }
    std::optional<QVariant> NameValue(const QString& name) override
    {
        if (name == u"Line#")
            return number;
        return std::nullopt;
    }
    std::optional<QVariant> PathValue(const QStringList&) override { return std::nullopt; }
    QVariant Aggregate(const report::AggregateCall&) override { return {}; }
    std::optional<QVariant> CallFunction(const QString&, const QVariantList&) override { return std::nullopt; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<Line> lines = Lines();
    const QStringList memos = {
        QStringLiteral("[frDB2.\"STOKADI\"]"),
        QStringLiteral("[frDB2.\"MIKTAR\"]"),
        QStringLiteral("[FormatFloat('#,##0.00', <frDB2.\"FIYAT\">)]"),
        QStringLiteral("[FormatFloat('#,##0.00', <frDB2.\"MIKTAR\"> * <frDB2.\"FIYAT\">)]"),
        QStringLiteral("[IIF(<Line#> mod 2 = 0, '*', '')]"),
    };
    std::vector<std::vector<report::MemoPart>> parsed;
    for (const QString& memo : memos)
        parsed.push_back(report::ParseMemoText(memo));

    qsizetype printed = 0;
    const double expressions = BestOf(kRounds, [&] {
        return Milliseconds([&] {
            LineContext context;
            for (const Line& line : lines) {
                context.line = &line;
                ++context.number;
                for (const auto& parts : parsed) {
                    QString text;
                    for (const report::MemoPart& part : parts)
                        text += part.expression ? report::ValueText(part.expression->Evaluate(context)) : part.literal;
                    printed += text.size();
                }
            }
        });
    });

    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const double byHand = BestOf(kRounds, [&] {
        return Milliseconds([&] {
            qint64 number = 0;
            for (const Line& line : lines) {
                ++number;
                const QString texts[] = {
                    line.name,
                    QString::number(line.quantity),
                    turkish.toString(line.price, 'f', 2),
                    turkish.toString(double(line.quantity) * line.price, 'f', 2),
                    number % 2 == 0 ? QStringLiteral("*") : QString(),
                };
                for (const QString& text : texts)
                    printed += text.size();
            }
        });
    });

    std::printf("%d lines x %lld memos: expressions %.3f ms, by hand %.3f ms, ratio %.1f (%lld characters)\n",
                kLines, static_cast<long long>(memos.size()), expressions, byHand, expressions / byHand,
                static_cast<long long>(printed));
    // Each memo alone, to show where the time goes.
    for (std::size_t m = 0; m < parsed.size(); ++m) {
        const double one = BestOf(kRounds, [&] {
            return Milliseconds([&] {
                LineContext context;
                for (const Line& line : lines) {
                    context.line = &line;
                    ++context.number;
                    for (const report::MemoPart& part : parsed[m])
                        printed += part.expression ? report::ValueText(part.expression->Evaluate(context)).size() : 0;
                }
            });
        });
        std::printf("  %-60s %.3f ms\n", qPrintable(memos.at(qsizetype(m))), one);
    }
    return 0;
}
