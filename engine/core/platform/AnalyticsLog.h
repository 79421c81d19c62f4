#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace eng {

// Where recorded analytics events end up on this machine: one JSON object a line appended to
// analytics.jsonl in the data directory and, when a collector address is set, an on-disk queue
// (analytics-queue.jsonl with its sent offset in analytics-queue.offset) that a thread of its own
// posts to the collector in batches, in order, retried with a doubling wait while the collector
// is down or answers with an error. The queue survives restarts: what was not yet accepted is sent
// on the next run. A line goes to the queue before the log, so a run killed between the two writes
// loses it from neither: the next start writes the queue's newer lines to the log too. Nothing on the main loop waits for a disk or the network: Record copies the
// line into a buffer that a writer thread drains.
//
// Both files are bounded. The log rotates by size (analytics.jsonl.1 is the newest old one, up to
// `keepFiles` of them); a queue that outgrows its limit while the collector is away drops its
// oldest unsent events (they stay in the log) with a note. A FIFO, device or folder in place of
// any of the files is moved aside as "<file>.corrupt-<time>" with a note, never opened; lines are
// read with a length limit.
class AnalyticsLog {
public:
    struct Settings {
        std::filesystem::path dataDir;
        std::string collectorUrl;  // empty: the file only; http or https only
        int batchSize = 50;        // events a post at most
        int timeoutMs = 10000;     // a post that takes longer counts as failed
        double firstRetrySeconds = 1.0;
        double maxRetrySeconds = 60.0;
        uint64_t maxFileBytes = 1024 * 1024;   // analytics.jsonl rotates past this
        int keepFiles = 3;                     // rotated files kept beside it
        uint64_t maxQueueBytes = 1024 * 1024;  // the upload queue drops its oldest events past this
    };

    explicit AnalyticsLog(Settings settings);
    ~AnalyticsLog();
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    // One event as a JSON object text, without a line break. Cheap and allocation-free once warm.
    void Record(std::string_view jsonObject);

    // Diagnostic lines from the threads, handed out on the main loop.
    void Poll(const std::function<void(const std::string&)>& log);

    // Waits until everything recorded so far is on disk (and, with a collector, sent or given up
    // for this attempt after `timeoutMs`). For tests and an orderly exit.
    bool Flush(int timeoutMs);

    bool uploading() const { return uploader_.joinable(); }
    // The game is told to end (a stop signal): closing waits for nothing that is still in flight
    // (it stays queued for the next run) instead of giving the collector a moment.
    void Hurry() { exitWaitMs_ = 0; }
    std::filesystem::path filePath() const { return settings_.dataDir / "analytics.jsonl"; }
    std::filesystem::path queuePath() const { return settings_.dataDir / "analytics-queue.jsonl"; }
    std::filesystem::path offsetPath() const { return settings_.dataDir / "analytics-queue.offset"; }
    // The n-th rotated log (1 the newest).
    std::filesystem::path rotatedPath(int n) const {
        return settings_.dataDir / ("analytics.jsonl." + std::to_string(n));
    }
    // Events the collector has accepted in this run.
    long long sent() const { return sent_; }

    // A fresh sequence number for the next event (it continues across runs).
    uint64_t TakeSequence() { return nextSeq_++; }

private:
    static constexpr size_t kSlots = 512;
    static constexpr size_t kSlotBytes = 384;
    static std::vector<std::string> MakeSlots();
    void WriterLoop();
    // Appends the first `count` lines of `batch` to the file (and the upload queue).
    void WriteBatch(const std::vector<std::string>& batch, size_t count);
    void UploaderLoop();
    void Note(std::string line);
    void SetAsideWhatIsNotAFile();
    void RepairQueue();
    // Writes to the log the queue's lines that are newer than the log's newest.
    void RecoverLogFromQueue();
    // The "seq" of the log's newest line (in the newest rotated file when the log has none), or -1.
    long long LastLogSequence() const;
    // Cuts a line without its line break off the end of the file; returns the bytes cut.
    static long long CutPartialLine(const std::filesystem::path& path);
    uint64_t ReadOffset();
    void WriteOffset(uint64_t offset);
    // Appends the block to the log, rotating it first when it would grow past its limit.
    bool AppendToLog();
    void Rotate();
    // Under queueMutex_: keeps the newest unsent events within half the queue's limit.
    void ShrinkQueue();
    // Posts one batch from the queue; returns false when the collector did not accept it.
    bool SendBatch(bool& sentAny);

    Settings settings_;
    std::mutex mutex_;  // pending_, written_, stopping_, notes_
    std::condition_variable wake_;
    std::condition_variable written_cv_;
    std::vector<std::string> pending_;
    size_t pendingCount_ = 0;
    uint64_t recorded_ = 0;  // lines handed to Record
    uint64_t written_ = 0;   // lines on disk
    std::atomic<bool> stopping_{false};
    std::vector<std::string> notes_;
    std::mutex queueMutex_;  // the queue file and its offset
    std::condition_variable uploadWake_;
    bool queueGrew_ = false;
    std::atomic<bool> uploadIdle_{true};
    std::atomic<int> exitWaitMs_{1500};
    uint64_t offset_ = 0;           // how far the collector has taken the queue (queueMutex_)
    uint64_t queueGeneration_ = 0;  // counts rewrites of the queue (queueMutex_): an offset of before is void
    bool logBroken_ = false;        // the log's place holds something that is not a file and stays there
    bool queueBroken_ = false;
    std::atomic<long long> sent_{0};
    std::atomic<uint64_t> nextSeq_{0};
    std::FILE* file_ = nullptr;  // kept open by the writer: no allocation per write
    std::FILE* queue_ = nullptr;
    std::string block_;
    std::thread writer_;
    std::thread uploader_;
};

}  // namespace eng
