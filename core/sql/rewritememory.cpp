#include "rewritememory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <new>

namespace SqlRewrite {

namespace {

constexpr std::size_t kSmallest = 64;
// Four sizes to each power of two, so that a block is at most a quarter larger than asked.
constexpr int kSteps = 4;
constexpr int kClasses = 1 + kSteps * 40;
constexpr std::size_t kPage = 4096;

struct FreeBlock
{
    FreeBlock* next;
};

// The blocks of one size.
struct SizeClass
{
    FreeBlock* free = nullptr;
    std::size_t freeCount = 0;
    std::size_t inUse = 0;
    std::size_t peak = 0; // most in use at once since the outermost scope began
};

// Sizes 64, 80, 96, 112, 128, 160, ...: class 1 + 4 (e - 6) + q is 2^e + (q + 1) 2^(e - 2).
int ClassOf(std::size_t bytes)
{
    if (bytes <= kSmallest)
        return 0;
    const int e = int(std::bit_width(bytes - 1)) - 1;
    const std::size_t q = (bytes - 1 - (std::size_t(1) << e)) >> (e - 2);
    return 1 + kSteps * (e - int(std::bit_width(kSmallest - 1))) + int(q);
}

std::size_t ClassSize(int c)
{
    if (c == 0)
        return kSmallest;
    const int e = int(std::bit_width(kSmallest - 1)) + (c - 1) / kSteps;
    return (std::size_t(1) << e) + std::size_t((c - 1) % kSteps + 1) * (std::size_t(1) << (e - 2));
}

// Writes a byte on every page of a new block, so that it takes its page faults now, once:
// whichever list takes it later, however much of it, finds its pages in place.
void* WrittenThrough(std::size_t size)
{
    char* const block = static_cast<char*>(::operator new(size));
    for (char* at = block; at < block + size;
         at += kPage - std::size_t(reinterpret_cast<std::uintptr_t>(at) % kPage))
        *at = 0;
    return block;
}

class Pool
{
public:
    ~Pool()
    {
        for (SizeClass& s : mClasses)
            Release(s, 0);
    }

    void* Allocate(std::size_t bytes)
    {
        const int c = ClassOf(bytes);
        if (c >= kClasses)
            return ::operator new(bytes);
        SizeClass& s = mClasses[size_t(c)];
        void* block = s.free;
        if (block) {
            s.free = s.free->next;
            --s.freeCount;
        } else {
            block = WrittenThrough(ClassSize(c));
        }
        s.peak = std::max(s.peak, ++s.inUse);
        return block;
    }

    void Free(void* block, std::size_t bytes) noexcept
    {
        const int c = ClassOf(bytes);
        if (c >= kClasses) {
            ::operator delete(block);
            return;
        }
        SizeClass& s = mClasses[size_t(c)];
        --s.inUse;
        if (mDepth == 0) {
            ::operator delete(block);
            return;
        }
        s.free = new (block) FreeBlock{s.free};
        ++s.freeCount;
    }

    std::size_t Kept() const
    {
        std::size_t bytes = 0;
        for (int c = 0; c < kClasses; ++c)
            bytes += mClasses[size_t(c)].freeCount * ClassSize(c);
        return bytes;
    }

    void Enter()
    {
        if (mDepth++ > 0)
            return;
        for (SizeClass& s : mClasses)
            s.peak = s.inUse;
    }

    void Leave()
    {
        if (--mDepth > 0)
            return;
        for (SizeClass& s : mClasses)
            Release(s, s.peak - s.inUse);
    }

private:
    // Gives free blocks back to the system until `keep` are left.
    static void Release(SizeClass& s, std::size_t keep)
    {
        while (s.freeCount > keep) {
            FreeBlock* block = s.free;
            s.free = block->next;
            --s.freeCount;
            ::operator delete(block);
        }
    }

    std::array<SizeClass, kClasses> mClasses{};
    int mDepth = 0;
};

thread_local Pool tPool;

} // namespace

void* RewriteMemory::Allocate(std::size_t bytes)
{
    return tPool.Allocate(bytes);
}

void RewriteMemory::Free(void* block, std::size_t bytes) noexcept
{
    tPool.Free(block, bytes);
}

std::size_t RewriteMemory::Kept()
{
    return tPool.Kept();
}

RewriteMemory::Scope::Scope()
{
    tPool.Enter();
}

RewriteMemory::Scope::~Scope()
{
    tPool.Leave();
}

} // namespace SqlRewrite
