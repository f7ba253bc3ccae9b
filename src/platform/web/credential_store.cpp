// The browser build's credential store: the credential file in the data folder, which the page
// keeps in IndexedDB. A browser keeps no password: a remembered login is its session token.
#include "platform/services/credential_store.h"

#include <emscripten.h>

#include <filesystem>

#include "platform/services/credential_file.h"
#include "platform/services/key_value_store.h"

namespace dl {

namespace {

CredentialStore* current = nullptr;

// The page copies the data folder to IndexedDB when asked; a changed secret asks at once
// rather than waiting for the game's store to change.
bool Saved(bool written) {
    if (written) {
        EM_ASM({
            if (Module.doublaneSave) Module.doublaneSave();
        });
    }
    return written;
}

}  // namespace

CredentialStore::CredentialStore(std::string dataDir, bool forceFile)
    : dataDir_(std::move(dataDir)), forceFile_(forceFile) {}

CredentialStore::~CredentialStore() {
    if (current == this) current = nullptr;
}

bool CredentialStore::ServiceUsable() const {
    return false;
}

bool CredentialStore::KeepsPasswords() const {
    return false;
}

CredentialStore::Backend CredentialStore::ActiveBackend() const {
    return Backend::File;
}

std::string CredentialStore::FilePath() const {
    return dataDir_.empty() ? std::string()
                            : (std::filesystem::path(dataDir_) / kFileName).string();
}

bool CredentialStore::Save(const std::string& name, const std::string& secret) {
    nlohmann::json secrets = CredentialFile::Read(FilePath());
    secrets[name] = secret;
    return Saved(CredentialFile::Write(dataDir_, FilePath(), secrets));
}

std::optional<std::string> CredentialStore::Load(const std::string& name) {
    const nlohmann::json secrets = CredentialFile::Read(FilePath());
    const auto it = secrets.find(name);
    if (it == secrets.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

bool CredentialStore::Erase(const std::string& name) {
    nlohmann::json secrets = CredentialFile::Read(FilePath());
    if (secrets.erase(name) == 0) return true;
    return Saved(CredentialFile::Write(dataDir_, FilePath(), secrets));
}

CredentialStore& CredentialStore::Current() {
    static CredentialStore defaultStore(KeyValueStore::DefaultDataDir());
    return current ? *current : defaultStore;
}

void CredentialStore::SetCurrent(CredentialStore* store) {
    current = store;
}

}  // namespace dl
