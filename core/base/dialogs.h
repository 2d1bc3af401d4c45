#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// The one seam between the system's logic and its message boxes, prompts and modal
// forms. The GUI installs an implementation showing the program's own boxes; tests
// install ScriptedDialogs. Logic never includes a widget header.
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

// Answers from queues and records every message, for tests. A question with no answer
// queued fails loudly, so a test never hangs on an unexpected prompt.
class ScriptedDialogs : public Dialogs
{
public:
    struct Shown
    {
        Kind kind;
        QString text;
    };
    // Which prompt asked for a queued text.
    enum class Prompt { Text, RequiredText, Number, Password };

    void Show(Kind kind, const QString& text) override;
    bool Confirm(const QString& text) override;
    Answer ConfirmWithCancel(const QString& text) override;
    std::optional<QString> AskText(const QString& caption, const QString& prompt,
                                   const QString& value) override;
    std::optional<QString> AskPassword(const QString& caption, const QString& prompt) override;
    std::optional<QString> AskRequiredText(const QString& caption, const QString& prompt,
                                           const QString& value) override;
    std::optional<QString> AskNumber(const QString& caption, const QString& prompt) override;
    int ModalForm(const QString& formName, const std::function<int()>& show) override;
    std::optional<QStringList> PickFromList(const QString& caption, const QStringList& items,
                                            const QStringList& checked) override;

    void QueueConfirm(bool answer) { mConfirms.append(answer ? Answer::Yes : Answer::No); }
    void QueueAnswer(Answer answer) { mConfirms.append(answer); }
    // Answers the next text, required text, number or password prompt, as given: an empty
    // text is not refused.
    void QueueText(std::optional<QString> text) { mTexts.append(std::move(text)); }
    // The next modal form named `formName` returns `result` after running `action`.
    void QueueModalForm(const QString& formName, int result, std::function<void()> action = {});
    // The next check-list pick returns `ticked` (std::nullopt: cancelled).
    void QueuePick(std::optional<QStringList> ticked) { mPickAnswers.append(std::move(ticked)); }

    const QList<Shown>& Messages() const { return mShown; }
    QStringList Texts() const;
    QStringList Questions() const { return mQuestions; }
    // The kind of every text, number and password prompt, in order.
    const QList<Prompt>& Prompts() const { return mPrompts; }
    QStringList FormsShown() const { return mForms; }
    // Every check list offered, in order.
    struct Pick
    {
        QString caption;
        QStringList items;
        QStringList checked;
    };
    const QList<Pick>& Picks() const { return mPicks; }
    void Clear();

private:
    std::optional<QString> TakeText(Prompt prompt, const QString& caption, const QString& question);

    struct ScriptedForm
    {
        QString name;
        int result;
        std::function<void()> action;
    };
    QList<Shown> mShown;
    QStringList mQuestions;
    QList<Prompt> mPrompts;
    QStringList mForms;
    QList<Answer> mConfirms;
    QList<std::optional<QString>> mTexts;
    QList<ScriptedForm> mScriptedForms;
    QList<Pick> mPicks;
    QList<std::optional<QStringList>> mPickAnswers;
};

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
