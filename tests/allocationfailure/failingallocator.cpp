// The replacement of the global operator new and delete for this test program.

#include "failingallocator.h"

#include <cstdlib>
#include <new>

namespace {

// Calls still to come before the failing one; negative while nothing is to fail.
long callsBeforeFailure = -1;
// Stays set after the countdown is disarmed, until the next FailingAllocation clears it.
bool failed = false;

void* Allocate(std::size_t size)
{
    if (callsBeforeFailure == 0) {
        // Disarmed at once, so that exactly one call fails and clean-up or a retry can allocate
        // again.
        callsBeforeFailure = -1;
        failed = true;
        return nullptr;
    }
    if (callsBeforeFailure > 0)
        --callsBeforeFailure;
    // malloc(0) may return null, which the callers would take for a failure.
    return std::malloc(size != 0 ? size : 1);
}

void* AllocateOrThrow(std::size_t size)
{
    void* block = Allocate(size);
    if (!block)
        throw std::bad_alloc();
    return block;
}

}  // namespace

FailingAllocation::FailingAllocation(long failingCall)
{
    failed = false;
    // For failingCall 3 this stores 2: two calls count down to 0 and the third fails.
    callsBeforeFailure = failingCall - 1;
}

// Needed when the code made fewer calls than failingCall; otherwise the countdown would go on into
// later allocations.
FailingAllocation::~FailingAllocation() { callsBeforeFailure = -1; }

bool FailingAllocation::Failed() const { return failed; }

// Each form reaches Allocate once, so single, array and nothrow calls share one count.
void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
// Each block comes from malloc, so every form frees it alike.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
