/*
 * Writes an error as one complete object, so the caller supplies the key or array position that it
 * fills.
 */
#include "errorfields.h"

#include <cstdio>

#include "frontend.h"

void WriteErrorObject(FieldSink& sink, HRESULT result, std::string_view placeKey, std::string_view place,
                      ULONGLONG offset)
{
    // Exactly "0x", eight digits and the terminating NUL: 2 + 8 + 1 = 11.
    char code[11];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
    sink.BeginObject();
    sink.Key("result");
    sink.Ascii(code);
    KeyText(sink, "message", SystemMessage(result));
    sink.Key(placeKey);
    sink.Ascii(place);
    KeyUnsigned(sink, "offset", offset);
    sink.EndObject();
}
