#pragma once

class QWidget;

// Shows the POS payment screen "Ödeme" for the data module's open bill; true when the bill
// was settled.
bool ShowTFPosOdeme(QWidget* parent);
