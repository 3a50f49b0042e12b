// A file system of a test's own, mounted under a temporary folder: a small
// loop-mounted ext2 or ext4 image, or a bindfs (FUSE) view of a folder. It is
// unmounted when the object ends, also when the test failed, detaching it
// (umount -l) should a process still hold it.
#pragma once

#include <unistd.h>

#include <string>

#include "stalledrun.h"
#include "testsupport.h"

namespace testsupport {

enum class ScratchKind { Ext2, Ext4, Bindfs };

class ScratchMount {
public:
    explicit ScratchMount(ScratchKind kind)
    {
        if (geteuid() != 0) {
            why_ = "needs root to mount a file system";
            return;
        }
        const fs::path image = dir_ / "image";
        // Other users reach the mount, as tests that save as them need.
        fs::permissions(dir_.path(), fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
        fs::create_directory(mountPoint_);
        if (kind == ScratchKind::Bindfs) {
            if (!fs::exists("/usr/bin/bindfs")) {
                why_ = "bindfs is not installed (tools/install-deps adds it)";
                return;
            }
            fs::create_directory(backing_);
            // bindfs stays in the background, holding whatever outputs it was
            // given: it gets none to hold.
            mounted_ = Wait(Start({"/usr/bin/bindfs", backing_.string(), mountPoint_.string()})) == 0;
            if (!mounted_)
                why_ = "bindfs cannot mount here (it needs /dev/fuse)";
            return;
        }
        // 512 KiB of 1 KiB blocks, with no blocks kept for root: a full disk is
        // full for every user. ext4 without a journal fits in that size.
        std::vector<std::string> mkfs{"/sbin/mkfs.ext2", "-q", "-F", "-m", "0", "-b", "1024"};
        if (kind == ScratchKind::Ext4)
            mkfs = {"/sbin/mkfs.ext4", "-q", "-F", "-m", "0", "-b", "1024", "-O", "^has_journal"};
        mkfs.insert(mkfs.end(), {image.string(), "512"});
        if (Run(mkfs).exitCode != 0) {
            why_ = "mkfs (e2fsprogs) cannot make a file system image here";
            return;
        }
        Mount({"/bin/mount", "-o", "loop", image.string(), mountPoint_.string()});
    }
    ~ScratchMount()
    {
        if (mounted_ && Run({"/bin/umount", mountPoint_.string()}).exitCode != 0)
            Run({"/bin/umount", "-l", mountPoint_.string()});
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    const fs::path& path() const { return mountPoint_; }
    fs::path operator/(const std::string& name) const { return mountPoint_ / name; }
    // The folder that a bindfs mount shows.
    const fs::path& backing() const { return backing_; }

    // Writes a file `name` that takes every block left.
    void Fill(const std::string& name = "fill") const
    {
        Run({"/bin/dd", "if=/dev/zero", "of=" + (mountPoint_ / name).string(), "bs=1k", "status=none"});
        Run({"/bin/sync"});
    }

private:
    void Mount(const std::vector<std::string>& argv)
    {
        const RunResult run = Run(argv);
        mounted_ = run.exitCode == 0;
        if (!mounted_)
            why_ = "cannot mount (" + argv[0] + "): " + run.err;
    }

    TempDir dir_;
    fs::path mountPoint_ = dir_ / "mount";
    fs::path backing_ = dir_ / "backing";
    bool mounted_ = false;
    std::string why_;
};

#define REQUIRE_SCRATCH_MOUNT(scratch)                          \
    do {                                                        \
        if (!(scratch).mounted())                               \
            GTEST_SKIP() << "skipped: " << (scratch).why();     \
    } while (0)

}  // namespace testsupport
