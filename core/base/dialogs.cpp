#include "dialogs.h"

#include <QTextStream>

#include <stdexcept>

namespace {

class HeadlessDialogs : public Dialogs
{
public:
    void Show(Kind kind, const QString& text) override
    {
        static const char* const prefixes[] = {"", "Uyarı: ", "Hata: "};
        QTextStream err(stderr);
        err << QString::fromUtf8(prefixes[static_cast<int>(kind)]) << text << Qt::endl;
    }
    bool Confirm(const QString& text) override
    {
        Show(Kind::Message, text);
        return false;
    }
    Answer ConfirmWithCancel(const QString& text) override
    {
        Show(Kind::Message, text);
        return Answer::Cancel;
    }
    std::optional<QString> AskText(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> AskPassword(const QString&, const QString&) override { return {}; }
    int ModalForm(const QString&, const std::function<int()>&) override { return 0; }
};

HeadlessDialogs gHeadless;
Dialogs* gCurrent = nullptr;

[[noreturn]] void Unscripted(const QString& what)
{
    throw std::logic_error("ScriptedDialogs: no answer queued for " + what.toStdString());
}

} // namespace

Dialogs& CurrentDialogs()
{
    return gCurrent ? *gCurrent : gHeadless;
}

void SetDialogs(Dialogs* dialogs)
{
    gCurrent = dialogs;
}

DialogsScope::DialogsScope(Dialogs& dialogs) : mPrevious(gCurrent)
{
    gCurrent = &dialogs;
}

DialogsScope::~DialogsScope()
{
    gCurrent = mPrevious;
}

void ScriptedDialogs::Show(Kind kind, const QString& text)
{
    mShown.append({kind, text});
}

bool ScriptedDialogs::Confirm(const QString& text)
{
    mQuestions.append(text);
    if (mConfirms.isEmpty())
        Unscripted(QStringLiteral("confirmation \"%1\"").arg(text));
    return mConfirms.takeFirst() == Answer::Yes;
}

Dialogs::Answer ScriptedDialogs::ConfirmWithCancel(const QString& text)
{
    mQuestions.append(text);
    if (mConfirms.isEmpty())
        Unscripted(QStringLiteral("question \"%1\"").arg(text));
    return mConfirms.takeFirst();
}

std::optional<QString> ScriptedDialogs::TakeText(Prompt prompt, const QString& caption, const QString& question)
{
    mQuestions.append(caption + QStringLiteral(": ") + question);
    mPrompts.append(prompt);
    if (mTexts.isEmpty())
        Unscripted(QStringLiteral("text prompt \"%1\"").arg(question));
    return mTexts.takeFirst();
}

std::optional<QString> ScriptedDialogs::AskText(const QString& caption, const QString& prompt, const QString&)
{
    return TakeText(Prompt::Text, caption, prompt);
}

std::optional<QString> ScriptedDialogs::AskPassword(const QString& caption, const QString& prompt)
{
    return TakeText(Prompt::Password, caption, prompt);
}

std::optional<QString> ScriptedDialogs::AskRequiredText(const QString& caption, const QString& prompt,
                                                        const QString&)
{
    return TakeText(Prompt::RequiredText, caption, prompt);
}

std::optional<QString> ScriptedDialogs::AskNumber(const QString& caption, const QString& prompt)
{
    return TakeText(Prompt::Number, caption, prompt);
}

int ScriptedDialogs::ModalForm(const QString& formName, const std::function<int()>&)
{
    mForms.append(formName);
    for (qsizetype i = 0; i < mScriptedForms.size(); ++i) {
        if (mScriptedForms[i].name.compare(formName, Qt::CaseInsensitive) == 0) {
            ScriptedForm form = mScriptedForms.takeAt(i);
            if (form.action)
                form.action();
            return form.result;
        }
    }
    Unscripted(QStringLiteral("modal form %1").arg(formName));
}

std::optional<QStringList> ScriptedDialogs::PickFromList(const QString& caption, const QStringList& items,
                                                         const QStringList& checked)
{
    mPicks.append({caption, items, checked});
    if (mPickAnswers.isEmpty())
        Unscripted(QStringLiteral("check list \"%1\"").arg(caption));
    return mPickAnswers.takeFirst();
}

void ScriptedDialogs::QueueModalForm(const QString& formName, int result, std::function<void()> action)
{
    mScriptedForms.append({formName, result, std::move(action)});
}

QStringList ScriptedDialogs::Texts() const
{
    QStringList texts;
    for (const Shown& shown : mShown)
        texts.append(shown.text);
    return texts;
}

void ScriptedDialogs::Clear()
{
    mShown.clear();
    mQuestions.clear();
    mPrompts.clear();
    mForms.clear();
    mConfirms.clear();
    mTexts.clear();
    mScriptedForms.clear();
    mPicks.clear();
    mPickAnswers.clear();
}
