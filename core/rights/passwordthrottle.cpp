/*
 * Slows down repeated wrong passwords. Failed counts the failures in a row and waits for the time
 * DelayAfter gives; Succeeded sets the count back to zero. Each accessor below holds its own
 * static throttle, so failures at one prompt do not slow another.
 */
#include "passwordthrottle.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {

constexpr int kFreeFailures = 2;
constexpr std::chrono::milliseconds kFirstDelay{1000};
constexpr std::chrono::milliseconds kLongestDelay{30000};

// Waits while the screen stays painted; keys and clicks made meanwhile are not taken.
void WaitWithoutInput(std::chrono::milliseconds delay)
{
    QEventLoop loop;
    QTimer::singleShot(delay, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

PasswordThrottle::PasswordThrottle(Wait wait) : mWait(std::move(wait)) {}

std::chrono::milliseconds PasswordThrottle::DelayAfter(int failures)
{
    if (failures <= kFreeFailures)
        return std::chrono::milliseconds{0};
    // Failures 1 and 2 are free; 3 waits 1 s, 4 waits 2 s, 7 waits 16 s, and 8 would give 32 s but
    // is cut to 30 s. The limit of 5 keeps the shift from overflowing.
    const int doublings = std::min(failures - kFreeFailures - 1, 5);
    return std::min(kFirstDelay * (1 << doublings), kLongestDelay);
}

void PasswordThrottle::Failed()
{
    ++mFailures;
    const std::chrono::milliseconds delay = DelayAfter(mFailures);
    if (delay.count() > 0 && mWait)
        mWait(delay);
}

void PasswordThrottle::Succeeded()
{
    mFailures = 0;
}

std::chrono::milliseconds PasswordThrottle::NextDelay() const
{
    // Tells what one more failure would cost, without counting it.
    return DelayAfter(mFailures + 1);
}

PasswordThrottle& CashierPasswordThrottle()
{
    static PasswordThrottle throttle(WaitWithoutInput);
    return throttle;
}

PasswordThrottle& WaiterLoginThrottle()
{
    static PasswordThrottle throttle(WaitWithoutInput);
    return throttle;
}

PasswordThrottle& UserLoginThrottle()
{
    static PasswordThrottle throttle(WaitWithoutInput);
    return throttle;
}

PasswordThrottle& ReportUploadThrottle()
{
    static PasswordThrottle throttle(WaitWithoutInput);
    return throttle;
}
