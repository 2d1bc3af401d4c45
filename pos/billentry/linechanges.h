#pragma once

#include "typedsettings.h"

#include <QColor>
#include <QString>
#include <QVariant>
#include <optional>

class TDataSet;

// The rules behind changing and cancelling the lines of the open bill, without the screen:
// quantity steps, how many units of a product may still be cancelled, the reversing lines
// that cancel or waste a printed or sent line, the lines' colours and the audit row of a
// complimentary line. Quantities are compared in thousandths, never as doubles.

// Whether two quantities are the same to the thousandth.
bool SameQuantity(double a, double b);

// "+" on a line: with half steps 0 → 0,5 → 1 → 1,5 → 2, any other quantity grows by 1;
// without them every quantity grows by 1.
double QuantityStepUp(double quantity, bool halfSteps);
// "-" on a line: with half steps 2 → 1,5 → 1 → 0,5 → 0, a quantity of at least 1 otherwise
// shrinks by 1; without them a quantity above 1 shrinks by 1. Every other quantity stays,
// so a step never makes a quantity negative.
double QuantityStepDown(double quantity, bool halfSteps);

// The units of product `stokId` at `unitPrice` that may still be cancelled on the bill: the
// units that reached the kitchen or the guest (lines with SIP or YAZ on) less every reversal
// line (ADET below 0), written or held. Written lines are read through the lines' own
// connection (none for a bill not yet numbered, `billCounter` 0); the held rows of `lines`
// add their change, and a held delete takes back what its written row counted. Lines
// nobody has sent yet count nothing, as they can still be deleted or lowered. Counted per
// price so that units wasted (put back at 0) or sold at another price are never cancelled
// again at this one. The lines' cursor is put back where it was.
double PendingNetQuantity(TDataSet& lines, qint64 billCounter, qint64 stokId, double unitPrice);

// How many of `wanted` units a cancel may take when `net` units are ordered: all of them
// when they are ordered, else what is left; std::nullopt when nothing is left to cancel
// ("Satır Daha Önce İptal Edilmiş").
std::optional<double> CancelQuantity(double net, double wanted);

// What a reversing line copies from the line it reverses.
struct ReversedLine
{
    qint64 stokId = 0;
    double unitPrice = 0;
    QVariant discountRate; // INDORAN
    QVariant discountId;   // INDID
    QVariant happyHour;    // HHOUR
    QVariant incomeGroup;  // GGRUP
};
// The current line of `lines`.
ReversedLine ReversedLineOf(const TDataSet& lines);

enum class Reversal
{
    Cancel, // "İptal": the units leave the bill
    Waste   // "Zayii": they leave the bill and come back free, so they leave the stock
};
// Appends and posts (held with the bill) a line of `quantity` units of the line's product
// at `unitPrice`; with `copyDetails` it copies the line's discount, happy-hour flag and
// income group and carries the note "İ P T A L". A line the data module refuses is
// cancelled and the refusal goes to the caller.
void AppendLineOf(TDataSet& lines, const ReversedLine& line, double quantity, double unitPrice,
                  bool copyDetails);
// The note of the reversing lines the "Sil" buttons make.
QString CancelNote();
// Appends and posts (held with the bill) the line of -`quantity` units at the reversed
// line's price; for a waste then the line of +`quantity` units at price 0. With
// `copyDetails` (the "Sil" buttons) both lines copy the line's discount, happy-hour flag and
// income group and carry the note "İ P T A L"; the spare panel's lines carry none of them.
// A line the data module refuses is cancelled and the refusal goes to the caller; a waste
// line refused leaves the cancel line in place.
void AppendReversal(TDataSet& lines, const ReversedLine& line, double quantity, Reversal kind,
                    bool copyDetails);

// The background of a bill line: light pink when printed (YAZ), light yellow when only sent
// (SIP), none otherwise.
std::optional<QColor> LineColor(bool printed, bool sent);

// The audit text of a complimentary line: product, quantity, " x ", the price it had and
// the waiter, cut to 100 characters.
QString ComplimentaryAuditText(const QString& product, double quantity, double oldPrice,
                               const QString& waiter);
// Writes the audit row "IKRAM" of table "ADSSATIR" for the bill `billCounter` (empty for a
// bill not yet numbered), with the current waiter's name.
void WriteComplimentaryAudit(const QString& billCounter, const QString& product, double quantity,
                             double oldPrice);

namespace LineChangeSettings {

namespace Keys {
extern const Settings::Text TreatMenuActive;
extern const Settings::Switch ReturnsAllowed;
} // namespace Keys

// "İkram Et" is offered: any stored text but "0".
bool TreatMenuActive();
// Read by "-" as sites have it; it changes nothing.
bool ReturnsAllowed();

} // namespace LineChangeSettings
