// The temporary file of an atomic save: private from its creation, and never
// left behind by a failed or interrupted save.
#pragma once

#include <string>

#include <signal.h>

#include "platform/results.h"

namespace host {

// Holds SIGINT, SIGTERM and SIGHUP back for its lifetime; one that arrives
// meanwhile is delivered when it ends (at the outermost, when nested).
class InterruptsHeld {
public:
    InterruptsHeld();
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

private:
    sigset_t previous_;
    bool held_;
};

// A new file in a folder, made with mode 0600. Where the file system has
// unnamed files (O_TMPFILE) it has no name until MoveOver, which names it and
// renames it over the target in one stretch with interrupts held, so only
// SIGKILL in that instant can leave it. Elsewhere it is named `base.XXXXXXXX~`
// from the start, and SIGINT, SIGTERM and SIGHUP remove it before they end the
// process as they would have.
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Makes the file in `folder` (an open folder) for a target named `base`.
    HRESULT Create(int folder, const std::string& base);
    int Descriptor() const { return descriptor_; }
    // Renames the file over `base`, flushed to the disk by the caller first.
    HRESULT MoveOver();
    // Removes what the file left in the folder. A failure that had to leave the
    // named file there becomes the result that says so.
    HRESULT Discard(HRESULT failure);

private:
    HRESULT CreateNamed();
    HRESULT Name();

    int folder_ = -1;
    int descriptor_ = -1;
    std::string base_;
    std::string name_;  // empty while the file has no name
};

}  // namespace host
