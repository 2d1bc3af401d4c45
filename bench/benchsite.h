#pragma once

#include <QString>
#include <QTemporaryDir>

// A temporary site folder (Database.Ini, DB/) for the bench's data module, set for the
// run while the object lives and restored to the normal choice afterwards.
class BenchSite
{
public:
    BenchSite();
    ~BenchSite();
    BenchSite(const BenchSite&) = delete;
    BenchSite& operator=(const BenchSite&) = delete;

    QString Path() const { return mFolder.path(); }

private:
    QTemporaryDir mFolder;
};
