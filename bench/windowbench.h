#pragma once

#include "benchsite.h"
#include "benchsupport.h"
#include "quietdialogs.h"

#include <QApplication>

#include <cstdio>

// The body of a bench that shows windows: offscreen unless told otherwise, a site of its own,
// every prompt answered, `measure` run on each backend.
inline int RunWindowBench(int argc, char** argv, const QString& name, void (*measure)(const BenchDatabase&))
{
    DropPlatformNotes();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    BenchSite site;
    InitPointOfSaleProcess();
    QuietDialogs dialogs;
    DialogsScope scope(dialogs);
    ForEachBenchDatabase(name, measure);
    return 0;
}
