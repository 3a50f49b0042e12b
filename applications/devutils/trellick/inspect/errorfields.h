// The object of a record's "error": what stopped the reading and where.
#pragma once

#include <string_view>

#include "fieldsink.h"

// {"result": "0x80070026", "message": the platform's text for it, <placeKey>:
// `place`, "offset": `offset`}.
void WriteErrorObject(FieldSink& sink, HRESULT result, std::string_view placeKey, std::string_view place,
                      ULONGLONG offset);
