/*
 * Reads a file's facts with one statx call and turns its times into 100-nanosecond ticks since
 * 1601, the form of a Windows FILETIME.
 */
#include "host/hostfilestatus.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "host/hostcalls.h"

namespace {

constexpr std::int64_t SecondsFrom1601To1970 = 11644473600;
constexpr ULONGLONG TicksPerSecond = 10000000;

ULONGLONG Ticks(const struct statx_timestamp& time) { return FileTimeTicks(time.tv_sec, time.tv_nsec); }

}  // namespace

bool HostFileStatus::IsRegular() const { return type == S_IFREG; }
bool HostFileStatus::IsFolder() const { return type == S_IFDIR; }

ULONGLONG FileTimeTicks(std::int64_t seconds, std::uint32_t nanoseconds)
{
    // A time before 1601 would go negative and wrap in the unsigned cast, so it becomes 0; second
    // 0 of 1970 gives 116444736000000000.
    if (seconds < -SecondsFrom1601To1970)
        return 0;
    return static_cast<ULONGLONG>(seconds + SecondsFrom1601To1970) * TicksPerSecond + nanoseconds / 100;
}

// Returns 0, or the errno of the failure with status left untouched.
int ReadHostFileStatus(int folder, const char* name, int flags, HostFileStatus& status)
{
    struct statx facts;
    if (RetryOnInterrupt([&] { return statx(folder, name, flags, STATX_BASIC_STATS | STATX_BTIME, &facts); }) != 0)
        return errno;
    status.type = facts.stx_mode & S_IFMT;
    status.permissions = facts.stx_mode & 07777;
    status.size = facts.stx_size;
    status.uid = facts.stx_uid;
    status.gid = facts.stx_gid;
    status.modified = Ticks(facts.stx_mtime);
    status.accessed = Ticks(facts.stx_atime);
    status.changed = Ticks(facts.stx_ctime);
    // Cleared first, so that a reused status keeps no earlier birth time when the file system
    // reports none.
    status.born.reset();
    if (facts.stx_mask & STATX_BTIME)
        status.born = Ticks(facts.stx_btime);
    return 0;
}
