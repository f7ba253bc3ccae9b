#pragma once
// The names under which the login form keeps what it remembers on the device.

namespace dl {

struct SessionKeys {
    static constexpr const char* Remember = "Remember";  // int: 1 remembers
    static constexpr const char* User = "User";          // text: the login name
    static constexpr const char* Pass = "Pass";          // the credential store only
    // Where no password may be kept (CredentialStore::KeepsPasswords), the session token
    // instead: the credential store only.
    static constexpr const char* Token = "Token";
    static constexpr const char* rememberStage = "rememberStage";  // int: 0 toggle on, 1 off
    // int: 1 from a log out until the next login; a remembered player who logged out is not
    // logged in again at launch (the form still knows the name).
    static constexpr const char* LoggedOut = "LoggedOut";
};

}  // namespace dl
