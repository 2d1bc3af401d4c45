/*
 * Turns a grid view into a printable report page: a plain description of its columns, grouping and
 * totals is read first, a band layout is built from that, and the layout is then prepared against
 * the data set. Bracketed texts in the layout are expressions left for the prepare step, so names
 * written while designing must match those bound at the end. During design one builder object
 * carries the layout, the dot-matrix flag and the usable width, and the width must be known before
 * anything is placed.
 */
#include "gridpagedesign.h"

#include "displayformat.h"
#include "reportrender.h"
#include "tdataset.h"
#include "tfield.h"
#include "tgridview.h"
#include "turkishtext.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using report::BandKind;
using report::HAlign;
using report::ReportBand;
using report::ReportLayout;
using report::ReportObject;
using report::VAlign;

// The grid's even rows are striped; the page shows them the same way.
const QColor kEvenRowFill(0xE6, 0xE6, 0xE6);
// Every memo starts at this size; the report caption alone is raised to the larger one.
constexpr double kFontSize = 8;
constexpr double kCaptionSize = 16;

// Working state of one design run. `fullWidth` stays 0 until the page has its paper and margins,
// so whatever places memos has to run after that.
struct Builder
{
    ReportLayout layout;
    bool dotMatrix = false;
    double fullWidth = 0;

    // Gives the shared defaults and returns the memo itself, so callers then change only what
    // differs (alignment, bold, frame, format).
    ReportObject& Memo(ReportBand& band, const QRectF& rect, const QString& text)
    {
        ReportObject& memo = layout.AddMemo(band, rect, text);
        memo.font.pointSize = kFontSize;
        memo.wordWrap = false;
        return memo;
    }
};

// Field reference for use inside a larger expression: `Tutar` becomes <MasterDataSet."Tutar">. The
// data set name is spelled out here while the layout declares kGridPageDataSet, so the two must
// agree.
QString FieldRef(const QString& field)
{
    return u"<MasterDataSet.\""_s + field + u"\">"_s;
}

// Memo text that prints the field's value by itself; unlike FieldRef it brings its own square
// brackets, so it can't be nested in a SUM.
QString FieldText(const QString& field)
{
    return u"[MasterDataSet.\""_s + field + u"\"]"_s;
}

// The total of a summary over the master band: SUM(<MasterDataSet."F">,MasterData1), …
QString SummaryText(SummaryKind kind, const QString& field, const QString& band)
{
    // COUNT takes the band alone, so `field` has no effect on it. None yields an empty text; both
    // callers filter it out beforehand.
    switch (kind) {
    case SummaryKind::Sum:
        return u"[SUM("_s + FieldRef(field) + u',' + band + u")]"_s;
    case SummaryKind::Min:
        return u"[MIN("_s + FieldRef(field) + u',' + band + u")]"_s;
    case SummaryKind::Max:
        return u"[MAX("_s + FieldRef(field) + u',' + band + u")]"_s;
    case SummaryKind::Count:
        return u"[COUNT("_s + band + u")]"_s;
    case SummaryKind::Average:
        return u"[AVG("_s + FieldRef(field) + u',' + band + u")]"_s;
    case SummaryKind::None:
        break;
    }
    return {};
}

// Dates show through the editor's picture (without one, the day alone unless the column
// holds times), amounts through the currency picture, with thousands grouped.
void ApplyEditorFormat(ReportObject& memo, const GridPageColumn& column)
{
    if (column.editor == GridEditorKind::Date)
        memo.displayFormat = !column.displayFormat.isEmpty() ? column.displayFormat
                             : column.dateOnly               ? u"dd.mm.yyyy"_s
                                                             : u"dd.mm.yyyy hh:nn"_s;
    else if (column.editor == GridEditorKind::Currency)
        memo.displayFormat = CurrencyEditFormat(column.displayFormat.isEmpty() ? u",0.00"_s : column.displayFormat);
}

// A total shows as its column does; a total of plain numbers groups its thousands.
void ApplyTotalFormat(ReportObject& memo, const GridPageColumn& column)
{
    // Runs first because it leaves Plain columns untouched. Plain with right alignment means a
    // numeric field that is not a currency, BCD or float one, such as an integer.
    ApplyEditorFormat(memo, column);
    if (column.editor == GridEditorKind::Plain && column.align == HAlign::Right)
        memo.displayFormat = u"#,##0.##"_s;
}

// The band height a link distance gives: thousandths of a millimetre over 100, halved.
double LinkBandHeight(double distanceMm)
{
    // Rounding first absorbs floating-point noise before the floor. The floor comes before the
    // halving, so heights move in steps of 0.5: 12.7 mm gives 12700, 127, then 63.5, and 10.05 mm
    // gives 100.5, 100, then 50.
    return std::floor(std::round(distanceMm * 1000) / 100) / 2;
}

// Measures with the same size and bold that AddTitle sets on the caption memo; change one and the
// other must follow, or the caption no longer fits its box. The 8 is spare room around the text.
double CaptionWidth(const QString& caption)
{
    report::ItemFont font;
    font.pointSize = kCaptionSize;
    font.bold = true;
    return std::ceil(report::ItemFontMetrics(font).horizontalAdvance(caption)) + 8;
}

// Matches names without regard to case by Turkish rules and returns the first hit, or null. The
// pointer leads into `source.columns`, so it holds only while that list is unchanged.
const GridPageColumn* FindColumn(const GridPageSource& source, const QString& field)
{
    const QString key = TurkishUpper(field);
    for (const GridPageColumn& column : source.columns) {
        if (TurkishUpper(column.fieldName) == key)
            return &column;
    }
    return nullptr;
}

void AddTitle(Builder& b, report::ReportPage& page, const GridPrintLink& link, const GridPageTexts& texts)
{
    // 50 is the base height; the logo's height or the 20 of the company line is added below.
    ReportBand& title = b.layout.AddBand(page, BandKind::ReportTitle, 50);
    title.stretch = true;
    double captionTop = 0;
    QFile logoFile(texts.logoFile);
    // A missing path, a file that won't open and bytes that are no image all end in a null image,
    // and the company title is then printed instead of a logo.
    const QByteArray logo = !texts.logoFile.isEmpty() && logoFile.open(QIODevice::ReadOnly) ? logoFile.readAll()
                                                                                              : QByteArray();
    const QImage image = QImage::fromData(logo);
    if (!image.isNull()) {
        ReportObject& picture = b.layout.AddPicture(title, QRectF(0, 0, image.width(), image.height()));
        picture.pictureData = logo;
        title.height += image.height();
        captionTop = image.height() + 2;
    } else {
        const double width = b.fullWidth / 2;
        ReportObject& company = b.Memo(title, QRectF((b.fullWidth - width) / 2, 49, width, 20), u"[FirmaUnvanı]"_s);
        company.autoHeight = true;
        title.height += 20;
    }
    const QString right = link.headerRight.isEmpty() ? QString::fromUtf16(kGridPageDateText) : link.headerRight;
    // Created after the band has grown, so its box covers the whole height: 50 + 20 = 70 when
    // there is no logo.
    ReportObject& dateTime = b.Memo(title, QRectF(0, 0, b.fullWidth, title.height), right);
    dateTime.hAlign = HAlign::Right;
    dateTime.font.bold = true;

    // Capped at the page width so that the centring below can't give a negative left edge.
    const double width = std::min(CaptionWidth(texts.caption), b.fullWidth);
    ReportObject& caption = b.Memo(title, QRectF((b.fullWidth - width) / 2, captionTop, width, 32), texts.caption);
    caption.hAlign = HAlign::Center;
    caption.vAlign = VAlign::Center;
    caption.font.bold = true;
    caption.font.pointSize = kCaptionSize;

    ReportObject& filter = b.Memo(title, QRectF(0, 27, b.fullWidth, 20), u"[ReportFilterText]"_s);
    filter.autoHeight = true;
}

// Whether every value of the date column `field` falls at midnight (a date without a time);
// SQLite hands dates over as text, which reads the same way.
bool HoldsDatesOnly(const TDataSet& data, const TField& field)
{
    // A pure date type needs no scan. For other fields the first value with a time ends the loop;
    // nulls and unreadable values are passed over, so an empty data set counts as dates only.
    if (field.DataType() == ftDate)
        return true;
    for (int row = 0; row < data.RecordCount(); ++row) {
        const QVariant value = data.ValueAt(row, field);
        if (value.isNull())
            continue;
        // Text that the variant can't convert by itself gets a second try in the form with a space
        // between date and time.
        QDateTime when = value.toDateTime();
        if (!when.isValid())
            when = QDateTime::fromString(value.toString().trimmed(), u"yyyy-MM-dd HH:mm:ss"_s);
        if (when.isValid() && when.time() != QTime(0, 0))
            return false;
    }
    return true;
}

} // namespace

// Width between the margins in layout units, fraction dropped. Paper sizes are stored upright, so
// landscape takes the height. Margins lose their fractions just as they do on the page itself: 210
// mm paper with margins of 10.7 and 10 leaves 190 mm, or 19 cm, to convert.
int GridPrintablePixels(const GridPrintLink& link)
{
    const double paper = link.landscape ? link.paperHeight : link.paperWidth;
    const double centimetres = (paper - std::trunc(link.marginLeft) - std::trunc(link.marginRight)) / 10;
    return int(centimetres * report::kUnitsPerInch / 2.54);
}

// Adds the bands first and fills them afterwards: one pass over the columns writes caption, cell
// and footer total at the same x. References to earlier bands are used after later AddBand calls,
// so the layout must keep its bands at fixed addresses.
report::ReportLayout CreateGridPageDesign(const GridPageSource& source, const GridPrintLink& link,
                                          const GridPageTexts& texts, GridReportType type)
{
    Builder b;
    b.dotMatrix = type == GridReportType::DotMatrix;
    b.layout.DeclareDataSet(QString::fromUtf16(kGridPageDataSet));
    report::ReportPage& page = b.layout.AddPage();
    page.paperWidth = link.paperWidth;
    page.paperHeight = link.paperHeight;
    page.landscape = link.landscape;
    page.marginLeft = std::trunc(link.marginLeft);
    page.marginRight = std::trunc(link.marginRight);
    page.marginTop = std::trunc(link.marginTop);
    page.marginBottom = std::trunc(link.marginBottom);
    page.dotMatrix = b.dotMatrix;
    // Read only after paper, orientation and margins are set, since the printable width depends on
    // them.
    b.fullWidth = std::floor(page.PrintableWidth());

    AddTitle(b, page, link, texts);

    // Page header: the left and centre texts of the link, the column captions under them.
    const double headerHeight = LinkBandHeight(link.headerDistance);
    ReportBand& header = b.layout.AddBand(page, BandKind::PageHeader, headerHeight + 20);
    header.stretch = true;
    // The left and centre texts share one full-width box and are kept apart by alignment alone.
    ReportObject& headerLeft = b.Memo(header, QRectF(0, 0, b.fullWidth, headerHeight), link.headerLeft);
    headerLeft.font.bold = true;
    ReportObject& headerCenter = b.Memo(header, QRectF(0, 0, b.fullWidth, headerHeight), link.headerCenter);
    headerCenter.font.bold = true;
    headerCenter.hAlign = HAlign::Center;

    const double groupHeight = b.dotMatrix ? 40 : 30;
    for (const QString& field : source.groupFields) {
        ReportBand& group = b.layout.AddBand(page, BandKind::GroupHeader, groupHeight);
        group.condition = FieldRef(field);
        // A group field without a column, or whose column has no caption, is labelled with its
        // field name.
        const GridPageColumn* column = FindColumn(source, field);
        const QString caption = column && !column->caption.isEmpty() ? column->caption : field;
        ReportObject& memo =
            b.Memo(group, QRectF(0, 2, b.fullWidth / 2, groupHeight - 8), caption + u" : "_s + FieldText(field));
        memo.vAlign = VAlign::Center;
        memo.font.bold = true;
    }

    // Must exist before any total is written, because the summary expressions name this band.
    ReportBand& master = b.layout.AddBand(page, BandKind::MasterData, 20);
    master.dataSet = QString::fromUtf16(kGridPageDataSet);
    std::vector<ReportBand*> groupFooters;
    for (qsizetype level = 0; level < source.groupFields.size(); ++level)
        groupFooters.push_back(&b.layout.AddBand(page, BandKind::GroupFooter, 20));
    const double footerHeight = b.dotMatrix ? 40 : 20;
    ReportBand& footer = b.layout.AddBand(page, BandKind::Footer, footerHeight);
    b.layout.AddLine(footer, QPointF(0, 0), QPointF(b.fullWidth, 0));

    QList<const GridPageColumn*> shown;
    // Hidden columns take no part in the sharing of the width. Visible ones without a field do
    // count here, though they print nothing.
    int widths = 0;
    for (const GridPageColumn& column : source.columns) {
        if (!column.visible)
            continue;
        shown.append(&column);
        widths += column.width;
    }
    // Stretches or shrinks the grid to the page: widths 100 and 300 on 718 units give 1.795, hence
    // 179.5 and 538.5. Zero total width gives 0 instead of a division by zero.
    const double scale = widths > 0 ? GridPrintablePixels(link) / double(widths) : 0;
    QHash<QString, double> columnX;
    double x = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const GridPageColumn& column = *shown[i];
        if (!column.bound)
            continue;
        const bool first = i == 0;
        const bool last = i == shown.size() - 1;
        const double width = column.width * scale;

        // The gaps keep the bottom frames of neighbouring captions from running together: with
        // columns 100 wide, the first spans 0 to 98 and the second starts at 102.
        ReportObject& caption = b.Memo(
            header, QRectF(x + (first ? 0 : 2), headerHeight, width - (last ? 0 : 2), 20), column.caption);
        caption.vAlign = VAlign::Center;
        caption.font.bold = true;
        caption.frame = report::FrameBottom;
        caption.tag = QString::number(int(std::floor(x)));
        // Remembered for the group totals, which are placed after this loop. Only visible columns
        // with a field get in, so a summary on any other column is dropped there.
        columnX.insert(TurkishUpper(column.fieldName), x);

        ReportObject& cell = b.Memo(master, QRectF(x, 0, width, 20), FieldText(column.fieldName));
        cell.hAlign = column.align;
        cell.vAlign = VAlign::Center;
        cell.highlight = {u"<Line> mod 2 = 0"_s, QColor(), kEvenRowFill, false};
        ApplyEditorFormat(cell, column);

        // On dot matrix the footer is 40 high and totals sit in its lower half; otherwise they
        // start at the top.
        if (column.footerSummary != SummaryKind::None) {
            ReportObject& total =
                b.Memo(footer, QRectF(x, b.dotMatrix ? footerHeight - 20 : 0, width, 20),
                       SummaryText(column.footerSummary, column.fieldName, master.name));
            total.hAlign = column.align;
            total.font.bold = true;
            total.frame = report::FrameTop;
            ApplyTotalFormat(total, column);
        }
        x += width;
    }

    // Our engine closes the innermost group with the first group footer after the data,
    // so the levels' footers stand innermost first.
    for (qsizetype level = 0; level < source.groupFields.size(); ++level) {
        // With two groups, level 0 takes the footer at index 1 and level 1 the one at index 0.
        // Each level receives the same set of totals.
        ReportBand& band = *groupFooters[std::size_t(source.groupFields.size() - 1 - level)];
        for (const SummaryItem& item : source.groupSummaries) {
            const GridPageColumn* column = FindColumn(source, item.fieldName);
            const auto at = columnX.constFind(TurkishUpper(item.fieldName));
            if (item.kind == SummaryKind::None || !column || at == columnX.constEnd())
                continue;
            // The width uses the same scale as the cells, so the total lines up under its column.
            ReportObject& total =
                b.Memo(band, QRectF(std::floor(*at), 0, scale * column->width, 20),
                       SummaryText(item.kind, column->fieldName, master.name));
            total.hAlign = column->align;
            total.font.bold = true;
            total.frame = report::FrameTop;
            ApplyTotalFormat(total, *column);
        }
    }

    const double footHeight = LinkBandHeight(link.footerDistance);
    ReportBand& summary = b.layout.AddBand(page, BandKind::ReportSummary, footHeight);
    summary.stretch = true;
    // Uses the name the layout gave the master band, so the record count follows if that name
    // changes.
    ReportObject& listed = b.Memo(summary, QRectF(0, 0, b.fullWidth, footHeight),
                                  u"Listelenen ["_s + master.name + u".Dataset.RecordCount]"_s);
    listed.font.bold = true;

    ReportBand& pageFooter = b.layout.AddBand(page, BandKind::PageFooter, footHeight);
    pageFooter.stretch = true;
    const QString right = link.footerRight.isEmpty() ? QString::fromUtf16(kGridPageNumberText) : link.footerRight;
    const std::pair<QString, HAlign> parts[] = {
        {link.footerLeft, HAlign::Left}, {link.footerCenter, HAlign::Center}, {right, HAlign::Right}};
    // Three memos over the same box, told apart by alignment; long texts can therefore overlap.
    for (const auto& [text, align] : parts) {
        ReportObject& memo = b.Memo(pageFooter, QRectF(0, 0, b.fullWidth, footHeight), text);
        memo.hAlign = align;
        memo.font.bold = true;
    }
    // A member of a local object is not moved implicitly on return; without std::move the whole
    // layout would be copied.
    return std::move(b.layout);
}

// Works in two passes: the view's columns give names, widths and field types, then the saved state
// adds summaries and grouping. Without a data set no column is bound, and the design then prints
// no cells.
GridPageSource GridPageSourceOf(const TGridView& view)
{
    GridPageSource source;
    const GridViewState state = view.State();
    const TDataSet* data = view.DataSet();
    QList<std::pair<int, QString>> grouped;
    for (const TGridColumn& gridColumn : view.Columns()) {
        GridPageColumn column;
        column.fieldName = gridColumn.fieldName;
        column.caption = gridColumn.caption.isEmpty() ? view.ColumnCaption(gridColumn.fieldName) : gridColumn.caption;
        column.width = gridColumn.width;
        column.visible = gridColumn.visible;
        const TField* field = data ? data->FindField(gridColumn.fieldName) : nullptr;
        column.bound = field != nullptr;
        // The type decides alignment and editor. Dates are tested first; numeric types outside the
        // three listed stay Plain but right-aligned, which ApplyTotalFormat relies on.
        if (field) {
            column.align = field->IsNumeric() ? HAlign::Right : HAlign::Left;
            if (field->IsDateTime()) {
                column.editor = GridEditorKind::Date;
                column.dateOnly = HoldsDatesOnly(*data, *field);
            } else if (field->DataType() == ftCurrency || field->DataType() == ftBCD ||
                       field->DataType() == ftFloat) {
                column.editor = GridEditorKind::Currency;
            }
        }
        source.columns.append(column);
    }
    for (const GridColumnState& saved : state.columns) {
        for (GridPageColumn& column : source.columns) {
            if (TurkishUpper(column.fieldName) != TurkishUpper(saved.fieldName))
                continue;
            // A plain cast, so the numbers in the view state and the SummaryKind values must stay
            // in step.
            column.footerSummary = SummaryKind(saved.summaryKind);
        }
        if (saved.groupIndex >= 0)
            grouped.append({saved.groupIndex, saved.fieldName});
        if (saved.groupSummaryKind != 0)
            source.groupSummaries.append({saved.fieldName, SummaryKind(saved.groupSummaryKind)});
    }
    // Orders by group index, outermost first, since columns may be saved in another order: (1,
    // City) and (0, Region) become Region, City. Equal indexes fall back to the field name.
    std::sort(grouped.begin(), grouped.end());
    for (const auto& [index, field] : grouped)
        source.groupFields.append(field);
    return source;
}

// The returned function holds its own copy of the texts, so it may outlive the caller's object.
// Names it doesn't know give nullopt, which differs from a known name with an empty value.
std::function<std::optional<QVariant>(const QString& name)> GridPageValues(const GridPageTexts& texts)
{
    return [texts](const QString& name) -> std::optional<QVariant> {
        if (report::LayoutNameKey(name) == report::LayoutNameKey(u"FirmaUnvanı"_s))
            return QVariant(texts.companyTitle);
        // Compared with a key already in its folded form, so this literal must match what
        // LayoutNameKey makes of ReportFilterText.
        if (report::LayoutNameKey(name) == u"REPORTFILTERTEXT"_s)
            return QVariant(texts.filterText);
        return std::nullopt;
    };
}

// The company title and filter text are resolved here, while caption and logo were fixed in the
// design; pass the same `texts` to both steps. The time comes from the caller, not from the clock.
report::PrepareResult PrepareGridPage(const report::ReportLayout& design, TDataSet* data,
                                      const GridPageTexts& texts, const QDateTime& now)
{
    report::ReportBindings bindings;
    bindings.now = now;
    bindings.dataSets.insert(QString::fromUtf16(kGridPageDataSet), data);
    bindings.hostValue = GridPageValues(texts);
    return report::Prepare(design, bindings);
}
