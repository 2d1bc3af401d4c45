/*
 * Resolves the SANE functions from a shared library at run time into one table of pointers, built
 * once and then handed to every caller.
 */
#include "saneapi.h"

#include "sharedlibrary.h"

using namespace Qt::StringLiterals;

const SaneApi& Sane()
{
    // A failed load leaves the value unset, so the next call tries again.
    static const SaneApi api = [] {
        SharedLibrary library(u"sane"_s, 1, u"Tarayıcıdan belge tarama"_s);
        // The pointers start as null and each is filled by its own Bind, so a function added to
        // the struct needs a line here as well, or a call through it would go to null.
        SaneApi functions;
        library.Bind(functions.sane_cancel, "sane_cancel");
        library.Bind(functions.sane_close, "sane_close");
        library.Bind(functions.sane_control_option, "sane_control_option");
        library.Bind(functions.sane_exit, "sane_exit");
        library.Bind(functions.sane_get_devices, "sane_get_devices");
        library.Bind(functions.sane_get_option_descriptor, "sane_get_option_descriptor");
        library.Bind(functions.sane_get_parameters, "sane_get_parameters");
        library.Bind(functions.sane_init, "sane_init");
        library.Bind(functions.sane_open, "sane_open");
        library.Bind(functions.sane_read, "sane_read");
        library.Bind(functions.sane_start, "sane_start");
        library.Bind(functions.sane_strstatus, "sane_strstatus");
        return functions;
    }();
    return api;
}
