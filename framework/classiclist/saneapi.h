#pragma once

#include <sane/sane.h>

// The SANE functions document scanning calls.
struct SaneApi
{
    decltype(&::sane_cancel) sane_cancel = nullptr;
    decltype(&::sane_close) sane_close = nullptr;
    decltype(&::sane_control_option) sane_control_option = nullptr;
    decltype(&::sane_exit) sane_exit = nullptr;
    decltype(&::sane_get_devices) sane_get_devices = nullptr;
    decltype(&::sane_get_option_descriptor) sane_get_option_descriptor = nullptr;
    decltype(&::sane_get_parameters) sane_get_parameters = nullptr;
    decltype(&::sane_init) sane_init = nullptr;
    decltype(&::sane_open) sane_open = nullptr;
    decltype(&::sane_read) sane_read = nullptr;
    decltype(&::sane_start) sane_start = nullptr;
    decltype(&::sane_strstatus) sane_strstatus = nullptr;
};

// The functions, the library loaded on the first call; throws ESystemError with a text for the
// user when it is not installed.
const SaneApi& Sane();
