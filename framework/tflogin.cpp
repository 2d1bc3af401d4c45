/*
 * Passes the login form's create, show, close, key and event-filter calls straight to TFormML.
 * TFLogin2 goes through TFLogin for FormShow and BtnOkClick, so a change to either in TFLogin
 * reaches both classes.
 */
#include "tflogin.h"

TFLogin::TFLogin(QWidget* parent) : TFormML(parent) {}
void TFLogin::FormCreate() { TFormML::FormCreate(); }
void TFLogin::FormShow() { TFormML::FormShow(); }
void TFLogin::FormClose(CloseAction& action) { TFormML::FormClose(action); }
void TFLogin::keyPressEvent(QKeyEvent* event) { TFormML::keyPressEvent(event); }
bool TFLogin::eventFilter(QObject* watched, QEvent* event) { return TFormML::eventFilter(watched, event); }
void TFLogin::BtnOkClick() {}
void TFLogin::btnCancelClick() {}
void TFLogin::EUserKoduExit() {}
void TFLogin::DBLLangPropertiesChange() {}
void TFLogin::LoadLanguages() {}

TFLogin2::TFLogin2(QWidget* parent) : TFLogin(parent) {}
void TFLogin2::FormShow() { TFLogin::FormShow(); }
void TFLogin2::BtnOkClick() { TFLogin::BtnOkClick(); }
void TFLogin2::LoadCompanies() {}

// Ignores the parent and answers false without opening a window.
bool RunLogin(QWidget*) { return false; }
void ShowLogin(QWidget*) {}
