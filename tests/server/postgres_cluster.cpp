/*
 * Runs a throwaway PostgreSQL server for tests. The constructor creates the data folder and starts
 * the server on a free loopback port, NewDatabase then hands out connection URLs to fresh
 * databases, and the destructor stops the server and deletes the folder. Every PostgreSQL command
 * goes through Run, which turns a failure into an exception.
 */
#include "postgres_cluster.h"

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "postgres_connection.h"

namespace dl {

namespace {

const std::string kBin = "/usr/lib/postgresql/15/bin/";

// The port is free again once the socket closes, so another process can take it before PostgreSQL
// does; the constructor's retry covers that.
int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    int port = ntohs(address.sin_port);
    close(fd);
    return port;
}

}  // namespace

PostgresCluster::PostgresCluster() {
    if (!std::filesystem::exists(kBin + "initdb") || !std::filesystem::exists(kBin + "pg_ctl")) {
        throw std::runtime_error("PostgreSQL 15 is not installed (" + kBin + "initdb missing)");
    }
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/doublane-pg-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a folder for PostgreSQL");
    folder_ = pattern;
    if (geteuid() == 0) {
        // PostgreSQL refuses to run as root.
        passwd* owner = getpwnam("postgres");
        if (!owner) throw std::runtime_error("there is no postgres user to run PostgreSQL as");
        if (chown(folder_.c_str(), owner->pw_uid, owner->pw_gid) != 0) {
            throw std::runtime_error("cannot hand the PostgreSQL folder to the postgres user");
        }
        // Run puts this before each command, so initdb, start and stop all use the account that
        // owns the folder.
        prefix_ = "runuser -u postgres -- ";
    }
    Run(kBin + "initdb -D " + folder_ + "/data -U postgres -A trust -E UTF8 --locale=C --no-sync");
    // Up to three starts, each on a new port; the third failure is passed on.
    for (int attempt = 0;; ++attempt) {
        port_ = FreePort();
        // The Unix socket goes into the cluster's own folder, and fsync is off because the data
        // need not outlive the tests.
        std::string options = "-p " + std::to_string(port_) + " -k " + folder_ +
                              " -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200";
        try {
            // The -l log file also keeps the server from holding Run's pipe open, which would
            // leave Run waiting for its end.
            Run(kBin + "pg_ctl -D " + folder_ + "/data -l " + folder_ + "/log -w -t 30 -o '" +
                options + "' start");
            break;
        } catch (const std::runtime_error&) {
            if (attempt == 2) throw;
        }
    }
}

PostgresCluster::~PostgresCluster() {
    try {
        // Stops without a final checkpoint, as the data is deleted next. Exceptions are swallowed
        // because one leaving a destructor would end the process.
        Run(kBin + "pg_ctl -D " + folder_ + "/data -m immediate -w stop");
    } catch (const std::exception&) {
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string PostgresCluster::NewDatabase() {
    std::string name = "doublane" + std::to_string(++databases_);
    std::string base = "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/";
    // CREATE DATABASE needs a connection to an existing database, here the built-in "postgres".
    PostgresConnection admin(base + "postgres");
    admin.RunScript("CREATE DATABASE " + name);
    return base + name;
}

std::string PostgresCluster::Run(const std::string& command) const {
    // Error output joins the normal output, so the exception text shows why a command failed.
    std::string full = prefix_ + command + " 2>&1";
    FILE* pipe = popen(full.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::string output;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    int status = pclose(pipe);
    if (status != 0)
        throw std::runtime_error("PostgreSQL command failed: " + command + "\n" + output);
    return output;
}

}  // namespace dl
