#pragma once

class QWidget;

// Opens the login (TFLogin2) modally and frees it. True after a completed login
// (LoginSucceeded); false when it was left without one.
bool RunLogin(QWidget* parent = nullptr);
// RunLogin for the program's own callers: a login left without logging in ends the program
// (QCoreApplication::exit(0)) and the current action (EAbort).
void ShowLogin(QWidget* parent = nullptr);
