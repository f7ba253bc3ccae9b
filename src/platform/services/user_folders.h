#pragma once
// Where the player's folders are: home, and the XDG data, cache and config folders under it.

#include <string>

namespace dl {

// Every answer is an absolute path or empty. A relative XDG variable is invalid by the XDG rules
// and ignored; with neither HOME nor a passwd entry there is no folder at all, and callers keep
// nothing on disk rather than writing into whatever folder the game was started from.
class UserFolders {
public:
    // $HOME when absolute, else the passwd entry's home when absolute, else empty.
    static std::string Home();
    // The game's own folder: $variable/doublane when that is absolute, else
    // Home()/underHome/doublane; empty when neither is known.
    static std::string GameFolder(const char* variable, const std::string& underHome);

    // The rule itself, for tests: the three inputs may each be null.
    static std::string Choose(const char* xdgValue, const char* homeValue, const char* passwdHome,
                              const std::string& underHome);
};

}  // namespace dl
