#include "host/hostfolderwalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "host/hostcalls.h"
#include "host/hostfileread.h"

namespace {

constexpr int FolderFlags = O_DIRECTORY | O_NOFOLLOW;
constexpr SIZE_T ListingBufferBytes = 32 * 1024;

bool IsDescriptorShortage(int error) { return error == EMFILE || error == ENFILE; }

// A deep tree needs a descriptor for each folder on the way down, up to the
// hard limit; past it the walk closes the shallowest ones.
void RaiseDescriptorLimit()
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        (void)setrlimit(RLIMIT_NOFILE, &limit);
    }
}

struct FolderEntry {
    std::string name;
    unsigned char type;  // the listing's DT_ value
};

// The entries of the folder open as `folder` but "." and "..", sorted by the
// bytes of their names; 0 or errno.
int ListFolder(int folder, std::vector<FolderEntry>& entries)
{
    std::vector<char> buffer(ListingBufferBytes);
    for (;;) {
        const ssize_t got = RetryOnInterrupt([&] { return getdents64(folder, buffer.data(), buffer.size()); });
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer.data() + at);
            at += entry->d_reclen;
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                entries.push_back({entry->d_name, entry->d_type});
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return 0;
}

class FolderWalk {
public:
    FolderWalk(std::size_t mostOpen, const HostWalkVisit& visit)
        : mostOpen_(std::max<std::size_t>(mostOpen, 2)), visit_(visit)
    {
    }

    void Walk(const std::string& path, HostDescriptor root, dev_t device, ino_t inode)
    {
        path_ = path;
        Enter(std::move(root), device, inode);
        while (!levels_.empty()) {
            Level& level = levels_.back();
            if (level.next == level.entries.size()) {
                Leave();
                continue;
            }
            const FolderEntry& entry = level.entries[level.next++];
            path_.resize(level.pathLength);
            path_ += entry.name;
            Entry(level.folder, entry);
        }
    }

private:
    struct Level {
        // Given up for the shallowest folders of a tree deeper than the descriptors.
        std::shared_ptr<const HostDescriptor> folder;
        dev_t device;
        ino_t inode;
        std::size_t pathLength;
        std::vector<FolderEntry> entries;
        std::size_t next = 0;
    };

    void Entry(const std::shared_ptr<const HostDescriptor>& folder, const FolderEntry& entry)
    {
        unsigned char type = entry.type;
        if (type == DT_UNKNOWN) {
            HostFileStatus status;
            if (ReadHostFileStatus(folder->get(), entry.name.c_str(), AT_SYMLINK_NOFOLLOW, status) != 0)
                return;
            type = status.IsFolder() ? DT_DIR : status.IsRegular() ? DT_REG : status.type == S_IFLNK ? DT_LNK : DT_FIFO;
        }
        if (type == DT_DIR) {
            Folder(folder->get(), entry.name);
        } else if (type == DT_REG || type == DT_LNK) {
            // FIFOs, sockets and devices are passed over unopened.
            HostWalkFile file;
            file.path = path_;
            file.folder = folder;
            file.name = entry.name;
            file.symbolicLink = type == DT_LNK;
            visit_(std::move(file));
        }
    }

    void Folder(int parent, const std::string& name)
    {
        int error = 0;
        HostDescriptor folder;
        do
            folder = OpenHostFileForReading(parent, name.c_str(), FolderFlags, error);
        while (!folder.IsOpen() && IsDescriptorShortage(error) && CloseShallowest());
        if (!folder.IsOpen()) {
            // Swapped for a symbolic link or a file since the listing, or gone: not followed.
            if (error != ELOOP && error != ENOTDIR && error != ENOENT)
                Report(HResultFromErrno(error));
            return;
        }
        struct stat status;
        if (fstat(folder.get(), &status) != 0) {
            Report(HResultFromErrno(errno));
            return;
        }
        for (const Level& level : levels_)
            if (level.device == status.st_dev && level.inode == status.st_ino)
                return;
        Enter(std::move(folder), status.st_dev, status.st_ino);
    }

    // Lists the folder and walks into it; path_ names it.
    void Enter(HostDescriptor folder, dev_t device, ino_t inode)
    {
        std::vector<FolderEntry> entries;
        int error;
        try {
            error = ListFolder(folder.get(), entries);
        } catch (const std::bad_alloc&) {
            error = ENOMEM;
        }
        if (error != 0) {
            Report(HResultFromErrno(error));
            return;
        }
        if (!path_.ends_with('/'))
            path_ += '/';
        levels_.push_back({std::make_shared<const HostDescriptor>(std::move(folder)), device, inode, path_.size(),
                           std::move(entries)});
        if (levels_.size() - firstOpen_ > mostOpen_)
            CloseShallowest();
    }

    // Gives up the descriptor of the shallowest folder that holds one, but the
    // one being walked; false when there is none.
    bool CloseShallowest()
    {
        if (firstOpen_ + 1 >= levels_.size())
            return false;
        levels_[firstOpen_++].folder.reset();
        return true;
    }

    // Goes back up; a folder whose descriptor was given up is opened again
    // from below, and must be the one left.
    void Leave()
    {
        if (levels_.size() >= 2 && firstOpen_ == levels_.size() - 1) {
            Level& parent = levels_[levels_.size() - 2];
            int error = 0;
            HostDescriptor reopened = OpenHostFileForReading(levels_.back().folder->get(), "..", FolderFlags, error);
            struct stat status;
            if (!reopened.IsOpen() || fstat(reopened.get(), &status) != 0 || status.st_dev != parent.device ||
                status.st_ino != parent.inode) {
                // The tree was moved under the walk: what is above is out of reach.
                path_.resize(parent.pathLength);
                levels_.clear();
                firstOpen_ = 0;
                Report(HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
                return;
            }
            parent.folder = std::make_shared<const HostDescriptor>(std::move(reopened));
            --firstOpen_;
        }
        levels_.pop_back();
    }

    // A failure to reach what path_ names.
    void Report(HRESULT result)
    {
        HostWalkFile file;
        file.path = path_;
        file.result = result;
        visit_(std::move(file));
    }

    const std::size_t mostOpen_;  // folders held open at once
    const HostWalkVisit& visit_;
    std::string path_;
    std::vector<Level> levels_;
    std::size_t firstOpen_ = 0;  // the levels before it have given up their descriptors
};

// How many folders a walk may hold open, leaving `spare` descriptors.
std::size_t FoldersToHold(std::size_t spare)
{
    const std::size_t descriptors = HostDescriptorLimit();
    return descriptors > spare ? descriptors - spare : 0;
}

}  // namespace

std::size_t HostDescriptorLimit()
{
    RaiseDescriptorLimit();
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return SIZE_MAX;
    return static_cast<std::size_t>(limit.rlim_cur);
}

void WalkHostPath(const std::string& path, std::size_t spareDescriptors, const HostWalkVisit& visit)
{
    HostWalkFile named;
    named.path = path;
    named.named = true;
    HostFileStatus status;
    if (const int error = ReadHostFileStatus(AT_FDCWD, path.c_str(), 0, status)) {
        named.result = HResultFromErrno(error);
        visit(std::move(named));
        return;
    }
    if (status.IsFolder()) {
        int error = 0;
        HostDescriptor folder = OpenHostFileForReading(AT_FDCWD, path.c_str(), O_DIRECTORY, error);
        struct stat identity;
        if (!folder.IsOpen() || fstat(folder.get(), &identity) != 0) {
            named.result = HResultFromErrno(folder.IsOpen() ? errno : error);
            visit(std::move(named));
            return;
        }
        FolderWalk(FoldersToHold(spareDescriptors), visit)
            .Walk(path, std::move(folder), identity.st_dev, identity.st_ino);
        return;
    }
    named.status = status;
    // A FIFO, socket or device is never opened: reading it could wait forever.
    if (status.IsRegular()) {
        int error = 0;
        named.file = OpenHostFileForReading(AT_FDCWD, path.c_str(), 0, error);
        if (!named.file.IsOpen())
            named.result = HResultFromErrno(error);
        else if (ReadHostFileStatus(named.file.get(), "", AT_EMPTY_PATH, status) == 0)
            named.status = status;
    }
    if (SUCCEEDED(named.result) && !named.status->IsRegular()) {
        named.file.Close();
        named.result = HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);
    }
    visit(std::move(named));
}

HRESULT OpenFoundHostFile(HostWalkFile& found)
{
    // Opening a device may act on it (a watchdog, a tape): what a symbolic
    // link leads to is opened only when it is a regular file.
    HostFileStatus target;
    if (found.symbolicLink && (ReadHostFileStatus(found.folder->get(), found.name.c_str(), 0, target) != 0 ||
                               !target.IsRegular())) {
        found.folder.reset();
        return S_FALSE;
    }
    int error = 0;
    found.file = OpenHostFileForReading(found.folder->get(), found.name.c_str(), 0, error);
    found.folder.reset();
    if (!found.file.IsOpen()) {
        // Gone since the listing, a symbolic link to nothing or in a loop, or
        // a socket: nothing to read.
        if (error == ENOENT || error == ELOOP || error == ENXIO || error == ENOTDIR)
            return S_FALSE;
        return HResultFromErrno(error);
    }
    HostFileStatus status;
    if (const int failure = ReadHostFileStatus(found.file.get(), "", AT_EMPTY_PATH, status))
        return HResultFromErrno(failure);
    // What the name holds now: a FIFO or device swapped in since the listing is passed over.
    if (!status.IsRegular())
        return S_FALSE;
    found.status = status;
    return S_OK;
}
