/*
 * Turns a text template into a laid-out list report. DizayniOku reads the template's lines,
 * AlanlariBelirle takes the title and the bracketed slots of the detail line from them, and
 * AlanlariYarat spreads those columns over a copy of the list template. ListFieldsOf supplies the
 * field names and types that both later steps take, so both should be given the same list. A
 * slot's width in characters becomes its column's share of the page width. No state is kept
 * between calls; a failed layout comes back as an error text in ListReportResult.
 */
#include "listreportgenerator.h"

#include "codepage.h"
#include "layoutxml.h"
#include "tdataset.h"
#include "tfield.h"
#include "turkishtext.h"

#include <QFile>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kSeparator = u">>>>>>>>>"_s;

// Keywords of a title line: the first list only on lines without a detail slot.
const QStringList kTitleWords{u"LİSTESİ"_s, u"R A P O R U"_s, u"RAPORU"_s, u"L İ S T E S İ"_s,
                              u"L I S T"_s,  u"LIST"_s,        u"R E P O R T"_s, u"REPORT"_s};
const QStringList kAnalysisWords{u"A N A L İ Z İ"_s, u"ANALİZİ"_s, u"A N A L Y "_s, u"ANALY"_s};

// Titles were written in capitals with the English keywords upper-cased a to z only; a
// title in Turkish small letters ("satış listesi") needs the Turkish rule to meet "LİSTESİ".
bool HasWord(const QString& line, const QStringList& words)
{
    const QString ascii = report::LayoutNameKey(line);
    const QString turkish = TurkishUpper(line);
    for (const QString& word : words) {
        if (ascii.contains(word) || turkish.contains(word))
            return true;
    }
    return false;
}

bool IsDetailLine(const QString& line)
{
    return line.contains(u'{') && line.contains(u'}');
}

bool IsFloatType(TFieldType type)
{
    return type == ftFloat || type == ftCurrency || type == ftBCD;
}

// Matches by the Turkish upper-case rule and returns the first hit. The pointer goes into
// `fields`, so it lasts only while that list is unchanged; null means no such field.
const ListField* FindListField(const QList<ListField>& fields, const QString& name)
{
    const QString key = TurkishUpper(name);
    for (const ListField& field : fields) {
        if (TurkishUpper(field.name) == key)
            return &field;
    }
    return nullptr;
}

// Alignment, format and sum of a slot by the character after its "[".
void ApplyMark(AlanR& column, const QString& slot, bool& groupColumn)
{
    // "[~3 KDV]" gives mark '~' and digit '3', hence "###,###.###", right-aligned and summed. A
    // character that is no mark, such as the first letter of a field name, leaves the column
    // left-aligned, without format or sum.
    const QChar mark = slot.size() > 1 ? slot.at(1) : QChar();
    const QChar digit = slot.size() > 2 ? slot.at(2) : QChar();
    const auto decimals = [&digit] {
        if (digit == u'1')
            return u"###,###.#"_s;
        if (digit == u'3')
            return u"###,###.###"_s;
        if (digit == u'4')
            return u"###,###.####"_s;
        return u"###,###.##"_s;
    };
    groupColumn = false;
    if (mark == u'>') {
        column.Alignment = u"Right"_s;
        column.DFormat = u"###,###"_s;
    } else if (mark == u'+') {
        column.Alignment = u"Right"_s;
        column.DFormat = u"###,###"_s;
        column.AltToplam = true;
    } else if (mark == u'~' || mark == u'|') {
        column.Alignment = u"Right"_s;
        column.DFormat = decimals();
        column.AltToplam = mark == u'~';
    } else if (mark == u'$' || mark == u'€') {
        column.Alignment = u"Right"_s;
        column.DFormat = u"###,###.##"_s;
        column.AltToplam = mark == u'$';
    } else if (mark == u'^') {
        groupColumn = true;
    }
}

// The field a slot names, type marks and blanks removed.
QString SlotFieldName(QString slot)
{
    // The decimals digit goes first, while its mark still stands before it: "[~3 KDV]" becomes "[~
    // KDV]" and in the end "KDV". Once the marks are gone, the digit could not be told from a
    // field name's own.
    for (const QChar mark : {u'~', u'|'}) {
        const qsizetype at = slot.indexOf(mark);
        if (at >= 0 && at + 1 < slot.size() && slot.at(at + 1) >= u'1' && slot.at(at + 1) <= u'9')
            slot.remove(at + 1, 1);
    }
    if (slot.startsWith(u'[')) {
        // Only the run of underscores right after the bracket is dropped: "[__KOD_NO]" becomes
        // "[KOD_NO]".
        qsizetype underscores = 1;
        while (underscores < slot.size() && slot.at(underscores) == u'_')
            ++underscores;
        slot.remove(1, underscores - 1);
    }
    slot.remove(u'$');
    slot.remove(u'€');
    // Each colon takes the character after it along: "TARIH:5" leaves "TARIH".
    for (qsizetype colon = slot.indexOf(u':'); colon >= 0; colon = slot.indexOf(u':'))
        slot.remove(colon, 2);
    for (const QChar c : {u'>', u'~', u'|', u'^', u'+', u' ', u'[', u']'})
        slot.remove(c);
    return slot;
}

// ".NN": field NN (one or two digits, from 0) of the data; empty when there is none.
QString FieldByNumber(const QString& name, const QList<ListField>& fields)
{
    QString digits;
    // The leading '.' is skipped and reading stops at two digits: ".07" gives 7, the eighth field,
    // and ".123" gives 12. Without digits toInt fails, which ends in the empty name.
    for (qsizetype i = 1; i < name.size() && digits.size() < 2 && name.at(i).isDigit(); ++i)
        digits += name.at(i);
    bool ok = false;
    const int index = digits.toInt(&ok);
    if (!ok || index < 0 || index >= fields.size())
        return {};
    return fields.at(index).name;
}

// The caption over a slot: from the start of the word above its "[" to its "]", within the
// detail line's braces.
QString SlotCaption(const QString& captionLine, qsizetype open, qsizetype slotStart, qsizetype slotEnd)
{
    // A caption may start left of its slot: with "[" at 20 and a word running from 17 to 24, the
    // start moves back to 17. The test against the line's size keeps a short caption line from
    // being read past its end; the caption then comes out cut or empty.
    qsizetype start = slotStart;
    while (start > open && start - 1 < captionLine.size() && captionLine.at(start - 1) != u' ')
        --start;
    return captionLine.mid(start, slotEnd - start + 1).trimmed();
}

// Report units at 96 dpi the columns are spread over: portrait and landscape A4.
constexpr double kPortraitWidth = 718;
constexpr double kLandscapeWidth = 1060;
constexpr int kLandscapeFrom = 140;
const QColor kCaptionFill(0x80, 0x00, 0x00);

QString FieldText(const QString& field)
{
    return u"[frDB.\""_s + field + u"\"]"_s;
}

report::ReportObject& PlaceMemo(report::ReportLayout& layout, report::ReportBand& band, const QRectF& rect,
                                const QString& text)
{
    report::ReportObject& memo = layout.AddMemo(band, rect, text);
    memo.font.pointSize = 8;
    memo.wordWrap = false;
    return memo;
}

// "Tarih", "Date" and "Tarıh" keep a date-time column whole; a time column shows hours and
// minutes. Compared with their case, as the names were always written.
bool IsTimeName(const QString& name)
{
    const bool time = name.contains(u"TIME"_s) || name.contains(u"Time"_s) || name.contains(u"SAAT"_s);
    const bool date = name.contains(u"Date"_s) || name.contains(u"Tarih"_s) || name.contains(u"Tarıh"_s);
    return time && !date;
}

// Objects that reach the right margin (titles, frame lines, the page number) keep reaching it
// on the wider page.
void TurnLandscape(report::ReportPage& page)
{
    const double before = page.PrintableWidth();
    page.landscape = true;
    const double grown = page.PrintableWidth() - before;
    for (report::ReportBand& band : page.bands) {
        for (report::ReportObject& object : band.objects) {
            // setRight moves the right edge alone, so an object is widened, not shifted. One unit
            // of tolerance catches edges that fall just short: at a width of 718 an object ending
            // at 717 is stretched, one ending at 716 is not.
            if (object.rect.right() >= before - 1)
                object.rect.setRight(object.rect.right() + grown);
        }
    }
}

} // namespace

QList<ListField> ListFieldsOf(const TDataSet& dataSet)
{
    QList<ListField> fields;
    for (const TField* field : dataSet.Fields())
        fields.append({field->FieldName(), field->DataType()});
    return fields;
}

std::optional<QStringList> DizayniOku(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString text = DecodeUtf8OrCp1254(file.readAll());
    // Carriage returns go before the split, so both line-end styles give the same lines. Blank
    // lines are kept, as the caption line is found by its distance from the detail line.
    text.remove(u'\r');
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        lines.append(line);
        if (line.contains(kSeparator))
            break;
    }
    return lines;
}

// The scan keeps the last match for both the title and the detail line, so a later line replaces
// an earlier one. Without a detail line the design comes back with no columns, which AlanlariYarat
// refuses.
TextListDesign AlanlariBelirle(const QStringList& lines, const QList<ListField>& fields)
{
    TextListDesign design;
    qsizetype detail = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const bool detailLine = IsDetailLine(line);
        if ((!detailLine && HasWord(line, kTitleWords)) || HasWord(line, kAnalysisWords))
            design.title = line.trimmed();
        if (detailLine)
            detail = i;
    }
    if (detail < 0)
        return design;

    const QString& line = lines.at(detail);
    const qsizetype open = line.indexOf(u'{');
    const qsizetype close = line.indexOf(u'}', open);
    // Captions stand two lines above the slots; a detail line among the first three lines gets
    // none, and SlotCaption then yields empty texts.
    const QString captionLine = detail >= 3 ? lines.at(detail - 2) : QString();
    qsizetype from = open;
    // With no closing brace after the opening one, `close` is -1 and no column is read. An
    // unclosed slot, or one that runs past the closing brace, ends the scan.
    while (close > open && int(design.columns.size()) < kMaxListColumns) {
        const qsizetype start = line.indexOf(u'[', from);
        if (start < 0 || start > close)
            break;
        const qsizetype end = line.indexOf(u']', start);
        if (end < 0 || end > close)
            break;
        const QString slot = line.mid(start, end - start + 1);
        AlanR column;
        // The raw slot counts, marks and underscores too, so padding a slot widens its column:
        // "[___ADI]" is 8 wide though the name has 3 letters.
        column.GenisLik = int(slot.size());
        bool group = false;
        ApplyMark(column, slot, group);
        column.AlanAdi = SlotFieldName(slot);
        if (column.AlanAdi.startsWith(u'.'))
            column.AlanAdi = FieldByNumber(column.AlanAdi, fields);
        column.KolonBaslik = SlotCaption(captionLine, open, start, end);
        // The group column also stays in the table like the others; with several '^' slots the
        // last one wins.
        if (group)
            design.groupField = column.AlanAdi;
        design.columns.push_back(column);
        from = end + 1;
    }
    return design;
}

// AlanlariYarat dereferences these bands and the first page without a test of its own, so a name
// it starts to rely on must be added here and to the built-in page. Yetkili, YetkiliAdi, Kosullar
// and Unvan1 are optional and not asked for.
QString MissingListTemplateName(const report::ReportLayout& templ)
{
    const QStringList bands{u"ReportTitle1"_s, u"Header1"_s, u"MasterData1"_s, u"Footer1"_s, u"GroupHeader1"_s,
                            u"GroupFooter1"_s};
    for (const QString& band : bands) {
        if (!templ.FindBand(band))
            return band;
    }
    for (const QString& memo : {u"Memo1"_s, u"GMemo"_s}) {
        const report::ReportObject* object = templ.FindObject(memo);
        if (!object || object->kind != report::ObjectKind::Memo)
            return memo;
    }
    const auto& pages = templ.Pages();
    if (pages.empty() || report::LayoutNameKey(pages.front().name) != u"PAGE1"_s)
        return u"Page1"_s;
    return {};
}

report::ReportLayout BuiltInListTemplate()
{
    QFile shipped(u":/kavix/FR3/"_s + QString::fromUtf16(kListTemplateName));
    if (shipped.open(QIODevice::ReadOnly)) {
        report::LayoutResult read = report::LayoutFromXml(shipped.readAll());
        if (read.Ok())
            return std::move(*read.layout);
    }
    // The program is always built with its templates; this page only keeps a broken build
    // from crashing.
    report::ReportLayout layout;
    layout.SetName(QString::fromUtf16(kListTemplateName));
    report::ReportPage& page = layout.AddPage();
    page.name = u"Page1"_s;
    report::ReportBand& title = layout.AddBand(page, report::BandKind::ReportTitle, 40, u"ReportTitle1"_s);
    layout.AddMemo(title, QRectF(0, 0, 718, 24), u"Report"_s, u"Memo1"_s);
    layout.AddBand(page, report::BandKind::Header, 18, u"Header1"_s);
    layout.AddBand(page, report::BandKind::GroupHeader, 20, u"GroupHeader1"_s).condition = u"1"_s;
    layout.AddMemo(*layout.FindBand(u"GroupHeader1"_s), QRectF(0, 0, 718, 20), QString(), u"GMemo"_s);
    layout.AddBand(page, report::BandKind::MasterData, 18, u"MasterData1"_s).dataSet = u"frDB"_s;
    layout.AddBand(page, report::BandKind::GroupFooter, 20, u"GroupFooter1"_s);
    layout.AddBand(page, report::BandKind::Footer, 20, u"Footer1"_s);
    layout.DeclareDataSet(u"frDB"_s);
    return layout;
}

// `templ` is taken by value and changed in place. The order counts: names are checked before
// anything is dereferenced, and the page is turned before columns are placed, since TurnLandscape
// would stretch a column that touches the right margin.
ListReportResult AlanlariYarat(report::ReportLayout templ, const TextListDesign& design,
                               const QList<ListField>& fields, const ListReportTexts& texts)
{
    ListReportResult result;
    if (const QString missing = MissingListTemplateName(templ); !missing.isEmpty()) {
        result.error = QString::fromUtf16(kListTemplateName) + u": "_s + missing + u" bulunamadı"_s;
        return result;
    }
    report::ReportLayout& layout = templ;
    const bool grouped = !design.groupField.isEmpty();
    if (grouped) {
        layout.SetGroupCondition(u"GroupHeader1"_s, u"<frDB.\""_s + design.groupField + u"\">"_s);
        layout.SetMemoText(u"GMemo"_s, FieldText(design.groupField));
    } else {
        layout.RemoveBand(u"GroupHeader1"_s);
        layout.RemoveBand(u"GroupFooter1"_s);
    }

    int sum = 0;
    // Columns without a name, such as "[]" or a field number past the data, add no width and are
    // skipped again below.
    for (const AlanR& column : design.columns) {
        if (!column.AlanAdi.isEmpty())
            sum += column.GenisLik;
    }
    // A template without slots has nothing to spread over the page.
    if (sum <= 0) {
        result.error = QString::fromUtf16(kNoListColumns);
        return result;
    }
    const bool landscape = sum >= kLandscapeFrom;
    report::ReportPage& page = layout.Pages().front();
    if (landscape && !page.landscape)
        TurnLandscape(page);
    const int gaps = int(design.columns.size()) - 1;
    // Each gap between columns takes 3 units before the rest is shared out: 5 slots totalling 100
    // characters give (718 - 12) / 100 = 7.06 units a character, so a slot of 10 becomes 71 wide.
    const double scale = ((landscape ? kLandscapeWidth : kPortraitWidth) - 3.0 * gaps) / sum;

    layout.SetMemoText(u"Memo1"_s, design.title);
    layout.SetMemoText(u"Yetkili"_s, texts.userLabel + texts.userCode);
    layout.SetMemoText(u"YetkiliAdi"_s, texts.userLabel + texts.userName);
    if (!texts.conditions.isEmpty())
        layout.SetMemoText(u"Kosullar"_s, texts.conditions);
    if (!layout.FindObject(u"Unvan1"_s)) {
        report::ReportObject& unvan =
            PlaceMemo(layout, *layout.FindBand(u"ReportTitle1"_s), QRectF(0, 0, 400, 32), QString());
        unvan.name = u"Unvan1"_s;
    }
    layout.SetMemoText(u"Unvan1"_s, texts.brand + u'\n' + texts.companyTitle);

    report::ReportBand& header = *layout.FindBand(u"Header1"_s);
    report::ReportBand& master = *layout.FindBand(u"MasterData1"_s);
    report::ReportBand& footer = *layout.FindBand(u"Footer1"_s);
    report::ReportBand* groupFooter = grouped ? layout.FindBand(u"GroupFooter1"_s) : nullptr;
    double x = 0;
    for (const AlanR& column : design.columns) {
        if (column.AlanAdi.isEmpty())
            continue;
        const double width = std::nearbyint(column.GenisLik * scale);
        const report::HAlign align =
            column.Alignment == u"Right"_s ? report::HAlign::Right : report::HAlign::Left;

        report::ReportObject& caption = PlaceMemo(layout, header, QRectF(x, 1, width, 16), column.KolonBaslik);
        caption.fill = kCaptionFill;
        caption.color = Qt::white;

        const bool lineNumber = column.AlanAdi == u"#"_s;
        report::ReportObject& cell =
            PlaceMemo(layout, master, QRectF(x, 2, width, 15), lineNumber ? u"[Line#]"_s : FieldText(column.AlanAdi));
        cell.hAlign = align;
        // Null for a name the data lacks; the cell is then placed all the same, without a display
        // format.
        const ListField* field = FindListField(fields, column.AlanAdi);
        const bool isFloat = field && IsFloatType(field->type);
        if (field && (field->type == ftDateTime || field->type == ftDate || field->type == ftTime) &&
            IsTimeName(column.AlanAdi))
            cell.displayFormat = u"HH:MM"_s;
        // Only the presence of a '.' counts: "###,###.#" and "###,###.####" both show two
        // decimals, "###,###" none.
        const bool decimals = column.DFormat.contains(u'.');
        if (!column.DFormat.isEmpty() && isFloat)
            cell.displayFormat = decimals ? u"%2.2n"_s : u"%2.0n"_s;

        // The line number is no field of frDB, so it gets no sum even when its slot is marked for
        // one.
        if (column.AltToplam && !lineNumber) {
            const QString total = u"[SUM(<frDB.\""_s + column.AlanAdi + u"\">,MasterData1)]"_s;
            report::ReportObject& sumCell = PlaceMemo(layout, footer, QRectF(x, 2, width, 16), total);
            sumCell.hAlign = align;
            if (isFloat)
                sumCell.displayFormat = decimals ? u"%2.2f"_s : u"%2.0f"_s;
            if (groupFooter) {
                report::ReportObject& groupCell =
                    PlaceMemo(layout, *groupFooter, QRectF(x, 2, width, 16), total);
                groupCell.hAlign = align;
                if (isFloat)
                    groupCell.displayFormat = u"%2.2f"_s;
            }
        }
        x += width + 3;
    }
    // `header`, `master` and `footer` refer into `layout` and must not be used after this move.
    result.layout = std::move(layout);
    return result;
}
