// Memory for the rewriter's tokens and node trees, kept by each thread from one rewrite to
// the next.
#pragma once

#include <cstddef>
#include <vector>

namespace SqlRewrite {

// Blocks in sizes a quarter apart for the rewriter's lists. A block freed during a rewrite
// waits for the next request of its size, and when a rewrite ends the thread keeps as many
// blocks of each size as that rewrite held at once, releasing the rest. The next pass over
// a long statement, and the next rewrite of its size, then reuse memory instead of taking
// fresh pages from the system, each of which costs a page fault when first written.
class RewriteMemory
{
public:
    static void* Allocate(std::size_t bytes);
    static void Free(void* block, std::size_t bytes) noexcept;
    // The bytes of the free blocks the calling thread keeps for its next rewrite.
    static std::size_t Kept();

    // The time of one rewrite. Scopes nest; blocks freed outside any are released at once.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
};

// The allocator of the rewriter's lists, drawing on RewriteMemory.
template <typename T>
class RewriteAllocator
{
public:
    using value_type = T;

    RewriteAllocator() noexcept = default;
    template <typename U>
    RewriteAllocator(const RewriteAllocator<U>&) noexcept
    {}

    T* allocate(std::size_t n) { return static_cast<T*>(RewriteMemory::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { RewriteMemory::Free(p, n * sizeof(T)); }

    template <typename U>
    bool operator==(const RewriteAllocator<U>&) const noexcept
    {
        return true;
    }
};

// A list in the rewrite's memory: levels of nodes, tokens, and the lists a pass keeps
// for each expression of a level.
template <typename T>
using RewriteList = std::vector<T, RewriteAllocator<T>>;

} // namespace SqlRewrite
