#pragma once

class QWidget;

// Shows the restaurant and member payment screen "Ödeme Al" for the data module's open bill;
// true when the bill was settled.
bool ShowTFOdemeAl(QWidget* parent);
