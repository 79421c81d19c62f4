/*
 * Hands web addresses and local files to xdg-open as a separate process. Open and OpenFile first
 * build the argument vector, which doubles as the check: nullopt means refused, and nothing is
 * started. Spawn then starts the program without waiting for it on the calling thread.
 */
#include "engine/core/platform/DesktopUrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <thread>

#include "engine/core/platform/UrlCheck.h"

extern char** environ;

namespace eng {

std::optional<std::vector<std::string>> DesktopUrlOpener::BuildArgv(std::string_view url) {
    if (!UrlCheck::IsHttpUrl(url)) return std::nullopt;
    return std::vector<std::string>{"xdg-open", std::string(url)};
}

std::optional<std::vector<std::string>> DesktopUrlOpener::BuildFileArgv(std::string_view path) {
    if (path.empty() || path.front() != '/') return std::nullopt;  // never read as an option
    // The cast keeps UTF-8 names usable: where char is signed, bytes from 0x80 up are negative and
    // would count as below 0x20.
    for (const char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
    std::error_code ec;
    // The error_code form makes a missing or unreadable path a plain refusal instead of an
    // exception.
    if (!std::filesystem::is_regular_file(std::filesystem::path(path), ec)) return std::nullopt;
    return std::vector<std::string>{"xdg-open", std::string(path)};
}

bool DesktopUrlOpener::Open(std::string_view url) {
    const auto args = BuildArgv(url);
    return args && Spawn(*args);
}

bool DesktopUrlOpener::OpenFile(std::string_view path) {
    const auto args = BuildFileArgv(path);
    return args && Spawn(*args);
}

bool DesktopUrlOpener::Spawn(const std::vector<std::string>& args) {
    // These pointers refer to the strings in args, so args must stay unchanged until the spawn
    // call returns. The list ends with a null pointer, as posix_spawnp requires.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    // The browser must not read the game's input.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    // xdg-open hands over to the browser and exits; reap it off the main thread so no zombie stays.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    // True means the program was started; its exit status is thrown away, so a page that failed to
    // open is not noticed here.
    return true;
}

}  // namespace eng
