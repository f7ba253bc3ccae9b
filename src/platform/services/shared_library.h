#pragma once
// A system library opened when it is first needed rather than at start-up, and the functions it
// exports. Start-up then loads only what the first frame uses.

#include <initializer_list>
#include <string>

namespace dl {

// Opens the first of the given names that loads (the dynamic linker's own search, so a library
// of the same name in LD_LIBRARY_PATH wins). The library stays loaded until the process ends:
// some (the sound and desktop libraries) keep threads and exit handlers of their own.
class SharedLibrary {
public:
    explicit SharedLibrary(std::initializer_list<const char*> names);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool Loaded() const { return handle_ != nullptr; }
    // Why nothing loaded, or which function was missing; empty while all is well.
    const std::string& Error() const { return error_; }

    // Points fn at the exported function name; false (fn null, and Error() says which) when the
    // library is not loaded or does not export it.
    template <typename F>
    bool Find(F*& fn, const char* name) {
        fn = reinterpret_cast<F*>(Symbol(name));
        return fn != nullptr;
    }

private:
    void* Symbol(const char* name);

    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace dl
