#pragma once

#include "programservices.h"

#include <optional>

// The body of the point of sale program: the seams, the data modules and their start-up,
// the shipped templates, then the sales screen from the waiter login on; returns the exit
// code. The screen is built while the login is on screen. `display` is what the process has
// (DisplayOfProcess) unless given: the start-up bench reaches the login on the offscreen
// platform.
int RunSalesProgram(int& argc, char** argv, std::optional<ProgramServices::Display> display = std::nullopt);
