/*
 * Captures the last drawn frame, saves it as a numbered PNG and offers the file to the desktop's
 * viewer. ShareScreenShot reads the pixels on the caller's thread and starts a writer thread,
 * which leaves its result in done_ under mutex_. Poll takes the results out, so the log and the
 * opener are never called from the writer.
 */
#include "app/ScreenShare.h"

#include <system_error>
#include <utility>

#include "engine/core/platform/LogSink.h"
#include "engine/core/platform/UrlOpener.h"

ScreenShare::ScreenShare(std::filesystem::path dataDir, eng::LogSink* log, eng::UrlOpener* opener)
    : dataDir_(std::move(dataDir)), log_(log), opener_(opener) {}

// Destroying a thread that is still joinable ends the program, and the writer uses this object's
// members.
ScreenShare::~ScreenShare() { Finish(); }

void ScreenShare::SetFrameReader(FrameReader reader, PngSaver saver) {
    reader_ = std::move(reader);
    // The writer thread calls saver_ without a lock, so it must not be replaced while a picture is
    // being written.
    saver_ = std::move(saver);
}

void ScreenShare::Finish() {
    if (writer_.joinable()) writer_.join();
}

bool ScreenShare::ShareScreenShot(std::string_view text) {
    if (!reader_ || !saver_) {
        if (log_) log_->Info("Share: nothing to capture (no renderer)");
        return false;
    }
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    if (!reader_(rgba, w, h)) {
        if (log_) log_->Info("Share: nothing to capture (no frame drawn yet)");
        return false;
    }
    // One picture at a time: a second tap while the first is being written waits for it.
    Finish();
    // share-1.png, share-2.png, ...: the first number not taken, so earlier pictures stay.
    std::filesystem::path path;
    std::error_code taken;
    do {
        // A dangling link counts as taken too, since symlink_status does not follow it. The
        // counter lasts between calls: after share-3 the search goes on at 4.
        path = dataDir_ / ("share-" + std::to_string(++counter_) + ".png");
    } while (std::filesystem::symlink_status(path, taken).type() != std::filesystem::file_type::not_found &&
             counter_ < 1000000);
    if (log_ && !text.empty()) log_->Info("Share: \"" + std::string(text) + "\"");
    writer_ = std::thread([this, path, w, h, rgba = std::move(rgba)] {
        // Written under a temporary name and renamed, so a viewer never opens half a picture.
        const std::filesystem::path part = path.string() + ".part";
        Done d;
        std::string error;
        if (saver_(part.string(), w, h, rgba, error)) {
            std::error_code ec;
            std::filesystem::rename(part, path, ec);
            if (ec) error = ec.message();
            else d.path = path.string();
        }
        if (d.path.empty()) {
            std::error_code ec;
            std::filesystem::remove(part, ec);
            d.error = error.empty() ? "could not be written" : error;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        // An empty error is how Poll recognises a saved picture.
        d.error = d.path.empty() ? "Share: the screenshot " + path.string() + " was not saved: " + d.error : "";
        done_.push_back(std::move(d));
    });
    if (waitForWrite_) {
        Finish();
        Poll();
    }
    // True means the frame was captured; a failed write shows only as Poll's warning.
    return true;
}

void ScreenShare::Poll() {
    std::vector<Done> done;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapped out so the lock is not held while the viewer is opened.
        done.swap(done_);
    }
    for (const Done& d : done) {
        if (!d.error.empty()) {
            if (log_) log_->Warning(d.error);
            continue;
        }
        if (log_) log_->Info("Share: screenshot saved as " + d.path);
        if (opener_ && !opener_->OpenFile(d.path) && log_) log_->Info("Share: no viewer to offer " + d.path + " to");
    }
}
