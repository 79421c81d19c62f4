#pragma once
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

namespace eng {

// The game's own files in its data folder, opened so that nothing found there can stop it: a FIFO,
// a device or a socket in place of a file (which a plain open would wait on for ever, or read
// without end) is refused, and lines are read with a length limit.
class DataFile {
public:
    // What stands at `path` (links followed), found without opening it: empty for a regular file
    // or for nothing at all, else what it is ("a FIFO", "a device", "a socket", "a folder", ...).
    static std::string NotAFile(const std::filesystem::path& path);

    // Opens a regular file without ever blocking, with fopen's `mode` ("rb", "ab", "wb", ...);
    // null with the reason in `why` when it cannot be opened or is not a regular file. The check
    // is made on what was opened, so a file swapped in between cannot slip through.
    static std::FILE* Open(const std::filesystem::path& path, const char* mode, std::string& why);

    // Renames `path` to a free "<path>.corrupt-<unix time>[.n]" beside it; the new name, or empty
    // with the reason in `why`.
    static std::filesystem::path MoveAside(const std::filesystem::path& path, std::string& why);

    // Whole lines of a stream, at most maxBytes each (the line break not counted).
    enum class Line {
        Whole,    // `line` holds it
        TooLong,  // skipped to its line break; `line` is empty
        Partial,  // the stream ended inside a line (no line break yet); `line` holds it unless it was too long
        End,      // nothing more
    };
    // `bytes` gets what the call consumed, line break included.
    static Line ReadLine(std::FILE* in, std::string& line, size_t maxBytes, size_t& bytes);
};

}  // namespace eng
