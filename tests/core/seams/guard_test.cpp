/*
 * Checks how RunGuarded turns an action that throws into false, with or without a message. A
 * DialogsScope over a ScriptedDialogs lets the tests read in Messages() what the user would have
 * been shown. The last test calls the fake itself, filling its queues first and then asking.
 */
#include "eabort.h"
#include "guard.h"
#include "scripteddialogs.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(RunGuarded, SilentAbortEndsTheActionQuietly)
{
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    bool after = false;
    EXPECT_FALSE(RunGuarded([&] {
        throw EAbort();
        // The throw leaves the lambda before this line, so the flag must stay false.
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_TRUE(dialogs.Messages().isEmpty());
}

TEST(RunGuarded, OtherExceptionsReachTheErrorBox)
{
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    EXPECT_FALSE(RunGuarded([] { throw ESystemError(QStringLiteral("Kayıt bulunamadı.")); }));
    EXPECT_FALSE(RunGuarded([] { throw std::runtime_error("disk full"); }));
    EXPECT_TRUE(RunGuarded([] {}));
    // Three runs leave two messages, since the empty action succeeds and reports nothing.
    ASSERT_EQ(dialogs.Messages().size(), 2);
    EXPECT_EQ(dialogs.Messages()[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.Messages()[0].text, QStringLiteral("Kayıt bulunamadı."));
    EXPECT_EQ(dialogs.Messages()[1].text, QStringLiteral("disk full"));
}

TEST(ScriptedDialogs, AnswersFromItsQueuesAndFailsLoudlyWhenEmpty)
{
    ScriptedDialogs dialogs;
    dialogs.QueueConfirm(true);
    dialogs.QueueAnswer(Dialogs::Answer::Cancel);
    dialogs.QueueText(QStringLiteral("1234"));
    dialogs.QueueText(std::nullopt);
    bool ran = false;
    dialogs.QueueModalForm(QStringLiteral("TFDYSec"), 1, [&] { ran = true; });

    EXPECT_TRUE(dialogs.Confirm(QStringLiteral("Silinsin mi?")));
    EXPECT_EQ(dialogs.ConfirmWithCancel(QStringLiteral("Kaydedilsin mi?")), Dialogs::Answer::Cancel);
    EXPECT_EQ(dialogs.AskPassword(QStringLiteral("Şifre"), QStringLiteral("Şifre Giriniz")), QStringLiteral("1234"));
    EXPECT_EQ(dialogs.AskText(QStringLiteral("Not"), QStringLiteral("Not"), {}), std::nullopt);
    // The form name is matched without regard to case; the queued result 1 comes back after the
    // callback has run.
    EXPECT_EQ(dialogs.ModalForm(QStringLiteral("tfdysec"), {}), 1);
    EXPECT_TRUE(ran);

    // The one queued confirmation is used up, so asking again throws instead of inventing an
    // answer.
    EXPECT_THROW(dialogs.Confirm(QStringLiteral("Bir daha?")), std::logic_error);
    EXPECT_THROW(dialogs.ModalForm(QStringLiteral("TFDYSec"), {}), std::logic_error);
    EXPECT_EQ(dialogs.Questions().size(), 5);
}

} // namespace
