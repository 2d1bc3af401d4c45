#pragma once

#include "dialogs.h"

// The dialog seam on screen: messages and questions in the system's message box, text
// prompts in "Bilgi Sor", numbers on the number pad "Sayı Girişi", passwords in "Şifre
// Giriş", check lists in "Liste", the replace prompt in its own dialog and the point of sale's
// large-text message in "Sorvana POS".
class GuiDialogs : public Dialogs
{
public:
    void Show(Kind kind, const QString& text) override;
    bool Confirm(const QString& text) override;
    Answer ConfirmWithCancel(const QString& text) override;
    std::optional<QString> AskText(const QString& caption, const QString& prompt, const QString& value) override;
    std::optional<QString> AskPassword(const QString& caption, const QString& prompt) override;
    std::optional<QString> AskRequiredText(const QString& caption, const QString& prompt,
                                           const QString& value) override;
    // The pad has no room for `prompt`; `caption` is its window title.
    std::optional<QString> AskNumber(const QString& caption, const QString& prompt) override;
    int ModalForm(const QString& formName, const std::function<int()>& show) override;
    std::optional<std::pair<QString, bool>> AskReplace(const QString& caption, const QString& prompt,
                                                       const QString& value) override;
    std::optional<QStringList> PickFromList(const QString& caption, const QStringList& items,
                                            const QStringList& checked) override;
    // The large-text window "Sorvana POS".
    int ShowPosMessage(const QString& text, bool cancelVisible, int fontSize, quint32 rgb) override;
};
