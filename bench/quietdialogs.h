#pragma once

#include "dialogs.h"

#include <QString>

#include <functional>
#include <optional>

// Every question answered yes, every message kept quiet: a bench measures work, not prompts.
class QuietDialogs : public Dialogs
{
public:
    void Show(Kind, const QString&) override {}
    bool Confirm(const QString&) override { return true; }
    Answer ConfirmWithCancel(const QString&) override { return Answer::Yes; }
    std::optional<QString> AskText(const QString&, const QString&, const QString& value) override { return value; }
    std::optional<QString> AskPassword(const QString&, const QString&) override { return QString(); }
    int ModalForm(const QString&, const std::function<int()>&) override { return 1; }
    int ShowPosMessage(const QString&, bool, int, quint32) override { return 1; }
};
