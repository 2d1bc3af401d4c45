#pragma once

#include "sessionend.h"

#include <functional>
#include <utility>

// A service's probe (a settlement's, a Z's) that runs `action` when the service reaches `at`.
template <typename Probe, typename Step>
class ActionAtStep : public Probe
{
public:
    ActionAtStep(Step at, std::function<void()> action) : mAt(at), mAction(std::move(action)) {}
    void Reached(Step step) override
    {
        if (step == mAt)
            mAction();
    }

private:
    Step mAt;
    std::function<void()> mAction;
};
