/*
 * Loads the CUPS library at run time and gives out its functions as one table shared by all
 * callers, so the program does not need the library to start. C++ builds the local static once,
 * even when several threads make the first call together.
 */
#include "cupsapi.h"

#include "sharedlibrary.h"

using namespace Qt::StringLiterals;

const CupsApi& Cups()
{
    // A failed load leaves the value unset, so the next call tries again.
    static const CupsApi api = [] {
        SharedLibrary library(u"cups"_s, 2, u"Yazıcı listesi ve CUPS kuyruğuna yazdırma"_s);
        CupsApi functions;
        // A further function needs a member in CupsApi and a line here; without the line its
        // pointer stays null.
        library.Bind(functions.cupsCancelJob2, "cupsCancelJob2");
        library.Bind(functions.cupsCreateJob, "cupsCreateJob");
        library.Bind(functions.cupsEncryption, "cupsEncryption");
        library.Bind(functions.cupsFinishDocument, "cupsFinishDocument");
        library.Bind(functions.cupsFreeDests, "cupsFreeDests");
        library.Bind(functions.cupsGetDest, "cupsGetDest");
        library.Bind(functions.cupsGetDests2, "cupsGetDests2");
        library.Bind(functions.cupsGetNamedDest, "cupsGetNamedDest");
        library.Bind(functions.cupsLastErrorString, "cupsLastErrorString");
        library.Bind(functions.cupsServer, "cupsServer");
        library.Bind(functions.cupsStartDocument, "cupsStartDocument");
        library.Bind(functions.cupsWriteRequestData, "cupsWriteRequestData");
        library.Bind(functions.httpClose, "httpClose");
        library.Bind(functions.httpConnect2, "httpConnect2");
        library.Bind(functions.ippPort, "ippPort");
        // The pointers outlive the local `library`, so its destructor must leave the library
        // loaded.
        return functions;
    }();
    return api;
}
