/*
 * Checks that an exception leaving a slot is caught by the application object, reported through
 * the dialogs, and leaves the program running. Two tables are crossed: the ways a slot can be
 * reached from the event loop, and the things it can throw. For each pair a fresh window is built,
 * the slot is tied on once and set off twice, and the recorded errors are compared with the
 * expected messages.
 */
#include "kavixapplication.h"

#include "dialogs.h"
#include "eabort.h"
#include "guard.h"
#include "scripteddialogs.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

using Slot = std::function<void()>;

// What a slot throws, and the message the error handler gets for it (none for the
// silent abort).
struct Failure
{
    const char* name;
    Slot raise;
    QStringList messages;
};

// An entry point from the event loop: `connect` ties the slot to it once, `fire` sets it
// off once (a scheduled call runs on a later turn of the event loop).
struct EntryPoint
{
    const char* name;
    // Left empty for the calls that take the slot at the moment they are scheduled; these use the
    // slot passed to `fire`, which the others ignore.
    std::function<void(QWidget& window, const Slot& slot)> connect;
    std::function<void(QWidget& window, const Slot& slot)> fire;
};

QPushButton* Button(QWidget& window)
{
    // Finds the child by the object name the test sets; with another name the result would be
    // null.
    return window.findChild<QPushButton*>(u"btnTamam"_s);
}

QLineEdit* Edit(QWidget& window)
{
    return window.findChild<QLineEdit*>(u"edtTutar"_s);
}

QTimer* Timer(QWidget& window)
{
    // The timer exists only after the timer entry's `connect` has run.
    return window.findChild<QTimer*>(u"Timer1"_s);
}

const Failure kFailures[] = {
    {"system error", [] { throw ESystemError(u"Kayıt bulunamadı."_s); }, {u"Kayıt bulunamadı."_s}},
    {"standard exception", [] { throw std::runtime_error("disk full"); }, {u"disk full"_s}},
    {"silent abort", [] { throw EAbort(); }, {}},
};

const EntryPoint kEntryPoints[] = {
    {"button click",
     [](QWidget& window, const Slot& slot) { QObject::connect(Button(window), &QPushButton::clicked, &window, slot); },
     [](QWidget& window, const Slot&) { QTest::mouseClick(Button(window), Qt::LeftButton); }},
    {"Enter in an edit",
     [](QWidget& window, const Slot& slot) {
         QObject::connect(Edit(window), &QLineEdit::returnPressed, &window, slot);
     },
     [](QWidget& window, const Slot&) { QTest::keyClick(Edit(window), Qt::Key_Return); }},
    {"timer",
     [](QWidget& window, const Slot& slot) {
         auto* timer = new QTimer(&window);
         timer->setObjectName(u"Timer1"_s);
         // Each start must give one call. A repeating timer with interval 0 would keep firing and
         // spoil the count.
         timer->setSingleShot(true);
         QObject::connect(timer, &QTimer::timeout, &window, slot);
     },
     [](QWidget& window, const Slot&) { Timer(window)->start(0); }},
    {"single-shot timer", [](QWidget&, const Slot&) {},
     [](QWidget& window, const Slot& slot) { QTimer::singleShot(0, &window, slot); }},
    {"queued call", [](QWidget&, const Slot&) {},
     [](QWidget& window, const Slot& slot) { QMetaObject::invokeMethod(&window, slot, Qt::QueuedConnection); }},
    {"queued signal",
     [](QWidget& window, const Slot& slot) {
         // textChanged is emitted only when the text differs, so `fire` appends a character each
         // time: "1", then "11".
         QObject::connect(Edit(window), &QLineEdit::textChanged, &window, slot, Qt::QueuedConnection);
     },
     [](QWidget& window, const Slot&) { Edit(window)->setText(Edit(window)->text() + u'1'); }},
};

class ApplicationGuard : public ::testing::Test
{
protected:
    QStringList Errors() const { return mDialogs.Errors(); }

    // Must stay above the scope object, which is given a reference to it: members are built in
    // this order and destroyed in reverse.
    ScriptedDialogs mDialogs;
    DialogsScope mDialogsScope{mDialogs};
};

TEST_F(ApplicationGuard, TheProgramsApplicationObjectRunsTheTests)
{
    // The guard tested below belongs to this application class, so the test program has to run
    // under it and not under a plain QApplication.
    EXPECT_NE(qobject_cast<KavixApplication*>(QCoreApplication::instance()), nullptr);
}

// The last resort behind the slots' own guards: whatever a slot lets through ends at the
// application's event guard, and the entry point keeps working.
TEST_F(ApplicationGuard, ExceptionsFromEveryKindOfEntryPointEndAtTheGuard)
{
    for (const EntryPoint& entry : kEntryPoints) {
        for (const Failure& failure : kFailures) {
            SCOPED_TRACE(std::string(entry.name) + ", " + failure.name);
            // One fixture serves all 18 pairs, so errors recorded for the previous pair are
            // dropped first.
            mDialogs.Clear();
            QWidget window;
            auto* layout = new QVBoxLayout(&window);
            auto* button = new QPushButton(u"Tamam"_s, &window);
            button->setObjectName(u"btnTamam"_s);
            auto* edit = new QLineEdit(&window);
            edit->setObjectName(u"edtTutar"_s);
            layout->addWidget(button);
            layout->addWidget(edit);
            window.show();

            int calls = 0;
            const Slot slot = [&calls, raise = failure.raise] {
                // Counted before the throw, because raise() does not return.
                ++calls;
                raise();
            };
            entry.connect(window, slot);
            for (int round = 1; round <= 2; ++round) {
                entry.fire(window, slot);
                // A click or key press has already run the slot, so the loop ends at once.
                // Scheduled calls need turns of the event loop; the limit of 100 turns a lost call
                // into a failure instead of a hang.
                for (int turn = 0; turn < 100 && calls < round; ++turn)
                    QCoreApplication::processEvents();
                ASSERT_EQ(calls, round) << "the slot ran again after its failure";
            }
            // Two rounds give each message twice: "disk full" is expected two times, while the
            // silent abort leaves the list empty.
            QStringList expected = failure.messages;
            expected += failure.messages;
            EXPECT_EQ(Errors(), expected);
        }
    }
}

} // namespace
