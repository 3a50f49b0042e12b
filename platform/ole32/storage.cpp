// The storages of a compound file opened read only: their elements listed in
// the order of their directory tree, streams and storages opened by name, and
// the file's layout (ICompoundFileLayout) for those who look outside them.

#include <atomic>
#include <memory>
#include <new>

#include "compoundfilereader.h"
#include "host/allocationfailure.h"
#include "platform/ole32.h"
#include "storagestream.h"

namespace ole32 {

namespace {

// What every storage and enumerator of one open file shares.
struct OpenFile {
    // The reader is declared before the fault list, so it is in place when the list copies the
    // faults found on opening. That copy then grows: OpenStream adds the fault of a stream it
    // cannot read, and every Storage of the file reports the same list.
    explicit OpenFile(CompoundFileReader opened) : reader(std::move(opened)), faults(reader.Faults()) {}
    CompoundFileReader reader;
    std::vector<StorageFault> faults;
};

// Names compare as the format says: without regard to the case of letters.
bool SameName(const std::u16string& stored, LPCOLESTR name)
{
    auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; };
    SIZE_T index = 0;
    // The end of `name` is tested before the letters are compared, so nothing behind its
    // terminator is read. Against a stored "Data", the name "DAT" fails at index 3.
    for (; index < stored.size(); ++index)
        if (name[index] == 0 || upper(name[index]) != upper(stored[index]))
            return false;
    // All stored letters matched, but `name` must end here too, or "Data1" would pass for "Data".
    return name[index] == 0;
}

// Fills the record for a stream or a storage; the caller passes the size, since only streams
// report one. Unless STATFLAG_NONAME is set, the name is a task memory block that the receiver of
// the record frees with CoTaskMemFree. With the flag, pwcsName stays null from the clearing below.
HRESULT FillStat(const DirectoryEntry& entry, ULONGLONG size, DWORD flags, STATSTG* stat)
{
    *stat = {};
    if ((flags & STATFLAG_NONAME) == 0 && (stat->pwcsName = TaskMemoryName(entry.name)) == nullptr)
        return STG_E_INSUFFICIENTMEMORY;
    stat->type = entry.type == STGTY_STREAM ? STGTY_STREAM : STGTY_STORAGE;
    stat->cbSize.QuadPart = size;
    stat->mtime = entry.modified;
    stat->ctime = entry.created;
    stat->grfMode = STGM_READ;
    stat->clsid = entry.clsid;
    stat->grfStateBits = entry.stateBits;
    return S_OK;
}

// The reference count for the COM objects of this file. It starts at 1, so whoever creates an
// object owns that reference and must not call AddRef for it. The destructor is virtual because
// Release deletes through this base, and protected so that outside code has to go through Release.
template <typename Interface>
class Counted : public Interface {
public:
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        // The new count is kept in a local because references_ no longer exists once the object
        // has deleted itself.
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~Counted() = default;

private:
    std::atomic<ULONG> references_{1};
};

// Walks the children of one storage by position. It shares ownership of the open file, so it keeps
// working after the storage that made it is released. next_ runs from 0 to the number of children
// and not beyond, which Skip relies on for its subtraction.
class ElementEnumerator final : public Counted<IEnumSTATSTG> {
public:
    ElementEnumerator(std::shared_ptr<OpenFile> file, DWORD storage) : file_(std::move(file)), storage_(storage) {}

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IEnumSTATSTG) {
            *object = static_cast<IEnumSTATSTG*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

    // Continues from next_ and returns S_FALSE when fewer than `count` elements were left. With 5
    // children, three calls for 2 give 2, 2 and 1, the last with S_FALSE. `fetched` may be null
    // only for a count of up to 1, where the result alone tells whether an element came.
    HRESULT Next(ULONG count, STATSTG* elements, ULONG* fetched) override
    {
        if (elements == nullptr || (count > 1 && fetched == nullptr))
            return STG_E_INVALIDPOINTER;
        const std::vector<DWORD>& children = file_->reader.Children(storage_);
        ULONG done = 0;
        while (done < count && next_ < children.size()) {
            // Children are numbers into the directory's entry table, hence two lookups: next_
            // gives the child's number, and that number gives its entry.
            const DirectoryEntry& entry = file_->reader.Entries()[children[next_]];
            HRESULT result = FillStat(entry, entry.type == STGTY_STREAM ? entry.size : 0, STATFLAG_DEFAULT,
                                      &elements[done]);
            if (FAILED(result)) {
                for (ULONG index = 0; index < done; ++index)
                    CoTaskMemFree(elements[index].pwcsName);
                return result;
            }
            ++done;
            ++next_;
        }
        if (fetched)
            *fetched = done;
        return done == count ? S_OK : S_FALSE;
    }

    // Stops at the end instead of passing it: with 3 elements left, Skip(5) moves by 3 and returns
    // S_FALSE, while Skip(3) returns S_OK.
    HRESULT Skip(ULONG count) override
    {
        const SIZE_T left = file_->reader.Children(storage_).size() - next_;
        next_ += std::min<SIZE_T>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }

    HRESULT Reset() override
    {
        next_ = 0;
        return S_OK;
    }

    // The copy starts at the same element and then moves on its own; only the open file is shared.
    HRESULT Clone(IEnumSTATSTG** copy) override
    {
        if (copy == nullptr)
            return STG_E_INVALIDPOINTER;
        auto* clone = new (std::nothrow) ElementEnumerator(file_, storage_);
        if (clone == nullptr)
            return STG_E_INSUFFICIENTMEMORY;
        clone->next_ = next_;
        *copy = clone;
        return S_OK;
    }

private:
    std::shared_ptr<OpenFile> file_;
    DWORD storage_;
    SIZE_T next_ = 0;
};

// One storage of the open file, named by its number in the directory's entry table. It keeps no
// state besides that number and the shared file, so several objects may stand for the same
// storage. AddRef and Release are overridden here so that both interfaces use the single count in
// Counted.
class Storage final : public Counted<IStorage>, public ICompoundFileLayout {
public:
    Storage(std::shared_ptr<OpenFile> file, DWORD entry) : file_(std::move(file)), entry_(entry) {}

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IStorage)
            *object = static_cast<IStorage*>(this);
        else if (riid == IID_ICompoundFileLayout)
            *object = static_cast<ICompoundFileLayout*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        Counted<IStorage>::AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return Counted<IStorage>::AddRef(); }
    ULONG Release() override { return Counted<IStorage>::Release(); }

    HRESULT CreateStream(LPCOLESTR, DWORD, DWORD, DWORD, IStream** stream) override { return Refuse(stream); }
    // Finds the entry, then reads the whole stream into memory at once. The StorageStream owns
    // those bytes and does not need the open file afterwards. When the bytes cannot be read, the
    // fault joins the file's shared list before its result is returned, so Faults() tells more
    // than the HRESULT does.
    HRESULT OpenStream(LPCOLESTR name, void*, DWORD mode, DWORD, IStream** stream) override
    {
        if (stream == nullptr)
            return STG_E_INVALIDPOINTER;
        *stream = nullptr;
        const DirectoryEntry* entry = nullptr;
        HRESULT result = Find(name, mode, STGTY_STREAM, &entry);
        if (FAILED(result))
            return result;
        return ResultOnAllocationFailure(STG_E_INSUFFICIENTMEMORY, [&] {
            StorageFault fault;
            std::optional<std::vector<BYTE>> bytes = file_->reader.StreamBytes(entry->index, &fault);
            if (!bytes) {
                file_->faults.push_back(fault);
                return fault.result;
            }
            *stream = new StorageStream(std::make_shared<const std::vector<BYTE>>(std::move(*bytes)), entry->name,
                                        entry->clsid, entry->modified, entry->created, entry->stateBits);
            return S_OK;
        });
    }
    HRESULT CreateStorage(LPCOLESTR, DWORD, DWORD, DWORD, IStorage** storage) override { return Refuse(storage); }
    // The new Storage shares the open file, so it may outlive this one. Its entry number serves
    // both to list its children and to find its own entry. Priority storages and exclusion lists
    // are refused rather than ignored.
    HRESULT OpenStorage(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD,
                        IStorage** storage) override
    {
        if (storage == nullptr)
            return STG_E_INVALIDPOINTER;
        *storage = nullptr;
        if (priority != nullptr || exclude != nullptr)
            return STG_E_INVALIDPARAMETER;
        const DirectoryEntry* entry = nullptr;
        HRESULT result = Find(name, mode, STGTY_STORAGE, &entry);
        if (FAILED(result))
            return result;
        *storage = new (std::nothrow) Storage(file_, entry->index);
        return *storage ? S_OK : STG_E_INSUFFICIENTMEMORY;
    }
    HRESULT CopyTo(DWORD, const IID*, SNB, IStorage*) override { return STG_E_INVALIDFUNCTION; }
    HRESULT MoveElementTo(LPCOLESTR, IStorage*, LPCOLESTR, DWORD) override { return STG_E_ACCESSDENIED; }
    // Commit and Revert succeed because nothing can have changed: the methods that would change
    // the storage refuse to.
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** elements) override
    {
        if (elements == nullptr)
            return STG_E_INVALIDPOINTER;
        *elements = new (std::nothrow) ElementEnumerator(file_, entry_);
        return *elements ? S_OK : STG_E_INSUFFICIENTMEMORY;
    }
    HRESULT DestroyElement(LPCOLESTR) override { return STG_E_ACCESSDENIED; }
    HRESULT RenameElement(LPCOLESTR, LPCOLESTR) override { return STG_E_ACCESSDENIED; }
    HRESULT SetElementTimes(LPCOLESTR, const FILETIME*, const FILETIME*, const FILETIME*) override
    {
        return STG_E_ACCESSDENIED;
    }
    HRESULT SetClass(REFCLSID) override { return STG_E_ACCESSDENIED; }
    HRESULT SetStateBits(DWORD, DWORD) override { return STG_E_ACCESSDENIED; }
    HRESULT Stat(STATSTG* stat, DWORD flags) override
    {
        if (stat == nullptr)
            return STG_E_INVALIDPOINTER;
        return FillStat(file_->reader.Entries()[entry_], 0, flags, stat);
    }

    CompoundFileGeometry Geometry() override { return file_->reader.Geometry(); }
    // Returned as a copy, so a fault that a later OpenStream adds shows only in the next call.
    std::vector<StorageFault> Faults() override { return file_->faults; }
    CompoundFileFreeSpace FreeSpace() override { return file_->reader.FreeSpace(); }

private:
    // The common answer of the creating methods: the caller's pointer, if there is one, is cleared
    // so that it never holds a stale value beside the error.
    template <typename Element>
    static HRESULT Refuse(Element** element)
    {
        if (element != nullptr)
            *element = nullptr;
        return STG_E_ACCESSDENIED;
    }

    // The element `name` of this storage, of `type`, for a mode that only reads.
    HRESULT Find(LPCOLESTR name, DWORD mode, DWORD type, const DirectoryEntry** found) const
    {
        if (name == nullptr)
            return STG_E_INVALIDPOINTER;
        // Only the two access bits count; sharing flags above them are ignored. STGM_READ |
        // STGM_SHARE_EXCLUSIVE passes, STGM_READWRITE does not.
        if ((mode & 0x3) != STGM_READ)
            return STG_E_ACCESSDENIED;
        SIZE_T length = 0;
        // A name may have 31 characters. The 32nd ends the scan, so an overlong name is not read
        // to its end.
        while (name[length] != 0)
            if (++length > 31)
                return STG_E_INVALIDNAME;
        for (DWORD child : file_->reader.Children(entry_)) {
            const DirectoryEntry& entry = file_->reader.Entries()[child];
            if (SameName(entry.name, name)) {
                // A stream asked for as a storage, or the reverse, counts as not found, and the
                // search ends at the first matching name.
                if (entry.type != type)
                    return STG_E_FILENOTFOUND;
                *found = &entry;
                return S_OK;
            }
        }
        return STG_E_FILENOTFOUND;
    }

    std::shared_ptr<OpenFile> file_;
    DWORD entry_;
};

// `fault` must not be null, since the result of a failed read is taken from it. Call this only
// inside ResultOnAllocationFailure, because the allocations here throw. Entry 0 is the root
// storage of the directory.
HRESULT OpenBytes(std::vector<BYTE> bytes, IStorage** storage, StorageFault* fault)
{
    std::optional<CompoundFileReader> reader = CompoundFileReader::Read(std::move(bytes), fault);
    if (!reader)
        return fault->result;
    *storage = new Storage(std::make_shared<OpenFile>(std::move(*reader)), 0);
    return S_OK;
}

// The bytes of `lockBytes`, read in pieces of at most 1 MiB so that each count fits a ULONG.
HRESULT ReadAll(ILockBytes* lockBytes, std::vector<BYTE>& bytes)
{
    // A read may give less than was asked; the next one goes on from there. With full reads, 2.5
    // MiB takes pieces of 1, 1 and 0.5 MiB.
    for (SIZE_T done = 0; done < bytes.size();) {
        const ULONG piece = static_cast<ULONG>(std::min<SIZE_T>(bytes.size() - done, 1u << 20));
        ULONG read = 0;
        HRESULT result = lockBytes->ReadAt(ULARGE_INTEGER{done}, bytes.data() + done, piece, &read);
        if (FAILED(result))
            return result;
        // A successful read of no bytes would repeat forever, so it ends as a read fault.
        if (read == 0)
            return STG_E_READFAULT;
        done += read;
    }
    return S_OK;
}

}  // namespace

// The bytes are copied, so the caller may free `data` on return. A null `data` is accepted with
// size 0. `fault` is optional: a local takes its place, so the code below can write to it without
// a test.
HRESULT OpenCompoundFile(const BYTE* data, SIZE_T size, IStorage** storage, StorageFault* fault)
{
    StorageFault ignored;
    fault = fault ? fault : &ignored;
    *fault = {};
    if (storage == nullptr || (data == nullptr && size != 0))
        return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    return ResultOnAllocationFailure(STG_E_INSUFFICIENTMEMORY,
                                     [&] { return OpenBytes(std::vector<BYTE>(data, data + size), storage, fault); });
}

}  // namespace ole32

// Reads the whole file into memory first, so `lockBytes` is not used after the return. The details
// of a fault are dropped here; the caller gets only the HRESULT.
HRESULT StgOpenStorageOnILockBytes(ILockBytes* lockBytes, IStorage* priority, DWORD mode, SNB exclude, DWORD,
                                   IStorage** storage)
{
    if (storage == nullptr || lockBytes == nullptr)
        return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    if (priority != nullptr || exclude != nullptr)
        return STG_E_INVALIDPARAMETER;
    if ((mode & 0x3) != STGM_READ)
        return STG_E_ACCESSDENIED;
    STATSTG stat{};
    HRESULT result = lockBytes->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(result))
        return result;
    // Tested before the cast below, which would cut the size short where SIZE_T has 32 bits: 5 GiB
    // would become 1 GiB.
    if (stat.cbSize.QuadPart > SIZE_MAX / 2)
        return STG_E_INSUFFICIENTMEMORY;
    return ResultOnAllocationFailure(STG_E_INSUFFICIENTMEMORY, [&] {
        std::vector<BYTE> bytes(static_cast<SIZE_T>(stat.cbSize.QuadPart));
        HRESULT read = ole32::ReadAll(lockBytes, bytes);
        if (FAILED(read))
            return read;
        ole32::StorageFault fault;
        return ole32::OpenBytes(std::move(bytes), storage, &fault);
    });
}
