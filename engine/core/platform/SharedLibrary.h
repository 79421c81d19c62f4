#pragma once
#include <initializer_list>
#include <string>

namespace eng {

// A shared library opened while the program runs (dlopen), for libraries that only some runs
// need and that are costly to load at start-up. It stays open for the rest of the process.
class SharedLibrary {
public:
    // Opens the first of `names` that loads; false with the reason in `why`. `what` names the
    // library in that reason ("libcurl").
    bool Open(const char* what, std::initializer_list<const char*> names, std::string& why);
    // Looks a function up by name into `out`; false with the reason in `why`.
    template <typename F>
    bool Find(const char* name, F& out, std::string& why) const {
        void* symbol = Symbol(name);
        if (symbol == nullptr) {
            why = what_ + " has no " + name;
            return false;
        }
        out = reinterpret_cast<F>(symbol);
        return true;
    }

private:
    void* Symbol(const char* name) const;
    void* handle_ = nullptr;
    std::string what_;
};

}  // namespace eng
