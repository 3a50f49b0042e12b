// Inspect's files read and decoded by worker threads, each with its own
// buffers, and their records written by one writer in the order the files
// were found, so that the output is the same for any number of workers.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "host/hostfolderwalk.h"
#include "jsonsink.h"
#include "recordformats.h"

class InspectJobs {
public:
    // Up to `jobs` workers; fewer when the system will not start more, and
    // none for one job (or when none starts): each file is then inspected as
    // it is added.
    // The records are written in `format`, after its header; their narrow
    // text in `codePage`, or in the code page inferred for each link.
    InspectJobs(unsigned int jobs, OutputFormat format, std::optional<UINT> codePage);
    ~InspectJobs();
    InspectJobs(const InspectJobs&) = delete;
    InspectJobs& operator=(const InspectJobs&) = delete;

    // Adds the next file. Files are handed to the workers a few at a time,
    // after writing the records that are done, and waiting for them while
    // the window is full.
    void Add(HostWalkFile&& file);
    // Writes every record; true when every file reported was a link read whole.
    bool Finish();

    // How many descriptors the files added and not yet written may hold at
    // once, with a margin for the process's own.
    std::size_t DescriptorsHeld() const;

private:
    struct Slot {
        HostWalkFile file;
        std::string record;
        bool whole = true;
        bool done = false;
    };

    // Hands the files added since the last hand-over to the workers.
    void HandOver();
    void Work();
    // Writes the finished records at the head of the window; with `wait`, first
    // waits for the head to finish. Called with the lock held.
    void WriteDone(std::unique_lock<std::mutex>& lock, bool wait);
    // Adds a record to the output block, which is written when full.
    void Write(const std::string& record, bool whole);
    void Flush();
    void WriteOut(const std::string& bytes);
    // A record's text in the output format: the JSON line itself, or what the
    // format makes of it.
    std::string InFormat(std::string&& record) const;

    OutputFormat format_;
    std::optional<UINT> codePage_;
    JsonSink sink_;  // the adding thread's, when there are no workers
    std::vector<std::thread> workers_;
    std::size_t window_ = 0;       // the most files added and not yet written
    std::size_t recordBudget_ = 0;  // the most bytes of finished records waiting to be written
    std::mutex lock_;
    std::condition_variable workReady_;  // a slot to take, or the end
    std::condition_variable slotDone_;
    std::deque<Slot> slots_;  // added and not yet written, in order
    std::size_t taken_ = 0;   // slots_ before this index have been taken by a worker
    std::size_t waitingBytes_ = 0;
    // Threads wake each other only when one waits: a worker for files, the writer for its head.
    std::size_t idleWorkers_ = 0;
    bool writerWaits_ = false;
    std::vector<HostWalkFile> added_;  // the adding thread's, not yet handed over
    std::vector<std::string> spareRecords_;  // written records' buffers, emptied
    std::size_t spareBytes_ = 0;  // their capacity
    bool ending_ = false;
    bool allWhole_ = true;
    std::string output_;  // records not yet written, less than a block
};
