// A file's status as a file-system record shows it: size, permissions, owner
// and its four times as FILETIME ticks.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/types.h"

struct HostFileStatus {
    unsigned int type = 0;         // the S_IFMT bits
    unsigned int permissions = 0;  // the mode's low 12 bits (0644)
    ULONGLONG size = 0;
    std::uint32_t uid = 0;
    std::uint32_t gid = 0;
    ULONGLONG modified = 0;
    ULONGLONG accessed = 0;
    ULONGLONG changed = 0;
    std::optional<ULONGLONG> born;  // absent where the file system keeps no birth time

    bool IsRegular() const;
    bool IsFolder() const;
};

// The FILETIME ticks of a Unix time; 0 for a time before 1601.
ULONGLONG FileTimeTicks(std::int64_t seconds, std::uint32_t nanoseconds);

// The status of `name` in `folder` (with the statx flags `flags`; "" with
// AT_EMPTY_PATH for the descriptor itself), or errno.
int ReadHostFileStatus(int folder, const char* name, int flags, HostFileStatus& status);
