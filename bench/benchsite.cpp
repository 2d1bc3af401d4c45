/*
 * Redirects the site folder to a temporary directory, then clears it before that directory goes.
 */
#include "benchsite.h"

#include "sitefolder.h"

BenchSite::BenchSite()
{
    SetSiteFolder(mFolder.path());
}

BenchSite::~BenchSite()
{
    SetSiteFolder(QString());
}
