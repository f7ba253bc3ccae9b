#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace dl {

// The packaged systemd unit of doublane-server, read as systemd reads it: the unit's
// Environment= assignments, then those of its EnvironmentFile= files, which win over them, and
// the command line of ExecStart=. The paths the unit names are those of an installed system;
// `installed` maps each of them to the file in the tree that is installed there.
class PackagedUnit {
public:
    // Throws when the unit names a file that `installed` does not map or that cannot be read.
    PackagedUnit(const std::string& unitFile, std::map<std::string, std::string> installed);

    // ExecStart=, its program mapped into the tree.
    const std::vector<std::string>& Command() const { return command_; }
    // The variables the service starts with, NAME to value.
    const std::map<std::string, std::string>& Environment() const { return environment_; }
    // Every DOUBLANE_SERVER_* name the packaged files set or show as a commented example
    // (`#NAME=value`): the names an operator is told to use.
    const std::set<std::string>& Documented() const { return documented_; }

private:
    std::string Installed(const std::string& path) const;
    void ReadEnvironmentFile(const std::string& path, std::map<std::string, std::string>& into);

    std::map<std::string, std::string> installed_;
    std::vector<std::string> command_;
    std::map<std::string, std::string> environment_;
    std::set<std::string> documented_;
};

}  // namespace dl
