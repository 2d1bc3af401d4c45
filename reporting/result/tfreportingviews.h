#pragma once

#include "tformml.h"

#include <QList>
#include <QStringList>

// The view picker "Rapor Görünümleri": the five view slots with their titles and whether
// each holds a view; OK picks the focused slot.
class TFReportingViews : public TFormML
{
    Q_OBJECT

public:
    explicit TFReportingViews(QWidget* parent = nullptr);

    // Titles and whether each slot holds a view, by slot (five each).
    void SetSlots(const QStringList& titles, const QList<bool>& used);
    int FocusedSlot() const;
    void SetFocusedSlot(int slot);
};
