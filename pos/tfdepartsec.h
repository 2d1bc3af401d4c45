#pragma once

#include "tfsimple.h"

// The department picker of the waiter login.
class TFDepartSec : public TFSimple
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFDepartSec(QWidget* parent = nullptr);
};
