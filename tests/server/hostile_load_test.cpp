// Clients that send slowly, send nothing, send too much or open too many connections.

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "api_client.h"
#include "raw_connection.h"
#include "server_clock.h"
#include "store_test.h"

namespace dl {
namespace {

using Clock = std::chrono::steady_clock;

class HostileLoad : public StoreTest {
protected:
    // The most memory the server process has held, in MiB.
    static long PeakMiB(pid_t pid) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
        }
        return -1;
    }
    static int Status(const std::string& reply) {
        if (reply.rfind("HTTP/1.1 ", 0) != 0 || reply.size() < 12) return -1;
        return std::stoi(reply.substr(9, 3));
    }
};

TEST_P(HostileLoad, SlowAndIdleClientsLeaveTheServerAnswering) {
    auto server =
        Start({"--threads", "8", "--request-timeout", "2", "--max-connections-address", "4096"});
    const int port = server->Port();
    const std::string board = "score/view?game_id=3&date=" + ServerClock::Today();

    // Eight clients trickle a request one byte a second, as many as there are threads.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 8; ++i) {
        slow.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(slow.back()->Send("GET /healthz HTTP/1.1\r\nHo"));
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        for (int second = 0; second < 6 && !done; ++second) {
            for (auto& conn : slow) conn->Send("s");
            for (int i = 0; i < 10 && !done; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
    });
    // And a thousand connect and say nothing.
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 1000; ++i) idle.push_back(std::make_unique<RawConnection>(port));

    ApiClient client(port);
    auto start = Clock::now();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(client.Get("/healthz").status, 200);
        EXPECT_EQ(client.Get(board).status, 200);
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_LT(seconds, 3.0) << "20 requests beside slow and idle clients";

    // A request that has not arrived whole in time is answered 408 and its connection closed.
    std::string reply = slow[0]->Read(4000);
    EXPECT_EQ(Status(reply), 408) << reply;
    EXPECT_TRUE(slow[1]->ClosedWithin(1000));
    done = true;
    trickle.join();
    EXPECT_EQ(client.Get("/healthz").status, 200);
}

TEST_P(HostileLoad, PastTheConnectionAndQueueBoundsTheAnswerIs503AtOnce) {
    auto server = Start({"--max-connections", "20"});
    int port = server->Port();
    {
        std::vector<std::unique_ptr<RawConnection>> held;
        for (int i = 0; i < 20; ++i) held.push_back(std::make_unique<RawConnection>(port));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        RawConnection extra(port);
        auto start = Clock::now();
        std::string reply = extra.Read(2000);
        EXPECT_EQ(Status(reply), 503) << reply;
        EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 1.0);
    }

    // One hashing thread and its queue of a few (whatever --max-queued allows the others): of
    // thirty logins at once most are turned away at once, and a leaderboard view still answers.
    auto hashing = Start({"--hash-threads", "1"});
    port = hashing->Port();
    std::vector<std::unique_ptr<RawConnection>> logins;
    for (int i = 0; i < 30; ++i) {
        const std::string body = "login=nobody" + std::to_string(i) + "&password=secret1&game_id=3";
        logins.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(
            logins.back()->Send("POST /api/v1/user/login HTTP/1.1\r\nHost: x\r\n"
                                "Content-Type: application/x-www-form-urlencoded\r\n"
                                "Connection: close\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body));
    }
    EXPECT_EQ(ApiClient(port).Get("score/view?game_id=3&date=" + ServerClock::Today()).status, 200);
    int answered = 0, busy = 0;
    for (auto& conn : logins) {
        // The last of the queue waits for the hashes before it, slow on a loaded machine.
        int status = Status(conn->Read(60000));
        answered += status == 200;
        busy += status == 503;
    }
    EXPECT_GE(answered, 1);
    EXPECT_GE(busy, 5);
    EXPECT_EQ(answered + busy, 30);
    EXPECT_EQ(ApiClient(port).Get("/healthz").status, 200);
}

TEST_P(HostileLoad, OneAddressCannotTakeEverySlot) {
    auto server = Start({"--max-connections", "100", "--max-connections-address", "30"});
    const int port = server->Port();
    const std::string health = "GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 30; ++i) held.push_back(std::make_unique<RawConnection>(port));
    // The address is full; another one is not, and a slot given back is free again.
    RawConnection more(port);
    EXPECT_EQ(Status(more.Read(2000)), 503);
    RawConnection other(port, 2);
    ASSERT_TRUE(other.Send(health));
    EXPECT_EQ(Status(other.Read(2000)), 200);
    held.resize(20);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    RawConnection again(port);
    ASSERT_TRUE(again.Send(health));
    EXPECT_EQ(Status(again.Read(2000)), 200);
    held.clear();

    // Behind a trusted proxy every connection comes from the proxy: the forwarded address counts.
    auto proxied = Start({"--max-connections-address", "3", "--trust-proxy"});
    auto from = [&](const std::string& address, bool keepAlive = false) {
        auto conn = std::make_unique<RawConnection>(proxied->Port());
        conn->Send("GET /healthz HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: " + address +
                   (keepAlive ? "" : "\r\nConnection: close") + "\r\n\r\n");
        return conn;
    };
    std::vector<std::unique_ptr<RawConnection>> kept;
    for (int i = 0; i < 3; ++i) {
        kept.push_back(from("10.1.1.1", true));
        EXPECT_EQ(Status(kept.back()->Read(300)), 200);
    }
    EXPECT_EQ(Status(from("10.1.1.1")->Read(2000)), 503);
    EXPECT_EQ(Status(from("10.1.1.2")->Read(2000)), 200);
}

TEST_P(HostileLoad, OutOfDescriptorsTheServerBacksOffAndSaysSoOnce) {
    ProcessLimits limits;
    limits.openFiles = 64;
    auto server = Start({"--max-connections", "4096"}, "", limits);
    const int port = server->Port();
    EXPECT_NE(server->Log().find("--max-connections 4096 cannot fit in the 64 descriptors"),
              std::string::npos)
        << server->Log();
    // More connections than descriptors, held for a second: the backlog stays full.
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 120; ++i) held.push_back(std::make_unique<RawConnection>(port));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    std::string log = server->Log();
    size_t reports = 0;
    for (size_t at = log.find("out of file descriptors"); at != std::string::npos;
         at = log.find("out of file descriptors", at + 1)) {
        ++reports;
    }
    EXPECT_GE(reports, 1u);
    EXPECT_LE(reports, 2u) << log.substr(0, 2000);
    held.clear();
    // Once descriptors are free again it answers.
    auto deadline = Clock::now() + std::chrono::seconds(5);
    int status = -1;
    while (status != 200 && Clock::now() < deadline) {
        status = ApiClient(port).Get("/healthz").status;
        if (status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(status, 200);
}

TEST_P(HostileLoad, OversizedBodiesAndHeadersAreRefusedBeforeTheyAreRead) {
    auto server = Start({"--password-memory", "19"});
    const int port = server->Port();
    const std::string head =
        "POST /api/v1/user/login HTTP/1.1\r\nHost: x\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\n";

    // A declared length past the limit is refused at once, without "100 Continue".
    for (const char* expect : {"Expect: 100-continue\r\n", ""}) {
        RawConnection conn(port);
        ASSERT_TRUE(conn.Send(head + expect + "Content-Length: 100000000\r\n\r\n"));
        std::string reply = conn.Read(2000);
        EXPECT_EQ(Status(reply), 413) << reply;
        EXPECT_EQ(reply.find("100 Continue"), std::string::npos);
    }

    // Four chunked bodies of 64 MiB each at once: each is cut off once it passes 16 KiB.
    std::vector<int> statuses(4, -1);
    std::vector<std::thread> senders;
    for (size_t i = 0; i < statuses.size(); ++i) {
        senders.emplace_back([&, i] {
            RawConnection conn(port);
            conn.Send(head + "Transfer-Encoding: chunked\r\n\r\n");
            const std::string chunk = "10000\r\n" + std::string(0x10000, 'a') + "\r\n";
            for (int n = 0; n < 1024 && conn.Send(chunk); ++n) {
            }
            statuses[i] = Status(conn.Read(2000));
        });
    }
    for (auto& sender : senders) sender.join();
    for (int status : statuses) EXPECT_TRUE(status == 413 || status == -1) << status;
    EXPECT_GE(std::count(statuses.begin(), statuses.end(), 413), 1);

    // Fifty thousand header lines.
    {
        RawConnection conn(port);
        conn.Send("GET /healthz HTTP/1.1\r\n");
        std::string lines;
        for (int i = 0; i < 1000; ++i) lines += "X-Filler-" + std::to_string(i) + ": abc\r\n";
        for (int n = 0; n < 50 && conn.Send(lines); ++n) {
        }
        std::string reply = conn.Read(2000);
        EXPECT_TRUE(Status(reply) == 431 || reply.empty()) << reply;
    }
    {
        // Just past the header count, sent whole, gets its answer.
        RawConnection conn(port);
        std::string lines;
        for (int i = 0; i < 150; ++i) lines += "X-F" + std::to_string(i) + ": 1\r\n";
        conn.Send("GET /healthz HTTP/1.1\r\n" + lines + "\r\n");
        std::string reply = conn.Read(2000);
        EXPECT_EQ(Status(reply), 431) << reply;
    }
    long peak = PeakMiB(server->Pid());
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 100) << "MiB held by the server";

    // A request the parser refuses is logged with the client's address.
    RawConnection garbage(port);
    garbage.Send("GARBAGE\r\n\r\n");
    EXPECT_EQ(Status(garbage.Read(2000)), 400);
    EXPECT_EQ(ApiClient(port).Get("/healthz").status, 200);
    std::string log = server->LogOnceItHas("access 127.0.0.1 - - 400");
    EXPECT_NE(log.find("access 127.0.0.1 - - 400"), std::string::npos) << log;
    EXPECT_NE(log.find("access 127.0.0.1 POST /api/v1/user/login 413"), std::string::npos);
}

TEST_P(HostileLoad, ADiskWithNoRoomForTheBoardCounterStopsTheStartWithAMessage) {
    // A file size limit stands in for a full disk: the counter's blocks cannot be had.
    ProcessLimits limits;
    limits.fileSize = 2048;
    try {
        Start({}, "", limits);
        ADD_FAILURE() << "the server started";
    } catch (const std::runtime_error& error) {
        std::string log = error.what();
        EXPECT_NE(log.find("cannot start: cannot allocate " + database_ + "-boards"),
                  std::string::npos)
            << log;
    }
}

TEST_P(HostileLoad, HashThreadsRunBehindEveryOtherAndNoMoreThanTheCores) {
    ProcessLimits oneCore;
    oneCore.cores = 1;
    auto server = Start({"--hash-threads", "8"}, "", oneCore);
    ASSERT_EQ(ApiClient(server->Port()).Get("/healthz").status, 200);
    int hashing = 0, serving = 0;
    const std::string tasks = "/proc/" + std::to_string(server->Pid()) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        int policy = sched_getscheduler(std::stoi(task.path().filename().string()));
        if (name == "password") {
            ++hashing;
            EXPECT_EQ(policy, SCHED_IDLE);
        } else if (name == "request") {
            ++serving;
            EXPECT_EQ(policy, SCHED_OTHER);
        }
    }
    EXPECT_EQ(hashing, 1);
    EXPECT_EQ(serving, 4);
}

INSTANTIATE_TEST_SUITE_P(, HostileLoad, testing::Values(StoreKind::Sqlite), StoreName);

}  // namespace
}  // namespace dl
