/*
 * Reads a systemd unit and the environment files it names into a command line, a map of variables
 * and a set of documented names. The constructor drives the work line by line with Trim,
 * Assignment and Words, and swaps the paths the unit names for files in the tree through
 * Installed. Values from environment files are held apart until the unit is read to its end, then
 * laid over the unit's own. A path without a mapping, a file that cannot be opened or a missing
 * command throws std::runtime_error.
 */
#include "packaged_unit.h"

#include <fstream>
#include <regex>
#include <stdexcept>

namespace dl {

namespace {

// Cuts "\r" too, so a file with CRLF line ends reads like one with LF. A line of blanks alone
// comes back empty.
std::string Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// Words split at blanks, a double-quoted part kept whole (without its quotes).
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    // Tells an empty quoted word from no word: `a "" b` gives three words, the middle one empty,
    // while a run of blanks adds none.
    bool any = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (quoted) throw std::runtime_error("unbalanced quotes in: " + text);
    if (any) words.push_back(word);
    return words;
}

// Splits at the first '=', so `A=b=c` gives A and `b=c`. The value may be empty, the name may not.
std::pair<std::string, std::string> Assignment(const std::string& text) {
    size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) throw std::runtime_error("not NAME=value: " + text);
    return {text.substr(0, eq), text.substr(eq + 1)};
}

std::ifstream Open(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    return in;
}

}  // namespace

PackagedUnit::PackagedUnit(const std::string& unitFile,
                           std::map<std::string, std::string> installed)
    : installed_(std::move(installed)) {
    std::ifstream in = Open(unitFile);
    std::map<std::string, std::string> fromFiles;
    std::string section;
    std::string line;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line.front() == '[') {
            section = line;
            continue;
        }
        if (section != "[Service]") continue;
        auto [key, value] = Assignment(line);
        if (key == "Environment") {
            for (const std::string& word : Words(value)) {
                auto [name, setting] = Assignment(word);
                environment_[name] = setting;
                if (name.rfind("DOUBLANE_SERVER_", 0) == 0) documented_.insert(name);
            }
        } else if (key == "EnvironmentFile") {
            // A leading "-" lets systemd skip a missing file; the packaged one must be there.
            ReadEnvironmentFile(Installed(value[0] == '-' ? value.substr(1) : value), fromFiles);
        } else if (key == "ExecStart") {
            // Skips the prefix characters systemd allows before the program: `-/a/b --x` gives
            // `/a/b` and `--x`.
            command_ = Words(value.substr(value.find_first_not_of("-@:+!")));
            if (command_.empty()) throw std::runtime_error("ExecStart= is empty");
            command_[0] = Installed(command_[0]);
        }
    }
    if (command_.empty()) throw std::runtime_error(unitFile + " has no ExecStart=");
    // Merged last, so a file's value wins even over an Environment= line that follows
    // EnvironmentFile= in the unit.
    for (const auto& [name, value] : fromFiles) environment_[name] = value;
}

std::string PackagedUnit::Installed(const std::string& path) const {
    auto found = installed_.find(path);
    if (found == installed_.end()) throw std::runtime_error("the unit names " + path);
    return found->second;
}

void PackagedUnit::ReadEnvironmentFile(const std::string& path,
                                       std::map<std::string, std::string>& into) {
    std::ifstream in = Open(path);
    const std::regex example(R"(^#\s*(DOUBLANE_SERVER_[A-Z0-9_]+)=)");
    std::string line;
    while (std::getline(in, line)) {
        line = Trim(line);
        std::smatch match;
        // Has to run before comments are skipped, because the examples it looks for are comments.
        // They add a name to `documented_` but set no variable.
        if (std::regex_search(line, match, example)) documented_.insert(match[1]);
        if (line.empty() || line[0] == '#') continue;
        auto [name, value] = Assignment(line);
        // The size check keeps a lone quote character from counting as both the opening and the
        // closing one.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        into[name] = value;
        if (name.rfind("DOUBLANE_SERVER_", 0) == 0) documented_.insert(name);
    }
}

}  // namespace dl
