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
constexpr std::size_t SlotsPerJob = 4;
// A worker's stack (the system's default) and room for a job's work.
constexpr std::size_t WorkerBytes = 8 * 1024 * 1024 + RecordBytesPerJob;
constexpr std::size_t DescriptorMargin = 16;

}  // namespace

InspectJobs::InspectJobs(unsigned int jobs, OutputFormat format, std::optional<UINT> codePage)
    : format_(format), codePage_(codePage)
{
    std::string header;
    AppendFormatHeader(format_, header);
    Write(header, true);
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
    window_ = SlotsPerJob * workers_.size();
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
    // A file open for reading in each slot, and the folder that each slot's file is in.
    return 2 * std::max<std::size_t>(window_, 1) + DescriptorMargin;
}

void InspectJobs::Add(HostWalkFile&& file)
{
    if (workers_.empty()) {
        const bool whole = InspectFile(file, sink_, codePage_);
        Write(InFormat(std::move(sink_.Record())), whole);
        return;
    }
    std::unique_lock<std::mutex> lock(lock_);
    WriteDone(lock, false);
    while (slots_.size() >= window_)
        WriteDone(lock, true);
    slots_.push_back({std::move(file)});
    lock.unlock();
    workReady_.notify_one();
}

bool InspectJobs::Finish()
{
    std::unique_lock<std::mutex> lock(lock_);
    while (!slots_.empty())
        WriteDone(lock, true);
    return allWhole_;
}

void InspectJobs::WriteDone(std::unique_lock<std::mutex>& lock, bool wait)
{
    if (wait)
        slotDone_.wait(lock, [&] { return slots_.front().done; });
    while (!slots_.empty() && slots_.front().done) {
        Slot slot = std::move(slots_.front());
        slots_.pop_front();
        --taken_;
        const bool overBudget = waitingBytes_ > recordBudget_;
        waitingBytes_ -= slot.record.size();
        // Workers go on while this one writes; those that the budget stopped are woken.
        lock.unlock();
        if (overBudget)
            workReady_.notify_all();
        Write(slot.record, slot.whole);
        slot = Slot();
        lock.lock();
    }
}

void InspectJobs::Write(const std::string& record, bool whole)
{
    if (!record.empty())
        (void)_write(1, record.data(), static_cast<unsigned int>(record.size()));
    allWhole_ = allWhole_ && whole;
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
    std::unique_lock<std::mutex> lock(lock_);
    for (;;) {
        // Finished records wait for the one before them; past their budget no
        // more is taken, so that memory stays bounded whatever the files.
        workReady_.wait(lock, [&] { return ending_ || (taken_ < slots_.size() && waitingBytes_ <= recordBudget_); });
        if (ending_)
            break;
        Slot& slot = slots_[taken_++];
        lock.unlock();
        const bool whole = InspectFile(slot.file, sink, codePage_);
        std::string record = InFormat(std::move(sink.Record()));
        lock.lock();
        slot.record = std::move(record);
        slot.whole = whole;
        slot.done = true;
        waitingBytes_ += slot.record.size();
        slotDone_.notify_one();
    }
    lock.unlock();
    if (SUCCEEDED(oleStarted))
        OleUninitialize();
}
