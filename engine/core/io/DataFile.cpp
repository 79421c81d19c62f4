/*
 * Opens, renames and reads data files through POSIX and stdio calls, reporting trouble through
 * return values and short reasons. Open checks the descriptor it holds, not the path, and hands
 * back a stdio stream that ReadLine can consume one line at a time. MoveAside works on the path
 * alone, by rename, so the content is kept.
 */
#include "engine/core/io/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

namespace eng {

namespace {

// The empty result for a regular file is what NotAFile passes on as "no objection".
std::string Describe(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISDIR(mode)) return "a folder";
    return "something other than a file";
}

int FlagsFor(const char* mode) {
    // Only the first letter and a plus anywhere count, so "rb+" and "r+b" both give O_RDWR; the b
    // is ignored.
    const bool plus = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
        case 'r':
            return plus ? O_RDWR : O_RDONLY;
        case 'w':
            return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        case 'a':
            return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        default:
            return -1;
    }
}

}  // namespace

std::string DataFile::NotAFile(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};  // nothing there (or nothing we may look at)
    return Describe(st.st_mode);
}

std::FILE* DataFile::Open(const std::filesystem::path& path, const char* mode, std::string& why) {
    const int flags = FlagsFor(mode);
    if (flags < 0) {
        why = "bad open mode";
        return nullptr;
    }
    // O_NONBLOCK: opening a FIFO returns at once (or fails) instead of waiting for its other end.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "it is " + (S_ISREG(st.st_mode) ? std::string("not readable") : Describe(st.st_mode)) + ", not a file";
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // From here the stream owns the descriptor and fclose releases it; when fdopen fails, the
    // descriptor is still ours to close.
    std::FILE* file = ::fdopen(fd, mode);
    if (file == nullptr) {
        why = std::strerror(errno);
        ::close(fd);
    }
    return file;
}

std::filesystem::path DataFile::MoveAside(const std::filesystem::path& path, std::string& why) {
    namespace fs = std::filesystem;
    const std::string base = path.string() + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        const fs::path candidate = n == 0 ? base : base + "." + std::to_string(n);
        // symlink_status does not follow links, so a dangling link counts as taken too. The test
        // matters because rename would replace an existing file without asking.
        if (fs::exists(fs::symlink_status(candidate, ec))) continue;
        fs::rename(path, candidate, ec);
        if (ec) {
            why = ec.message();
            return {};
        }
        return candidate;
    }
    why = "no free name next to it";
    return {};
}

DataFile::Line DataFile::ReadLine(std::FILE* in, std::string& line, size_t maxBytes, size_t& bytes) {
    line.clear();
    bytes = 0;
    bool tooLong = false;
    for (;;) {
        const int c = std::fgetc(in);
        if (c == EOF) {
            if (bytes == 0) return Line::End;
            if (tooLong) line.clear();
            return Line::Partial;
        }
        ++bytes;
        if (c == '\n') {
            if (tooLong) return Line::TooLong;
            return Line::Whole;
        }
        if (tooLong) continue;
        // With maxBytes 4, "abcd" and its line break give Whole with bytes 5; "abcde" and its
        // break give TooLong with bytes 6, since skipped characters are counted too.
        if (line.size() >= maxBytes) {
            tooLong = true;  // the rest of it is skipped, never held
            line.clear();
            continue;
        }
        line.push_back(static_cast<char>(c));
    }
}

}  // namespace eng
