#include "engine/core/platform/AnalyticsLog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/io/DataFile.h"
#include "engine/core/platform/CurlWebClient.h"
#include "engine/core/platform/UrlCheck.h"

namespace eng {

namespace {
namespace fs = std::filesystem;

constexpr size_t kMaxLineBytes = 64 * 1024;  // a longer line is a fault of the caller: dropped with a note
[[maybe_unused]] constexpr size_t kMaxAnswerBytes =
    64 * 1024;  // the collector's answer is not used; a longer one is a fault

// The "seq" of the last line of a JSON-lines file, or -1 (also for anything that is not a file).
long long LastSequence(const fs::path& file) {
    std::string why;
    std::FILE* in = DataFile::Open(file, "rb", why);
    if (in == nullptr) return -1;
    long long v = -1;
    if (std::fseek(in, 0, SEEK_END) == 0) {
        const long size = std::ftell(in);
        const long from = std::max(0L, size - 8192);
        std::string tail(static_cast<size_t>(size - from), '\0');
        if (std::fseek(in, from, SEEK_SET) == 0 && std::fread(tail.data(), 1, tail.size(), in) == tail.size()) {
            const size_t at = tail.rfind("\"seq\":");
            if (at == std::string::npos || std::sscanf(tail.c_str() + at + 6, "%lld", &v) != 1) v = -1;
        }
    }
    std::fclose(in);
    return v;
}

// Size of an open file; -1 when it cannot be told.
long long SizeOf(std::FILE* file) {
    struct stat st {};
    return ::fstat(::fileno(file), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Appends the whole block or nothing: a write cut short (a full disk, a size limit) is taken back,
// so the file never holds half a line that the next line would run into.
bool AppendWhole(std::FILE* file, std::string_view block) {
    const long long before = SizeOf(file);
    if (std::fwrite(block.data(), 1, block.size(), file) == block.size() && std::fflush(file) == 0) return true;
    std::clearerr(file);
    if (before >= 0 && ::ftruncate(::fileno(file), static_cast<off_t>(before)) != 0) {
        // Nothing more to do: the partial line is cut off when the queue is next repaired.
    }
    return false;
}
}  // namespace

// Lines waiting for the writer: two sets that trade places, each with room made up front, so a
// burst of events between two writes allocates nothing.
std::vector<std::string> AnalyticsLog::MakeSlots() {
    std::vector<std::string> slots(kSlots);
    for (std::string& s : slots) s.reserve(kSlotBytes);
    return slots;
}

AnalyticsLog::AnalyticsLog(Settings settings) : settings_(std::move(settings)), pending_(MakeSlots()) {
    std::error_code ec;
    fs::create_directories(settings_.dataDir, ec);
    settings_.keepFiles = std::clamp(settings_.keepFiles, 0, 20);
    SetAsideWhatIsNotAFile();
    if (!settings_.collectorUrl.empty() && !UrlCheck::IsHttpUrl(settings_.collectorUrl)) {
        Note("analytics: the collector address is not an http or https address; events stay in the file");
        settings_.collectorUrl.clear();
    }
    settings_.batchSize = std::clamp(settings_.batchSize, 1, 1000);
#ifdef __EMSCRIPTEN__
    // The browser build runs on one thread: Record writes at once (the page's file system is in
    // memory), and the page has no uploader yet.
    if (!settings_.collectorUrl.empty()) {
        Note("analytics: the browser build does not post to a collector; events stay in the file");
        settings_.collectorUrl.clear();
    }
#endif
    // A run killed in the middle of a write leaves a part of a line at the end of the log: it goes,
    // so the next line starts on a line of its own (with a collector, the whole line is in the queue
    // and comes back just below).
    if (!logBroken_) {
        const long long cut = CutPartialLine(filePath());
        if (cut > 0)
            Note("analytics: analytics.jsonl ended in a partial line (" + std::to_string(cut) +
                 " bytes); it was cut off");
    }
    if (!settings_.collectorUrl.empty() && !queueBroken_) {
        RepairQueue();
        RecoverLogFromQueue();
    }
    // The numbering goes on from the newest line there is (just after a rotation, in the rotated file).
    long long last = LastLogSequence();
    if (!settings_.collectorUrl.empty()) last = std::max(last, LastSequence(queuePath()));
    nextSeq_ = static_cast<uint64_t>(last + 1);
#ifndef __EMSCRIPTEN__
    writer_ = std::thread([this] { WriterLoop(); });
#endif
    if (!settings_.collectorUrl.empty()) uploader_ = std::thread([this] { UploaderLoop(); });
}

long long AnalyticsLog::LastLogSequence() const {
    long long last = LastSequence(filePath());
    if (last < 0 && settings_.keepFiles > 0) last = LastSequence(rotatedPath(1));
    return last;
}

AnalyticsLog::~AnalyticsLog() {
    // An orderly exit gives the collector a moment for what is still queued; the rest waits on disk.
    if (uploading()) Flush(exitWaitMs_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queueGrew_ = true;
    }
    uploadWake_.notify_all();
    if (uploader_.joinable()) uploader_.join();
    if (file_) std::fclose(file_);
    if (queue_) std::fclose(queue_);
}

void AnalyticsLog::SetAsideWhatIsNotAFile() {
    const bool upload = !settings_.collectorUrl.empty();
    for (const fs::path& file : {filePath(), queuePath(), offsetPath()}) {
        if (!upload && file != filePath()) continue;
        const std::string what = DataFile::NotAFile(file);
        if (what.empty()) continue;
        std::string why;
        const fs::path target = DataFile::MoveAside(file, why);
        if (!target.empty()) {
            Note("analytics: " + file.string() + " was " + what + ", not a file; moved it to " + target.string());
            continue;
        }
        Note("analytics: " + file.string() + " is " + what + ", not a file, and cannot be moved aside (" + why +
             "); it is left alone");
        if (file == filePath()) logBroken_ = true;
        else queueBroken_ = true;
    }
}

void AnalyticsLog::Note(std::string line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (notes_.size() < 64) notes_.push_back(std::move(line));
}

void AnalyticsLog::Poll(const std::function<void(const std::string&)>& log) {
    std::vector<std::string> notes;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (notes_.empty()) return;
        notes.swap(notes_);
    }
    for (const std::string& n : notes) log(n);
}

void AnalyticsLog::Record(std::string_view line) {
    if (line.size() > kMaxLineBytes) {
        Note("analytics: an event of " + std::to_string(line.size()) + " bytes is too long and was not recorded");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The strings keep their capacity across the writer's swaps: no allocation once warm.
        if (pendingCount_ < pending_.size()) pending_[pendingCount_].assign(line.data(), line.size());
        else pending_.emplace_back(line);
        ++pendingCount_;
        ++recorded_;
    }
#ifdef __EMSCRIPTEN__
    const size_t count = pendingCount_;
    pendingCount_ = 0;
    WriteBatch(pending_, count);
#else
    wake_.notify_one();
#endif
}

void AnalyticsLog::WriterLoop() {
    std::vector<std::string> batch = MakeSlots();
    size_t count = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || pendingCount_ > 0; });
            if (pendingCount_ == 0 && stopping_) {
                if (file_) std::fclose(file_);
                if (queue_) std::fclose(queue_);
                file_ = queue_ = nullptr;
                return;
            }
            batch.swap(pending_);
            count = pendingCount_;
            pendingCount_ = 0;
        }
        WriteBatch(batch, count);
    }
}

void AnalyticsLog::WriteBatch(const std::vector<std::string>& batch, size_t count) {
    block_.clear();  // keeps its capacity
    for (size_t i = 0; i < count; ++i) block_.append(batch[i]).push_back('\n');
    // The upload queue is written before the log, and the uploader cannot empty it until both are
    // written: a run killed between the two leaves the lines in the queue, and the next start
    // writes them to the log as well (RecoverLogFromQueue). The other way round, they would be in
    // the log only, and the collector would never get them.
    const bool queued = !settings_.collectorUrl.empty() && !queueBroken_;
    std::unique_lock<std::mutex> q(queueMutex_, std::defer_lock);
    if (queued) {
        q.lock();
        std::string why;
        if (!queue_) queue_ = DataFile::Open(queuePath(), "ab", why);
        if (!queue_ || !AppendWhole(queue_, block_)) {
            Note("analytics: could not append to the upload queue " + queuePath().string() +
                 (why.empty() ? std::string() : " (" + why + ")"));
            if (queue_) std::fclose(queue_);
            queue_ = nullptr;
        } else if (static_cast<uint64_t>(SizeOf(queue_)) > settings_.maxQueueBytes) {
            ShrinkQueue();
        }
    }
    if (!logBroken_ && !AppendToLog()) {
        Note("analytics: could not append to " + filePath().string());
        if (file_) std::fclose(file_);
        file_ = nullptr;  // opened again for the next lines
    }
    if (queued) {
        queueGrew_ = true;
        q.unlock();
        uploadWake_.notify_all();
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        written_ += count;
    }
    written_cv_.notify_all();
}

bool AnalyticsLog::AppendToLog() {
    std::string why;
    // The block goes in whole lines, as many as fit under the limit at a time, rotating between.
    size_t from = 0;
    while (from < block_.size()) {
        if (!file_) file_ = DataFile::Open(filePath(), "ab", why);
        if (!file_) return false;
        const long long size = SizeOf(file_);
        const uint64_t room = size >= 0 && static_cast<uint64_t>(size) < settings_.maxFileBytes
                                  ? settings_.maxFileBytes - static_cast<uint64_t>(size)
                                  : 0;
        size_t end = from;
        for (size_t next; end < block_.size() && (next = block_.find('\n', end) + 1) - from <= room;) end = next;
        if (end == from) {
            if (size > 0) {
                std::fclose(file_);
                file_ = nullptr;
                Rotate();
                continue;
            }
            end = block_.find('\n', from) + 1;  // one line longer than the limit: alone in its file
        }
        if (!AppendWhole(file_, std::string_view(block_).substr(from, end - from))) return false;
        from = end;
    }
    return true;
}

void AnalyticsLog::Rotate() {
    std::error_code ec;
    if (settings_.keepFiles <= 0) {
        fs::resize_file(filePath(), 0, ec);
        return;
    }
    fs::remove(rotatedPath(settings_.keepFiles), ec);
    for (int n = settings_.keepFiles - 1; n >= 1; --n) {
        if (fs::exists(rotatedPath(n), ec)) fs::rename(rotatedPath(n), rotatedPath(n + 1), ec);
    }
    fs::rename(filePath(), rotatedPath(1), ec);
    if (ec) fs::resize_file(filePath(), 0, ec);  // never grows past its limit, whatever happens
}

void AnalyticsLog::ShrinkQueue() {
    // The collector has been away long: the oldest unsent events go (they stay in the log), so
    // the newest fit in half the limit.
    std::string why;
    std::FILE* in = DataFile::Open(queuePath(), "rb", why);
    if (in == nullptr) return;
    const long long size = SizeOf(in);
    const uint64_t keep = settings_.maxQueueBytes / 2;
    uint64_t at = std::min<uint64_t>(offset_, static_cast<uint64_t>(std::max(0LL, size)));
    long long dropped = 0;
    std::string line;
    size_t bytes = 0;
    std::fseek(in, static_cast<long>(at), SEEK_SET);
    while (static_cast<uint64_t>(size) - at > keep) {
        const DataFile::Line got = DataFile::ReadLine(in, line, kMaxLineBytes, bytes);
        if (got == DataFile::Line::End || got == DataFile::Line::Partial) break;
        at += bytes;
        ++dropped;
    }
    const fs::path tmp = queuePath().string() + ".tmp";
    std::FILE* out = DataFile::Open(tmp, "wb", why);
    bool ok = out != nullptr;
    char buffer[16384];
    size_t n = 0;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = std::fwrite(buffer, 1, n, out) == n;
    std::fclose(in);
    if (out != nullptr) ok = std::fclose(out) == 0 && ok;
    std::error_code ec;
    if (ok) fs::rename(tmp, queuePath(), ec);
    if (!ok || ec) {
        // Cannot rewrite it: it starts empty instead, which bounds it all the same.
        fs::remove(tmp, ec);
        fs::resize_file(queuePath(), 0, ec);
        dropped = -1;
    }
    if (queue_) std::fclose(queue_);
    queue_ = DataFile::Open(queuePath(), "ab", why);
    offset_ = 0;
    ++queueGeneration_;
    WriteOffset(0);
    Note(dropped < 0 ? "analytics: the upload queue outgrew " + std::to_string(settings_.maxQueueBytes) +
                           " bytes and could not be rewritten; it starts empty (the events stay in analytics.jsonl)"
                     : "analytics: the upload queue outgrew " + std::to_string(settings_.maxQueueBytes) +
                           " bytes while the collector was away; its oldest " + std::to_string(dropped) +
                           " events were dropped (they stay in analytics.jsonl)");
}

long long AnalyticsLog::CutPartialLine(const fs::path& path) {
    std::string why;
    std::FILE* file = DataFile::Open(path, "rb", why);
    if (file == nullptr) return 0;
    const long long size = SizeOf(file);
    // The last line break is looked for from the end, a block at a time.
    long long keep = 0;
    char block[4096];
    for (long long end = size; end > 0 && keep == 0;) {
        const long long from = std::max(0LL, end - static_cast<long long>(sizeof block));
        const size_t n = static_cast<size_t>(end - from);
        if (std::fseek(file, static_cast<long>(from), SEEK_SET) != 0 || std::fread(block, 1, n, file) != n) {
            keep = size;  // unreadable: left as it is
            break;
        }
        for (size_t i = n; i > 0; --i) {
            if (block[i - 1] == '\n') {
                keep = from + static_cast<long long>(i);
                break;
            }
        }
        end = from;
    }
    std::fclose(file);
    if (size <= 0 || keep == size) return 0;
    std::error_code ec;
    fs::resize_file(path, static_cast<uintmax_t>(keep), ec);
    return ec ? 0 : size - keep;
}

void AnalyticsLog::RepairQueue() {
    // A run killed in the middle of a write leaves a part of a line: it is cut off.
    const long long cut = CutPartialLine(queuePath());
    if (cut > 0)
        Note("analytics: the upload queue ended in a partial line (" + std::to_string(cut) + " bytes); it was cut off");
}

void AnalyticsLog::RecoverLogFromQueue() {
    // The queue is written first: lines at its end that are newer than the log's newest are those
    // of a run killed between the two writes. Only the queue's tail is read, a growing block at a
    // time, back to a line the log already has.
    const long long logLast = LastLogSequence();
    std::string why;
    std::FILE* in = DataFile::Open(queuePath(), "rb", why);
    if (in == nullptr) return;
    const long long size = SizeOf(in);
    const auto seqOf = [](std::string_view line) {
        const size_t at = line.find("\"seq\":");
        long long v = -1;
        if (at == std::string_view::npos) return v;
        const std::string digits(line.substr(at + 6, 24));
        if (std::sscanf(digits.c_str(), "%lld", &v) != 1) v = -1;
        return v;
    };
    std::string tail;
    size_t firstWhole = 0;  // where the first whole line of `tail` starts
    for (long long want = 64 * 1024;; want *= 2) {
        const long long from = std::max(0LL, size - want);
        tail.assign(static_cast<size_t>(size - from), '\0');
        if (std::fseek(in, static_cast<long>(from), SEEK_SET) != 0 ||
            std::fread(tail.data(), 1, tail.size(), in) != tail.size()) {
            tail.clear();
            break;
        }
        firstWhole = 0;
        if (from > 0) {
            const size_t nl = tail.find('\n');
            firstWhole = nl == std::string::npos ? tail.size() : nl + 1;
        }
        const size_t nl = tail.find('\n', firstWhole);
        const long long firstSeq =
            nl == std::string::npos ? -1 : seqOf(std::string_view(tail).substr(firstWhole, nl - firstWhole));
        if (from == 0 || (firstSeq >= 0 && firstSeq <= logLast)) break;
    }
    std::fclose(in);
    block_.clear();
    long long count = 0;
    for (size_t at = firstWhole; at < tail.size();) {
        const size_t nl = tail.find('\n', at);
        if (nl == std::string::npos) break;
        const std::string_view line = std::string_view(tail).substr(at, nl - at + 1);
        if (seqOf(line) > logLast) {
            block_.append(line);
            ++count;
        }
        at = nl + 1;
    }
    if (count == 0 || logBroken_) return;
    const bool ok = AppendToLog();
    if (file_) std::fclose(file_);
    file_ = nullptr;
    Note(ok ? "analytics: " + std::to_string(count) +
                  " events of the upload queue were missing from analytics.jsonl (the last run ended between the two "
                  "writes); they were written there"
            : "analytics: could not write the upload queue's " + std::to_string(count) + " events missing from " +
                  filePath().string());
}

uint64_t AnalyticsLog::ReadOffset() {
    std::string why;
    std::FILE* file = DataFile::Open(offsetPath(), "rb", why);
    if (file == nullptr) return 0;
    char text[64] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    unsigned long long v = 0;
    int used = 0;
    bool good = n < sizeof text - 1 && std::sscanf(text, "%llu%n", &v, &used) == 1;
    for (size_t i = static_cast<size_t>(used); good && i < n; ++i)
        good = text[i] == '\n' || text[i] == ' ' || text[i] == '\r';
    if (!good) {
        Note("analytics: the upload queue's offset file is damaged; the queue is sent from its start");
        return 0;
    }
    std::error_code ec;
    const auto size = fs::file_size(queuePath(), ec);
    if (ec || v > size) {
        Note("analytics: the upload queue's offset lies beyond the queue; the queue is sent from its start");
        return 0;
    }
    return v;
}

void AnalyticsLog::WriteOffset(uint64_t offset) {
    const fs::path tmp = offsetPath().string() + ".tmp";
    {
        std::string why;
        std::FILE* out = DataFile::Open(tmp, "wb", why);
        const bool written = out != nullptr && std::fprintf(out, "%llu\n", static_cast<unsigned long long>(offset)) > 0;
        if (out == nullptr || std::fclose(out) != 0 || !written) {
            Note("analytics: could not write " + tmp.string());
            return;
        }
    }
    std::error_code ec;
    fs::rename(tmp, offsetPath(), ec);  // atomic: a kill leaves the old or the new offset
    if (ec) Note("analytics: could not replace " + offsetPath().string());
}

bool AnalyticsLog::SendBatch(bool& sentAny) {
    sentAny = false;
    std::string body = "[";
    uint64_t start = 0, end = 0, generation = 0;
    int lines = 0;
    {
        std::lock_guard<std::mutex> q(queueMutex_);
        start = end = offset_;
        generation = queueGeneration_;
        std::string why;
        std::FILE* in = DataFile::Open(queuePath(), "rb", why);
        if (in == nullptr) return true;
        std::fseek(in, static_cast<long>(start), SEEK_SET);
        std::string line;
        size_t bytes = 0;
        while (lines < settings_.batchSize) {
            const DataFile::Line got = DataFile::ReadLine(in, line, kMaxLineBytes, bytes);
            if (got == DataFile::Line::End || got == DataFile::Line::Partial)
                break;  // no line break yet: not a whole line
            end += bytes;
            // A damaged line (not an object, or too long) is skipped, with a note, so one bad byte cannot stop the queue.
            if (got == DataFile::Line::TooLong || line.size() < 2 || line.front() != '{' || line.back() != '}') {
                Note("analytics: skipped a damaged line of the upload queue");
                continue;
            }
            if (lines > 0) body.push_back(',');
            body += line;
            ++lines;
        }
        std::fclose(in);
    }
    body.push_back(']');
    if (end == start) return true;  // nothing new
    const auto advance = [&] {
        std::lock_guard<std::mutex> q(queueMutex_);
        if (generation != queueGeneration_) return;  // the queue was rewritten meanwhile: its offset starts again
        offset_ = end;
        WriteOffset(offset_);
    };
    if (lines == 0) {
        advance();
        return true;
    }
#ifdef __EMSCRIPTEN__
    return false;  // no uploads from the page yet (its constructor says so)
#else
    // Through the web client's own transfer, so its policy holds here too: the collector's
    // address only (a post follows no redirect), a bounded answer, cut short when the game ends.
    CurlWebClient::Transfer post;
    post.url = settings_.collectorUrl;
    post.post = true;
    post.contentType = "application/json";
    post.body = std::move(body);
    post.timeoutMs = settings_.timeoutMs;
    post.connectTimeoutMs = 3000;
    post.maxBytes = kMaxAnswerBytes;
    const WebRequest answer = CurlWebClient::Perform(post, stopping_);
    if (!answer.ok) {
        // Only the collector's address is named: the events and any answer stay out of the log.
        Note("analytics: the collector did not take " + std::to_string(lines) + " events (" + answer.error +
             "); they stay queued");
        return false;
    }
    advance();
    sent_ += lines;
    sentAny = true;
    return true;
#endif
}

void AnalyticsLog::UploaderLoop() {
    {
        const uint64_t offset = ReadOffset();
        std::lock_guard<std::mutex> q(queueMutex_);
        offset_ = offset;
    }
    double wait = 0.0;
    for (;;) {
        {
            std::unique_lock<std::mutex> q(queueMutex_);
            const auto pause = std::chrono::duration<double>(wait > 0.0 ? wait : 5.0);
            uploadWake_.wait_for(q, pause, [this, wait] { return (queueGrew_ && wait <= 0.0) || stopping_; });
            queueGrew_ = false;
        }
        if (stopping_) return;
        uploadIdle_ = false;
        bool ok = true, sentAny = true;
        while (ok && sentAny) {
            ok = SendBatch(sentAny);
            if (stopping_) break;
        }
        if (ok) {
            wait = 0.0;
            // All sent: the queue starts empty again, under the lock the writer appends with.
            std::lock_guard<std::mutex> q(queueMutex_);
            std::error_code ec;
            if (fs::file_size(queuePath(), ec) == offset_ && offset_ > 0) {
                fs::resize_file(queuePath(), 0, ec);
                offset_ = 0;
                ++queueGeneration_;
                WriteOffset(0);
            }
        } else {
            wait = wait <= 0.0 ? settings_.firstRetrySeconds : std::min(wait * 2.0, settings_.maxRetrySeconds);
        }
        uploadIdle_ = ok;
    }
}

bool AnalyticsLog::Flush(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    {
        std::unique_lock<std::mutex> lock(mutex_);
        const uint64_t target = recorded_;
        if (!written_cv_.wait_until(lock, deadline, [&] { return written_ >= target; })) return false;
    }
    if (!uploading()) return true;
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code ec;
        {
            std::lock_guard<std::mutex> q(queueMutex_);
            const auto size = fs::file_size(queuePath(), ec);
            if ((ec || size == 0) && uploadIdle_) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace eng
