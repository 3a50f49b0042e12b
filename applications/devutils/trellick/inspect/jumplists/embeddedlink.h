// A link that a jump list embeds, written as a whole link record.
#pragma once

#include <string>
#include <vector>

#include "fieldsink.h"
#include "inspectfindings.h"
#include "linkformat/boundedbytes.h"

// Writes "link": the record of the link in `bytes` (null when there are
// none), and adds its findings to `findings` with `where` leading each detail.
void WriteEmbeddedLink(FieldSink& sink, const linkformat::BoundedBytes* bytes, const std::string& where,
                       std::vector<Finding>& findings);
