#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// The one seam between the system's logic and its message boxes, prompts and modal
// forms. The GUI installs an implementation showing the program's own boxes; tests
// install one that answers from a script. Logic never includes a widget header.
class Dialogs
{
public:
    enum class Answer { Yes, No, Cancel };
    enum class Kind { Message, Warning, Error };

    virtual ~Dialogs() = default;

    virtual void Show(Kind kind, const QString& text) = 0;
    virtual bool Confirm(const QString& text) = 0;
    virtual Answer ConfirmWithCancel(const QString& text) = 0;
    // std::nullopt when the user cancelled.
    virtual std::optional<QString> AskText(const QString& caption, const QString& prompt,
                                           const QString& value) = 0;
    virtual std::optional<QString> AskPassword(const QString& caption, const QString& prompt) = 0;
    // One line that may not be empty: the prompt refuses an empty answer and stays open.
    // std::nullopt when cancelled. Without a prompt of its own an implementation asks
    // AskText, which may give an empty answer back.
    virtual std::optional<QString> AskRequiredText(const QString& caption, const QString& prompt,
                                                   const QString& value)
    {
        return AskText(caption, prompt, value);
    }
    // A number on the number pad, as typed ("12,5"); std::nullopt when cancelled. Without a
    // pad of its own an implementation asks AskText.
    virtual std::optional<QString> AskNumber(const QString& caption, const QString& prompt)
    {
        return AskText(caption, prompt, {});
    }
    // Shows a modal form through `show` and returns its modal result. Tests answer with a
    // scripted result instead of showing anything.
    virtual int ModalForm(const QString& formName, const std::function<int()>& show) = 0;
    // The replace prompt: the edited text and whether every equal word is to be replaced;
    // std::nullopt when cancelled. Without a dialog of its own, an implementation asks the
    // text and then the check box's question as a yes/no.
    virtual std::optional<std::pair<QString, bool>> AskReplace(const QString& caption, const QString& prompt,
                                                               const QString& value)
    {
        const std::optional<QString> text = AskText(caption, prompt, value);
        if (!text)
            return std::nullopt;
        return std::pair<QString, bool>(*text, Confirm(QStringLiteral("Tüm aynı kelimeleri değiştir.")));
    }
    // The point of sale's large-text message: `text` in `fontSize` points (0 means 10) and
    // the colour `rgb` (0xRRGGBB), with a cancel button only when `cancelVisible`. Returns 1
    // for OK and 2 for cancel. Without a window of its own an implementation shows the text
    // as a message, or asks it as a yes/no question when cancel is offered.
    virtual int ShowPosMessage(const QString& text, bool cancelVisible, int fontSize, quint32 rgb)
    {
        Q_UNUSED(fontSize);
        Q_UNUSED(rgb);
        if (cancelVisible)
            return Confirm(text) ? 1 : 2;
        Show(Kind::Message, text);
        return 1;
    }
    // The check-list picker: `items` are offered with those in `checked` ticked. Returns
    // the ticked items when the user confirms, std::nullopt when cancelled. Without a
    // check list of its own an implementation cancels.
    virtual std::optional<QStringList> PickFromList(const QString& caption, const QStringList& items,
                                                    const QStringList& checked)
    {
        Q_UNUSED(caption);
        Q_UNUSED(items);
        Q_UNUSED(checked);
        return std::nullopt;
    }
};

// The implementation in force; never null. Without an installed one, a headless
// implementation writes messages to the error stream and refuses every question.
Dialogs& CurrentDialogs();
// Installs `dialogs` (not owned; nullptr restores the headless default).
void SetDialogs(Dialogs* dialogs);

// Installs a dialogs implementation for a scope and restores the previous one.
class DialogsScope
{
public:
    explicit DialogsScope(Dialogs& dialogs);
    ~DialogsScope();
    DialogsScope(const DialogsScope&) = delete;
    DialogsScope& operator=(const DialogsScope&) = delete;

private:
    Dialogs* mPrevious;
};
