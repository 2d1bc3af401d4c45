#pragma once

#include "dialogs.h"

// Shows the dialog seam's messages and questions as Qt message boxes and input dialogs.
class WidgetDialogs : public Dialogs
{
public:
    void Show(Kind kind, const QString& text) override;
    bool Confirm(const QString& text) override;
    Answer ConfirmWithCancel(const QString& text) override;
    std::optional<QString> AskText(const QString& caption, const QString& prompt, const QString& value) override;
    std::optional<QString> AskPassword(const QString& caption, const QString& prompt) override;
    int ModalForm(const QString& formName, const std::function<int()>& show) override;
};
