// Cost of the text-report engine on the point of sale's print-outs: the shipped bill
// template filled from a 20-line bill and rendered to the printer's bytes (page layout and
// code page), and the shipped X report filled from 2,000 bills with its department groups
// and totals. Each against a hand-written loop that produces the same output from the same
// rows, checked equal once before timing.
#include "benchsupport.h"
#include "codepage.h"
#include "dosprint.h"
#include "rpftemplate.h"
#include "shippedtemplates.h"
#include "textutils.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBillLines = 20;
constexpr int kListRows = 2000;
constexpr int kRounds = 5;
// The counts even out the work: 500 bills of 20 lines make 10,000 lines a round, 10 lists of 2,000
// rows make 20,000.
constexpr int kBillPrints = 500;
constexpr int kListPrints = 10;

const QString kCodePage = u"CP857"_s;
// ShippedTemplate passes the same day as a quoted text literal, so the two must change together.
const QDate kToday(2026, 12, 13);

const QLocale& Turkish()
{
    static const QLocale locale(QLocale::Turkish, QLocale::Turkey);
    return locale;
}

// Rounds before formatting, with Turkish separators: 1445.5 at two decimals becomes "1.445,50".
QString Number(double value, int decimals)
{
    return Turkish().toString(RoundToDecimals(value, decimals), 'f', decimals);
}

// The width both cuts and pads, so a long value cannot push the next column along.
QString Left(const QString& value, int width)
{
    return value.left(width).leftJustified(width, u' ');
}

// Cuts at the end like Left, so a number wider than its column loses its last digits: "12345" in
// width 3 gives "123".
QString Right(const QString& value, int width)
{
    return value.left(width).rightJustified(width, u' ');
}

// An odd blank goes to the left. The 19-character company title in width 40 leaves 21 blanks, 11
// before it and 10 after. The cut comes first, so the number of blanks is never negative.
QString Centre(const QString& value, int width)
{
    const QString cut = value.left(width);
    const qsizetype free = width - cut.size();
    return (QString(free - free / 2, u' ') + cut).leftJustified(width, u' ');
}

RpfTemplate ShippedTemplate(const QString& name)
{
    const QByteArray text = ShippedTemplateText(name);
    if (text.isEmpty())
        FailBench(u"no shipped template %1"_s.arg(name));
    return ParseRpfTemplate(QString::fromUtf8(text), u"'2026-12-13'"_s);
}

// The clock is fixed at 22:00 on kToday, so nothing here makes the output differ from one run to
// the next.
RpfContext Context(const QString& reportName)
{
    RpfContext context;
    context.programDate = kToday;
    context.now = QDateTime(kToday, QTime(22, 0));
    context.user = u"AYŞE"_s;
    context.companyTitle = u"Çınaraltı Lokantası"_s;
    context.reportName = reportName;
    return context;
}

// ------------------------------------------------------------------ the bill

struct Bill
{
    // Names and values pair up by position. HandBill reads the values by index, so reordering the
    // fields in MakeBill means changing its indexes as well.
    RpfRecord master;
    std::vector<RpfRecord> lines;
};

Bill MakeBill()
{
    static const QString products[] = {u"Rakı 70 cl"_s,   u"Izgara Köfte"_s, u"Şiş Kebap"_s,   u"Sütlaç"_s,
                                       u"Çoban Salata"_s, u"Ayran"_s,        u"Mercimek Çorba"_s, u"İskender"_s};
    Bill bill;
    double total = 0;
    for (int i = 0; i < kBillLines; ++i) {
        const double quantity = i % 3 == 0 ? 0.5 : double(1 + i % 4);
        const double price = 45.5 + 37.25 * (i % 7) + (i == 0 ? 1400 : 0);
        const double amount = quantity * price;
        total += amount;
        RpfRecord line;
        line.names = {u"URUNADI"_s, u"ADET"_s, u"BIRIMFIYAT"_s, u"TUTAR"_s};
        line.values = {products[i % 8], quantity, price, amount};
        bill.lines.push_back(std::move(line));
    }
    bill.master.names = {u"DEPKODU"_s, u"MASANO"_s,  u"KISI"_s,      u"FISNO"_s,       u"GARSONKODU"_s,
                         u"TARIH"_s,   u"ASAATI"_s,  u"INDTOPLAM"_s, u"SERVISTUTAR"_s, u"TOPLAM"_s};
    bill.master.values = {u"BAHÇE"_s, u"12"_s, 3, 48, u"ŞÜKRÜ"_s, QDateTime(kToday, QTime()),
                          QDateTime(kToday, QTime(19, 45)), 0.0, 0.0, total};
    return bill;
}

// The template run as a print runs it, up to the bytes handed to the printer.
QByteArray EngineBill(const RpfTemplate& form, const Bill& bill, const RpfContext& context)
{
    // Three steps lead to the bytes: the template is filled with the bill, the filled lines and
    // headers are laid out as pages, and the pages are encoded as print jobs. Parsing the template
    // is left to the caller and stays out of the timing.
    const RpfOutput filled = FillRpfTemplate(form.lines, bill.master, bill.lines, context);
    if (!filled.ok())
        FailBench(filled.error);
    const DosPages pages = DosPageLines(filled.lines, filled.header1, filled.header2, DosPrintSettings{});
    // HandBill returns a single byte string, so the comparison needs exactly one job here.
    const auto jobs = DosJobs(pages.lines, kCodePage, false);
    if (!jobs || jobs->size() != 1)
        FailBench(u"the bill is not one job"_s);
    return jobs->front();
}

// The same bytes written out by hand: ADISYON.RPF's lines with its column widths.
QByteArray HandBill(const Bill& bill, const RpfContext& context)
{
    const QVariantList& m = bill.master.values;
    QString text;
    // Each printed line ends in CR LF, the last one included; the comparison is byte for byte, so
    // blanks and line ends count.
    const auto line = [&text](const QString& s) {
        text += s;
        text += u"\r\n"_s;
    };
    const QString gap(11, u' ');
    line(u"\x1b@"_s + QString(8, u' ') + u"\x0f"_s);
    line(Centre(context.companyTitle, 40));
    line({});
    line(u"Departman : "_s + Left(m[0].toString(), 17));
    line(u"Masa      : "_s + Left(m[1].toString(), 12) + u" Kişi : "_s + Left(m[2].toString(), 6));
    line(u"Fiş No    : "_s + Left(m[3].toString(), 12));
    line(u"Garson    : "_s + Left(m[4].toString(), 17));
    line(u"Tarih     : "_s + Left(Turkish().toString(m[5].toDateTime().date(), QLocale::ShortFormat), 10) + u" Saat : "_s +
         Left(m[6].toDateTime().toString(u"HH:mm"_s), 8));
    line({});
    line(u" ÜRÜN                MİKTAR       TUTAR"_s);
    line(QString(40, u'-'));
    // Summed again from the rows for the figure under the list, while the TOPLAM line below prints
    // the total stored in the master record.
    double sum = 0;
    for (const RpfRecord& row : bill.lines) {
        const double amount = row.values[3].toDouble();
        sum += amount;
        // The columns add up to the 40 of the dashed rule: 1 + 18 + 8 + 12 + 1. Widths count
        // UTF-16 units before encoding, and the Turkish letters used here take one unit and one
        // CP857 byte each, so the columns still line up in the printed bytes.
        line(u" "_s + Left(row.values[0].toString(), 18) + Right(Number(row.values[1].toDouble(), 1), 8) +
             Right(Number(amount, 2), 12) + u" "_s);
    }
    line(u" "_s + QString(39, u'='));
    line(QString(27, u' ') + Right(Number(sum, 2), 12) + u" "_s);
    line(u" "_s);
    line(u"İndirim               : "_s + Right(Number(m[7].toDouble(), 2), 16));
    line(u"Servis                : "_s + Right(Number(m[8].toDouble(), 2), 16));
    line(u"TOPLAM                : "_s + Right(Number(m[9].toDouble(), 2), 16));
    line(u"Yalnız:"_s);
    line(Left(AmountInWords(m[9].toDouble()), 40));
    line({});
    line(u"             Afiyet olsun"_s);
    // The literal is split after \x1b because a hex escape takes all the hex digits that follow
    // it, and "d" is one. In ESC/POS, ESC d 4 feeds four lines and GS V 1 cuts the paper.
    line(u"\x1b" u"d\x04"_s + gap + u"\x1dV\x01"_s + gap);
    line(u"\f"_s);
    // The text is encoded once, as a whole, after all lines are joined.
    const std::optional<QByteArray> bytes = StringToCodePage(text, kCodePage);
    if (!bytes)
        FailBench(u"no code page %1"_s.arg(kCodePage));
    return *bytes;
}

// ------------------------------------------------------------------ the X report

std::vector<RpfRecord> MakeListRows()
{
    static const QString departments[] = {u"BAHÇE"_s, u"BAR"_s,   u"HAVUZ"_s, u"LOBİ"_s,
                                          u"ODA SERVİSİ"_s, u"RESTORAN"_s, u"SALON"_s, u"TERAS"_s};
    std::vector<RpfRecord> rows;
    rows.reserve(kListRows);
    for (int i = 0; i < kListRows; ++i) {
        RpfRecord row;
        row.names = {u"DEP"_s, u"FIS"_s, u"MASA"_s, u"KISI"_s, u"TUT"_s};
        // i * 8 / kListRows gives 250 consecutive rows to each department: rows 0 to 249 are the
        // first, row 250 starts the second. HandList opens a group whenever the department
        // changes, so scattered rows would yield more than eight groups. Amounts reach 12.25 * 96
        // + 0.5 = 1176.50, which brings in the thousands separator.
        row.values = {departments[i * 8 / kListRows], QString::number(1000 + i), QString::number(1 + i % 40),
                      qlonglong(1 + i % 6), 12.25 * (i % 97) + 0.5};
        rows.push_back(std::move(row));
    }
    return rows;
}

// Stops at the filled lines: unlike the bill, the list is timed without page layout or code page.
// The master record is empty because the report draws on the rows and the context.
QStringList EngineList(const RpfTemplate& form, const std::vector<RpfRecord>& rows, const RpfContext& context)
{
    const RpfOutput filled = FillRpfTemplate(form.lines, RpfRecord{}, rows, context);
    if (!filled.ok())
        FailBench(filled.error);
    return filled.lines;
}

// XRAPOR.RPF's lines by hand: a title and footer per department, the grand total and the
// listed count.
QStringList HandList(const std::vector<RpfRecord>& rows, const RpfContext& context)
{
    // Width of a detail row: 1 + 8 + 7 + 7 + 7 + 11 + 1.
    constexpr int kWidth = 42;
    QStringList out;
    const QString gap(11, u' ');
    // ESC ! takes the next character as the print mode: "0" is 0x30, double height and width, and
    // the zero character after the title returns to normal type.
    out << u"\x1b@"_s + QString(8, u' ') << Centre(context.companyTitle, 40) << QString()
        << u"\x1b!0"_s + gap + u"X RAPORU"_s << u"\x1b!"_s + QChar(0) + gap
        << u"Tarih   : "_s + Left(Turkish().toString(context.programDate, QLocale::ShortFormat), 12)
        << u"Kasiyer : "_s + Left(context.user, 17) << QString() << u" DEP.    FİŞ    MASA      KİŞİ      TUTAR"_s
        << QString(kWidth, u'-');
    // The 23 leading blanks match the space, department, bill and table columns of a detail row,
    // so the sums stand under their columns.
    const auto totals = [](double people, double amount) {
        return u" "_s + QString(22, u' ') + Right(Number(people, 0), 7) + Right(Number(amount, 2), 11) + u" "_s;
    };
    QString group;
    int count = 0;
    double people = 0, amount = 0, allPeople = 0, allAmount = 0;
    const auto footer = [&] {
        out << u" "_s + QString(kWidth - 2, u'_');
        // " Adet : " and the four-place count fill 12 characters, so mid(12) drops as many blanks
        // from the totals line and the sums keep their columns. The 1e-11 lifts a sum that
        // floating-point error left just short of a rounding boundary; the amounts here are
        // multiples of 0.25, so it changes no printed digit.
        out << u" Adet : "_s + QString::number(count).rightJustified(4, u' ') +
                   totals(people + 1e-11, amount + 1e-11).mid(12);
        out << QString();
    };
    for (const RpfRecord& row : rows) {
        const QString department = row.values[0].toString();
        // The count test opens a group on the first row even if its department is empty and so
        // equals the initial group.
        if (count == 0 || department != group) {
            // The footer reads count, people and amount by reference, so it has to run before they
            // are reset for the new group.
            if (count > 0)
                footer();
            const QString title = u" Grup : "_s + department.left(kWidth - 6);
            out << title << u" "_s + QString(title.size(), u'.');
            group = department;
            count = 0;
            people = amount = 0;
        }
        const double p = row.values[3].toDouble();
        const double a = row.values[4].toDouble();
        people += p;
        amount += a;
        allPeople += p;
        allAmount += a;
        ++count;
        out << u" "_s + Left(department, 8) + Left(row.values[1].toString(), 7) + Left(row.values[2].toString(), 7) +
                   Right(Number(p, 0), 7) + Right(Number(a, 2), 11) + u" "_s;
    }
    // No later row closes the last group, so it is closed here; an empty list gets no footer.
    if (count > 0)
        footer();
    out << u" "_s + QString(kWidth - 1, u'=') << totals(allPeople, allAmount);
    out << u" "_s << u" _______________"_s << u" Listelenen"_s + QString::number(rows.size()).rightJustified(5, u' ');
    out << u" "_s << u"\x1b" u"d\x04"_s + gap + u"\x1dV\x01"_s + gap;
    return out;
}

// The best of kRounds rounds of `prints` runs of `run`, in microseconds per run.
template <typename Run>
double MicrosecondsEach(int prints, Run run)
{
    // A round's time in microseconds covers all its prints, so the best one is divided by their
    // number: 50,000 us over 500 prints is 100 us each. DoNotOptimize keeps the compiler from
    // dropping the unused results.
    return BestOf(kRounds, [&] {
               QElapsedTimer timer;
               timer.start();
               for (int i = 0; i < prints; ++i)
                   benchmark::DoNotOptimize(run());
               return timer.nsecsElapsed() / 1e3;
           }) /
           prints;
}

void ReportRatio(const char* label, double engine, double hand)
{
    std::printf("%s: engine %.1f us, hand loop %.1f us, ratio %.2f (goal <= 3)\n", label, engine, hand,
                engine / hand);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);

    const RpfTemplate billForm = ShippedTemplate(u"ADISYON.RPF"_s);
    const RpfContext billContext = Context(u"ADISYON.RPF"_s);
    const Bill bill = MakeBill();
    // Times are comparable only if both sides produce the same bytes, so this comes first. It also
    // builds the static locale and product names before the clock starts.
    if (EngineBill(billForm, bill, billContext) != HandBill(bill, billContext))
        FailBench(u"the bill's hand loop prints other bytes than the template"_s);
    const double billEngine = MicrosecondsEach(kBillPrints, [&] { return EngineBill(billForm, bill, billContext); });
    const double billHand = MicrosecondsEach(kBillPrints, [&] { return HandBill(bill, billContext); });
    ReportRatio("bill of 20 lines filled and rendered to printer bytes", billEngine, billHand);

    const RpfTemplate listForm = ShippedTemplate(u"XRAPOR.RPF"_s);
    RpfContext listContext = Context(u"XRAPOR.RPF"_s);
    // Set for the list alone; HandList writes its "Listelenen" count line unconditionally.
    listContext.listedCountLines = true;
    const std::vector<RpfRecord> rows = MakeListRows();
    if (EngineList(listForm, rows, listContext) != HandList(rows, listContext))
        FailBench(u"the list's hand loop gives other lines than the template"_s);
    const double listEngine = MicrosecondsEach(kListPrints, [&] { return EngineList(listForm, rows, listContext); });
    const double listHand = MicrosecondsEach(kListPrints, [&] { return HandList(rows, listContext); });
    ReportRatio("list of 2,000 rows in 8 groups with totals", listEngine, listHand);
    return 0;
}
