/*
 * Binds the libpq functions by name at run time and hands them out as one table of function
 * pointers. Pq() fills a local PqApi in a lambda, which runs once to initialise a function static,
 * and later calls return that same constant object. C++ lets one thread initialise the static
 * while others wait, so callers need no lock of their own. An exception from the lambda passes
 * through Pq() to the caller.
 */
#include "pqapi.h"

#include "sharedlibrary.h"

using namespace Qt::StringLiterals;

const PqApi& Pq()
{
    // A failed load leaves the value unset, so the next call tries again.
    static const PqApi api = [] {
        SharedLibrary library(u"pq"_s, 5, u"PostgreSQL bağlantısı"_s);
        PqApi functions;
        // Each field of PqApi needs its own Bind line here. A field added to the struct without
        // one would keep its nullptr default and crash at its first call. The order of the lines
        // does not matter.
        library.Bind(functions.PQclear, "PQclear");
        library.Bind(functions.PQcmdTuples, "PQcmdTuples");
        library.Bind(functions.PQconsumeInput, "PQconsumeInput");
        library.Bind(functions.PQenterPipelineMode, "PQenterPipelineMode");
        library.Bind(functions.PQerrorMessage, "PQerrorMessage");
        library.Bind(functions.PQexec, "PQexec");
        library.Bind(functions.PQexitPipelineMode, "PQexitPipelineMode");
        library.Bind(functions.PQflush, "PQflush");
        library.Bind(functions.PQftype, "PQftype");
        library.Bind(functions.PQgetResult, "PQgetResult");
        library.Bind(functions.PQgetisnull, "PQgetisnull");
        library.Bind(functions.PQgetlength, "PQgetlength");
        library.Bind(functions.PQgetvalue, "PQgetvalue");
        library.Bind(functions.PQisBusy, "PQisBusy");
        library.Bind(functions.PQnfields, "PQnfields");
        library.Bind(functions.PQfname, "PQfname");
        library.Bind(functions.PQntuples, "PQntuples");
        library.Bind(functions.PQpipelineStatus, "PQpipelineStatus");
        library.Bind(functions.PQpipelineSync, "PQpipelineSync");
        library.Bind(functions.PQresultErrorField, "PQresultErrorField");
        library.Bind(functions.PQresultErrorMessage, "PQresultErrorMessage");
        library.Bind(functions.PQresultStatus, "PQresultStatus");
        library.Bind(functions.PQsendPrepare, "PQsendPrepare");
        library.Bind(functions.PQsendQueryParams, "PQsendQueryParams");
        library.Bind(functions.PQsendQueryPrepared, "PQsendQueryPrepared");
        library.Bind(functions.PQsetnonblocking, "PQsetnonblocking");
        library.Bind(functions.PQsocket, "PQsocket");
        library.Bind(functions.PQstatus, "PQstatus");
        library.Bind(functions.PQtransactionStatus, "PQtransactionStatus");
        return functions;
    }();
    return api;
}
