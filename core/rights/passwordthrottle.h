#pragma once

#include <chrono>
#include <functional>

// Counts wrong password entries at this terminal and slows guessing down: from the third
// failure in a row each further one waits longer (1, 2, 4 … seconds, at most 30) before the
// next entry can be made. A right entry starts the count again.
class PasswordThrottle
{
public:
    using Wait = std::function<void(std::chrono::milliseconds)>;

    // `wait` blocks for the given time; the process-wide throttle waits without taking input.
    explicit PasswordThrottle(Wait wait);

    // Records a wrong entry and waits the delay it earns.
    void Failed();
    void Succeeded();
    int Failures() const { return mFailures; }
    // The wait the next wrong entry would earn.
    std::chrono::milliseconds NextDelay() const;

    // The wait after `failures` wrong entries in a row.
    static std::chrono::milliseconds DelayAfter(int failures);

private:
    Wait mWait;
    int mFailures = 0;
};

// The cashier password's throttle of this terminal, kept for the whole run so that closing
// and reopening the dialog does not start the count again.
PasswordThrottle& CashierPasswordThrottle();

// The waiter login's throttle of this terminal, kept for the whole run: leaving the login
// and showing it again does not start the count again.
PasswordThrottle& WaiterLoginThrottle();

// The framework login's throttle of this terminal, kept for the whole run.
PasswordThrottle& UserLoginThrottle();

// The throttle of the password that guards sending report definitions to the master
// catalogue, kept for the whole run.
PasswordThrottle& ReportUploadThrottle();
