/*
 * Tries the given names in order with dlopen, keeps the first handle, and looks up functions in
 * it.
 */
#include "platform/services/shared_library.h"

#include <dlfcn.h>

namespace dl {

SharedLibrary::SharedLibrary(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        handle_ = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
        if (handle_) {
            error_.clear();
            return;
        }
        const char* why = dlerror();
        if (!error_.empty()) error_ += "; ";
        error_ += why ? why : std::string(name) + " could not be loaded";
    }
    // Still empty here only when the list of names was empty.
    if (error_.empty()) error_ = "no library named";
}

void* SharedLibrary::Symbol(const char* name) {
    if (!handle_) return nullptr;
    dlerror();
    void* symbol = dlsym(handle_, name);
    // Keeps the first message, so later misses don't replace it.
    if (!symbol && error_.empty()) error_ = std::string("the library has no ") + name;
    return symbol;
}

}  // namespace dl
