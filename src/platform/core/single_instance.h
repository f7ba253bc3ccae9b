#pragma once
// The one way to be a single instance: derive from SingleInstance<YourClass>. Its constructor
// makes the new object the class's `instance`, its destructor clears the field again (only if it
// still points at this object), so no class writes that bookkeeping itself and a torn-down scene
// leaves no dangling instance behind.
//
//     class PauseManager : public ScreenBase, public SingleInstance<PauseManager> { ... };
//     PauseManager::instance->DoShow();
//
// Where the game names the field differently, alias it in the class:
//     static inline GetLeaderboard*& intance = SingleInstance<GetLeaderboard>::instance;

namespace dl {

template <typename T>
class SingleInstance {
public:
    static inline T* instance = nullptr;

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

protected:
    SingleInstance() : previous_(instance) { instance = static_cast<T*>(this); }
    ~SingleInstance() {
        if (instance == static_cast<T*>(this)) instance = nullptr;
    }

    // For a class that keeps its first instance: a later copy, at its creation, hands the field
    // back to the one that was there before it (and then removes itself).
    bool HadPrevious() const { return previous_ != nullptr; }
    void GiveBack() {
        if (instance == static_cast<T*>(this)) instance = previous_;
    }

private:
    T* previous_;
};

}  // namespace dl
