// An open host file for a stream: opened as a storage mode asks (a regular
// file only, with the advisory lock that the mode takes), read and written at
// offsets, resized, and its status told.
#pragma once

#include <cstddef>
#include <string>

#include <time.h>

#include "host/hostfileidentity.h"
#include "platform/results.h"

namespace host {

enum class FileAccess { Read, Write, ReadWrite };
enum class FileLock { None, Shared, Exclusive };

struct FileOpening {
    FileAccess access = FileAccess::Read;
    FileLock lock = FileLock::None;
    bool create = false;  // made when missing, and emptied once the lock is held
};

// What the file's status tells a stream.
struct HostFileStatus {
    HostFileIdentity identity;  // all but the name
    timespec accessed{};
};

class HostFile {
public:
    HostFile() = default;
    // Closing the file drops its lock.
    ~HostFile();
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;

    // Opens the host file `name`. The name is looked at first without opening
    // anything for reading or writing (O_PATH), so that a directory, a pipe or
    // a device is refused (access denied) before it is opened; the file is then
    // opened through that look, so it is the same file, and `status` is the
    // look's. A lock that another holder's lock keeps out is the sharing
    // violation.
    HRESULT Open(const std::string& name, const FileOpening& opening, HostFileStatus& status);

    // Reads `size` bytes at `offset`, or fewer where the file ends: `read` says
    // how many, also when the read failed on the way.
    HRESULT ReadAt(ULONGLONG offset, BYTE* buffer, std::size_t size, std::size_t& read);
    // Writes `size` bytes at `offset`; a disk that takes none of them is full.
    HRESULT WriteAt(ULONGLONG offset, const BYTE* buffer, std::size_t size, std::size_t& written);
    HRESULT Resize(ULONGLONG size);
    HRESULT Status(HostFileStatus& status) const;

private:
    // Moves the descriptor to `offset`, unless it stands there already.
    HRESULT MoveTo(ULONGLONG offset);

    int descriptor_ = -1;
    ULONGLONG offset_ = 0;  // where the descriptor stands
    bool offsetKnown_ = true;
};

}  // namespace host
