// The temporary file of an atomic save: an unnamed O_TMPFILE file where the
// file system has them, else a named one that the interrupt signals remove.

#include "host/temporaryfile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/hostcalls.h"

namespace host {

namespace {

// Signals whose default action ends the process: the save holds them back
// while the file is whole only in part, and removes a named file before they end it.
constexpr int InterruptSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ};
constexpr int MaxTemporaryAttempts = 16;
constexpr std::size_t MaxNameBytes = NAME_MAX;

sigset_t InterruptSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : InterruptSignals)
        sigaddset(&set, signal);
    return set;
}

// The name that an interrupt signal removes before it ends the process: one
// save at a time holds it. Written only while the signals are held.
volatile sig_atomic_t pendingFolder = -1;
char pendingName[NAME_MAX + 1];
bool handlerInstalled[std::size(InterruptSignals)];

void RemovePendingAndEnd(int signal)
{
    if (pendingFolder >= 0)
        ::unlinkat(pendingFolder, pendingName, 0);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(signal, &fallback, nullptr);
    // Held while this handler runs, the signal ends the process on its return.
    ::raise(signal);
}

// Signals that the program ignores or handles itself are left to it.
void InstallRemovalHandlers()
{
    for (std::size_t index = 0; index < std::size(InterruptSignals); ++index) {
        struct sigaction current {};
        handlerInstalled[index] = false;
        if (::sigaction(InterruptSignals[index], nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) ||
            current.sa_handler != SIG_DFL)
            continue;
        struct sigaction removal {};
        removal.sa_handler = RemovePendingAndEnd;
        removal.sa_mask = InterruptSet();
        handlerInstalled[index] = ::sigaction(InterruptSignals[index], &removal, nullptr) == 0;
    }
}

void RestoreDefaultHandlers()
{
    for (std::size_t index = 0; index < std::size(InterruptSignals); ++index) {
        if (!handlerInstalled[index])
            continue;
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        ::sigaction(InterruptSignals[index], &fallback, nullptr);
        handlerInstalled[index] = false;
    }
}

// The target's name, cut so that the whole fits a name, and a random suffix.
std::string RandomNameFor(const std::string& base)
{
    static std::random_device source;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x~", static_cast<unsigned>(source()));
    const std::string suffixText(suffix);
    return base.substr(0, MaxNameBytes - suffixText.size()) + suffixText;
}

bool LacksUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

}  // namespace

InterruptsHeld::InterruptsHeld()
{
    const sigset_t set = InterruptSet();
    held_ = ::pthread_sigmask(SIG_BLOCK, &set, &previous_) == 0;
}

InterruptsHeld::~InterruptsHeld()
{
    if (held_)
        ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

TemporaryFile::~TemporaryFile()
{
    if (!name_.empty())
        Discard(S_OK);
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

HRESULT TemporaryFile::Create(int folder, const std::string& base)
{
    folder_ = folder;
    base_ = base;
    // An unnamed file is given its name through /proc, without which it would
    // have none.
    if (!HaveDescriptorPaths())
        return CreateNamed();
    descriptor_ = RetryOnInterrupt(
        [&] { return ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC | O_NOCTTY, 0600); });
    if (descriptor_ >= 0)
        return S_OK;
    return LacksUnnamedFiles(errno) ? CreateNamed() : HResultFromErrno(errno);
}

HRESULT TemporaryFile::CreateNamed(int folder, const std::string& base)
{
    Discard(S_OK);
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
    folder_ = folder;
    base_ = base;
    return CreateNamed();
}

HRESULT TemporaryFile::CreateNamed()
{
    for (int attempt = 0; attempt < MaxTemporaryAttempts; ++attempt) {
        std::string name = RandomNameFor(base_);
        InterruptsHeld held;
        descriptor_ = RetryOnInterrupt([&] {
            return ::openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        });
        if (descriptor_ >= 0) {
            std::memcpy(pendingName, name.c_str(), name.size() + 1);
            pendingFolder = folder_;
            name_ = std::move(name);
            InstallRemovalHandlers();
            return S_OK;
        }
        if (errno != EEXIST)
            return HResultFromErrno(errno);
    }
    return HResultFromErrno(EEXIST);
}

// Gives the unnamed file a name beside the target: linkat through the
// descriptor's /proc entry, which needs no privilege.
HRESULT TemporaryFile::GiveName()
{
    const std::string self = DescriptorPath(descriptor_);
    for (int attempt = 0; attempt < MaxTemporaryAttempts; ++attempt) {
        std::string name = RandomNameFor(base_);
        if (::linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            name_ = std::move(name);
            return S_OK;
        }
        if (errno != EEXIST)
            return HResultFromErrno(errno);
    }
    return HResultFromErrno(EEXIST);
}

HRESULT TemporaryFile::PlaceAsNew()
{
    InterruptsHeld held;
    if (name_.empty()) {
        const std::string self = DescriptorPath(descriptor_);
        if (::linkat(AT_FDCWD, self.c_str(), folder_, base_.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return S_OK;
        if (errno != EEXIST)
            return HResultFromErrno(errno);
        HRESULT result = GiveName();
        if (FAILED(result))
            return result;
    }
    if (::renameat(folder_, name_.c_str(), folder_, base_.c_str()) != 0)
        return Discard(HResultFromErrno(errno));
    Forget();
    return S_OK;
}

HRESULT TemporaryFile::Replace(dev_t device, ino_t inode)
{
    InterruptsHeld held;
    if (name_.empty()) {
        HRESULT result = GiveName();
        if (FAILED(result))
            return result;
    }
    if (::renameat2(folder_, name_.c_str(), folder_, base_.c_str(), RENAME_EXCHANGE) != 0) {
        // A file system without the exchange (EINVAL, or ENOSYS from an old
        // kernel) or a target that is a mount point (EBUSY): nothing was
        // replaced. A plain rename instead could replace a file renamed there
        // meanwhile, which no check before it can rule out.
        const int error = errno;
        const HRESULT discarded = Discard(S_FALSE);
        if (discarded != S_FALSE)
            return discarded;
        return error == EINVAL || error == ENOSYS || error == EBUSY ? S_FALSE : HResultFromErrno(error);
    }
    // The temporary name now holds what was at the target's name: the file to
    // be replaced, unless another was renamed there meanwhile, which goes back.
    if (!Names(name_, device, inode)) {
        if (::renameat2(folder_, name_.c_str(), folder_, base_.c_str(), RENAME_EXCHANGE) == 0)
            return Discard(HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION));
        Forget();  // the other file keeps the temporary name rather than be lost
        return HRESULT_FROM_WIN32(ERROR_UNABLE_TO_REMOVE_REPLACED);
    }
    const bool removed = ::unlinkat(folder_, name_.c_str(), 0) == 0;
    Forget();
    return removed ? S_OK : HRESULT_FROM_WIN32(ERROR_UNABLE_TO_REMOVE_REPLACED);
}

bool TemporaryFile::Names(const std::string& name, dev_t device, ino_t inode) const
{
    struct stat status;
    return ::fstatat(folder_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && status.st_dev == device &&
           status.st_ino == inode;
}

void TemporaryFile::Forget()
{
    name_.clear();
    pendingFolder = -1;
    RestoreDefaultHandlers();
}

HRESULT TemporaryFile::Discard(HRESULT failure)
{
    if (name_.empty())
        return failure;
    InterruptsHeld held;
    const bool left = ::unlinkat(folder_, name_.c_str(), 0) != 0 && errno != ENOENT;
    Forget();
    return left ? HRESULT_FROM_WIN32(ERROR_UNABLE_TO_REMOVE_REPLACED) : failure;
}

}  // namespace host
