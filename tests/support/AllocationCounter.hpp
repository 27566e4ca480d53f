#pragma once
// Counts the C++ heap allocations (every form of operator new), the frees and the minor
// page faults that the calling thread makes while a Scope is alive. Only the thread that
// opened the scope counts: the drivers' and SDL's own threads allocate as they please. Linked
// into the test binaries whose steady-frame tests use it (the replacement operators serve the
// whole binary).

#include <cstdint>

namespace bmtest {

class AllocationScope {
public:
    AllocationScope();
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    // Allocations on this thread since the scope opened.
    long allocations() const;
    // Blocks and bytes (the allocator's block sizes) this thread allocated since the scope
    // opened, less what it freed meanwhile: what the work in the scope keeps.
    long liveBlocks() const;
    long liveBytes() const;
    // Minor page faults of this thread since the scope opened.
    long pageFaults() const;

private:
    long startFaults_ = 0;
};

}  // namespace bmtest
