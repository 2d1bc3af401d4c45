/*
 * Checks how prompts are answered when no person is there to do it. Three implementations are
 * covered: a minimal one that shows which prompts fall back on the text prompt, the default in
 * force when no other is installed, and the scripted one that other tests use. In each of them an
 * empty optional means the prompt was cancelled, which is different from an empty text.
 */
#include "dialogs.h"

#include "qtprinters.h"
#include "scripteddialogs.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Implements only what every dialogs implementation must, recording the text prompts.
class PlainDialogs : public Dialogs
{
public:
    void Show(Kind, const QString&) override {}
    bool Confirm(const QString&) override { return false; }
    Answer ConfirmWithCancel(const QString&) override { return Answer::Cancel; }
    std::optional<QString> AskText(const QString& caption, const QString& prompt,
                                   const QString& value) override
    {
        // Joins the three arguments with bars, so one comparison shows both that the fallback came
        // here and what it passed on.
        asked.append(caption + u'|' + prompt + u'|' + value);
        return answer;
    }
    std::optional<QString> AskPassword(const QString&, const QString&) override { return std::nullopt; }
    int ModalForm(const QString&, const std::function<int()>&) override { return 0; }

    QStringList asked;
    std::optional<QString> answer;
};

// An implementation without a number pad or a required prompt of its own still answers
// them, through its text prompt.
TEST(Dialogs, NumberAndRequiredTextFallBackOnTheTextPrompt)
{
    struct Case
    {
        const char* name;
        std::function<std::optional<QString>(Dialogs&)> ask;
        std::optional<QString> answer;
        QString asked;
    };
    // A number prompt has no starting value, so the text prompt gets an empty one; a required text
    // hands its own on ("Merkez"). Cancelling must come back as no value in both, not as an empty
    // text or a second question.
    const Case cases[] = {
        {"Number", [](Dialogs& d) { return d.AskNumber(u"Sayı Girişi"_s, u"Adet"_s); }, u"12,5"_s,
         u"Sayı Girişi|Adet|"_s},
        {"NumberCancelled", [](Dialogs& d) { return d.AskNumber(u"Sayı Girişi"_s, u"Adet"_s); }, std::nullopt,
         u"Sayı Girişi|Adet|"_s},
        {"RequiredText", [](Dialogs& d) { return d.AskRequiredText(u"Bilgi Sor"_s, u"Şube"_s, u"Merkez"_s); },
         u"Sahil"_s, u"Bilgi Sor|Şube|Merkez"_s},
        {"RequiredTextCancelled", [](Dialogs& d) { return d.AskRequiredText(u"Bilgi Sor"_s, u"Şube"_s, {}); },
         std::nullopt, u"Bilgi Sor|Şube|"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainDialogs dialogs;
        dialogs.answer = c.answer;
        EXPECT_EQ(c.ask(dialogs), c.answer);
        // Comparing with a list of one also proves that the prompt was asked exactly once.
        EXPECT_EQ(dialogs.asked, QStringList{c.asked});
    }
}

TEST(Dialogs, HeadlessDefaultCancelsNumberAndRequiredPrompts)
{
    // No dialogs are installed here, so this reaches the default, which has to return at once
    // instead of waiting for input.
    EXPECT_EQ(CurrentDialogs().AskNumber(u"Sayı Girişi"_s, u"Adet"_s), std::nullopt);
    EXPECT_EQ(CurrentDialogs().AskRequiredText(u"Bilgi Sor"_s, u"Şube"_s, {}), std::nullopt);
}

// Every text prompt takes its answer from the one text queue, in order, and is recorded
// with its kind.
TEST(ScriptedDialogs, AnswersEveryTextPromptFromTheTextQueue)
{
    using Prompt = ScriptedDialogs::Prompt;
    ScriptedDialogs dialogs;
    // The answers are used up in this order by the four prompts below. The empty text is a given
    // answer, while nullopt plays a cancelled prompt.
    dialogs.QueueText(u"7"_s);
    dialogs.QueueText(QString());
    dialogs.QueueText(u"gizli"_s);
    dialogs.QueueText(std::nullopt);

    EXPECT_EQ(dialogs.AskNumber(u"Sayı Girişi"_s, u"Adet"_s), std::optional<QString>(u"7"_s));
    EXPECT_EQ(dialogs.AskRequiredText(u"Bilgi Sor"_s, u"Şube"_s, {}), std::optional<QString>(QString()))
        << "a scripted answer is given as queued, even empty";
    EXPECT_EQ(dialogs.AskPassword(u"Şifre"_s, u"Şifre Giriniz"_s), std::optional<QString>(u"gizli"_s));
    EXPECT_EQ(dialogs.AskText(u"Yeni Etiket"_s, u"Kaydet"_s, u"Save"_s), std::nullopt);
    // The queue is empty by now. A prompt the test did not plan for throws instead of passing as
    // cancelled, and it is still recorded, which is why five questions are expected for four
    // answers.
    EXPECT_THROW(dialogs.AskNumber(u"Sayı Girişi"_s, u"Fiyat"_s), std::logic_error);

    EXPECT_EQ(dialogs.Questions(),
              (QStringList{u"Sayı Girişi: Adet"_s, u"Bilgi Sor: Şube"_s, u"Şifre: Şifre Giriniz"_s,
                           u"Yeni Etiket: Kaydet"_s, u"Sayı Girişi: Fiyat"_s}));
    EXPECT_EQ(dialogs.Prompts(), (QList<Prompt>{Prompt::Number, Prompt::RequiredText, Prompt::Password,
                                                Prompt::Text, Prompt::Number}));
    dialogs.Clear();
    EXPECT_TRUE(dialogs.Prompts().isEmpty());
}

} // namespace
