#include "reportrender.h"

#include "charactercells.h"
#include "ownerfiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>

using namespace Qt::StringLiterals;

namespace report {

namespace {

constexpr double kPointsPerUnit = 72.0 / kUnitsPerInch;
constexpr double kPointsPerMm = 72.0 / 25.4;

Qt::Alignment AlignmentOf(const PreparedItem& item)
{
    Qt::Alignment alignment;
    switch (item.hAlign) {
    case HAlign::Left: alignment |= Qt::AlignLeft; break;
    case HAlign::Center: alignment |= Qt::AlignHCenter; break;
    case HAlign::Right: alignment |= Qt::AlignRight; break;
    case HAlign::Justify: alignment |= Qt::AlignJustify; break;
    }
    switch (item.vAlign) {
    case VAlign::Top: alignment |= Qt::AlignTop; break;
    case VAlign::Center: alignment |= Qt::AlignVCenter; break;
    case VAlign::Bottom: alignment |= Qt::AlignBottom; break;
    }
    return alignment;
}

QPen StrokePen(const QColor& color, double width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void PaintFrame(const PreparedItem& item, QPainter& painter)
{
    if (item.frame == FrameNone || item.frameWidth <= 0)
        return;
    painter.setPen(StrokePen(item.frameColor, item.frameWidth));
    const QRectF& r = item.rect;
    if (item.frame & FrameLeft)
        painter.drawLine(QLineF(r.topLeft(), r.bottomLeft()));
    if (item.frame & FrameTop)
        painter.drawLine(QLineF(r.topLeft(), r.topRight()));
    if (item.frame & FrameRight)
        painter.drawLine(QLineF(r.topRight(), r.bottomRight()));
    if (item.frame & FrameBottom)
        painter.drawLine(QLineF(r.bottomLeft(), r.bottomRight()));
}

QRectF PictureRect(const PreparedItem& item)
{
    if (!item.keepAspect || item.picture.isNull())
        return item.rect;
    const QSizeF size = QSizeF(item.picture.size()).scaled(item.rect.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(item.rect.center());
    return target;
}

void PaintItem(const PreparedItem& item, QPainter& painter)
{
    if (item.kind == PreparedItem::Kind::Line) {
        if (item.frameWidth > 0) {
            painter.setPen(StrokePen(item.frameColor, item.frameWidth));
            painter.drawLine(QLineF(item.rect.topLeft(), item.rect.bottomRight()));
        }
        return;
    }
    if (item.fill.isValid())
        painter.fillRect(item.rect, item.fill);
    if (item.kind == PreparedItem::Kind::Text && !item.text.isEmpty()) {
        painter.save();
        painter.setClipRect(item.rect, Qt::IntersectClip);
        painter.setFont(ItemQFont(item.font, painter.device()));
        painter.setPen(item.color);
        const int flags = int(AlignmentOf(item)) | (item.wordWrap ? int(Qt::TextWordWrap) : 0);
        painter.drawText(item.rect, flags, item.text);
        painter.restore();
    } else if (item.kind == PreparedItem::Kind::Picture && !item.picture.isNull()) {
        painter.drawImage(PictureRect(item), item.picture);
    }
    PaintFrame(item, painter);
}

PrintResult SaveImages(const PreparedReport& report, const QString& fileName, double scale, const char* format)
{
    if (PrintResult check = CheckExportTarget(report, fileName); !check.ok)
        return check;
    if (scale <= 0)
        scale = 1.0;
    for (size_t i = 0; i < report.pages.size(); ++i) {
        const QString name = PageFileName(fileName, int(i));
        QSaveFile file(name);
        if (!OpenOwnerOnly(file, QIODevice::WriteOnly) || !RenderPage(report.pages[i], scale).save(&file, format) ||
            !file.commit())
            return PrintResult::Failure(UnwritableFile(name));
    }
    return PrintResult::Success();
}

PrintResult WriteFile(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile file(fileName);
    if (!OpenOwnerOnly(file, QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return PrintResult::Failure(UnwritableFile(fileName));
    return PrintResult::Success();
}

QString Px(double value)
{
    return QString::number(value, 'f', 2) + u"px"_s;
}

QString CssColor(const QColor& color)
{
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return u"rgba(%1,%2,%3,%4)"_s.arg(color.red()).arg(color.green()).arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

QString BoxStyle(const QRectF& rect)
{
    return u"left:%1;top:%2;width:%3;height:%4;"_s.arg(Px(rect.left()), Px(rect.top()), Px(rect.width()),
                                                          Px(rect.height()));
}

QString FrameStyle(const PreparedItem& item)
{
    if (item.frame == FrameNone || item.frameWidth <= 0)
        return {};
    const QString border = Px(item.frameWidth) + u" solid "_s + CssColor(item.frameColor) + u';';
    QString style;
    if (item.frame & FrameLeft)
        style += u"border-left:"_s + border;
    if (item.frame & FrameTop)
        style += u"border-top:"_s + border;
    if (item.frame & FrameRight)
        style += u"border-right:"_s + border;
    if (item.frame & FrameBottom)
        style += u"border-bottom:"_s + border;
    return style;
}

QString TextStyle(const PreparedItem& item)
{
    static const char16_t* const kAlign[] = {u"left", u"center", u"right", u"justify"};
    static const char16_t* const kJustify[] = {u"flex-start", u"center", u"flex-end"};
    QString style = u"display:flex;flex-direction:column;justify-content:%1;text-align:%2;"_s
                        .arg(QString::fromUtf16(kJustify[int(item.vAlign)]),
                             QString::fromUtf16(kAlign[int(item.hAlign)]));
    style += u"font-family:'%1';font-size:%2pt;color:%3;"_s
                 .arg(item.font.family.toHtmlEscaped(), QString::number(item.font.pointSize, 'g', 6),
                      CssColor(item.color));
    if (item.font.bold)
        style += u"font-weight:bold;"_s;
    if (item.font.italic)
        style += u"font-style:italic;"_s;
    if (item.font.underline)
        style += u"text-decoration:underline;"_s;
    style += item.wordWrap ? u"white-space:pre-wrap;"_s : u"white-space:pre;"_s;
    return style;
}

QString ImageDataUri(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return u"data:image/png;base64,"_s + QString::fromLatin1(bytes.toBase64());
}

QString HtmlLine(const PreparedItem& item)
{
    // An SVG over the line's bounding box, so slanted lines come out as drawn.
    const QRectF box = item.rect.normalized().adjusted(-item.frameWidth, -item.frameWidth, item.frameWidth,
                                                       item.frameWidth);
    const QPointF from = item.rect.topLeft() - box.topLeft();
    const QPointF to = item.rect.bottomRight() - box.topLeft();
    return u"<svg class=\"line\" style=\"%1\" width=\"%2\" height=\"%3\"><line x1=\"%4\" y1=\"%5\" x2=\"%6\" "
           "y2=\"%7\" stroke=\"%8\" stroke-width=\"%9\"/></svg>\n"_s
        .arg(BoxStyle(box), QString::number(box.width(), 'f', 2), QString::number(box.height(), 'f', 2),
             QString::number(from.x(), 'f', 2), QString::number(from.y(), 'f', 2),
             QString::number(to.x(), 'f', 2), QString::number(to.y(), 'f', 2), CssColor(item.frameColor),
             QString::number(item.frameWidth, 'f', 2));
}

QString HtmlItem(const PreparedItem& item)
{
    if (item.kind == PreparedItem::Kind::Line)
        return HtmlLine(item);
    QString style = BoxStyle(item.rect) + FrameStyle(item);
    if (item.fill.isValid())
        style += u"background:"_s + CssColor(item.fill) + u';';
    QString content;
    if (item.kind == PreparedItem::Kind::Text) {
        style += TextStyle(item);
        content = u"<span>"_s + item.text.toHtmlEscaped().replace(u'\n', u"<br>"_s) + u"</span>"_s;
    } else if (item.kind == PreparedItem::Kind::Picture && !item.picture.isNull()) {
        content = u"<img src=\"%1\" style=\"width:100%;height:100%;object-fit:%2;\" alt=\"%3\">"_s.arg(
            ImageDataUri(item.picture), item.keepAspect ? u"contain"_s : u"fill"_s, item.name.toHtmlEscaped());
    }
    return u"<div class=\"item\" style=\"%1\">%2</div>\n"_s.arg(style, content);
}

} // namespace

QString UnwritableFile(const QString& fileName)
{
    return u"Dosya yazılamadı: %1"_s.arg(QDir::toNativeSeparators(fileName));
}

QFont ItemQFont(const ItemFont& font, const QPaintDevice* device)
{
    QFont qfont(font.family);
    // A point size for the device's dpi that comes out at pointSize × 96 / 72 logical units:
    // the painter's scale then takes it to the device like every other length.
    const double dpi = device ? device->logicalDpiY() : kUnitsPerInch;
    qfont.setPointSizeF(font.pointSize * kUnitsPerInch / (dpi > 0 ? dpi : kUnitsPerInch));
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    qfont.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: a PDF's "fi" stays two letters to search and copy.
    qfont.setStyleStrategy(QFont::PreferNoShaping);
    return qfont;
}

QFontMetricsF ItemFontMetrics(const ItemFont& font)
{
    static const QImage device(1, 1, QImage::Format_RGB32);
    return QFontMetricsF(ItemQFont(font, &device), &device);
}

void PaintPage(const PreparedPage& page, QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PreparedItem& item : page.items)
        PaintItem(item, painter);
    painter.restore();
}

QImage RenderPage(const PreparedPage& page, double scale)
{
    const QSize size(std::max(1, int(std::ceil(page.size.width() * scale))),
                     std::max(1, int(std::ceil(page.size.height() * scale))));
    QImage image(size, QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(kUnitsPerInch * scale / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    PaintPage(page, painter);
    painter.end();
    return image;
}

QPageLayout PageLayoutOf(const PreparedPage& page)
{
    const double width = page.size.width() * kPointsPerUnit;
    const double height = page.size.height() * kPointsPerUnit;
    // Page sizes are portrait; a wider page is the portrait size turned.
    const bool turned = width > height;
    const QPageSize pageSize(turned ? QSizeF(height, width) : QSizeF(width, height), QPageSize::Point, QString(),
                             QPageSize::ExactMatch);
    const QMarginsF margins(page.marginLeft * kPointsPerMm, page.marginTop * kPointsPerMm,
                            page.marginRight * kPointsPerMm, page.marginBottom * kPointsPerMm);
    QPageLayout layout(pageSize, turned ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Point);
    layout.setMode(QPageLayout::FullPageMode);
    layout.setMargins(margins);
    return layout;
}

QStringList TextLines(const PreparedPage& page)
{
    return CharacterCells(page);
}

QString PageFileName(const QString& fileName, int pageIndex)
{
    if (pageIndex <= 0)
        return fileName;
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    QString name = info.completeBaseName() + u'_' + QString::number(pageIndex + 1);
    if (!suffix.isEmpty())
        name += u'.' + suffix;
    return info.dir().filePath(name);
}

PrintResult CheckExportTarget(const PreparedReport& report, const QString& fileName)
{
    if (report.pages.empty())
        return PrintResult::Failure(u"Raporda sayfa yok."_s);
    if (fileName.trimmed().isEmpty())
        return PrintResult::Failure(u"Dosya adı verilmedi."_s);
    const QFileInfo info(fileName);
    const QDir folder = info.absoluteDir();
    if (!folder.exists())
        return PrintResult::Failure(u"Klasör bulunamadı: %1"_s.arg(QDir::toNativeSeparators(folder.path())));
    if (info.isDir())
        return PrintResult::Failure(UnwritableFile(fileName));
    // Opening for append leaves an existing file as it is when the export fails later on.
    QFile file(fileName);
    const bool existed = file.exists();
    if (!OpenOwnerOnly(file, QIODevice::WriteOnly | QIODevice::Append))
        return PrintResult::Failure(UnwritableFile(fileName));
    file.close();
    if (!existed)
        file.remove();
    return PrintResult::Success();
}

PrintResult ExportPdf(const PreparedReport& report, const QString& fileName)
{
    if (PrintResult check = CheckExportTarget(report, fileName); !check.ok)
        return check;
    QSaveFile file(fileName);
    if (!OpenOwnerOnly(file, QIODevice::WriteOnly))
        return PrintResult::Failure(UnwritableFile(fileName));
    QPdfWriter writer(&file);
    writer.setCreator(u"Kavix"_s);
    writer.setTitle(report.name);
    writer.setPageLayout(PageLayoutOf(report.pages.front()));
    QPainter painter;
    if (!painter.begin(&writer))
        return PrintResult::Failure(UnwritableFile(fileName));
    for (size_t i = 0; i < report.pages.size(); ++i) {
        const PreparedPage& page = report.pages[i];
        if (i > 0) {
            writer.setPageLayout(PageLayoutOf(page));
            writer.newPage();
        }
        painter.save();
        const double scale = writer.resolution() / kUnitsPerInch;
        painter.scale(scale, scale);
        PaintPage(page, painter);
        painter.restore();
    }
    if (!painter.end() || !file.commit())
        return PrintResult::Failure(UnwritableFile(fileName));
    return PrintResult::Success();
}

PrintResult ExportPng(const PreparedReport& report, const QString& fileName, double scale)
{
    return SaveImages(report, fileName, scale, "PNG");
}

PrintResult ExportJpeg(const PreparedReport& report, const QString& fileName, double scale)
{
    return SaveImages(report, fileName, scale, "JPEG");
}

PrintResult ExportHtml(const PreparedReport& report, const QString& fileName)
{
    if (PrintResult check = CheckExportTarget(report, fileName); !check.ok)
        return check;
    QString html = u"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n<style>\n"
                   "body{background:#808080;margin:0;padding:8px;}\n"
                   ".page{position:relative;overflow:hidden;background:#ffffff;margin:0 auto 8px auto;"
                   "page-break-after:always;}\n"
                   ".item,.line{position:absolute;box-sizing:border-box;overflow:hidden;margin:0;}\n"
                   "</style>\n</head>\n<body>\n"_s.arg(report.name.toHtmlEscaped());
    for (size_t i = 0; i < report.pages.size(); ++i) {
        const PreparedPage& page = report.pages[i];
        html += u"<div class=\"page\" id=\"page%1\" style=\"width:%2;height:%3;\">\n"_s.arg(
            QString::number(i + 1), Px(page.size.width()), Px(page.size.height()));
        for (const PreparedItem& item : page.items)
            html += HtmlItem(item);
        html += u"</div>\n"_s;
    }
    html += u"</body>\n</html>\n"_s;
    return WriteFile(fileName, html.toUtf8());
}

PrintResult ExportText(const PreparedReport& report, const QString& fileName)
{
    if (PrintResult check = CheckExportTarget(report, fileName); !check.ok)
        return check;
    return WriteFile(fileName, (CharacterCellLines(report).join(u'\n') + u'\n').toUtf8());
}

} // namespace report
