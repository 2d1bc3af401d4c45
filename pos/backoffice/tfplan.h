#pragma once

#include "tfstdado.h"

class QAction;

// "Ödeme Tahsilat Planlama": planned payments and collections of PLAN, the latest due date
// first, on the classic list form (its record page is built from the columns). A new row is
// due today. The form's "Raporlar" menu runs the plan's two menu reports.
class TFPlan : public TFStdAdo
{
    Q_OBJECT

public:
    explicit TFPlan(QWidget* parent = nullptr);

    QAction* OdemeTahsilatPlani1 = nullptr;
    QAction* YaslandirmaRaporu1 = nullptr;
};

// Opens the window modally (the caller has asked the named password "Odeme Tahsilat
// Listesi").
void ShowPaymentPlan(QWidget* parent = nullptr);
