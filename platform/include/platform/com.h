// The component object model's base interfaces: IUnknown, streams, persistence, class objects.
#pragma once

#include "platform/guids.h"
#include "platform/results.h"

#define STDMETHODCALLTYPE
#define WINAPI

// Defines the contracts through which callers use streams, storages, byte arrays and persistent
// objects without knowing their classes. Everything derives from IUnknown: QueryInterface moves
// between an object's interfaces, and an interface pointer handed out carries a reference that its
// receiver gives back with Release. The destructors are protected and not virtual, so deleting
// through an interface pointer does not compile and lifetime stays with the reference count.
// Methods are called by their place in the virtual table, so reordering or inserting one breaks
// separately built callers.
struct IUnknown {
    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

// Storage modes (STGM).
inline constexpr DWORD STGM_READ = 0x00000000;
inline constexpr DWORD STGM_WRITE = 0x00000001;
// Access is a value in the low bits, not a set of flags: STGM_READ is 0, so masking with it finds
// nothing, and read-write is 2, not READ | WRITE.
inline constexpr DWORD STGM_READWRITE = 0x00000002;
// The sharing modes are values of one field, to be compared after masking with 0x70. DENY_READ
// (0x30) contains the bits of both DENY_WRITE (0x20) and EXCLUSIVE (0x10), so a single-bit test
// would mistake one for another.
inline constexpr DWORD STGM_SHARE_DENY_NONE = 0x00000040;
inline constexpr DWORD STGM_SHARE_DENY_READ = 0x00000030;
inline constexpr DWORD STGM_SHARE_DENY_WRITE = 0x00000020;
inline constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x00000010;
inline constexpr DWORD STGM_CREATE = 0x00001000;
// Zero, so it is merely the absence of STGM_CREATE: an existing element then makes creation fail
// instead of being replaced.
inline constexpr DWORD STGM_FAILIFTHERE = 0x00000000;

// Seek origins.
inline constexpr DWORD STREAM_SEEK_SET = 0;
inline constexpr DWORD STREAM_SEEK_CUR = 1;
inline constexpr DWORD STREAM_SEEK_END = 2;

inline constexpr DWORD STATFLAG_DEFAULT = 0;
// Asks Stat to leave pwcsName out, which spares the caller a block to free.
inline constexpr DWORD STATFLAG_NONAME = 1;
inline constexpr DWORD STGTY_STORAGE = 1;
inline constexpr DWORD STGTY_STREAM = 2;
inline constexpr DWORD STGTY_LOCKBYTES = 3;
inline constexpr DWORD STGTY_PROPERTY = 4;

// Filled by Stat and by IEnumSTATSTG::Next. A name returned in pwcsName belongs to the caller and
// is freed with CoTaskMemFree. The times stand in the order modified, created, accessed, unlike
// the parameters of IStorage::SetElementTimes.
struct STATSTG {
    LPOLESTR pwcsName;
    DWORD type;
    ULARGE_INTEGER cbSize;
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    DWORD grfMode;
    DWORD grfLocksSupported;
    CLSID clsid;
    DWORD grfStateBits;
    DWORD reserved;
};

struct ISequentialStream : IUnknown {
    // Reading can succeed with fewer bytes than asked for, as at the end of the stream, so callers
    // go by the count in `read` and not by the result alone.
    virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
    virtual HRESULT Write(const void* buffer, ULONG size, ULONG* written) = 0;

protected:
    ~ISequentialStream() = default;
};

struct IStream : ISequentialStream {
    // The move is signed and counts from the base that origin selects; with STREAM_SEEK_END, -4
    // lands four bytes before the end.
    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER newSize) = 0;
    // Copies from this stream's current position to the target's current position and advances
    // both.
    virtual HRESULT CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read, ULARGE_INTEGER* written) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD lockType) = 0;
    virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD lockType) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
    // The copy shares the bytes but has a seek position of its own, starting where this one
    // stands.
    virtual HRESULT Clone(IStream** copy) = 0;

protected:
    ~IStream() = default;
};

// An array of element names to leave out, ended by a null pointer.
using SNB = LPOLESTR*;

struct IEnumSTATSTG : IUnknown {
    // The next `count` elements; S_FALSE when fewer were left. Each name is
    // the caller's, to free with CoTaskMemFree.
    virtual HRESULT Next(ULONG count, STATSTG* elements, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumSTATSTG** copy) = 0;

protected:
    ~IEnumSTATSTG() = default;
};

// A storage object: a folder of streams and storages within a compound file.
struct IStorage : IUnknown {
    virtual HRESULT CreateStream(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2, IStream** stream) = 0;
    // The mode comes third here but second in CreateStream, with a reserved pointer in between.
    virtual HRESULT OpenStream(LPCOLESTR name, void* reserved1, DWORD mode, DWORD reserved2, IStream** stream) = 0;
    virtual HRESULT CreateStorage(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2, IStorage** storage) = 0;
    virtual HRESULT OpenStorage(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                                IStorage** storage) = 0;
    virtual HRESULT CopyTo(DWORD excludeCount, const IID* exclude, SNB excludeNames, IStorage* target) = 0;
    virtual HRESULT MoveElementTo(LPCOLESTR name, IStorage* target, LPCOLESTR newName, DWORD flags) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** elements) = 0;
    virtual HRESULT DestroyElement(LPCOLESTR name) = 0;
    virtual HRESULT RenameElement(LPCOLESTR oldName, LPCOLESTR newName) = 0;
    // A null time leaves that time of the element as it is.
    virtual HRESULT SetElementTimes(LPCOLESTR name, const FILETIME* created, const FILETIME* accessed,
                                    const FILETIME* modified) = 0;
    virtual HRESULT SetClass(REFCLSID classId) = 0;
    // Only bits set in the mask change: the new state is (old & ~mask) | (bits & mask). Old 5 with
    // bits 2 and mask 3 gives 6.
    virtual HRESULT SetStateBits(DWORD bits, DWORD mask) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;

protected:
    ~IStorage() = default;
};

// The bytes under a compound file: a byte array that the storage reads at offsets.
struct ILockBytes : IUnknown {
    // There is no seek position: the offset comes with the call, so readers do not disturb one
    // another's place.
    virtual HRESULT ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG size, ULONG* read) = 0;
    virtual HRESULT WriteAt(ULARGE_INTEGER offset, const void* buffer, ULONG size, ULONG* written) = 0;
    virtual HRESULT Flush() = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
    virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD lockType) = 0;
    virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD lockType) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;

protected:
    ~ILockBytes() = default;
};

struct IPersist : IUnknown {
    virtual HRESULT GetClassID(CLSID* classId) = 0;

protected:
    ~IPersist() = default;
};

struct IPersistStream : IPersist {
    // Answers S_OK for changed and S_FALSE for unchanged. Both pass SUCCEEDED, so compare with
    // S_OK.
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* stream) = 0;
    virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
    // An upper bound for the bytes Save will write, for reserving space beforehand.
    virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;

protected:
    ~IPersistStream() = default;
};

struct IPersistFile : IPersist {
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(LPCOLESTR fileName, DWORD mode) = 0;
    // With `remember` true the file becomes the object's current one; with false the object writes
    // a copy and keeps its current file.
    virtual HRESULT Save(LPCOLESTR fileName, BOOL remember) = 0;
    virtual HRESULT SaveCompleted(LPCOLESTR fileName) = 0;
    virtual HRESULT GetCurFile(LPOLESTR* fileName) = 0;

protected:
    ~IPersistFile() = default;
};

struct IClassFactory : IUnknown {
    // A non-null outer asks for aggregation, which a class that does not support it refuses with
    // CLASS_E_NOAGGREGATION.
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

// Declared without a body, so it can be used only through pointers and references.
struct IBindCtx;

// Class contexts.
inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
