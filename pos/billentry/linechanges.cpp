/*
 * Computes quantity steps, cancellable units, reversing lines, colours and audit texts for the
 * lines of a bill. Quantities and prices are turned into whole numbers before they are compared or
 * summed, and back into doubles on return. For a cancel, PendingNetQuantity gives the units still
 * open, CancelQuantity limits the wanted number to them, ReversedLineOf copies the line and
 * AppendReversal posts the opposite line. The lines are changed only through the dataset; the
 * database is queried directly just for the written sums.
 */
#include "linechanges.h"

#include "auditlog.h"
#include "possession.h"
#include "tdataset.h"
#include "tfield.h"
#include "tsorvanadb.h"

#include <QLocale>
#include <QScopeGuard>
#include <QSqlQuery>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kAuditTextSize = 100;

// Rounds to the nearest thousandth, so 0.1 + 0.2 and 0.3 both give 300.
qint64 Thousandths(double quantity)
{
    return std::llround(quantity * 1000);
}

double FromThousandths(qint64 thousandths)
{
    return double(thousandths) / 1000;
}

// Unit prices compared to the ten-thousandth, so a float's last bits never split a price.
qint64 PriceKey(double price)
{
    return std::llround(price * 10000);
}

} // namespace

bool SameQuantity(double a, double b)
{
    return Thousandths(a) == Thousandths(b);
}

double QuantityStepUp(double quantity, bool halfSteps)
{
    // With half steps 1.5 is 1500 and becomes 2000, so 2; from 2 on a step is a whole unit, and
    // 0.25 goes to 1.25.
    const qint64 q = Thousandths(quantity);
    if (halfSteps && (q == 0 || q == 500 || q == 1000 || q == 1500))
        return FromThousandths(q + 500);
    return FromThousandths(q + 1000);
}

double QuantityStepDown(double quantity, bool halfSteps)
{
    const qint64 q = Thousandths(quantity);
    if (halfSteps) {
        // These four values step by a half and must be tested before the whole step, which would
        // take 1.5 to 0.5. With half steps 2.5 gives 1.5 and 0.25 stays.
        if (q == 2000 || q == 1500 || q == 1000 || q == 500)
            return FromThousandths(q - 500);
        return q >= 1000 ? FromThousandths(q - 1000) : quantity;
    }
    // Strictly above 1, so without half steps a line of 1 stays at 1 while 1.5 goes to 0.5.
    return q > 1000 ? FromThousandths(q - 1000) : quantity;
}

// Adds up three sources in thousandths: the written rows, the held deletes and the held inserts
// and changes. A written, sent line of 3 with a held reversal of -1 gives 2.
double PendingNetQuantity(TDataSet& lines, qint64 billCounter, qint64 stokId, double unitPrice)
{
    const qint64 price = PriceKey(unitPrice);
    // Only units the kitchen or the guest saw can be cancelled; every reversal counts
    // against them, sent or not.
    const auto counted = [price](const QVariant& linePrice, const QVariant& quantity, const QVariant& sent,
                                 const QVariant& printed) {
        if (PriceKey(linePrice.toDouble()) != price)
            return qint64(0);
        const qint64 units = Thousandths(quantity.toDouble());
        // A negative quantity counts whatever its flags; a positive one needs SIP or YAZ. The
        // WHERE of the query below states the same rule, so the two must change together.
        return units < 0 || sent.toBool() || printed.toBool() ? units : 0;
    };
    qint64 net = 0;
    if (billCounter != 0 && lines.Connection()) {
        TSorvanaDB& db = *lines.Connection();
        // The price is not a condition of the query but is compared through PriceKey afterwards;
        // groups whose prices differ only in the last bits are then added together.
        QSqlQuery written = db.Exec(u"SELECT BIRIMFIYAT, SUM(ADET) FROM ADSSATIR WHERE FISCOUNTER = ? AND STOKID = ? "
                                    u"AND (SIP = 1 OR YAZ = 1 OR ADET < 0) GROUP BY BIRIMFIYAT"_s,
                                    {billCounter, stokId});
        while (db.Next(written))
            if (PriceKey(written.value(0).toDouble()) == price)
                net += Thousandths(written.value(1).toDouble());
    }
    if (!lines.Active())
        return FromThousandths(net);
    const TField& product = lines.FieldByName(u"STOKID"_s);
    const TField& quantity = lines.FieldByName(u"ADET"_s);
    const TField& linePrice = lines.FieldByName(u"BIRIMFIYAT"_s);
    const TField& sent = lines.FieldByName(u"SIP"_s);
    const TField& printed = lines.FieldByName(u"YAZ"_s);
    // A held delete of a written line takes back what the database sum counted for it.
    for (const std::vector<QVariant>& row : lines.HeldDeletes())
        if (row[size_t(product.Index())].toLongLong() == stokId)
            net -= counted(row[size_t(linePrice.Index())], row[size_t(quantity.Index())],
                           row[size_t(sent.Index())], row[size_t(printed.Index())]);
    // Checked after the held deletes, because a bill whose lines are all deleted still has to take
    // their units back.
    if (lines.IsEmpty())
        return FromThousandths(net);
    // The place is saved before the walk and restored on each way out, exceptions included. The
    // cursor goes back before the controls are enabled again, so they don't follow the walk.
    const TBookmark at = lines.GetBookmark();
    lines.DisableControls();
    const auto back = qScopeGuard([&] {
        if (lines.BookmarkValid(at))
            lines.GotoBookmark(at);
        lines.EnableControls();
    });
    for (lines.First(); !lines.Eof(); lines.Next()) {
        if (product.AsLargeInt() != stokId)
            continue;
        switch (lines.UpdateStatus()) {
        case usInserted:
            // A held new line is not in the database sum, so it counts in full.
            net += counted(linePrice.Value(), quantity.Value(), sent.Value(), printed.Value());
            break;
        case usModified:
            // The held change only: the written row is already in the sum above as it was read.
            net += counted(linePrice.Value(), quantity.Value(), sent.Value(), printed.Value());
            // A sent line lowered from 3 to 2 adds 2 and takes off 3, a change of -1. If its price
            // changed instead, the new values count 0 at the old price and the 3 units drop out.
            net -= counted(linePrice.OldValue(), quantity.OldValue(), sent.OldValue(), printed.OldValue());
            break;
        default:
            break;
        }
    }
    return FromThousandths(net);
}

std::optional<double> CancelQuantity(double net, double wanted)
{
    // With 2 units left a wish for 3 gives 2 and a wish for 1 gives 1.
    const qint64 left = Thousandths(net);
    if (left <= 0)
        return std::nullopt;
    return FromThousandths(std::min(left, Thousandths(wanted)));
}

ReversedLine ReversedLineOf(const TDataSet& lines)
{
    // The values are copied out because appending the reversing line moves the dataset off the
    // reversed one.
    ReversedLine line;
    line.stokId = lines.FieldByName(u"STOKID"_s).AsLargeInt();
    line.unitPrice = lines.FieldByName(u"BIRIMFIYAT"_s).AsFloat();
    line.discountRate = lines.FieldByName(u"INDORAN"_s).Value();
    line.discountId = lines.FieldByName(u"INDID"_s).Value();
    line.happyHour = lines.FieldByName(u"HHOUR"_s).Value();
    line.incomeGroup = lines.FieldByName(u"GGRUP"_s).Value();
    return line;
}

QString CancelNote()
{
    return u"İ P T A L"_s;
}

void AppendLineOf(TDataSet& lines, const ReversedLine& line, double quantity, double unitPrice,
                  bool copyDetails)
{
    lines.Append();
    try {
        // The product first: choosing it prices the line, and the reversed line's values
        // then replace what the pricing set.
        lines.FieldByName(u"STOKID"_s).SetAsInteger(line.stokId);
        lines.FieldByName(u"ADET"_s).SetAsFloat(quantity);
        lines.FieldByName(u"BIRIMFIYAT"_s).SetAsFloat(unitPrice);
        // Without the details, the discount, happy-hour flag and income group stay as the new line
        // got them from the product choice.
        if (copyDetails) {
            lines.FieldByName(u"INDORAN"_s).SetValue(line.discountRate);
            lines.FieldByName(u"INDID"_s).SetValue(line.discountId);
            lines.FieldByName(u"HHOUR"_s).SetValue(line.happyHour);
            lines.FieldByName(u"GGRUP"_s).SetValue(line.incomeGroup);
            lines.FieldByName(u"ACIKLAMA"_s).SetAsString(CancelNote());
        }
        lines.Post();
    } catch (...) {
        // Cancel drops the half-filled row, but only while the dataset is still inserting;
        // otherwise there is no open insert to drop.
        if (lines.State() == dsInsert)
            lines.Cancel();
        throw;
    }
}

void AppendReversal(TDataSet& lines, const ReversedLine& line, double quantity, Reversal kind,
                    bool copyDetails)
{
    // Cancelling 2 units at 50 posts -2 at 50. A waste then adds +2 at 0, which has another price
    // key and so does not raise the units PendingNetQuantity finds at 50.
    AppendLineOf(lines, line, -quantity, line.unitPrice, copyDetails);
    if (kind == Reversal::Waste)
        AppendLineOf(lines, line, quantity, 0, copyDetails);
}

std::optional<QColor> LineColor(bool printed, bool sent)
{
    // Printed is tested first, so a line both printed and sent is pink.
    if (printed)
        return QColor(0xFF, 0xE6, 0xE6);
    if (sent)
        return QColor(0xFF, 0xFF, 0x80);
    return std::nullopt;
}

QString ComplimentaryAuditText(const QString& product, double quantity, double oldPrice,
                               const QString& waiter)
{
    // Gives a decimal comma and no thousands separator: 1500.5 is written "1500,5" and 2 is "2".
    QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    turkish.setNumberOptions(QLocale::OmitGroupSeparator);
    const auto number = [&turkish](double value) {
        return turkish.toString(value, 'f', QLocale::FloatingPointShortest);
    };
    // The waiter comes last, so a long product name costs the waiter's name first when the text is
    // cut.
    return (product + u' ' + number(quantity) + u" x "_s + number(oldPrice) + u' ' + waiter)
        .left(kAuditTextSize);
}

void WriteComplimentaryAudit(const QString& billCounter, const QString& product, double quantity,
                             double oldPrice)
{
    WriteAuditLog(u"ADSSATIR"_s, billCounter, u"IKRAM"_s,
                  ComplimentaryAuditText(product, quantity, oldPrice, Pos.CurrentWaiterName));
}

namespace LineChangeSettings {

namespace Keys {
// clang-format off
const Settings::Text TreatMenuActive{u"Adisyon"_s, u"El terminalinde Ikram menusu aktif"_s, u"0"_s};
const Settings::Switch ReturnsAllowed{u"Adisyon"_s, u"Iade Girilebilir"_s, u"1"_s};
// clang-format on
} // namespace Keys

bool TreatMenuActive()
{
    // Kept as text, not a switch: " 0 " is off, while an empty text is on.
    return Settings::Value(Keys::TreatMenuActive).trimmed() != u"0"_s;
}

bool ReturnsAllowed()
{
    return Settings::Value(Keys::ReturnsAllowed);
}

} // namespace LineChangeSettings
