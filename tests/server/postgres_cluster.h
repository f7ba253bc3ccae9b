#pragma once

#include <string>

namespace dl {

// A throwaway PostgreSQL 15 cluster in a temporary folder on a free loopback port, run as the
// postgres user when the tests run as root. Throws when PostgreSQL is not installed.
class PostgresCluster {
public:
    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // Creates an empty database and returns its postgresql:// URL.
    std::string NewDatabase();

private:
    std::string Run(const std::string& command) const;

    std::string folder_;
    std::string prefix_;  // runs a command as the cluster's owner
    int port_ = 0;
    int databases_ = 0;
};

}  // namespace dl
