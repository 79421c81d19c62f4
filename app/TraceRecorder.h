#pragma once
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/object/World.h"

// Writes the driver's trace: one JSON object a line, flushed line by line, so a killed run
// leaves a complete trace up to the kill. Also watches the world for `scene` and `screen`.
class TraceRecorder final : public eng::WorldObserver {
public:
    // "-" is standard output. Returns false (with error) if the file cannot be opened.
    bool Open(const std::string& path, std::string& error);
    ~TraceRecorder() override;

    void Write(const nlohmann::json& line);
    // Empty while every line reached the file; else why the first lost one did not.
    const std::string& WriteError() const { return writeError_; }

    void OnSceneActivated(const eng::Scene& scene) override;
    void OnActiveChanged(eng::GameObject& object, bool active) override;

private:
    std::FILE* file_ = nullptr;
    bool owns_ = false;
    std::string path_;
    std::string writeError_;
};
