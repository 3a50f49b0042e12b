// The fields of a record that come from the file as the file system holds
// it rather than from its bytes: the exact bytes of its name, and its status.
#pragma once

#include <optional>
#include <string>

#include "host/hostfilestatus.h"
#include "fieldsink.h"

// The path's bytes as text: UTF-8 decoded, any other byte as the four
// characters \xHH.
std::u16string PathText(const std::string& path);

// "path_bytes": the name's bytes as hex when they are not UTF-8 (so that a
// name and one spelled with the text \xHH differ), else null.
void WritePathBytes(FieldSink& sink, const std::string& path);

// "file_system": {size, mode, uid, gid, modified, accessed, changed, born},
// or null when there is no file (standard input, or a name that reaches none).
void WriteFileSystem(FieldSink& sink, const std::optional<HostFileStatus>& status);
