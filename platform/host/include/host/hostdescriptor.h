// An open host descriptor that closes itself.
#pragma once

#include <unistd.h>

#include <utility>

// Owns one descriptor, handed on by moves that leave -1 behind; a negative value means none is
// held, and get() only lends the number.
class HostDescriptor {
public:
    HostDescriptor() = default;
    explicit HostDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~HostDescriptor() { Close(); }
    HostDescriptor(HostDescriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    HostDescriptor& operator=(HostDescriptor&& other) noexcept
    {
        // A self-move would otherwise close the descriptor and leave this object empty.
        if (this != &other) {
            Close();
            descriptor_ = std::exchange(other.descriptor_, -1);
        }
        return *this;
    }
    HostDescriptor(const HostDescriptor&) = delete;
    HostDescriptor& operator=(const HostDescriptor&) = delete;

    int get() const { return descriptor_; }
    bool IsOpen() const { return descriptor_ >= 0; }
    void Close()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        // Reset so that a later Close or the destructor cannot close a reused number.
        descriptor_ = -1;
    }

private:
    int descriptor_ = -1;
};
