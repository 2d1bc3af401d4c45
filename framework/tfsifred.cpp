/*
 * Hands showing and key presses to TFSimple, while PostCheck and both free functions answer false.
 */
#include "tfsifred.h"

TFSifreD::TFSifreD(QWidget* parent) : TFSimple(parent) {}
// Only stores the code, replacing one given earlier.
void TFSifreD::ForceChangeOf(const QString& userCode) { mForcedUser = userCode; }
void TFSifreD::FormShow() { TFSimple::FormShow(); }
bool TFSifreD::PostCheck() { return false; }
void TFSifreD::keyPressEvent(QKeyEvent* event) { TFSimple::keyPressEvent(event); }

bool ShowPasswordChange(QWidget*) { return false; }
bool ForcePasswordChange(const QString&, QWidget*) { return false; }
