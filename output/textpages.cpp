#include "textpages.h"

std::vector<PageOp> CiktiPages(const QStringList& lines, const CiktiPageSettings& settings)
{
    std::vector<PageOp> ops;
    for (const QString& line : lines)
        ops.push_back(PageOp::Text(line, false, settings.fontSize));
    return ops;
}

MarkedPages MarkedTextPages(const QStringList& lines, const MarkedTextSettings& settings)
{
    MarkedPages pages;
    for (const QString& line : lines)
        pages.ops.push_back(PageOp::Text(line, false, settings.fontSize));
    return pages;
}

OrientationAsk ChooseOrientation(const QStringList& /*lines*/, bool /*portrait*/, int /*limit*/, int /*fontSize*/)
{
    return OrientationAsk::None;
}

int PageEstimate(int lineCount, int dosLines)
{
    return dosLines > 2 ? lineCount / (dosLines - 2) : lineCount / 53;
}
