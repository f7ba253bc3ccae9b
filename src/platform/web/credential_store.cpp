// The browser build's credential store: secrets live only as long as the page. A browser gets
// no password kept anywhere; keeping the session token across visits is still to come.
#include "platform/services/credential_store.h"

#include <map>

#include "platform/services/key_value_store.h"

namespace dl {

namespace {

CredentialStore* current = nullptr;

std::map<std::string, std::string>& Kept() {
    static std::map<std::string, std::string> kept;
    return kept;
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

CredentialStore::Backend CredentialStore::ActiveBackend() const {
    return Backend::File;
}

std::string CredentialStore::FilePath() const {
    return {};
}

bool CredentialStore::Save(const std::string& name, const std::string& secret) {
    Kept()[name] = secret;
    return true;
}

std::optional<std::string> CredentialStore::Load(const std::string& name) {
    auto found = Kept().find(name);
    if (found == Kept().end()) return std::nullopt;
    return found->second;
}

bool CredentialStore::Erase(const std::string& name) {
    Kept().erase(name);
    return true;
}

CredentialStore& CredentialStore::Current() {
    static CredentialStore defaultStore(KeyValueStore::DefaultDataDir());
    return current ? *current : defaultStore;
}

void CredentialStore::SetCurrent(CredentialStore* store) {
    current = store;
}

}  // namespace dl
