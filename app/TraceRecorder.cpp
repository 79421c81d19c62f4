/*
 * Sends trace lines to a file or standard output and adds lines of its own for scene and screen
 * changes. Open registers Write as the trace's sink; the two observer callbacks emit through
 * eng::Trace, so their lines arrive by the same route. A failed write is remembered rather than
 * thrown, and later lines are still tried.
 */
#include "app/TraceRecorder.h"

#include <cerrno>
#include <cstring>

#include "engine/core/diag/Trace.h"
#include "engine/core/ui/Canvas.h"

bool TraceRecorder::Open(const std::string& path, std::string& error) {
    path_ = path == "-" ? std::string("standard output") : path;
    if (path == "-") {
        file_ = stdout;
        owns_ = false;
    } else {
        file_ = std::fopen(path.c_str(), "w");
        if (!file_) {
            error = "cannot write the trace file " + path;
            return false;
        }
        owns_ = true;
    }
    eng::Trace::SetSink([this](const nlohmann::json& line) { Write(line); });
    return true;
}

TraceRecorder::~TraceRecorder() {
    // The sink holds this, so it goes before the file is closed and the object ends.
    eng::Trace::SetSink(nullptr);
    if (file_ && owns_) std::fclose(file_);
}

void TraceRecorder::Write(const nlohmann::json& line) {
    if (!file_) return;
    // Bytes that are not valid UTF-8 become replacement characters; the default handler would
    // throw.
    const std::string s = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (std::fwrite(s.data(), 1, s.size(), file_) != s.size() || std::fflush(file_) != 0) {
        if (writeError_.empty()) writeError_ = "cannot write the trace to " + path_ + ": " + std::strerror(errno);
        std::clearerr(file_);
    }
}

namespace {
bool IsScreen(const eng::GameObject& o) { return o.parent() && o.parent()->GetComponent<eng::Canvas>() != nullptr; }

bool ChainActive(const eng::GameObject& o) {
    for (const eng::GameObject* p = &o; p; p = p->parent())
        if (!p->activeSelf()) return false;
    return true;
}

// Walks down to the nearest screen on each branch and no further; it is reported only if it and
// all its ancestors are active.
void ReportShown(const eng::GameObject& o) {
    if (IsScreen(o)) {
        if (ChainActive(o)) eng::Trace::Emit("screen", {{"name", o.name()}, {"active", true}});
        return;
    }
    for (const auto& c : o.children()) ReportShown(*c);
}
}  // namespace

void TraceRecorder::OnSceneActivated(const eng::Scene& scene) {
    eng::Trace::Emit("scene", {{"name", scene.name()}, {"index", scene.buildIndex()}});
    for (const auto& r : scene.roots()) ReportShown(*r);
}

void TraceRecorder::OnActiveChanged(eng::GameObject& object, bool active) {
    if (!IsScreen(object)) return;
    eng::Trace::Emit("screen", {{"name", object.name()}, {"active", active}});
}
