/*
 * Turns a text template into printable report lines. Parsing separates the query from the lines;
 * filling then walks the lines in order, putting report variables and master fields into bracketed
 * slots, and expands a line holding braces over the detail records with group footers and totals.
 * Each slot is replaced by text of exactly its own width, which keeps later columns and stored
 * offsets valid. Sums are held unscaled under the slot's 1-based position in the detail line, the
 * number computed slots also use to name their operands. A filling error discards the lines made
 * so far.
 */
#include "rpftemplate.h"

#include "base/codepage.h"
#include "ownerfiles.h"
#include "textutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace {

// The scan stops at this many slots; a further slot stays in the printed line as raw text.
constexpr int kMaxDetailSlots = 200;
const QString kQueryMarker = QString(15, u'>');

// Fixed to Turkish so that output does not depend on the machine's locale: 1234.5 with two
// decimals prints as 1.234,50.
const QLocale& NumberLocale()
{
    static const QLocale locale(QLocale::Turkish, QLocale::Turkey);
    return locale;
}

QString FormatNumber(double value, int decimals)
{
    return NumberLocale().toString(RoundToDecimals(value, decimals), 'f', decimals);
}

bool IsFloating(const QVariant& value)
{
    const int type = value.typeId();
    return type == QMetaType::Double || type == QMetaType::Float;
}

// Integers are summed in the detail line like floating values. In a header line an integer not
// flagged as currency goes through ValueText instead, without separators or scaling.
bool IsInteger(const QVariant& value)
{
    const int type = value.typeId();
    return type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::LongLong
        || type == QMetaType::ULongLong || type == QMetaType::Short || type == QMetaType::UShort;
}

// The name decides, not the type, and callers test it before anything numeric. A number in a field
// so named therefore prints through TimeText and is left out of the sums.
bool IsTimeField(const QString& name)
{
    return name.contains(u"SAAT"_s, Qt::CaseInsensitive) || name.contains(u"TIME"_s, Qt::CaseInsensitive);
}

// The HH:MM part of a date and time value.
QString TimeText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(u"HH:mm"_s);
    if (value.typeId() == QMetaType::QTime)
        return value.toTime().toString(u"HH:mm"_s);
    // Text that is not an ISO date and time gives the five characters after its first blank, so an
    // ending of " 14:30:00" gives 14:30. Text without a blank is kept whole.
    const QString text = value.toString();
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    if (parsed.isValid())
        return parsed.toString(u"HH:mm"_s);
    const int blank = text.indexOf(u' ');
    return blank >= 0 ? text.mid(blank + 1, 5) : text;
}

// A date prints in the short date format; a date and time adds its time, unless it is
// midnight, as dates without a time are stored.
QString ValueText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return NumberLocale().toString(value.toDate(), QLocale::ShortFormat);
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime moment = value.toDateTime();
        const QString date = NumberLocale().toString(moment.date(), QLocale::ShortFormat);
        return moment.time() == QTime(0, 0) ? date : date + u' ' + moment.time().toString(u"HH:mm:ss"_s);
    }
    return value.toString();
}

enum class Align { Left, Right, Centre };

// The value cut to `width`, aligned and padded to exactly `width` characters.
QString FitSlot(QString value, int width, Align align)
{
    // Brackets in a value become blanks, so filled text never looks like a slot.
    value.replace(u'[', u' ').replace(u']', u' ');
    value.truncate(width);
    // Never negative, because the value has just been cut to the width. When centring, an odd
    // blank goes to the left: "abc" in width 8 leaves 5 blanks, 3 before and 2 after.
    const qsizetype free = width - value.size();
    if (align == Align::Right)
        value = QString(free, u' ') + value;
    else if (align == Align::Centre)
        value = QString(free - free / 2, u' ') + value;
    return value.leftJustified(width, u' ');
}

// Removes each ":" together with the character after it.
QString RemoveColonPairs(QString name)
{
    // "AD:5" becomes "AD". A colon at the very end is removed alone.
    for (qsizetype at = name.indexOf(u':'); at >= 0; at = name.indexOf(u':'))
        name.remove(at, 2);
    return name;
}

// Applied only to text about to be printed. The sums stay in the field's own unit, so a total is
// scaled once, like its column: 2500000 with "/M" shows as 2.5 millions.
double Scale(double value, bool times, bool divided)
{
    if (times)
        value *= 1000000.0;
    if (divided)
        value /= 1000000.0;
    return value;
}

// Notes and blanks "*M" and "/M" in a slot's inner text.
void TakeScale(QString& inner, bool& times, bool& divided)
{
    // Both marks are looked up before blanking. Two blanks replace two characters, so the fixed
    // positions read later from a computed slot do not shift.
    times = inner.contains(u"*M"_s);
    divided = inner.contains(u"/M"_s);
    inner.replace(u"*M"_s, u"  "_s).replace(u"/M"_s, u"  "_s);
}

int DigitOr(QChar c, int fallback)
{
    // QChar::isDigit also accepts digits of other scripts; the range test limits this to 0 to 9. A
    // null character, passed for a slot that is too short, gives the fallback.
    return c.isDigit() && c.unicode() < 128 ? c.digitValue() : fallback;
}

// Gives nullopt when the name is no variable, which sends the caller on to the master record's
// fields. A variable therefore hides a field of the same name.
std::optional<QString> ReportVariable(const QString& name, const RpfContext& context)
{
    const QLocale& locale = NumberLocale();
    if (name == u"PYETKILI"_s)
        return context.user;
    if (name == u"GTARIH"_s)
        return locale.toString(context.now.date(), QLocale::ShortFormat);
    if (name == u"BUGUN"_s)
        return locale.toString(context.programDate, QLocale::ShortFormat);
    if (name.startsWith(u"BUGUN+"_s)) {
        bool ok = false;
        // "BUGUN+7" is the program date a week on. If the rest is not a number, the name falls
        // through and is tried as a field.
        const int days = name.mid(6).toInt(&ok);
        if (ok)
            return locale.toString(context.programDate.addDays(days), QLocale::ShortFormat);
    }
    // A known variable with empty text: unlike nullopt, this blanks the slot and stops the field
    // lookup.
    if (name == u"FILITRE"_s)
        return QString();
    if (name.compare(u"UNVAN1"_s, Qt::CaseInsensitive) == 0)
        return context.companyTitle;
    if (name == u"UNVAN2"_s)
        return context.reportTitle2;
    if (name == u"BUSAAT"_s)
        return locale.toString(context.now.time(), QLocale::LongFormat);
    if (name.compare(u"SORVANA"_s, Qt::CaseInsensitive) == 0)
        return context.reportTitle;
    return std::nullopt;
}

// A field of `record` by number (a name holding ".") or by name; -1 when missing.
int FieldIndex(const RpfRecord& record, const QString& name, bool& byNumber)
{
    // Reported back because the header treats the two failures differently: a bad number stops the
    // report, an unknown name prints a marker.
    byNumber = name.contains(u'.');
    if (!byNumber)
        return record.IndexOf(name);
    bool ok = false;
    // The number counts from zero: ".3" is the fourth value. The dot may stand anywhere, as it is
    // removed before conversion.
    const int index = QString(name).remove(u'.').toInt(&ok);
    return ok && index >= 0 && index < record.values.size() ? index : -1;
}

// Rewrites the header slots of one line; an error text when a field number is out of range.
QString FillHeaderSlots(QString& line, const RpfRecord& master, const RpfContext& context)
{
    // Declared outside the loop, so a slot whose prefix sets no decimals keeps those of the slot
    // before it on the same line.
    int decimals = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = line.indexOf(u'[', from);
        const qsizetype close = open < 0 ? -1 : line.indexOf(u']', open + 1);
        // No further complete slot: an opening bracket without its closing one stays in the line
        // as text.
        if (close < 0)
            return {};
        const int width = int(close - open + 1);
        QString inner = line.mid(open + 1, width - 2);
        bool times = false, divided = false;
        TakeScale(inner, times, divided);
        Align align = Align::Left;
        bool inWords = false;
        const QChar prefix = inner.isEmpty() ? QChar() : inner.at(0);
        if (prefix == u'%') {
            inWords = true;
            inner.remove(0, 1);
        } else if (prefix == u'>') {
            align = Align::Right;
            decimals = 0;
            inner.remove(0, 1);
        } else if (prefix == u'~') {
            // "[~3TUTAR]" prints three decimals. Two characters are always dropped from the name,
            // so the digit's place must be filled: "[~TUTAR]" would look up UTAR.
            align = Align::Right;
            decimals = DigitOr(inner.size() > 1 ? inner.at(1) : QChar(), 2);
            inner.remove(0, 2);
        } else if (prefix == u'$' || prefix == u'€') {
            align = Align::Right;
            decimals = 2;
            inner.remove(0, 1);
        } else if (prefix == u':') {
            align = Align::Centre;
            inner.remove(0, 1);
        }
        QString name = RemoveColonPairs(inner);
        name.remove(u' ');

        QString value;
        if (const auto variable = ReportVariable(name, context)) {
            value = *variable;
        } else {
            bool byNumber = false;
            const int index = FieldIndex(master, name, byNumber);
            // An empty return value means success, so this text alone tells the caller to give up
            // the whole report.
            if (index < 0 && byNumber)
                return u"Alan numarası bulunamadı: %1"_s.arg(name);
            if (index < 0) {
                value = u"UNDEFINED"_s;
            } else {
                const QVariant& field = master.values.at(index);
                if (IsTimeField(name)) {
                    value = TimeText(field);
                } else if (inWords) {
                    value = AmountInWords(field.toDouble());
                } else if (IsFloating(field) || master.IsCurrency(index)) {
                    // A currency field gets two decimals unless a count other than zero is in
                    // force; "~3" keeps its three.
                    if (master.IsCurrency(index) && decimals == 0)
                        decimals = 2;
                    value = FormatNumber(Scale(field.toDouble(), times, divided), decimals);
                } else {
                    value = ValueText(field);
                }
            }
        }
        // The replacement has the slot's own width, so the closing bracket's old position is still
        // where the next search must start.
        line.replace(open, width, FitSlot(value, width, align));
        from = close + 1;
    }
}

// One slot of the detail line, parsed once.
struct DetailSlot
{
    // Offset in the template line. It also holds in every copy being filled, since replacements
    // keep the length.
    qsizetype start = 0;
    int width = 0;
    QString name;
    Align align = Align::Left;
    int decimals = -1;  // from "~n" or "|n"; -1 when none
    // Decimals in footers and totals; they can differ from those of the records.
    int totalDecimals = 0;
    bool totalled = false;
    bool money = false;
    bool counter = false;
    bool group = false;
    bool subGroup = false;
    int computed = 0;  // the number of "&"
    // Operands are 1-based slot positions in the detail line, counting counter and computed slots
    // too.
    int operand1 = 0;
    int operand2 = 0;
    QChar op;
    bool debitCredit = false;
    bool times = false;
    bool divided = false;
};

// Parsing happens once per detail line and the result serves every record and footer. The order of
// the returned slots matters: index plus one is the key of the sums and the operand number.
std::vector<DetailSlot> ParseDetailSlots(const QString& line)
{
    std::vector<DetailSlot> slots;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = line.indexOf(u'[', from);
        const qsizetype close = open < 0 ? -1 : line.indexOf(u']', open + 1);
        if (close < 0 || int(slots.size()) >= kMaxDetailSlots)
            return slots;
        DetailSlot slot;
        slot.start = open;
        slot.width = int(close - open + 1);
        QString inner = line.mid(open + 1, slot.width - 2);
        TakeScale(inner, slot.times, slot.divided);
        const QChar first = inner.isEmpty() ? QChar() : inner.at(0);
        const QChar second = inner.size() > 1 ? inner.at(1) : QChar();
        // The kind mark is the second character because the first stays free for alignment and
        // totalling, as in "[>#]" or "[~&03*04]".
        if (second == u'#') {
            slot.counter = true;
        } else if (second == u'&') {
            // "[~&03*04]" reads operands 3 and 4 with "*" between them. A second "&" moves every
            // position on by one, so "[~&&03-04]" also reads 3 and 4.
            slot.computed = inner.size() > 2 && inner.at(2) == u'&' ? 2 : 1;
            const int shift = slot.computed - 1;
            slot.operand1 = inner.mid(2 + shift, 2).toInt();
            slot.op = inner.size() > 4 + shift ? inner.at(4 + shift) : QChar();
            slot.operand2 = inner.mid(5 + shift, 2).toInt();
            slot.debitCredit = inner.contains(u"BA"_s);
        }
        if (first == u'~') {
            // Without a digit after "~", records print no decimals but totals print two; with "~3"
            // both print three.
            slot.decimals = DigitOr(second, 0);
            slot.totalDecimals = DigitOr(second, 2);
            slot.align = Align::Right;
            slot.totalled = true;
        } else if (first == u'|') {
            slot.decimals = DigitOr(second, 0);
            slot.align = Align::Right;
        } else if (first == u'+') {
            slot.align = Align::Right;
            slot.totalled = true;
        } else if (first == u'$' || first == u'€') {
            slot.align = Align::Right;
            slot.totalled = true;
            slot.money = true;
            slot.totalDecimals = 2;
        } else if (first == u'>') {
            slot.align = Align::Right;
        } else if (first == u':') {
            slot.align = Align::Centre;
        } else if (first == u'^') {
            slot.group = true;
        } else if (first == u'_') {
            slot.subGroup = true;
        }
        if (slot.computed && slot.debitCredit)
            slot.totalDecimals = 2;
        if (!slot.counter && !slot.computed) {
            QString name = inner;
            if (first == u'~' || first == u'|')
                name.remove(0, 2);
            else if (first == u'+' || first == u'$' || first == u'€' || first == u'>' || first == u':'
                     || first == u'^' || first == u'_')
                name.remove(0, 1);
            // Blanks only widen a slot: "[>ADET     ]" is 12 characters wide and names the field
            // ADET.
            name.remove(u' ');
            slot.name = RemoveColonPairs(name);
        }
        slots.push_back(slot);
        from = close + 1;
    }
}

double Compute(double a, QChar op, double b)
{
    if (op == u'+')
        return a + b;
    if (op == u'-')
        return a - b;
    if (op == u'*')
        return a * b;
    // A zero divisor gives 0, so a record with an empty quantity prints a number instead of
    // infinity.
    if (op == u'/')
        return b == 0 ? 0 : a / b;
    return 0;
}

// A line holding "é" is written as two lines: the text before it and the text after it.
void AppendSplit(QStringList& out, const QString& line)
{
    const qsizetype split = line.indexOf(QChar(0x00E9));
    if (split < 0) {
        out << line;
        return;
    }
    out << line.left(split) << line.mid(split + 1);
}

struct DetailBand
{
    QStringList lines;
    QString error;
};

// Ledger lists total only their three-character (main) accounts.
bool IsLedgerReport(const QString& name)
{
    static const QStringList names{u"FMIZAN.LST"_s,    u"FMIZAN0.LST"_s, u"FMIZAN1.LST"_s,  u"FMIZANKUM0.LST"_s,
                                   u"FMIZAN2.LST"_s,   u"FMIZAN3.LST"_s, u"FMIZANX.LST"_s,  u"FMUHFISI.RPF"_s,
                                   u"YEVDEF.RPR"_s};
    return names.contains(name);
}

bool IsTrialBalanceReport(const QString& name)
{
    static const QStringList names{u"FMIZAN.LST"_s, u"FMIZAN2.LST"_s, u"FMIZANKUM0.LST"_s, u"FMIZAN3.LST"_s,
                                   u"FMIZANX.LST"_s};
    return names.contains(name);
}

// Whether the bill's printed lines are left blank: a bill kept at the table prints only
// what is new since its last print, apart from the order slip.
bool BlanksPrintedLines(const RpfRecord& master, const RpfContext& context, const QString& reportName)
{
    // The caller passes the file name in upper case without its folder, so this exact comparison
    // holds for any spelling of the case.
    if (!context.printBillKeepAtTable || reportName == u"SIPARIS.RPF"_s)
        return false;
    const int count = master.IndexOf(u"YAZCOUNT"_s);
    return count >= 0 && master.values.at(count).toDouble() != 0;
}

// Text counts as true for "1" or "true"; other types count by being nonzero, so a null value is
// false.
bool IsTrue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString().trimmed() == u"1"_s || value.toString().compare(u"true"_s, Qt::CaseInsensitive) == 0;
    return value.toDouble() != 0;
}

// Each record starts from a fresh copy of the line and fills its slots from left to right, adding
// to the sums on the way. Headings and footers go into the band before the record's own line. The
// rule, the grand totals and the padding follow the last record, and are written even when there
// are no records.
DetailBand ExpandDetail(const QString& templateLine, const std::vector<RpfRecord>& rows, int minimumLines,
                        const RpfRecord& master, const RpfContext& context)
{
    DetailBand band;
    QString line = templateLine;
    // Braces become blanks rather than being removed, so the columns stay where the template drew
    // them.
    line.replace(u'{', u' ').replace(u'}', u' ');
    const std::vector<DetailSlot> slots = ParseDetailSlots(line);
    const qsizetype split = line.indexOf(QChar(0x00E9));
    // For a line split at "é" the rules and headings are measured on its first half.
    const qsizetype width = split >= 0 ? split : line.size();
    // These four share the slot position as key: the whole list, the open group, the record being
    // filled and the open sub-group.
    std::map<int, double> grand;
    std::map<int, double> group;
    std::map<int, double> current;
    std::map<int, double> sub;
    bool subGroups = false;
    QString subKey;
    int subCount = 0;
    bool groups = false;
    QString groupKey;
    int groupCount = 0;
    // The report lists are compared exactly, in upper case. QString::toUpper ignores the locale,
    // so even on a Turkish system "i" becomes a plain "I".
    const QString reportName = QFileInfo(context.reportName).fileName().toUpper();
    const bool ledger = IsLedgerReport(reportName);
    const bool journal = reportName.contains(u"YEVDEF"_s);
    bool currency = false;
    // Remembers which columns have held currency, since a totals line has no record to ask.
    std::map<int, bool> currencyColumn;
    int recordNo = 0;
    const bool blankPrinted = BlanksPrintedLines(master, context, reportName);
    // Once a missing field has been met, later records leave it blank without asking again.
    bool missingMet = false;

    // The line with each totalled slot holding its sum in `sums` and every other slot blank.
    const auto totalsLine = [&](const std::map<int, double>& sums) {
        QString totals = line;
        for (size_t i = 0; i < slots.size(); ++i) {
            const DetailSlot& slot = slots[i];
            QString value;
            if (slot.totalled) {
                // Currency and debit/credit columns total with two decimals whatever their prefix
                // says.
                const int decimals =
                    (slot.money || currencyColumn[int(i) + 1] || (slot.computed && slot.debitCredit))
                    ? 2
                    : slot.totalDecimals;
                const auto sum = sums.find(int(i) + 1);
                // A total is in the same unit as its column.
                const double total = Scale(sum == sums.end() ? 0.0 : sum->second, slot.times, slot.divided);
                value = FormatNumber(total, decimals);
            }
            totals.replace(slot.start, slot.width, FitSlot(value, slot.width, Align::Right));
        }
        return totals;
    };
    // The sums of `sums` less what the current record added already.
    const auto lessCurrent = [&current](std::map<int, double> sums) {
        // A group change is noticed at the group slot, when slots to its left have already been
        // added. With 100 in the old group and 30 from this record the sum is 130; taking 30 off
        // gives the footer its 100. The map is a copy, so the running sums are untouched.
        for (const auto& [ordinal, value] : current)
            sums[ordinal] -= value;
        // Lifts the tiny negative remainder that floating-point subtraction can leave, such as
        // -1e-16, above zero.
        for (auto& [ordinal, value] : sums)
            value += 1e-11;
        return sums;
    };
    const auto subFooter = [&]() {
        if (!subGroups || subCount == 0)
            return;
        band.lines << u"   "_s + QString(std::max<qsizetype>(width - 4, 0), u'.');
        QString footer = totalsLine(lessCurrent(sub));
        // The label's 8 characters and a count padded to 4 cover exactly the first 12 columns, so
        // the totals behind them keep their place.
        footer.replace(0, 12, u"   Adet:"_s + QString::number(subCount).rightJustified(4, u' '));
        band.lines << footer << QString();
    };
    // Footer of the open group (its sums less what the current record added already) and,
    // with a title, the heading of the group `key` that starts.
    const auto changeGroup = [&](bool withTitle, const QString& key) {
        if (groups && subGroups) {
            subFooter();
            // The next record opens its sub-group afresh, even under the same value.
            subGroups = false;
        }
        if (groups) {
            band.lines << u" "_s + QString(std::max<qsizetype>(width - 3, 0), u'_') + u"_"_s;
            QString footer = totalsLine(lessCurrent(group));
            footer.replace(0, 12, u" Adet : "_s + QString::number(groupCount).rightJustified(4, u' '));
            AppendSplit(band.lines, footer);
            band.lines << QString();
        }
        if (withTitle && journal) {
            QString title = u" "_s + key.left(std::max<qsizetype>(width - 4, 0));
            if (context.boldByFont)
                title = QString(QChar(27)) + QChar(context.boldOn) + title + QChar(27) + QChar(context.boldOff);
            band.lines << title;
        } else if (withTitle) {
            const QString title = u" Grup : "_s + key.left(std::max<qsizetype>(width - 6, 0));
            band.lines << title << u" "_s + QString(title.size(), u'.');
        }
        // The new group starts with what this record has added so far; slots further right add to
        // it as they are filled.
        group = current;
        groupCount = 0;
        groups = true;
        groupKey = key;
    };

    for (const RpfRecord& row : rows) {
        ++recordNo;
        QString out = line;
        current.clear();
        bool lastNumeric = false;
        std::optional<QString> subValue;
        for (size_t i = 0; i < slots.size(); ++i) {
            const DetailSlot& slot = slots[i];
            const int ordinal = int(i) + 1;
            QString value;
            if (slot.counter || slot.computed) {
                double number = recordNo;
                if (slot.computed == 1) {
                    // Operands must stand to the left of this slot. One further right has not been
                    // filled for this record yet and counts as 0, as does a text field.
                    number = Compute(current[slot.operand1], slot.op, current[slot.operand2]);
                    grand[ordinal] += number;
                    group[ordinal] += number;
                    sub[ordinal] += number;
                } else if (slot.computed == 2) {
                    // The double form works on the innermost level open, so its running balance
                    // starts again with each group or sub-group.
                    const std::map<int, double>& sums = subGroups ? sub : groups ? group : grand;
                    const auto sum = [&sums](int at) {
                        const auto found = sums.find(at);
                        return found == sums.end() ? 0.0 : found->second;
                    };
                    // Always a difference, whatever operator is written. The result is assigned,
                    // not added, because the operands are running sums already: sums of 500 and
                    // 320 give 180.
                    number = sum(slot.operand1) - sum(slot.operand2);
                    grand[ordinal] = number;
                    group[ordinal] = number;
                    sub[ordinal] = number;
                }
                // Stored so that a slot further right can use this counter or result as an
                // operand.
                current[ordinal] = number;
                const int decimals = slot.computed ? 2 : (currency ? 2 : std::max(slot.decimals, 0));
                number = Scale(number, slot.times, slot.divided);
                // After a numeric field the number takes the report's format, 12.5 as 12,50;
                // otherwise it prints as plain 12.5.
                if (slot.debitCredit)
                    value = DebitCreditText(number, decimals);
                else if (lastNumeric)
                    value = FormatNumber(number, decimals);
                else
                    value = QString::number(number);
            } else {
                bool byNumber = false;
                const int index = FieldIndex(row, slot.name, byNumber);
                if (index < 0) {
                    // Fields whose name starts with 3 are optional: blank, never asked about.
                    const bool ask = (recordNo == 1 || !missingMet) && !slot.name.startsWith(u'3');
                    missingMet = true;
                    // On the first record each missing field is asked about separately. Without a
                    // callback, or when it refuses, the report ends with the error.
                    if (ask && !(context.continueWithoutField && context.continueWithoutField(slot.name))) {
                        band.error = u"%1 isimli alan hatalı"_s.arg(slot.name);
                        return band;
                    }
                    // The slot is blanked and skipped, so a missing group or sub-group field opens
                    // no group.
                    out.replace(slot.start, slot.width, QString(slot.width, u' '));
                    continue;
                }
                const QVariant& field = row.values.at(index);
                const bool numeric = IsFloating(field) || IsInteger(field);
                lastNumeric = numeric;
                if (IsTimeField(slot.name)) {
                    value = TimeText(field);
                } else if (numeric) {
                    // Stays set until the next numeric field, and gives a counter slot in between
                    // its two decimals.
                    currency = slot.name.contains(u'$') || slot.name.contains(u'€') || row.IsCurrency(index);
                    if (currency)
                        currencyColumn[ordinal] = true;
                    const double number = field.toDouble();
                    // A row with code 100 is added, while one with 100.01 prints without counting;
                    // so does a row that has no KODU field.
                    if (ledger) {
                        const int code = row.IndexOf(u"KODU"_s);
                        if (code >= 0 && row.values.at(code).toString().size() == 3) {
                            grand[ordinal] += number;
                            group[ordinal] += number;
                        }
                    } else {
                        current[ordinal] = number;
                        grand[ordinal] += number;
                        group[ordinal] += number;
                        sub[ordinal] += number;
                    }
                    const int decimals = (currency || slot.money) ? 2 : std::max(slot.decimals, 0);
                    value = FormatNumber(Scale(number, slot.times, slot.divided), decimals);
                } else {
                    value = ValueText(field);
                }
                // Keys are compared as printed text and only with the previous record, so rows
                // must arrive sorted by the group field or the same group opens again. The first
                // record opens a group even when its value is empty.
                if (slot.group && (!groups || value != groupKey))
                    changeGroup(true, value);
                if (slot.subGroup)
                    subValue = value;
            }
            out.replace(slot.start, slot.width, FitSlot(value, slot.width, slot.align));
        }
        // Handled after all slots are filled, so a group heading from the same record comes first
        // and the new sub-group starts with the record's complete numbers.
        if (subValue && (!subGroups || *subValue != subKey)) {
            // Right after a group change the previous sub-group has already had its footer from
            // changeGroup.
            if (groupCount > 0 || !groups)
                subFooter();
            const QString title = u"   Alt Grup : "_s + subValue->left(std::max<qsizetype>(width - 6, 0));
            band.lines << title.leftJustified(std::max<qsizetype>(width - 1, title.size()), u'.');
            sub = current;
            subCount = 0;
            subGroups = true;
            subKey = *subValue;
        }
        // The escape codes are added once the slots are filled; added earlier, they would shift
        // every slot's offset.
        if (context.boldByFont) {
            const int font = row.IndexOf(u"Font"_s);
            if (font >= 0 && row.values.at(font).toInt() == 1)
                out = QString(QChar(27)) + QChar(context.boldOn) + out + QChar(27) + QChar(context.boldOff);
        }
        if (blankPrinted) {
            const int printed = row.IndexOf(u"YAZ"_s);
            // The record still gives an empty line, so new lines land below those already on the
            // paper, and its amounts stay in the totals.
            if (printed >= 0 && IsTrue(row.values.at(printed)))
                out.clear();
        }
        AppendSplit(band.lines, out);
        ++groupCount;
        ++subCount;
    }
    // No record is in progress any more, so the closing footers must have nothing subtracted from
    // them.
    current.clear();
    if (groups)
        changeGroup(false, QString());
    else
        subFooter();

    const qsizetype brace = templateLine.indexOf(u'{');
    // The rule begins one column after the opening brace: with the brace at 0 and a width of 40 it
    // is one blank and 39 signs.
    band.lines << QString(brace + 1, u' ') + QString(std::max<qsizetype>(width - brace - 1, 0), u'=');
    if (context.trialBalanceByDifference && IsTrialBalanceReport(reportName)) {
        const double debit = grand[3];
        const double credit = grand[4];
        // Replaces the summed totals of slots 5 and 6 by the net of slots 3 and 4: 500 against 320
        // gives 180 and 0. The template must keep its columns in that order.
        grand[5] = std::max(debit - credit, 0.0);
        grand[6] = std::max(credit - debit, 0.0);
    }
    AppendSplit(band.lines, totalsLine(grand));
    // Counts records, not printed lines: a minimum of 20 with 3 records adds 17 empty lines,
    // however many headings were written.
    for (int n = recordNo; n < minimumLines; ++n)
        band.lines << QString();
    if (context.listedCountLines)
        band.lines << u" "_s << u" _______________"_s << u" Listelenen"_s + QString::number(recordNo).rightJustified(5, u' ');
    return band;
}

}  // namespace

// The flags may be fewer than the fields; a field without one is not currency.
bool RpfRecord::IsCurrency(int index) const
{
    return index >= 0 && index < int(currency.size()) && currency[size_t(index)];
}

// Case does not matter, and of duplicate names the first wins.
int RpfRecord::IndexOf(const QString& name) const
{
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Replaces every occurrence in upper case, also inside a longer word, so the query must not use
// these letters in another name.
QString ReplaceProgramDate(QString query, const QString& programDateLiteral)
{
    return query.replace(u"BUGUN"_s, programDateLiteral);
}

// A marker line and the line after it are taken out of the printed lines. If there are several
// markers, the last one followed by a line supplies the query.
RpfTemplate ParseRpfTemplate(const QString& text, const QString& programDateLiteral)
{
    RpfTemplate result;
    QString body = text;
    body.replace(u"\r\n"_s, u"\n"_s);
    // Only one final line break is dropped, as it would otherwise print an extra empty line;
    // further empty lines at the end are kept.
    if (body.endsWith(u'\n'))
        body.chop(1);
    const QStringList lines = body.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(kQueryMarker)) {
            if (i + 1 < lines.size()) {
                result.query = ReplaceProgramDate(lines.at(i + 1), programDateLiteral);
            }
            ++i;
            continue;
        }
        result.lines << lines.at(i);
    }
    return result;
}

// nullopt means only that the file could not be opened. An empty file is a valid template with one
// empty line.
std::optional<RpfTemplate> ReadRpfTemplate(const QString& path, const QString& programDateLiteral)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ParseRpfTemplate(DecodeUtf8OrCp1254(file.readAll()), programDateLiteral);
}

// Turns "<027069>" into the characters 27 and 69. Any text between "<" and ">" is taken as codes,
// so ordinary words there make the conversion fail.
std::optional<QString> ConvertPrinterControls(const QString& line)
{
    QString result = line;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = result.indexOf(u'<', from);
        const qsizetype close = open < 0 ? -1 : result.indexOf(u'>', open + 1);
        if (close < 0)
            return result;
        QString digits = result.mid(open + 1, close - open - 1);
        digits.remove(u' ');
        if (digits.size() % 3 != 0)
            return std::nullopt;
        QString codes;
        for (qsizetype at = 0; at < digits.size(); at += 3) {
            bool ok = false;
            const int code = digits.mid(at, 3).toInt(&ok);
            // toInt would accept a sign, as in "+12", so the first character must itself be a
            // digit.
            if (!ok || code > 255 || !digits.at(at).isDigit())
                return std::nullopt;
            codes += QChar(code);
        }
        const qsizetype width = close - open + 1;
        // The codes take no column on paper, so blanks as wide as the whole mark follow them to
        // keep the rest of the line in place.
        result.replace(open, width, codes + QString(width, u' '));
        from = open + codes.size() + width;
    }
}

// Lines before and after the detail line are treated alike and filled from the master record, so
// totals of a bill can stand below its list.
RpfOutput FillRpfTemplate(const QStringList& lines, const RpfRecord& master,
                          const std::optional<std::vector<RpfRecord>>& detail, const RpfContext& context)
{
    RpfOutput output;
    for (const QString& templateLine : lines) {
        const bool detailLine = templateLine.contains(u'{') && templateLine.contains(u'}');
        if (!detailLine) {
            const auto converted = ConvertPrinterControls(templateLine);
            if (!converted) {
                // Lines already filled are dropped, so a failed output carries its error and
                // nothing to print.
                output = {};
                output.error = QString::fromUtf16(kRpfControlStringError) + u": "_s + templateLine.trimmed();
                return output;
            }
            QString line = *converted;
            const QString error = FillHeaderSlots(line, master, context);
            if (!error.isEmpty()) {
                output = {};
                output.error = error;
                return output;
            }
            output.lines << line;
            continue;
        }
        const qsizetype close = templateLine.indexOf(u'}');
        bool ok = false;
        // The two characters after the closing brace give the minimum: "}20" asks for 20. Anything
        // else there means no minimum, and the text after the brace is not printed.
        const int minimumLines = templateLine.mid(close + 1, 2).toInt(&ok);
        const QString band = templateLine.left(close + 1);
        const qsizetype count = output.lines.size();
        // Taken before the conditions are inserted, so these are the template's own two lines
        // above the detail line.
        output.header1 = count >= 2 ? output.lines.at(count - 2) : QString();
        output.header2 = count >= 1 ? output.lines.at(count - 1) : QString();
        const QString conditions = context.conditionsText.trimmed();
        if (!conditions.isEmpty()) {
            output.conditionsLine = (u" "_s + conditions).left(std::max<qsizetype>(band.size() - 1, 0));
            output.lines.insert(std::max<qsizetype>(count - 2, 0), QString());
            output.lines.insert(std::max<qsizetype>(count - 2, 0), output.conditionsLine);
        }
        // Without a detail set only the blank line below is written; an empty set still prints the
        // rule and zero totals.
        if (detail) {
            DetailBand expanded = ExpandDetail(band, *detail, ok ? minimumLines : 0, master, context);
            if (!expanded.error.isEmpty()) {
                output = {};
                output.error = expanded.error;
                return output;
            }
            output.lines << expanded.lines;
        }
        output.lines << u" "_s;
    }
    return output;
}

// Returns an empty text on success and otherwise the error.
QString WriteDefaultRpfTemplate(const QString& path, const QStringList& fieldNames)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return u"Klasör oluşturulamadı: %1"_s.arg(info.absolutePath());
    // An existing template is left as it is, and this counts as success.
    if (info.exists())
        return {};
    QFile file(path);
    if (!OpenOwnerOnly(file, QIODevice::WriteOnly))
        return file.errorString();
    QString text;
    // Each slot is as wide as its field name plus the brackets: ADI gets 5 characters, and longer
    // values are cut until blanks are added inside the brackets.
    for (const QString& name : fieldNames)
        text += name + u"       :        ["_s + name + u"]\n"_s;
    if (file.write(text.toUtf8()) < 0)
        return file.errorString();
    return {};
}
