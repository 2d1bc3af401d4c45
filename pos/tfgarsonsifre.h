#pragma once

#include "tfsimple.h"

// Sets a waiter's PIN.
class TFGarsonSifre : public TFSimple
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFGarsonSifre(QWidget* parent = nullptr);
};
