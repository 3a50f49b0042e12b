// FormatMessageW over the system's message table: an English message for every
// code this system produces. Failing HRESULTs of the Win32 facility have no
// entry of their own; callers look up their low 16 bits. A few messages of
// the structured storage hold an insert (%1), which is left as it stands.

#include "platform/kernel32.h"
#include "platform/results.h"

namespace {

// The rows hold their texts rather than pointers to them, which the program
// would relocate each time it starts.
constexpr std::size_t MostMessageUnits = 112;

struct Message {
    DWORD code;
    WCHAR text[MostMessageUnits];
};

// Each message ends with a line break, as the platform's do.
constexpr Message MessageTable[] = {
    {ERROR_SUCCESS, u"The operation completed successfully.\r\n"},
    {ERROR_INVALID_FUNCTION, u"Incorrect function.\r\n"},
    {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified.\r\n"},
    {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified.\r\n"},
    {ERROR_TOO_MANY_OPEN_FILES, u"The system cannot open the file.\r\n"},
    {ERROR_ACCESS_DENIED, u"Access is denied.\r\n"},
    {ERROR_INVALID_HANDLE, u"The handle is invalid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough memory resources are available to process this command.\r\n"},
    {ERROR_BAD_FORMAT, u"The file is not in a format that this program recognizes.\r\n"},
    {ERROR_INVALID_DATA, u"The data is invalid.\r\n"},
    {ERROR_OUTOFMEMORY, u"Not enough memory resources are available to complete this operation.\r\n"},
    {ERROR_WRITE_PROTECT, u"The media is write protected.\r\n"},
    {ERROR_WRITE_FAULT, u"The system cannot write to the specified device.\r\n"},
    {ERROR_GEN_FAILURE, u"A device attached to the system is not functioning.\r\n"},
    {ERROR_SHARING_VIOLATION, u"The process cannot access the file because it is being used by another process.\r\n"},
    {ERROR_LOCK_VIOLATION,
     u"The process cannot access the file because another process has locked a portion of the file.\r\n"},
    {ERROR_HANDLE_EOF, u"Reached the end of the file.\r\n"},
    {ERROR_NOT_SUPPORTED, u"The request is not supported.\r\n"},
    {ERROR_FILE_EXISTS, u"The file exists.\r\n"},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect.\r\n"},
    {ERROR_DISK_FULL, u"There is not enough space on the disk.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, u"The data area passed to a system call is too small.\r\n"},
    {ERROR_NEGATIVE_SEEK, u"An attempt was made to move the file pointer before the beginning of the file.\r\n"},
    {ERROR_INVALID_NAME, u"The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {ERROR_MOD_NOT_FOUND, u"The specified module could not be found.\r\n"},
    {ERROR_PROC_NOT_FOUND, u"The specified procedure could not be found.\r\n"},
    {ERROR_BAD_PATHNAME, u"The specified path is invalid.\r\n"},
    {ERROR_BUSY, u"The requested resource is in use.\r\n"},
    {ERROR_ALREADY_EXISTS, u"Cannot create a file when that file already exists.\r\n"},
    {ERROR_FILENAME_EXCED_RANGE, u"The filename or extension is too long.\r\n"},
    {ERROR_FILE_TOO_LARGE, u"The file size exceeds the limit allowed and cannot be saved.\r\n"},
    {ERROR_DIRECTORY, u"The directory name is invalid.\r\n"},
    {ERROR_MR_MID_NOT_FOUND, u"The system cannot find message text for this message number.\r\n"},
    {ERROR_NO_UNICODE_TRANSLATION, u"The text holds bytes that have no character in its code page.\r\n"},
    {ERROR_IO_DEVICE, u"The request could not be performed because of an I/O device error.\r\n"},
    {ERROR_UNABLE_TO_REMOVE_REPLACED,
     u"The file could not be saved, and the temporary file of the save could not be removed from its folder.\r\n"},
    {ERROR_FILE_CORRUPT, u"The file or directory is corrupted and unreadable.\r\n"},
    {ERROR_RESOURCE_LANG_NOT_FOUND,
     u"The specified resource language ID cannot be found in the image file.\r\n"},
    {ERROR_CANT_RESOLVE_FILENAME, u"The name of the file cannot be resolved by the system.\r\n"},
    {static_cast<DWORD>(E_NOTIMPL), u"Not implemented.\r\n"},
    {static_cast<DWORD>(E_NOINTERFACE), u"No such interface supported.\r\n"},
    {static_cast<DWORD>(E_POINTER), u"Invalid pointer.\r\n"},
    {static_cast<DWORD>(E_ABORT), u"Operation aborted.\r\n"},
    {static_cast<DWORD>(E_FAIL), u"Unspecified error\r\n"},
    {static_cast<DWORD>(E_UNEXPECTED), u"Catastrophic failure.\r\n"},
    {static_cast<DWORD>(CLASS_E_NOAGGREGATION), u"Class does not support aggregation (or class object is remote).\r\n"},
    {static_cast<DWORD>(REGDB_E_CLASSNOTREG), u"Class not registered.\r\n"},
    {static_cast<DWORD>(CO_E_NOTINITIALIZED), u"CoInitialize has not been called.\r\n"},
    {static_cast<DWORD>(STG_E_INVALIDFUNCTION), u"Unable to perform requested operation.\r\n"},
    {static_cast<DWORD>(STG_E_FILENOTFOUND), u"%1 could not be found.\r\n"},
    {static_cast<DWORD>(STG_E_ACCESSDENIED), u"Access Denied.\r\n"},
    {static_cast<DWORD>(STG_E_INSUFFICIENTMEMORY), u"There is insufficient memory available to complete operation.\r\n"},
    {static_cast<DWORD>(STG_E_INVALIDPOINTER), u"Invalid pointer error.\r\n"},
    {static_cast<DWORD>(STG_E_READFAULT), u"A disk error occurred during a read operation.\r\n"},
    {static_cast<DWORD>(STG_E_INVALIDPARAMETER), u"Invalid parameter error.\r\n"},
    {static_cast<DWORD>(STG_E_INVALIDHEADER), u"The file %1 is not a valid compound file.\r\n"},
    {static_cast<DWORD>(STG_E_INVALIDNAME), u"The name %1 is not valid.\r\n"},
    {static_cast<DWORD>(STG_E_INVALIDFLAG), u"Invalid flag error.\r\n"},
    {static_cast<DWORD>(STG_E_DOCFILECORRUPT), u"The docfile has been corrupted.\r\n"},
};

// Looks the code up by a linear scan of the whole table, so the rows need no order; with two rows
// for one code, the first would win. The match is exact: an HRESULT that wraps a Win32 code does
// not find the row of that code.
const WCHAR* FindMessage(DWORD code)
{
    // Code 0 has a row too, so success gets a text like the other codes.
    for (const Message& message : MessageTable)
        if (message.code == code)
            return message.text;
    // Null can only mean an unknown code, since each row has a text.
    return nullptr;
}

// English, or the default choice (0, which is English here).
bool IsKnownLanguage(DWORD languageId) { return languageId == 0 || (languageId & 0x3FF) == 0x09; }

}  // namespace

// Only system messages are kept, and their inserts are never filled, so the
// arguments are never read. `size` counts characters; a message that does not fit with its
// terminator leaves the buffer as it was.
DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD messageId, DWORD languageId, LPWSTR buffer, DWORD size, va_list*)
{
    // Flags outside these two would change what the arguments mean, for instance by making the
    // buffer argument the place for an allocated pointer, so they are refused rather than ignored.
    constexpr DWORD supported = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    // The system flag is required, while the ignore-inserts flag is optional because it changes
    // nothing here. The buffer must be given even when the size is 0; there is no mode that only
    // measures.
    if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || (flags & ~supported) != 0 || buffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Tested before the lookup, so a bad language is reported even when the code is unknown too.
    // The low ten bits hold the primary language: 0x0409 and 0x0809 both give 0x09 and pass, while
    // 0x0407 gives 0x07 and fails.
    if (!IsKnownLanguage(languageId)) {
        SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
        return 0;
    }
    const WCHAR* text = FindMessage(messageId);
    // A caller holding a Win32-facility HRESULT arrives here and has to ask again with the low 16
    // bits.
    if (text == nullptr) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    // Counts UTF-16 units up to the terminator, leaving the terminator out; the line break at the
    // end is counted.
    DWORD length = 0;
    while (text[length] != 0)
        ++length;
    // Equality fails as well, because the terminator needs a unit of its own. "Access is denied."
    // with its line break is 19 units: a size of 19 is refused, while 20 is enough. A size of 0 is
    // refused for each message. The test comes before the copy, which is what keeps the buffer
    // unchanged on failure.
    if (length >= size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The bound is inclusive so that the terminator at text[length] is copied too.
    for (DWORD index = 0; index <= length; ++index)
        buffer[index] = text[index];
    // The terminator is not in the count. No message is empty, so a result of 0 is left to mean
    // failure, with the reason in the last error.
    return length;
}
