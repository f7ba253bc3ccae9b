/*
 * Starts a server process on a loopback port the system picks, learns that port from the server's
 * log, and ends the process with SIGTERM. The constructor returns once the port is known; the
 * destructor goes through Stop.
 */
#include "server_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace dl {

ServerChild::ServerChild(const std::string& binary, std::vector<std::string> args,
                         const std::string& logFile) {
    std::vector<std::string> argv = {binary, "--listen", "127.0.0.1:0"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    // execv needs a null pointer at the end. The others point into `argv`, which must not change
    // any more.
    raw.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        int fd = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        execv(raw[0], raw.data());
        // Reached when execv failed; _exit skips the exit handlers copied from the parent.
        _exit(127);
    }
    const std::regex listening(R"(listening on 127\.0\.0\.1:(\d+))");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(logFile);
        std::stringstream text;
        text << in.rdbuf();
        std::string log = text.str();
        std::smatch match;
        if (std::regex_search(log, match, listening)) {
            port_ = std::stoi(match[1]);
            return;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // waitpid has already reaped the child, so its id must not be used again.
            pid_ = -1;
            throw std::runtime_error("doublane-server exited at start:\n" + log);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The destructor does not run when a constructor throws, so the child is ended here.
    Stop();
    throw std::runtime_error("doublane-server did not start");
}

ServerChild::~ServerChild() {
    Stop();
}

void ServerChild::Stop() {
    // Makes a second call harmless; kill with -1 would signal every process it may reach.
    if (pid_ < 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

}  // namespace dl
