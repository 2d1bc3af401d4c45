#pragma once

#include "gridexport.h"

#include <QStringList>

// Remembers the files it is asked to open instead of starting a program.
class RecordingOpener : public ExportedFileOpener
{
public:
    PrintResult OpenExportedFile(const QString& path) override
    {
        opened.append(path);
        return PrintResult::Success();
    }
    QStringList opened;
};

// Installs an opener for as long as it lives.
class OpenerScope
{
public:
    explicit OpenerScope(ExportedFileOpener& opener) { SetExportedFileOpener(&opener); }
    ~OpenerScope() { SetExportedFileOpener(nullptr); }
    OpenerScope(const OpenerScope&) = delete;
    OpenerScope& operator=(const OpenerScope&) = delete;
};
