/*
 * Runs the save command and the five view commands of the result window. SaveView captures the
 * grid into the slot the picker returns, ApplyView puts a slot's view on the grid, and Update
 * shows the actions whose slots hold one. mCheckedSlot is the record of the view in use;
 * SyncChecked copies it to the actions, whose own check marks Qt may have changed on a click.
 */
#include "reportviewactions.h"

#include "dialogs.h"
#include "eabort.h"
#include "tgridview.h"
#include "tsrvreportdesigner.h"

#include <QAction>
#include <QActionGroup>

using namespace Qt::StringLiterals;

// The designer, grid and page are kept as references and the original as a pointer, so they must
// outlive this object.
ReportViewActions::ReportViewActions(TSrvReportDesigner& designer, TSrvReportDesigner* original, TGridView& grid,
                                     GridPrintLink& page, SlotPicker picker, QObject* parent)
    : QObject(parent),
      mDesigner(designer),
      mOriginal(original),
      mGrid(grid),
      mPage(page),
      mPicker(std::move(picker)),
      mSave(new QAction(u"Görünümü Kaydet"_s, this)),
      mGroup(new QActionGroup(this))
{
    mSave->setObjectName(u"ASave"_s);
    // A view that cannot be applied leaves the one applied before checked.
    mGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    connect(mSave, &QAction::triggered, this, &ReportViewActions::SaveView);
    for (int slot = 1; slot <= kReportViewSlots; ++slot) {
        auto* action = new QAction(ReportViewName(slot), this);
        action->setObjectName(u"AView%1"_s.arg(slot));
        action->setCheckable(true);
        mGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, slot] { ApplyView(slot); });
        mViews.append(action);
    }
    Update();
}

int ReportViewActions::CheckedSlot() const
{
    return mCheckedSlot;
}

// setChecked does not emit triggered, so setting the marks here cannot start ApplyView again.
void ReportViewActions::SyncChecked()
{
    for (int slot = 1; slot <= kReportViewSlots; ++slot)
        mViews.value(slot - 1)->setChecked(slot == mCheckedSlot);
}

void ReportViewActions::SaveView()
{
    QList<ViewPickerRow> rows = ViewPickerRows(mDesigner);
    // A copy of the caller's definition carries no titles: the caller's show.
    for (int i = 0; mOriginal && i < rows.size(); ++i) {
        if (rows[i].title.isEmpty())
            rows[i].title = mOriginal->PreviewCaption[i];
    }
    const std::optional<int> slot = mPicker ? mPicker(rows, CheckedSlot()) : std::nullopt;
    if (!slot || *slot < 1 || *slot > kReportViewSlots)
        return;
    bool stored = false;
    try {
        StoreReportView(mDesigner, mOriginal, *slot, CaptureReportView(mGrid, mPage, *slot));
        stored = true;
    } catch (const ESystemError& error) {
        CurrentDialogs().Show(Dialogs::Kind::Error, error.Message());
    }
    // StoreReportView fills the definition before it writes to the database, so after a database
    // error the slot can still hold the view and become the checked one.
    if (SlotHoldsView(mDesigner, *slot))
        mCheckedSlot = *slot;
    Update();
    if (stored)
        Q_EMIT viewSaved(*slot);
}

// Clicking the checked action unchecks it first; SyncChecked then restores the mark, or returns it
// to the former view when reading fails.
void ReportViewActions::ApplyView(int slot)
{
    if (const std::optional<ReportView> view = ReadSlotView(mDesigner, slot)) {
        ApplyReportView(*view, mGrid, mPage);
        mCheckedSlot = slot;
    }
    SyncChecked();
}

void ReportViewActions::Update()
{
    for (int slot = 1; slot <= kReportViewSlots; ++slot) {
        const bool holds = SlotHoldsView(mDesigner, slot);
        mViews.value(slot - 1)->setVisible(holds);
        mViews.value(slot - 1)->setEnabled(holds);
    }
    SyncChecked();
}
