// No exception leaves the layer through its interfaces: an allocation that
// fails inside a method becomes the method's failure result.
#pragma once

#include <new>
#include <stdexcept>

// Runs `body` and gives what it returns, or `failure` when an allocation in
// it failed (bad_alloc, or length_error for a size no container can hold).
template <class Result, class Body>
Result ResultOnAllocationFailure(Result failure, Body body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return failure;
    } catch (const std::length_error&) {
        return failure;
    }
}
