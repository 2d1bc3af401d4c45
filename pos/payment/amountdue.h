#pragma once

#include <QtGlobal>

class QBoxLayout;
class QLabel;
class QWidget;

// The amount still to pay in a payment window: the caption "Ödenecek Tutar" (lblOdenecek) and
// the amount (lblOdenecekTutar) in large bold type, added to `layout` of `parent`. Returns the
// amount's label, owned by `parent`.
QLabel* AddAmountDue(QWidget* parent, QBoxLayout* layout);
// Shows `kurus` on the amount's label as the share fields write amounts.
void ShowAmountDue(QLabel* amount, qint64 kurus);
