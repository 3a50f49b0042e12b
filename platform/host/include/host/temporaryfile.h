// The temporary file of an atomic save: private from its creation, and never
// left behind by a failed or interrupted save.
#pragma once

#include <string>

#include <signal.h>
#include <sys/types.h>

#include "platform/results.h"

namespace host {

// Holds SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE and SIGXFSZ back for its lifetime; one that arrives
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
// unnamed files (O_TMPFILE) it has no name until it takes the target's place
// (with interrupts held), so only SIGKILL in the instant of an exchange can
// leave it. Elsewhere it is named `base.XXXXXXXX~` from the start, and the
// interrupt signals remove it before they end the process as they would have.
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Makes the file in `folder` (an open folder) for a target named `base`.
    HRESULT Create(int folder, const std::string& base);
    // The same, named `base.XXXXXXXX~` from the start whatever the file system
    // has; a file this object made before is removed first.
    HRESULT CreateNamed(int folder, const std::string& base);
    int Descriptor() const { return descriptor_; }
    // Gives the file the name `base`, where no file was: directly, or, when a
    // file has appeared there meanwhile, by a rename over it. Flushed to the
    // disk by the caller first.
    HRESULT PlaceAsNew();
    // Puts the file in the place of the file `device`/`inode` at `base`, by an
    // atomic exchange of the two names; when another file has taken that name
    // meanwhile, it is put back and the result is the sharing violation.
    // S_FALSE, with this file discarded and nothing replaced, where the folder
    // cannot exchange the names (no RENAME_EXCHANGE, or a target that is a
    // mount point).
    HRESULT Replace(dev_t device, ino_t inode);
    // Removes what the file left in the folder. A failure that had to leave the
    // named file there becomes the result that says so.
    HRESULT Discard(HRESULT failure);
    // The named file is this object's to remove no more: it was renamed, or
    // it is to stay.
    void Forget();
    const std::string& Name() const { return name_; }

private:
    HRESULT CreateNamed();
    HRESULT GiveName();
    // Whether `name` in the folder is the file `device`/`inode`.
    bool Names(const std::string& name, dev_t device, ino_t inode) const;

    int folder_ = -1;
    int descriptor_ = -1;
    std::string base_;
    std::string name_;  // empty while the file has no name
};

}  // namespace host
