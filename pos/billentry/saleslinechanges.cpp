/*
 * Changes, deletes and reverses the lines of the open bill, and steps through its grids by key.
 * Each button handler first makes sure there is a current line, then passes the refusals that
 * apply to it before touching the data. The flags YAZ and SIP steer the outcome: a line with
 * neither is edited or deleted directly, while one with either is kept and answered by an appended
 * line. All of it works on the current row of FDM->tAdsSatir, so values needed later are read
 * before a line is edited or appended.
 */
#include "saleslinechanges.h"

#include "dialogroutines.h"
#include "formopener.h"
#include "formregistry.h"
#include "guard.h"
#include "linechanges.h"
#include "operationrights.h"
#include "possession.h"
#include "tablemap.h"
#include "tdataset.h"
#include "tdatasetmodel.h"
#include "tdbgrid.h"
#include "tddset.h"
#include "tfdm.h"
#include "tfield.h"
#include "tfmain.h"
#include "tfsatirsil.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString kSentNoChange = u"Siparişi Verilmiş Değiştirilemez "_s;
const QString kSentNoDecrease = u"Siparişi Verilmiş Silinemez, -  Giriniz "_s;
const QString kClosedBill = u"Kapanmış Çekte Değişiklik Yapılamaz."_s;
const QString kReversalNoChange = u"İptal satırı değiştirilemez."_s;
const QString kAlreadyCancelled = u"Satır Daha Önce İptal Edilmiş"_s;
const QString kTreatQuestion = u"Bu ürünün fiyatı sıfırlanacaktır, Emin misiniz ? "_s;
const QString kCancelRight = u"SATIR IADE IPTAL"_s;
const QString kPriceRight = u"FIYAT DEGISTIR"_s;
constexpr quint32 kRed = 0xFF0000;
constexpr quint32 kBlack = 0x000000;
constexpr int kMessageSize = 20;

// Hands every key pressed in a bill grid to the screen's key step; the grid then handles
// the key its own way.
class GridKeyFilter : public QObject
{
public:
    // Has no Qt parent; SalesLineChanges owns it through mKeyFilter, and one filter serves both
    // grids.
    explicit GridKeyFilter(std::function<void(TDBGrid&)> action) : mAction(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Shift, Ctrl, Alt and Meta arrive as key presses of their own; without this test
            // Shift with a letter would step two columns.
            const bool modifierOnly =
                key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta;
            if (auto* grid = qobject_cast<TDBGrid*>(watched); grid && !modifierOnly)
                RunGuarded([this, grid] { mAction(*grid); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(TDBGrid&)> mAction;
};

TDDSet& Lines()
{
    return *FDM->tAdsSatir;
}

bool Flag(const QString& name)
{
    return Lines().FieldByName(name).AsBoolean();
}

// Runs an edit of the current line; a refusal leaves the line as it was.
void EditLine(const std::function<void(TDataSet&)>& change)
{
    TDDSet& lines = Lines();
    lines.Edit();
    try {
        change(lines);
        lines.Post();
    } catch (...) {
        // A failed change or Post can leave the line in edit state, and cancelling restores its
        // old values. The exception goes on, so the caller's later steps, such as the audit entry
        // in kramEt1Click, do not run.
        if (lines.State() == dsEdit)
            lines.Cancel();
        throw;
    }
}

bool GridEditable(const TDBGrid& grid)
{
    if (grid.ReadOnly())
        return false;
    const QList<TDBGridColumn>& columns = grid.Columns();
    // A grid without defined columns counts as editable; any_of gives false for an empty list, so
    // that case needs its own test. Otherwise one writable column is enough.
    return columns.isEmpty() ||
           std::any_of(columns.cbegin(), columns.cend(), [](const TDBGridColumn& c) { return !c.readOnly; });
}

} // namespace

SalesLineChanges::SalesLineChanges(TFMain& main)
    : mMain(main),
      mKeyFilter(std::make_unique<GridKeyFilter>([this](TDBGrid& grid) { dbgrdRDBDKeyDown(grid); }))
{
    // Reads the flags of the row being painted, not of the dataset's current record, so painting
    // does not move the record.
    const auto color = [](const TDataSet& lines, int row) {
        return LineColor(lines.ValueAt(row, lines.FieldByName(u"YAZ"_s)).toBool(),
                         lines.ValueAt(row, lines.FieldByName(u"SIP"_s)).toBool());
    };
    for (TDBGrid* grid : {mMain.dbgrdRDBD, mMain.DBGUrunAra}) {
        grid->SetRowColorCallback(color);
        grid->installEventFilter(mKeyFilter.get());
    }
}

SalesLineChanges::~SalesLineChanges() = default;

bool SalesLineChanges::HasLine() const
{
    if (!FDM || !FDM->tAdisyon->Active() || !Lines().Active() || Lines().IsEmpty())
        return false;
    // A line typed into the grid is taken first, so the command sees it.
    Lines().CheckBrowseMode();
    // Asked again, because settling the pending line can leave the list empty.
    return !Lines().IsEmpty();
}

void SalesLineChanges::Refuse(const QString& text)
{
    FDM->ShowPosMessage(text, false, kMessageSize, kRed);
}

// Has side effects when it returns true: the bill is closed and the page rearranged, so a caller
// must return without using the line.
bool SalesLineChanges::RefusedClosed()
{
    if (!IsClosedTableNo(FDM->tAdisyon->FieldByName(u"MASANO"_s).AsString()))
        return false;
    Refuse(kClosedBill);
    FDM->CloseBill();
    mMain.MRPageDuzenle();
    return true;
}

bool SalesLineChanges::RefusedReversal()
{
    // A reversal stepped through zero would turn into a sale that still reads as a cancel.
    if (Lines().FieldByName(u"ADET"_s).AsFloat() >= 0)
        return false;
    Refuse(kReversalNoChange);
    return true;
}

bool SalesLineChanges::CheckRight(const QString& op)
{
    const qint64 counter = FDM->BillCounter();
    return CheckOperationRight(op, {counter != 0 ? QString::number(counter) : QString(),
                                    FDM->tAdisyon->FieldByName(u"ADISYONNO"_s).AsString()});
}

void SalesLineChanges::ShowLineCount()
{
    mMain.lblSatirSayisi->setText(QString::number(Lines().Active() ? Lines().RecordCount() : 0) +
                                  u" Satır"_s);
}

int SalesLineChanges::AskCancelOrWaste()
{
    // Modal: the handler waits here until the dialog is closed.
    return ShowModalForm(FormRegistry::Register<TFSatirSil>(), {}, 0, &mMain);
}

void SalesLineChanges::btnArtirClick()
{
    if (!HasLine())
        return;
    // Tested before YAZ, so a line with both flags is refused and never gets the offer of a new
    // line.
    if (Flag(u"SIP"_s)) {
        Refuse(kSentNoChange);
        return;
    }
    if (RefusedClosed() || RefusedReversal())
        return;
    TDDSet& lines = Lines();
    // The extra unit takes the unit price of the existing line, so a changed price carries over.
    if (Flag(u"YAZ"_s)) {
        // A printed line stays as printed: one more unit is a line of its own.
        if (FDM->ShowPosMessage(u"Yazılmış Adisyonda Satır Değiştirilemez,\r"_s +
                                    lines.FieldByName(u"URUNADI"_s).AsString() + u" Yeni Eklensin mi ?"_s,
                                true, kMessageSize, kBlack) == 1)
            AppendLineOf(lines, ReversedLineOf(lines), 1, lines.FieldByName(u"BIRIMFIYAT"_s).AsFloat(),
                         false);
        return;
    }
    EditLine([](TDataSet& line) {
        TField& quantity = line.FieldByName(u"ADET"_s);
        quantity.SetAsFloat(QuantityStepUp(quantity.AsFloat(), Pos.HalfQuantitySteps));
    });
}

void SalesLineChanges::btnAzaltClick()
{
    if (!HasLine() || RefusedClosed() || RefusedReversal())
        return;
    // Either flag blocks lowering; such a line can only be countered by a reversal, which the
    // delete buttons write.
    if (Flag(u"SIP"_s) || Flag(u"YAZ"_s)) {
        Refuse(kSentNoDecrease);
        return;
    }
    LineChangeSettings::ReturnsAllowed();
    const double quantity = Lines().FieldByName(u"ADET"_s).AsFloat();
    const double lowered = QuantityStepDown(quantity, Pos.HalfQuantitySteps);
    // A step that changes nothing ends here and spares the line an edit and a post.
    if (SameQuantity(lowered, quantity))
        return;
    EditLine([lowered](TDataSet& line) { line.FieldByName(u"ADET"_s).SetAsFloat(lowered); });
}

void SalesLineChanges::btnSilClick()
{
    if (!HasLine() || RefusedClosed())
        return;
    TDDSet& lines = Lines();
    // A line with neither flag goes at once, without asking for the right or showing the dialog.
    if (!Flag(u"YAZ"_s) && !Flag(u"SIP"_s)) {
        lines.Delete();
        ShowLineCount();
        return;
    }
    if (!CheckRight(kCancelRight))
        return;
    const int choice = AskCancelOrWaste();
    // Closing the dialog with any other result leaves the bill unchanged.
    if (choice != TFSatirSil::Iptal && choice != TFSatirSil::Zayii)
        return;
    // Taken while the dataset still stands on the line, since appending the reversal moves the
    // current row.
    const ReversedLine line = ReversedLineOf(lines);
    // Units already cancelled, held here or written by any terminal, are not cancelled
    // again; a half portion left is cancelled as itself.
    const std::optional<double> units =
        CancelQuantity(PendingNetQuantity(lines, FDM->BillCounter(), line.stokId, line.unitPrice), 1);
    // The reversal below reads the value, so it relies on ShowError not returning.
    if (!units)
        ShowError(kAlreadyCancelled);
    // Each press reverses at most one unit, so a printed line of 3 takes three presses;
    // btnBtnSilClick reverses the whole quantity at once.
    AppendReversal(lines, line, *units, choice == TFSatirSil::Zayii ? Reversal::Waste : Reversal::Cancel,
                   true);
}

void SalesLineChanges::btnBtnSilClick()
{
    if (!HasLine())
        return;
    // The right is asked first, even for a line that is then simply deleted; btnSilClick asks only
    // for a printed or sent one.
    if (!CheckRight(kCancelRight) || RefusedClosed())
        return;
    TDDSet& lines = Lines();
    // A line that reached the kitchen or the guest is reversed; only one nobody saw goes.
    if (!Flag(u"YAZ"_s) && !Flag(u"SIP"_s)) {
        lines.Delete();
        return;
    }
    const int choice = AskCancelOrWaste();
    if (choice != TFSatirSil::Iptal && choice != TFSatirSil::Zayii)
        return;
    const ReversedLine line = ReversedLineOf(lines);
    const double quantity = lines.FieldByName(u"ADET"_s).AsFloat();
    // A line at or below 0 skips the check of what is left to cancel, which makes sense only for
    // sold units.
    if (quantity > 0) {
        const std::optional<double> units =
            CancelQuantity(PendingNetQuantity(lines, FDM->BillCounter(), line.stokId, line.unitPrice), quantity);
        // All or nothing: if the line holds 3 and only 2 can still be cancelled, the whole
        // reversal is refused instead of being cut to 2.
        if (!units || !SameQuantity(*units, quantity))
            ShowError(kAlreadyCancelled);
    }
    AppendReversal(lines, line, quantity, choice == TFSatirSil::Zayii ? Reversal::Waste : Reversal::Cancel,
                   false);
}

void SalesLineChanges::kramEt1Click()
{
    if (!HasLine() || !LineChangeSettings::TreatMenuActive() || RefusedClosed())
        return;
    // The short circuit matters: the question appears only once the right is given.
    if (!CheckRight(kPriceRight) || !Confirm(kTreatQuestion))
        return;
    // Product, quantity and price are read before the edit, which sets the price to 0; afterwards
    // the audit could no longer tell the old price.
    TDDSet& lines = Lines();
    const QString product = lines.FieldByName(u"URUNADI"_s).AsString();
    const double quantity = lines.FieldByName(u"ADET"_s).AsFloat();
    const double oldPrice = lines.FieldByName(u"BIRIMFIYAT"_s).AsFloat();
    {
        // A printed line may be given away too; the permission ends with this edit.
        Pos.AllowPrintedLineEdit = true;
        // Withdraws the permission even if the edit throws; left on, it would hold for later edits
        // of printed lines as well.
        const auto reset = qScopeGuard([] { Pos.AllowPrintedLineEdit = false; });
        EditLine([](TDataSet& line) {
            line.FieldByName(u"BIRIMFIYAT"_s).SetAsFloat(0);
            line.FieldByName(u"ACIKLAMA"_s).SetAsString(u"IKRAM"_s);
        });
    }
    const qint64 counter = FDM->BillCounter();
    // Reached only after the line was posted, so a failed edit leaves no audit entry.
    WriteComplimentaryAudit(counter != 0 ? QString::number(counter) : QString(), product, quantity, oldPrice);
}

// Moves the selection to the next visible column before the grid handles the key. Past the last
// column a read-only grid returns to the first column of the same row, while an editable one
// begins a new line. While Pos.PriceEntryAllowed is set, nothing is moved.
void SalesLineChanges::dbgrdRDBDKeyDown(TDBGrid& grid)
{
    if (!FDM || !FDM->tAdisyon->Active() || Pos.PriceEntryAllowed)
        return;
    const QHeaderView* header = grid.horizontalHeader();
    const QModelIndex current = grid.currentIndex();
    // Without a current cell the dataset's record decides; RecNo counts from 1, and the lower
    // limit covers a dataset with no record.
    const int row = current.isValid() ? current.row() : std::max(0, Lines().RecNo() - 1);
    // Searches in display order, since columns can be moved or hidden, but returns the logical
    // index the model needs; -1 when no visible column is left.
    const auto visibleFrom = [header](int visual) {
        for (; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical))
                return logical;
        }
        return -1;
    };
    const auto select = [&grid](int r, int column) {
        const QModelIndex target = grid.model()->index(r, column);
        // An index outside the model is invalid and leaves the selection alone.
        if (target.isValid())
            grid.selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
        return target;
    };
    // With the cell in visual column 1 and column 2 hidden, the search starts at 2 and ends at 3.
    // Without a current cell it starts at 0.
    const int next = visibleFrom(current.isValid() ? header->visualIndex(current.column()) + 1 : 0);
    if (next >= 0) {
        select(row, next);
        return;
    }
    const int first = visibleFrom(0);
    if (first < 0)
        return;
    if (!GridEditable(grid)) {
        select(row, first);
        return;
    }
    // An editable grid starts a new line on its first column, with its pick list open.
    TDDSet& lines = Lines();
    // A new line that has no product yet is dropped first, so repeated keys do not leave empty
    // lines behind when Append starts another.
    if (lines.State() == dsInsert && lines.FieldByName(u"STOKID"_s).IsNull())
        lines.Cancel();
    lines.Append();
    const QModelIndex target = select(std::max(0, lines.RecNo() - 1), first);
    grid.edit(target);
    // The pick list exists only once edit has opened the cell editor, which Qt creates as a child
    // of the viewport; a column with another kind of editor shows none.
    if (auto* pick = grid.viewport()->findChild<QComboBox*>())
        pick->showPopup();
}
