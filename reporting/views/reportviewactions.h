#pragma once

#include "reportviewslots.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class TGridView;
class TSrvReportDesigner;

// The result window's view commands: "Görünümü Kaydet" (ASave) and "Görünüm 1" …
// "Görünüm 5" (AView1 … AView5, one radio group; each shown only while its slot holds a
// view). The window places the actions; nothing handed in is owned.
class ReportViewActions : public QObject
{
    Q_OBJECT

public:
    // Asks which slot (1 … 5) to save into, given the picker's rows and the slot of the
    // checked view (0: none); nothing when the user cancels. The window's view picker.
    using SlotPicker = std::function<std::optional<int>(const QList<ViewPickerRow>& rows, int checkedSlot)>;

    ReportViewActions(TSrvReportDesigner& designer, TSrvReportDesigner* original, TGridView& grid,
                      GridPrintLink& page, SlotPicker picker, QObject* parent = nullptr);

    QAction* SaveAction() const { return mSave; }
    QAction* ViewAction(int slot) const { return mViews.value(slot - 1); }
    // The slot of the checked view action; 0 when none is checked.
    int CheckedSlot() const;

    // "Görünümü Kaydet": a database error is shown; the view stays in both definitions.
    void SaveView();
    // Applies the slot's view; one that cannot be read is shown and changes nothing.
    void ApplyView(int slot);
    // Shows and enables the view actions of the slots that hold a view.
    void Update();

Q_SIGNALS:
    // A view was saved into `slot` (1 … 5), in the definition and in the database.
    void viewSaved(int slot);

private:
    void SyncChecked();

    TSrvReportDesigner& mDesigner;
    TSrvReportDesigner* mOriginal;
    TGridView& mGrid;
    GridPrintLink& mPage;
    SlotPicker mPicker;
    QAction* mSave;
    QActionGroup* mGroup;
    QList<QAction*> mViews;
    int mCheckedSlot = 0;
};
