// The rewriter's memory: blocks are whole and apart while held, a freed block serves the
// next request of its size, and between rewrites a thread keeps only what the last
// rewrite held at once. Rewrites on several threads at once each get their own results,
// and a statement the rewrite leaves as it was costs no text of its own.
#include "rewritememory.h"
#include "sqlrewriter.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

using SqlRewrite::RewriteMemory;

namespace {

TEST(RewriteMemory, BlocksAreWholeAlignedAndApartWhileHeld)
{
    // Each side of the size steps, the smallest block, and blocks of many pages.
    const std::size_t sizes[] = {1,    63,   64,   65,   80,   81,    127,     128,     129,
                                 4095, 4096, 4097, 5000, 65536, 100001, 1 << 20, (1 << 20) + 3};
    RewriteMemory::Scope scope;
    std::vector<unsigned char*> blocks;
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        auto* block = static_cast<unsigned char*>(RewriteMemory::Allocate(sizes[i]));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u) << sizes[i];
        std::memset(block, int(i + 1), sizes[i]);
        blocks.push_back(block);
    }
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        for (std::size_t k = 0; k < sizes[i]; ++k)
            ASSERT_EQ(blocks[i][k], i + 1) << "block of " << sizes[i] << " bytes, byte " << k;
    }
    for (std::size_t i = 0; i < std::size(sizes); ++i)
        RewriteMemory::Free(blocks[i], sizes[i]);
}

TEST(RewriteMemory, AFreedBlockServesTheNextRequestOfItsSize)
{
    RewriteMemory::Scope scope;
    for (const std::size_t bytes : {std::size_t(200), std::size_t(3000), std::size_t(2 << 20)}) {
        void* first = RewriteMemory::Allocate(bytes);
        RewriteMemory::Free(first, bytes);
        void* second = RewriteMemory::Allocate(bytes - 1);
        EXPECT_EQ(second, first) << bytes;
        RewriteMemory::Free(second, bytes - 1);
    }
}

TEST(RewriteMemory, BetweenRewritesAThreadKeepsWhatTheLastOneHeldAtOnce)
{
    constexpr std::size_t kLarge = 1 << 20;
    {
        RewriteMemory::Scope rewrite;
        void* a = RewriteMemory::Allocate(kLarge);
        void* b = RewriteMemory::Allocate(kLarge);
        RewriteMemory::Free(a, kLarge);
        // Taken again: the rewrite never held more than two blocks of this size.
        a = RewriteMemory::Allocate(kLarge);
        RewriteMemory::Free(a, kLarge);
        RewriteMemory::Free(b, kLarge);
    }
    EXPECT_EQ(RewriteMemory::Kept(), 2 * kLarge);
    {
        RewriteMemory::Scope rewrite;
        {
            // A rewrite within a rewrite (a catalogue question asked while typing) ends
            // nothing: the blocks stay for the outer one.
            RewriteMemory::Scope inner;
            RewriteMemory::Free(RewriteMemory::Allocate(kLarge), kLarge);
        }
        EXPECT_EQ(RewriteMemory::Kept(), 2 * kLarge);
        RewriteMemory::Free(RewriteMemory::Allocate(100), 100);
    }
    // The last rewrite held one block of each of two sizes.
    EXPECT_EQ(RewriteMemory::Kept(), kLarge + 112);
    {
        RewriteMemory::Scope rewrite;
    }
    EXPECT_EQ(RewriteMemory::Kept(), 0u);

    // Outside a rewrite nothing is kept.
    RewriteMemory::Free(RewriteMemory::Allocate(kLarge), kLarge);
    EXPECT_EQ(RewriteMemory::Kept(), 0u);
}

TEST(RewriteMemory, RewritesOnSeveralThreadsAtOnceGiveTheirOwnResults)
{
    QStringList statements;
    for (int terms : {1, 40, 400}) {
        QStringList items;
        for (int i = 0; i < terms; ++i)
            items << QStringLiteral("A % B + C / D") << QStringLiteral("UPPER(ADI) + 'x%1'").arg(i);
        statements << QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) +
                          QStringLiteral(" FROM T WHERE ADI LIKE 'a%' ORDER BY 1");
    }
    std::vector<QString> expected;
    for (const SqlBackend backend : {SqlBackend::Sqlite, SqlBackend::Postgres}) {
        for (const QString& sql : statements)
            expected.push_back(SqlRewriter::Rewrite(sql, backend).statements.join(u'\n'));
    }
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < wrong.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 10; ++round) {
                std::size_t k = 0;
                for (const SqlBackend backend : {SqlBackend::Sqlite, SqlBackend::Postgres}) {
                    for (const QString& sql : statements) {
                        try {
                            if (SqlRewriter::Rewrite(sql, backend).statements.join(u'\n') != expected[k])
                                ++wrong[t];
                        } catch (...) {
                            ++wrong[t];
                        }
                        ++k;
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(wrong.size(), 0));
}

struct SharingCase
{
    const char* sql;
    SqlBackend backend;
    bool unchanged;
};

TEST(RewriteMemory, AStatementTheRewriteLeavesAsItWasSharesTheCallersText)
{
    const SharingCase cases[] = {
        {"SELECT A, B FROM T WHERE C = 1 ORDER BY A DESC", SqlBackend::Sqlite, true},
        {"SELECT A FROM T WHERE B = :b", SqlBackend::Postgres, true},
        {"SELECT [A] FROM T", SqlBackend::Sqlite, false},
        {"SELECT A FROM T ORDER BY A", SqlBackend::Postgres, false},
        {"SELECT A FROM T; SELECT B FROM T", SqlBackend::Sqlite, false},
    };
    for (const SharingCase& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        const RewrittenSql result = SqlRewriter::Rewrite(sql, c.backend);
        ASSERT_FALSE(result.statements.isEmpty()) << c.sql;
        EXPECT_EQ(result.statements.front().isSharedWith(sql), c.unchanged) << c.sql;
        if (c.unchanged) {
            EXPECT_EQ(result.statements.front(), sql);
        }
    }
}

} // namespace
