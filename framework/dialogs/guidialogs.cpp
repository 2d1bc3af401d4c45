#include "guidialogs.h"

#include "dialogroutines.h"
#include "replaceworddialog.h"
#include "tfbilgisor.h"
#include "tfconfirmmsgform.h"
#include "tflcsecim.h"
#include "tfmesajform.h"
#include "tfrakamgir.h"
#include "tfsifregir.h"

using namespace Qt::StringLiterals;

namespace {

TFConfirmMsgForm::Kind BoxKind(Dialogs::Kind kind)
{
    switch (kind) {
    case Dialogs::Kind::Warning:
        return TFConfirmMsgForm::Kind::Warning;
    case Dialogs::Kind::Error:
        return TFConfirmMsgForm::Kind::Error;
    case Dialogs::Kind::Message:
        break;
    }
    return TFConfirmMsgForm::Kind::Information;
}

} // namespace

void GuiDialogs::Show(Kind kind, const QString& text)
{
    // The wait window stays on top: a message or question never goes under it.
    CloseWaitWindow();
    // Errors reach the seam unformatted, as the plain error box with its red frame.
    TFConfirmMsgForm::Execute(BoxKind(kind), text, std::nullopt, false, kind == Kind::Error);
}

bool GuiDialogs::Confirm(const QString& text)
{
    CloseWaitWindow();
    return TFConfirmMsgForm::Execute(TFConfirmMsgForm::Kind::Question, text, std::nullopt, false, false) ==
           TFConfirmMsgForm::ResultYes;
}

Dialogs::Answer GuiDialogs::ConfirmWithCancel(const QString& text)
{
    CloseWaitWindow();
    switch (TFConfirmMsgForm::Execute(TFConfirmMsgForm::Kind::Question, text, std::nullopt, true, false)) {
    case TFConfirmMsgForm::ResultYes:
        return Answer::Yes;
    case TFConfirmMsgForm::ResultNo:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

std::optional<QString> GuiDialogs::AskText(const QString& caption, const QString& prompt, const QString& value)
{
    return TFBilgiSor::Ask(caption, prompt, value, false);
}

std::optional<QString> GuiDialogs::AskRequiredText(const QString& caption, const QString& prompt,
                                                   const QString& value)
{
    return TFBilgiSor::Ask(caption, prompt, value, true);
}

std::optional<QString> GuiDialogs::AskNumber(const QString& caption, const QString&)
{
    return TFRakamGir::Ask(caption);
}

std::optional<QString> GuiDialogs::AskPassword(const QString& caption, const QString& prompt)
{
    return TFSifreGir::Ask(caption, prompt);
}

int GuiDialogs::ModalForm(const QString&, const std::function<int()>& show)
{
    return show ? show() : 0;
}

std::optional<std::pair<QString, bool>> GuiDialogs::AskReplace(const QString& caption, const QString& prompt,
                                                               const QString& value)
{
    return ReplaceWordDialog::Ask(caption, prompt, value);
}

std::optional<QStringList> GuiDialogs::PickFromList(const QString& caption, const QStringList& items,
                                                    const QStringList& checked)
{
    return TFLCSecim::Pick(caption, items, checked);
}

int GuiDialogs::ShowPosMessage(const QString& text, bool cancelVisible, int fontSize, quint32 rgb)
{
    CloseWaitWindow();
    return TFMesajForm::Execute(text, cancelVisible, fontSize, rgb);
}
