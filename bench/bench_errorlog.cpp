// Cost of an error log entry (SaveErrorLog) as the log grows: the time per entry when the
// file is empty and after 3,000 and 30,000 entries, beside a raw baseline that appends the
// same lines to a plain file. The ratio should stay flat: an entry reads only the file's end.
#include "benchsite.h"
#include "sitefolder.h"
#include "sqlroutines.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kMeasured = 500;
constexpr int kRounds = 3;

double PerEntryMs(int entries, const std::function<void(int)>& write)
{
    double best = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < entries; ++i)
            write(i);
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6 / entries);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchSite site;
    SetSiteFolder(site.Path());
    const QString rawPath = QDir(site.Path()).filePath(QStringLiteral("raw.txt"));
    QFile raw(rawPath);
    if (!raw.open(QIODevice::Append)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(rawPath));
        return 1;
    }
    const auto rawWrite = [&](int i) {
        raw.write(QStringLiteral("12:00:00 : ADMIN (%1)=Query Calismadi : hata metni %1\n").arg(i).toUtf8());
        raw.flush();
    };
    const auto logWrite = [](int i) { SaveErrorLog(QStringLiteral("Query Calismadi : hata metni %1").arg(i)); };

    std::printf("error log entries (best of %d rounds of %d):\n", kRounds, kMeasured);
    int written = 0;
    double firstMs = 0;
    double lastMs = 0;
    for (const int size : {0, 3000, 30000}) {
        for (; written < size; ++written)
            logWrite(written);
        const double logMs = PerEntryMs(kMeasured, logWrite);
        written += kMeasured * kRounds;
        const double rawMs = PerEntryMs(kMeasured, rawWrite);
        std::printf("  after %6d entries:   raw %7.4f ms   SaveErrorLog %7.4f ms   ratio %.1f\n", size, rawMs, logMs,
                    logMs / rawMs);
        if (size == 0)
            firstMs = logMs;
        lastMs = logMs;
    }
    // An entry costs the same on a long log as on an empty one.
    std::printf("entry after 30000 entries against the first: ratio %.2f (goal <= 1.5)\n", lastMs / firstMs);
    SetSiteFolder(QString());
    return 0;
}
