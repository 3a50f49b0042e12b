// Saving a file so that it is always either the old file or the whole new one,
// and never over a change that another writer made.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "host/hostfileidentity.h"
#include "platform/results.h"

namespace host {

// Bytes held elsewhere, one of the pieces that are written one after another.
using BytePiece = std::span<const BYTE>;

// Writes the pieces, one after another, as the host file `name`, which the
// kernel opens first (so its protections for symbolic links hold; its refusal
// is the result). A file with one name is replaced: a private temporary file
// beside it, given everything the old file carries (owner, group, mode, ACL,
// extended attributes, inode flags; a new file gets what any new file in the
// folder gets), written whole and flushed, takes its place. A file with
// several names, one whose metadata cannot all be given to a new file, one
// whose folder takes no new file or cannot exchange two names, and one that
// is a mount point are rewritten in place under the lock, with interrupts
// held and a copy of the old bytes on the disk meanwhile; a failure puts the
// old bytes back. A new file over the file size limit fails before anything
// is written. A file that another writer holds, or
// that is not the `loaded` file when the save is to that file (by its name or
// its inode), or that has changed since, is left alone (the sharing
// violation); so is every file when a dangling symbolic link is at the name
// (access denied). On success `saved` is the identity of the file now there.
// On failure the file is as it was and no temporary file is left (or the
// result says that one was; or, where a rewrite in place could not put the
// old bytes back, their copy stays).
HRESULT SaveHostFile(const std::string& name, const std::vector<BytePiece>& pieces, const HostFileIdentity* loaded,
                     HostFileIdentity& saved);

}  // namespace host
