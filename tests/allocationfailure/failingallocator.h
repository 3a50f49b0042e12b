// A global allocator that fails on purpose: while a FailingAllocation is in
// scope, the Nth call of operator new (throwing or not) fails and every other
// one succeeds.
#pragma once

class FailingAllocation {
public:
    explicit FailingAllocation(long failingCall);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    // Whether the chosen call came, so that it failed.
    bool Failed() const;
};
