#pragma once
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/platform/ShareService.h"

namespace eng {
class LogSink;
class UrlOpener;
}  // namespace eng

// The desktop's share: the screen as last drawn, saved as "share-N.png" in the data directory
// and offered to the desktop's viewer through the URL opener (a file path, never a shell). The
// picture is compressed and written on a thread of its own; Poll (once a frame, main thread)
// offers it when it is written. Without a renderer there is nothing to capture: a log line.
class ScreenShare final : public eng::ShareService {
public:
    // Fills RGBA rows top to bottom with the last frame; false when none has been drawn.
    using FrameReader = std::function<bool(std::vector<unsigned char>& rgba, int& width, int& height)>;
    // Writes RGBA rows as a PNG file; false with the reason.
    using PngSaver = std::function<bool(const std::string& path, int width, int height,
                                        const std::vector<unsigned char>& rgba, std::string& error)>;

    ScreenShare(std::filesystem::path dataDir, eng::LogSink* log, eng::UrlOpener* opener);
    ~ScreenShare() override;
    ScreenShare(const ScreenShare&) = delete;
    ScreenShare& operator=(const ScreenShare&) = delete;

    void SetFrameReader(FrameReader reader, PngSaver saver);
    bool ShareScreenShot(std::string_view text) override;
    void Poll();
    // Waits for a picture being written (the end of a run).
    void Finish();
    // The driver waits for each picture in the frame that asked for it, so its trace is the same
    // on every run.
    void SetWaitForWrite(bool wait) { waitForWrite_ = wait; }

private:
    struct Done {
        std::string path;
        std::string error;
    };

    std::filesystem::path dataDir_;
    eng::LogSink* log_;
    eng::UrlOpener* opener_;
    FrameReader reader_;
    PngSaver saver_;
    std::thread writer_;
    std::mutex mutex_;
    std::vector<Done> done_;
    int counter_ = 0;
    bool waitForWrite_ = false;
};
