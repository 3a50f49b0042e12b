// Sets the kernel's fs.protected_symlinks for one test and puts it back. The
// setting is machine-wide, so the setter holds a lock that every test (and
// every build running its tests at the same time) takes before changing it:
// two tests that need opposite values never run over each other.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "testsupport.h"

namespace testsupport {

class SymlinkProtection {
public:
    explicit SymlinkProtection(int value)
        : lock_(open("/tmp/trellick-tests-protected-symlinks.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (lock_ < 0 || flock(lock_, LOCK_EX) != 0)
            return;
        std::ifstream(Setting) >> previous_;
        changed_ = static_cast<bool>(std::ofstream(Setting) << value);
        set_ = changed_ && ReadText(Setting) == std::to_string(value) + "\n";
    }
    ~SymlinkProtection()
    {
        if (changed_)
            std::ofstream(Setting) << previous_;
        if (lock_ >= 0)
            close(lock_);
    }
    SymlinkProtection(const SymlinkProtection&) = delete;
    SymlinkProtection& operator=(const SymlinkProtection&) = delete;

    // Whether the setting holds the value asked for.
    bool Set() const { return set_; }

private:
    static constexpr const char* Setting = "/proc/sys/fs/protected_symlinks";
    int lock_;
    int previous_ = 0;
    bool changed_ = false;
    bool set_ = false;
};

}  // namespace testsupport
