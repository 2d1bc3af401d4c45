/*
 * Turns a finished ReportLayout into plain text, so that a test can compare two layouts, or a
 * layout with a stored file, as strings. DumpLayout walks the data sets, then page by page the
 * bands and their objects, and formats measures through LayoutDumpNumber and LayoutDumpRect. Most
 * optional properties are written just when they differ from the plain case, so a word missing
 * from a line means the default. The functions read the layout and keep no state.
 */
#pragma once

// A generated layout as readable lines for golden files: every page, band and object with
// the properties a generation sets. Numbers are rounded to two decimals.
#include "reportlayout.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Fixed format with two decimals comes first, so the pattern meets a decimal point before it could
// eat the zeros of a whole number: 100 becomes "100.00" and then "100", 12.5 becomes "12.50" and
// then "12.5". Rounding goes through an integer, so -0.001 gives "0" and not "-0".
inline QString LayoutDumpNumber(double value)
{
    return QString::number(qRound64(value * 100) / 100.0, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

inline QString LayoutDumpRect(const QRectF& rect)
{
    return LayoutDumpNumber(rect.x()) + u' ' + LayoutDumpNumber(rect.y()) + u' ' + LayoutDumpNumber(rect.width()) +
           u' ' + LayoutDumpNumber(rect.height());
}

// Indentation shows the nesting: none for pages, two spaces for bands, four for objects. Changing
// a word, the order or the spacing changes the text that stored dumps are compared with.
inline QString DumpLayout(const report::ReportLayout& layout)
{
    using namespace report;
    QStringList out;
    for (const DataSetDecl& decl : layout.DataSets())
        out << QStringLiteral("dataset ") + decl.name;
    for (const ReportPage& page : layout.Pages()) {
        out << QStringLiteral("page %1 %2x%3 %4 margins %5,%6,%7,%8%9").arg(page.name, LayoutDumpNumber(page.paperWidth),
                                                               LayoutDumpNumber(page.paperHeight),
                                                               page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"))
                   .arg(LayoutDumpNumber(page.marginLeft), LayoutDumpNumber(page.marginTop),
                        LayoutDumpNumber(page.marginRight), LayoutDumpNumber(page.marginBottom),
                        page.dotMatrix ? QStringLiteral(" dotMatrix") : QString());
        for (const ReportBand& band : page.bands) {
            QString line = QStringLiteral("  band %1 %2 h=%3").arg(BandKindName(band.kind), band.name, LayoutDumpNumber(band.height));
            if (band.stretch)
                line += QStringLiteral(" stretch");
            if (!band.dataSet.isEmpty())
                line += QStringLiteral(" dataset=") + band.dataSet;
            if (!band.condition.isEmpty())
                line += QStringLiteral(" condition=") + band.condition;
            out << line;
            for (const ReportObject& object : band.objects) {
                QString item = QStringLiteral("    %1 %2 ").arg(ObjectKindName(object.kind), object.name) +
                               LayoutDumpRect(object.rect);
                // A picture is shown by its byte count alone, so two pictures of equal size give
                // the same line. The text properties below are skipped for it.
                if (object.kind == ObjectKind::Picture) {
                    item += QStringLiteral(" bytes=%1").arg(object.pictureData.size());
                    out << item;
                    continue;
                }
                if (object.kind == ObjectKind::Line) {
                    out << item;
                    continue;
                }
                if (!object.style.isEmpty())
                    item += QStringLiteral(" style=") + object.style;
                // The size is written for each object that gets this far, unlike the marks after
                // it.
                item += QStringLiteral(" size=") + LayoutDumpNumber(object.font.pointSize);
                if (object.font.bold)
                    item += QStringLiteral(" bold");
                if (object.hAlign == HAlign::Right)
                    item += QStringLiteral(" right");
                else if (object.hAlign == HAlign::Center)
                    item += QStringLiteral(" center");
                if (object.vAlign == VAlign::Center)
                    item += QStringLiteral(" vcenter");
                if (object.color != Qt::black)
                    item += QStringLiteral(" color=") + object.color.name();
                if (object.fill.isValid())
                    item += QStringLiteral(" fill=") + object.fill.name();
                if (object.frame != FrameNone)
                    item += QStringLiteral(" frame=%1").arg(object.frame);
                if (!object.wordWrap)
                    item += QStringLiteral(" nowrap");
                if (object.autoHeight)
                    item += QStringLiteral(" autoHeight");
                if (object.hideZeros)
                    item += QStringLiteral(" hideZeros");
                if (!object.displayFormat.isEmpty())
                    item += QStringLiteral(" format=") + object.displayFormat;
                if (!object.tag.isEmpty())
                    item += QStringLiteral(" tag=") + object.tag;
                if (!object.highlight.condition.isEmpty())
                    item += QStringLiteral(" highlight=(%1)").arg(object.highlight.condition);
                // The text is copied because replace works in place and the layout is const. A
                // line break becomes a backslash and n, which keeps one object on one line.
                item += QStringLiteral(" text=") + QString(object.text).replace(u'\n', QStringLiteral("\\n"));
                out << item;
            }
        }
    }
    return out.join(u'\n') + u'\n';
}
