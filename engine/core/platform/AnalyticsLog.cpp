#include "engine/core/platform/AnalyticsLog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "engine/core/platform/CurlWebClient.h"
#include "engine/core/platform/UrlCheck.h"

namespace eng {

namespace {
namespace fs = std::filesystem;

constexpr size_t kMaxLineBytes = 64 * 1024;  // a longer line is a fault of the caller: dropped with a note

// The "seq" of the last line of a JSON-lines file, or -1.
long long LastSequence(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return -1;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    const std::streamoff from = std::max<std::streamoff>(0, size - 8192);
    in.seekg(from);
    std::string tail(static_cast<size_t>(size - from), '\0');
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    const size_t at = tail.rfind("\"seq\":");
    if (at == std::string::npos) return -1;
    long long v = -1;
    if (std::sscanf(tail.c_str() + at + 6, "%lld", &v) != 1) return -1;
    return v;
}

[[maybe_unused]] constexpr size_t kMaxAnswerBytes = 64 * 1024;  // the collector's answer is not used; a longer one is a fault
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
    nextSeq_ = static_cast<uint64_t>(LastSequence(filePath()) + 1);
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
#else
    writer_ = std::thread([this] { WriterLoop(); });
#endif
    if (!settings_.collectorUrl.empty()) {
        RepairQueue();
        uploader_ = std::thread([this] { UploaderLoop(); });
    }
}

AnalyticsLog::~AnalyticsLog() {
    // An orderly exit gives the collector a moment for what is still queued; the rest waits on disk.
    if (uploading()) Flush(1500);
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
    {
        block_.clear();  // keeps its capacity
        for (size_t i = 0; i < count; ++i) block_.append(batch[i]).push_back('\n');
        if (!file_) file_ = std::fopen(filePath().c_str(), "ab");
        bool ok = file_ && std::fwrite(block_.data(), 1, block_.size(), file_) == block_.size() && std::fflush(file_) == 0;
        if (!ok) {
            Note("analytics: could not append to " + filePath().string());
            if (file_) std::fclose(file_);
            file_ = nullptr;  // opened again for the next lines
        }
        if (!settings_.collectorUrl.empty()) {
            std::lock_guard<std::mutex> q(queueMutex_);
            if (!queue_) queue_ = std::fopen(queuePath().c_str(), "ab");
            const bool queued =
                queue_ && std::fwrite(block_.data(), 1, block_.size(), queue_) == block_.size() && std::fflush(queue_) == 0;
            if (!queued) {
                Note("analytics: could not append to the upload queue " + queuePath().string());
                if (queue_) std::fclose(queue_);
                queue_ = nullptr;
            }
            queueGrew_ = true;
            uploadWake_.notify_all();
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            written_ += count;
        }
        written_cv_.notify_all();
    }
}

void AnalyticsLog::RepairQueue() {
    std::error_code ec;
    const auto size = fs::file_size(queuePath(), ec);
    if (ec || size == 0) return;
    // A run killed in the middle of a write leaves a part of a line: it is cut off.
    std::ifstream in(queuePath(), std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    if (!all.empty() && all.back() != '\n') {
        const size_t last = all.rfind('\n');
        const size_t keep = last == std::string::npos ? 0 : last + 1;
        fs::resize_file(queuePath(), keep, ec);
        Note("analytics: the upload queue ended in a partial line (" + std::to_string(all.size() - keep) +
             " bytes); it was cut off");
    }
}

uint64_t AnalyticsLog::ReadOffset() {
    std::ifstream in(offsetPath());
    if (!in) return 0;
    unsigned long long v = 0;
    std::string rest;
    if (!(in >> v) || (in >> rest)) {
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
        std::ofstream out(tmp, std::ios::trunc);
        out << offset << "\n";
        if (!out) {
            Note("analytics: could not write " + tmp.string());
            return;
        }
    }
    std::error_code ec;
    fs::rename(tmp, offsetPath(), ec);  // atomic: a kill leaves the old or the new offset
    if (ec) Note("analytics: could not replace " + offsetPath().string());
}

bool AnalyticsLog::SendBatch(uint64_t& offset, bool& sentAny) {
    sentAny = false;
    std::string body = "[";
    uint64_t end = offset;
    int lines = 0;
    {
        std::lock_guard<std::mutex> q(queueMutex_);
        std::ifstream in(queuePath(), std::ios::binary);
        if (!in) return true;
        in.seekg(static_cast<std::streamoff>(offset));
        std::string line;
        while (lines < settings_.batchSize && std::getline(in, line)) {
            if (in.eof()) break;  // no line break yet: not a whole line
            end += line.size() + 1;
            // A damaged line (not an object) is skipped, with a note, so one bad byte cannot stop the queue.
            if (line.size() < 2 || line.front() != '{' || line.back() != '}') {
                Note("analytics: skipped a damaged line of the upload queue");
                continue;
            }
            if (lines > 0) body.push_back(',');
            body += line;
            ++lines;
        }
    }
    body.push_back(']');
    if (end == offset) return true;  // nothing new
    if (lines == 0) {
        offset = end;
        WriteOffset(offset);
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
    offset = end;
    WriteOffset(offset);
    sent_ += lines;
    sentAny = true;
    return true;
#endif
}

void AnalyticsLog::UploaderLoop() {
    uint64_t offset = ReadOffset();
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
            ok = SendBatch(offset, sentAny);
            if (stopping_) break;
        }
        if (ok) {
            wait = 0.0;
            // All sent: the queue starts empty again, under the lock the writer appends with.
            std::lock_guard<std::mutex> q(queueMutex_);
            std::error_code ec;
            if (fs::file_size(queuePath(), ec) == offset && offset > 0) {
                fs::resize_file(queuePath(), 0, ec);
                offset = 0;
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
