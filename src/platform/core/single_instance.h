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
//     static inline auto& intance = SingleInstance<GetLeaderboard>::instance;

namespace dl {

template <typename T>
class SingleInstance {
public:
    // The field keeps the object by its SingleInstance part and gives it out as a T only when
    // read. The base constructor runs before the T exists (and the base destructor after it is
    // gone), so a cast to T there would be undefined behaviour; when the field is read, the object
    // is whole. Reads like a T*: `instance->`, `*instance`, `if (instance)`, `instance == this`.
    class Slot {
    public:
        operator T*() const { return get(); }
        T* operator->() const { return get(); }
        T& operator*() const { return *get(); }
        T* get() const { return static_cast<T*>(base_); }  // where a T* must be spelt out

    private:
        friend class SingleInstance;
        SingleInstance* base_ = nullptr;
    };

    static inline Slot instance;

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

protected:
    SingleInstance() : previous_(instance.base_) { instance.base_ = this; }
    ~SingleInstance() {
        if (instance.base_ == this) instance.base_ = nullptr;
    }

    // For a class that keeps its first instance: a later copy, at its creation, hands the field
    // back to the one that was there before it (and then removes itself).
    bool HadPrevious() const { return previous_ != nullptr; }
    void GiveBack() {
        if (instance.base_ == this) instance.base_ = previous_;
    }

private:
    SingleInstance* previous_;
};

}  // namespace dl
