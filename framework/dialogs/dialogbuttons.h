#pragma once

class QDialog;
class QDialogButtonBox;

// The "Tamam" and "Vazgeç" buttons of a dialog (named "OK" and "Cancel"), running the
// dialog's accept() and reject(), so a dialog that checks its input in accept() keeps it.
QDialogButtonBox* OkCancelButtons(QDialog* dialog);
