/*
 * Tries candidate names in order, keeps the handle of the first that loads, and answers symbol
 * lookups from it.
 */
#include "engine/core/platform/SharedLibrary.h"

#include <dlfcn.h>

namespace eng {

bool SharedLibrary::Open(const char* what, std::initializer_list<const char*> names, std::string& why) {
    what_ = what;
    std::string errors;
    for (const char* name : names) {
        handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (handle_ != nullptr) return true;
        // Read before the next dlopen, which would replace this name's message.
        const char* error = dlerror();
        errors += (errors.empty() ? "" : "; ") + std::string(error ? error : name);
    }
    why = what_ + " could not be loaded (" + errors + ")";
    return false;
}

void* SharedLibrary::Symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

}  // namespace eng
