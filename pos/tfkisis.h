#pragma once

#include "tfsimple.h"

// The table number and covers of a table being opened.
class TFKisiS : public TFSimple
{
    Q_OBJECT
    Q_CLASSINFO("RightsExempt", "true")

public:
    explicit TFKisiS(QWidget* parent = nullptr);
};
