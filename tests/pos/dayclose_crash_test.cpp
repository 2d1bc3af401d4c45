#include "dayclose.h"

#include "zreportfixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Tells the parent through `fd` that the Z reached `at`, then waits to be killed.
class StopAt : public ZProbe
{
public:
    StopAt(ZStep at, int fd) : mAt(at), mFd(fd) {}
    void Reached(ZStep step) override
    {
        if (step != mAt)
            return;
        const char mark = 'x';
        if (write(mFd, &mark, 1) != 1)
            _exit(5);
        for (;;)
            pause();
    }

private:
    ZStep mAt;
    int mFd;
};

class DayCloseCrash : public ZReportTest
{
protected:
    // Runs a department Z in a child process killed when it reaches `at`; true when it got
    // there.
    bool KillZAt(ZStep at)
    {
        Main().Close();
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return false;
        const pid_t child = fork();
        if (child < 0)
            return false;
        if (child == 0) {
            close(pipeFds[0]);
            try {
                Main().Open();
                StopAt probe(at, pipeFds[1]);
                RunZ(DeptRequest(), &probe);
            } catch (...) {
            }
            _exit(6); // the probe never lets the Z get here
        }
        close(pipeFds[1]);
        pollfd wait{pipeFds[0], POLLIN, 0};
        char mark = 0;
        const bool reached = poll(&wait, 1, 60000) == 1 && read(pipeFds[0], &mark, 1) == 1;
        close(pipeFds[0]);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
        Main().Open();
        return reached;
    }
};

// A terminal killed in the middle of a Z leaves every bill where it was; the next Z takes
// them all and clears the half-written files.
TEST_P(DayCloseCrash, KilledZLeavesAllOrNothing)
{
    Product(1, u"Köfte"_s, 100, {}, u"1"_s);
    Product(2, u"Ayran"_s, 20);
    Depots(u"01"_s, 10, 20);
    const qint64 sale = ClosedBill({.lines = {{.stokId = 1, .adet = 2, .price = 100}, {.stokId = 2, .adet = 1, .price = 20}}});
    const qint64 comp = ClosedBill({.table = u"6"_s, .type = u"IKRAM"_s, .lines = {{.stokId = 2, .adet = 1, .price = 20}}});

    for (const ZStep at : {ZStep::XmlWritten, ZStep::BeforeCommit}) {
        SCOPED_TRACE(int(at));
        const QStringList before = Fingerprint();
        ASSERT_TRUE(KillZAt(at)) << "the child ran its Z up to the step";
        EXPECT_EQ(Fingerprint(), before);
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM ZRAPSET"_s), 0);
        EXPECT_FALSE(BillRow(sale).isEmpty());
        EXPECT_EQ(Lines(sale).size(), 2u);
        // Only temporary files, never one under a final name.
        const QStringList files = AllReportFiles();
        EXPECT_FALSE(files.isEmpty());
        for (const QString& file : files)
            EXPECT_TRUE(file.endsWith(u".tmp"_s)) << file.toStdString();
    }

    const ZOutcome outcome = RunZ(DeptRequest());
    ASSERT_TRUE(outcome.done) << outcome.reason.toStdString();
    EXPECT_TRUE(BillRow(sale).isEmpty());
    EXPECT_FALSE(Archived(sale).isEmpty());
    EXPECT_FALSE(Archived(comp).isEmpty());
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM FISARSIV"_s), 2);
    EXPECT_EQ(XrapRows().size(), 1u);
    for (const QString& file : AllReportFiles())
        EXPECT_FALSE(file.endsWith(u".tmp"_s)) << file.toStdString();
    EXPECT_EQ(FilesIn(u"ZRAP"_s), QStringList{u"0120261214231000.ZRP"_s});
}

KAVIX_BOTH_BACKENDS(DayCloseCrash);

} // namespace
