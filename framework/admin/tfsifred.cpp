/*
 * Changes a user's password in a modal dialog. RunPasswordChange opens the form and hands it the
 * forced user code, which is empty when the user opened the dialog by choice. FormShow fills the
 * code entry from it, and PostCheck passes the entries to UserLogin and turns the result into
 * either a close or a return to the entry to correct. No password rule is decided here, and the
 * success message comes only after the dialog was accepted.
 */
#include "tfsifred.h"

#include "dialogroutines.h"
#include "formopener.h"
#include "formstyle.h"
#include "tflogin.h"
#include "tfsdm.h"
#include "userlogin.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The label gets the edit's name with "lbl" in front and becomes its buddy, so a shortcut in the
// caption would lead to the edit. Entries that are not masked hold a code: 15 characters at most,
// in upper case.
QLineEdit* AddField(QGridLayout* grid, int row, const QString& name, const QString& caption, bool masked,
                    QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(u"lbl"_s + name);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    label->setBuddy(edit);
    if (masked) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setMaxLength(UserLogin::kMaxUserPasswordLength);
    } else {
        edit->setMaxLength(15);
        SetUpperCaseInput(edit);
    }
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

} // namespace

TFSifreD::TFSifreD(QWidget* parent) : TFSimple(parent)
{
    setObjectName(u"FSifreD"_s);
    setWindowTitle(u"Şifre Değiştirme"_s);
    NoShowInWindowList = true;
    auto* grid = new QGridLayout(Panel3);
    EUser = AddField(grid, 0, u"EUser"_s, u"Kullanıcı Kodu"_s, false, Panel3);
    EESifre = AddField(grid, 1, u"EESifre"_s, u"Eski Şifre"_s, true, Panel3);
    EYSifre = AddField(grid, 2, u"EYSifre"_s, u"Yeni Şifre"_s, true, Panel3);
    EYSifre2 = AddField(grid, 3, u"EYSifre2"_s, u"Yeni Şifre (Tekrar)"_s, true, Panel3);
    // The empty row 4 takes the spare height, which keeps the four entries together at the top.
    grid->setRowStretch(4, 1);
    BtnPost->setText(u"&Değiştir"_s);
    resize(TouchSize(360), TouchSize(240));
}

// Must be called before the form is shown, because FormShow reads the code to fill and lock the
// entry.
void TFSifreD::ForceChangeOf(const QString& userCode)
{
    mForcedUser = userCode;
}

void TFSifreD::FormShow()
{
    TFSimple::FormShow();
    // One's own password is changed whatever the rights on data forms say.
    BtnPost->setEnabled(true);
    // With a fixed code only the passwords are left to type, so the focus starts on the old one.
    // Otherwise the logged-in user's code is a proposal that can be overtyped.
    if (!mForcedUser.isEmpty()) {
        EUser->setText(mForcedUser);
        EUser->setReadOnly(true);
        EESifre->setFocus();
    } else {
        EUser->setText(FSDM ? FSDM->User : QString());
        EUser->setFocus();
    }
}

bool TFSifreD::PostCheck()
{
    // A forced change passes the stored code and not the text of EUser, so the entry cannot
    // redirect it to another user.
    const UserLogin::ChangeResult result = [this] {
        if (mForcedUser.isEmpty())
            return UserLogin::ChangePassword(EUser->text(), EESifre->text(), EYSifre->text(),
                                             EYSifre2->text());
        return UserLogin::ChangeOwnPassword(mForcedUser, EESifre->text(), EYSifre->text(), EYSifre2->text());
    }();
    switch (result) {
    case UserLogin::ChangeResult::Changed:
        break;
    case UserLogin::ChangeResult::EmptyCode:
    case UserLogin::ChangeResult::UnknownUser:
        EUser->setFocus();
        return false;
    case UserLogin::ChangeResult::WrongOldPassword:
        EESifre->clear();
        EESifre->setFocus();
        return false;
    // The new password is selected for retyping, while the old one stays as typed.
    case UserLogin::ChangeResult::Mismatch:
    case UserLogin::ChangeResult::SameAsOld:
    case UserLogin::ChangeResult::TooShort:
    case UserLogin::ChangeResult::TooLong:
        EYSifre->setFocus();
        EYSifre->selectAll();
        return false;
    case UserLogin::ChangeResult::NotAllowed:
    case UserLogin::ChangeResult::Cancelled:
        return false;
    }
    for (QLineEdit* edit : {EESifre, EYSifre, EYSifre2})
        edit->clear();
    return true;
}

void TFSifreD::keyPressEvent(QKeyEvent* event)
{
    // Shift+Enter goes back one entry and returns before the base class can treat the key as a
    // plain Enter.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ShiftModifier)) {
        focusPreviousChild();
        event->accept();
        return;
    }
    TFSimple::keyPressEvent(event);
    // Accepted after the base class had its turn, so that Enter does not travel on to a parent
    // widget.
    if (enter)
        event->accept();
}

namespace {

bool RunPasswordChange(const QString& forcedUser, QWidget* parent)
{
    const auto assign = [&forcedUser](QDialog* form) {
        if (auto* change = qobject_cast<TFSifreD*>(form))
            change->ForceChangeOf(forcedUser);
    };
    // The dialog closes with OK only after the password was stored.
    if (ShowModalForm(FormRegistry::Register<TFSifreD>(), assign, 0, parent) != QDialog::Accepted)
        return false;
    ShowMsg(u"Şifreniz başarı ile değiştirildi."_s);
    return true;
}

} // namespace

bool ShowPasswordChange(QWidget* parent)
{
    return RunPasswordChange(QString(), parent);
}

bool ForcePasswordChange(const QString& userCode, QWidget* parent)
{
    return RunPasswordChange(userCode, parent);
}
