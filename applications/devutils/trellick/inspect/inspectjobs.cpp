#include "inspectjobs.h"

#include <algorithm>
#include <new>
#include <system_error>

#include "host/hostaddressspace.h"
#include "inspectfile.h"
#include "platform/msvcrt.h"
#include "platform/ole32.h"

namespace {

// The finished records that wait to be written may hold this much for each worker.
constexpr std::size_t RecordBytesPerJob = 16 * 1024 * 1024;
// Files waiting for a worker are cheap (a name), and a long window keeps the
// workers busy while the writer's thread is not running; fewer where the
// descriptors that they hold would be more than a quarter of the process's.
constexpr std::size_t SlotsPerJob = 256;
constexpr std::size_t FewestSlotsPerJob = 4;
// Files go to the workers in groups, so that threads lock and wake each
// other a few times for a group rather than for every file.
constexpr std::size_t HandOverFiles = 256;
constexpr std::size_t MostTakenFiles = 4;
// Written records' buffers go back to the workers, so that a record is not
// allocated by one thread and freed by another (which makes both wait on the
// allocator's lock); enough of them for the writer's bursts, which hand back
// many at once.
constexpr std::size_t SpareRecordBytesPerJob = 1024 * 1024;
constexpr std::size_t MostSpareRecordBytes = 64 * 1024;
// A worker's stack (the system's default) and room for a job's work.
constexpr std::size_t WorkerBytes = 8 * 1024 * 1024 + RecordBytesPerJob;
constexpr std::size_t DescriptorMargin = 16;
// Records are written in blocks of this much, a system call for many records.
constexpr std::size_t OutputBlockBytes = 256 * 1024;

}  // namespace

InspectJobs::InspectJobs(unsigned int jobs, OutputFormat format, std::optional<UINT> codePage)
    : format_(format), codePage_(codePage)
{
    output_.reserve(OutputBlockBytes);
    AppendFormatHeader(format_, output_);
    if (jobs > 1) {
        // A worker is started only when its stack and the memory of a job
        // fit beside those started before; one that cannot be started (a
        // process limit) leaves the work to those that could.
        try {
            workers_.reserve(jobs);
            for (unsigned int started = 0; started < jobs && HostAddressSpaceHasRoomFor(WorkerBytes); ++started)
                workers_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
    }
    const std::size_t descriptorWindow = HostDescriptorLimit() / 8;
    window_ = std::max(FewestSlotsPerJob * workers_.size(), std::min(SlotsPerJob * workers_.size(), descriptorWindow));
    recordBudget_ = RecordBytesPerJob * workers_.size();
}

InspectJobs::~InspectJobs()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        ending_ = true;
    }
    workReady_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

std::size_t InspectJobs::DescriptorsHeld() const
{
    // A file open for reading in each slot and in each file added and not yet
    // handed over, and the folder that each one's file is in.
    return 2 * (std::max<std::size_t>(window_, 1) + HandOverFiles) + DescriptorMargin;
}

void InspectJobs::Add(HostWalkFile&& file)
{
    if (workers_.empty()) {
        const bool whole = InspectFile(file, sink_, codePage_);
        std::string record = InFormat(std::move(sink_.Record()));
        Write(record, whole);
        // The next record is made in the same buffer.
        record.clear();
        sink_.Record() = std::move(record);
        return;
    }
    added_.push_back(std::move(file));
    if (added_.size() >= HandOverFiles)
        HandOver();
}

void InspectJobs::HandOver()
{
    std::unique_lock<std::mutex> lock(lock_);
    WriteDone(lock, false);
    while (!slots_.empty() && slots_.size() + added_.size() > window_)
        WriteDone(lock, true);
    for (HostWalkFile& file : added_)
        slots_.push_back({std::move(file)});
    // As many idle workers as the files need, not all of them.
    const std::size_t wake = std::min(idleWorkers_, (added_.size() + MostTakenFiles - 1) / MostTakenFiles);
    lock.unlock();
    added_.clear();
    for (std::size_t woken = 0; woken < wake; ++woken)
        workReady_.notify_one();
}

bool InspectJobs::Finish()
{
    if (!added_.empty())
        HandOver();
    std::unique_lock<std::mutex> lock(lock_);
    while (!slots_.empty())
        WriteDone(lock, true);
    Flush();
    return allWhole_;
}

void InspectJobs::WriteDone(std::unique_lock<std::mutex>& lock, bool wait)
{
    if (wait) {
        writerWaits_ = true;
        slotDone_.wait(lock, [&] { return slots_.front().done; });
        writerWaits_ = false;
    }
    while (!slots_.empty() && slots_.front().done) {
        // The run of finished records at the head, written with one round
        // trip of the lock. Workers touch no finished slot, and only this
        // thread adds or removes slots, so the run is read unlocked.
        std::size_t run = 0;
        std::size_t bytes = 0;
        for (; run < slots_.size() && slots_[run].done; ++run)
            bytes += slots_[run].record.size();
        // Workers go on while this one writes.
        lock.unlock();
        for (std::size_t index = 0; index < run; ++index) {
            Slot& slot = slots_[index];
            Write(slot.record, slot.whole);
            slot.record.clear();
            slot.file = HostWalkFile();
        }
        lock.lock();
        for (std::size_t index = 0; index < run; ++index) {
            std::string& written = slots_.front().record;
            if (spareBytes_ + written.capacity() <= SpareRecordBytesPerJob * workers_.size() &&
                written.capacity() <= MostSpareRecordBytes) {
                spareBytes_ += written.capacity();
                spareRecords_.push_back(std::move(written));
            }
            slots_.pop_front();
        }
        taken_ -= run;
        // The records are gone from memory: workers that their budget stopped are woken.
        if (waitingBytes_ > recordBudget_ && idleWorkers_ > 0)
            workReady_.notify_all();
        waitingBytes_ -= bytes;
    }
}

void InspectJobs::Write(const std::string& record, bool whole)
{
    allWhole_ = allWhole_ && whole;
    if (output_.size() + record.size() > OutputBlockBytes)
        Flush();
    if (record.size() >= OutputBlockBytes)
        WriteOut(record);
    else
        output_ += record;
}

void InspectJobs::Flush()
{
    WriteOut(output_);
    output_.clear();
}

void InspectJobs::WriteOut(const std::string& bytes)
{
    if (!bytes.empty())
        (void)_write(1, bytes.data(), static_cast<unsigned int>(bytes.size()));
}

std::string InspectJobs::InFormat(std::string&& record) const
{
    if (format_ == OutputFormat::Jsonl || record.empty())
        return std::move(record);
    std::string lines;
    // The record's text without its line break.
    (void)AppendFormattedRecord(format_, std::string_view(record).substr(0, record.size() - 1), lines);
    return lines;
}

void InspectJobs::Work()
{
    // Each thread has its own apartment, as the shell link object needs.
    const HRESULT oleStarted = OleInitialize(nullptr);
    JsonSink sink;
    Slot* taken[MostTakenFiles];
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
        // Finished records wait for the one before them; past their budget no
        // more is taken, so that memory stays bounded whatever the files.
        ++idleWorkers_;
        workReady_.wait(lock, [&] { return ending_ || (taken_ < slots_.size() && waitingBytes_ <= recordBudget_); });
        --idleWorkers_;
        if (ending_)
            break;
        // A share of what waits, so that the other workers have some too.
        const std::size_t count =
            std::clamp<std::size_t>((slots_.size() - taken_) / workers_.size(), 1, MostTakenFiles);
        for (std::size_t index = 0; index < count; ++index)
            taken[index] = &slots_[taken_++];
        lock.unlock();
        // Only this worker touches a slot it took until it marks it done,
        // which it does for each, so that the writer need not wait for the rest.
        for (std::size_t index = 0; index < count; ++index) {
            Slot& slot = *taken[index];
            slot.whole = InspectFile(slot.file, sink, codePage_);
            slot.record = InFormat(std::move(sink.Record()));
            lock.lock();
            slot.done = true;
            waitingBytes_ += slot.record.size();
            if (!spareRecords_.empty()) {
                sink.Record() = std::move(spareRecords_.back());
                spareRecords_.pop_back();
                spareBytes_ -= sink.Record().capacity();
            }
            if (writerWaits_ && &slot == &slots_.front())
                slotDone_.notify_one();
            if (index + 1 < count)
                lock.unlock();
        }
    }
    lock.unlock();
    if (SUCCEEDED(oleStarted))
        OleUninitialize();
}
