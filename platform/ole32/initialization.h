// Whether the calling thread has initialised OLE.
#pragma once

bool IsOleInitialized();
