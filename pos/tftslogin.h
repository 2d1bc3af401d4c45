#pragma once

#include "tformml.h"

class PasswordThrottle;

// The waiter login of the sales screen.
class TFTSLogin : public TFormML
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFTSLogin(QWidget* parent = nullptr);

    // `throttle` is not owned and must outlive the form.
    void SetThrottle(PasswordThrottle& throttle);
    // True once a waiter and a department were accepted.
    bool Completed() const;
};
