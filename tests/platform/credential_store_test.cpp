/*
 * Tests the credential store on both of its backends, a private file and a real secret service.
 * Child runs the daemons, and SecretServiceSession brings them up in order: the bus, then the
 * keyring unlocked through its stdin, then a wait for its bus name, and last the environment
 * variable that leads this process to that bus. The service tests share one session and therefore
 * its stored secrets, while each test has its own data folder. After every test the captured log
 * is searched for the secret text.
 */
#include "platform/services/credential_store.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/service_test_dir.h"
#include "platform/services/key_value_store.h"
#include "platform/services/log.h"

namespace dl {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Holds a non-ASCII letter, a space, & and = to try the encoding. The searches look for the plain
// start "s3cr", which is still found if the later characters are escaped in a file.
const char* const kSecret = "s3cr\xC3\xA9t pass&word=1";

// A child process with a clean environment; stdin and stdout are pipes when asked for.
struct Child {
    // -1 means no process, or no open pipe end, for all three fields; Stop relies on this to skip
    // what is not there.
    pid_t pid = -1;
    int in = -1;
    int out = -1;

    // If a pipe or the fork fails, pid stays or becomes -1, which callers test with pid <= 0. A
    // program that cannot be executed still gives a valid pid and shows up later as an output that
    // ends at once.
    static Child Start(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
        int inPipe[2], outPipe[2];
        Child child;
        // With O_CLOEXEC the original pipe ends vanish at exec and the child keeps just its copies
        // on 0 and 1. Without it, a child started later would inherit the ends of an earlier one
        // and could hold its pipes open.
        if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0) return child;
        std::vector<char*> args, envp;
        // The pointers lead into the caller's strings, which outlive this call. The arrays are
        // built before the fork so that the child has nothing to allocate before execve.
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        args.push_back(nullptr);
        envp.push_back(nullptr);
        child.pid = fork();
        if (child.pid == 0) {
            dup2(inPipe[0], 0);
            dup2(outPipe[1], 1);
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, 2);
            execve(args[0], args.data(), envp.data());
            // _exit skips the exit handlers and buffered output copied from the test process,
            // which must not run twice. 127 is the shell's code for a command that was not found.
            _exit(127);
        }
        // The parent must drop the child's ends: while it held the write end of outPipe itself,
        // reading would not see the end of the output when the child dies.
        close(inPipe[0]);
        close(outPipe[1]);
        child.in = inPipe[1];
        child.out = outPipe[0];
        return child;
    }

    // Reads byte by byte, so nothing after the newline is consumed. On a time-out or at the end of
    // the output it returns what has come so far, which is empty if nothing did.
    std::string ReadLine(std::chrono::milliseconds timeout) const {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{out, POLLIN, 0};
            // Short waits bring the loop back to its deadline; an interrupted poll is simply tried
            // again.
            if (poll(&p, 1, 50) <= 0) continue;
            char c;
            if (read(out, &c, 1) != 1) break;
            if (c == '\n') return line;
            line += c;
        }
        return line;
    }

    void Stop() {
        if (in >= 0) close(in), in = -1;
        if (out >= 0) close(out), out = -1;
        if (pid <= 0) return;
        // A stopped process does not act on SIGTERM until it is continued, and Pause may have left
        // the keyring stopped.
        kill(pid, SIGCONT);
        kill(pid, SIGTERM);
        // 100 checks 20 ms apart allow about 2 s for an orderly exit. After that SIGKILL ends the
        // process, and the blocking waitpid collects it so that no zombie remains.
        for (int i = 0; i < 100; ++i) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) return void(pid = -1);
            std::this_thread::sleep_for(20ms);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
};

// Asks the bus whether a name is taken, over a connection of its own. GIO's shared session
// connection is not used, as the environment does not point at this bus yet. Any failure counts as
// not owned, so the caller just asks again.
bool NameHasOwner(const std::string& address, const char* name) {
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE,
        2000, nullptr, &error);
    // Must be a gboolean: g_variant_get writes a whole int here, more than a C++ bool holds.
    gboolean owned = FALSE;
    if (reply) {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    g_clear_error(&error);
    g_object_unref(bus);
    return owned;
}

// A private D-Bus session with an unlocked gnome-keyring answering as the secret service.
class SecretServiceSession {
public:
    // Empty when the session runs; otherwise why it could not be started.
    std::string Start() {
        if (access("/usr/bin/dbus-daemon", X_OK) != 0)
            return "dbus-daemon is not installed (Debian package dbus)";
        if (access("/usr/bin/gnome-keyring-daemon", X_OK) != 0)
            return "gnome-keyring-daemon is not installed (Debian package gnome-keyring)";
        const std::string runtime = home_.File("run");
        fs::create_directories(runtime);
        // The runtime folder has to be accessible to its owner alone, as the XDG base directory
        // rules demand.
        chmod(runtime.c_str(), 0700);
        // The children get this list as their entire environment. Home, data, config and runtime
        // folders all lie under the test folder, which keeps the user's own keyring out of the
        // test.
        env_ = {"HOME=" + home_.Path(),
                "XDG_DATA_HOME=" + home_.File("data"),
                "XDG_CONFIG_HOME=" + home_.File("config"),
                "XDG_RUNTIME_DIR=" + runtime,
                "PATH=/usr/bin:/bin",
                "LANG=C"};
        bus_ = Child::Start({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"},
                            env_);
        if (bus_.pid <= 0) return "dbus-daemon could not be started (Debian package dbus)";
        // The address arrives on descriptor 1, the pipe that ReadLine reads. A daemon that failed
        // to start ends the output and gives an empty line.
        address_ = bus_.ReadLine(5000ms);
        if (address_.empty()) return "dbus-daemon printed no bus address within 5 s";
        // Added before the keyring is started, because the keyring finds the bus through this
        // variable.
        env_.push_back("DBUS_SESSION_BUS_ADDRESS=" + address_);

        keyring_ = Child::Start(
            {"/usr/bin/gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
            env_);
        if (keyring_.pid <= 0)
            return "gnome-keyring-daemon could not be started (Debian package gnome-keyring)";
        const std::string password = "doublane-test";
        if (write(keyring_.in, password.data(), password.size()) !=
            static_cast<ssize_t>(password.size()))
            return "could not give gnome-keyring-daemon its password";
        // The daemon takes the password up to the end of its input, so the pipe must be closed.
        // Setting in to -1 keeps Stop from closing the same number again, when it might belong to
        // another file.
        close(keyring_.in);
        keyring_.in = -1;

        const auto deadline = std::chrono::steady_clock::now() + 10s;
        // A started process is not yet a service: requests can be answered only once the name is
        // taken, so this is asked every 20 ms for up to 10 s.
        while (!NameHasOwner(address_, "org.freedesktop.secrets")) {
            if (std::chrono::steady_clock::now() > deadline)
                return "gnome-keyring-daemon did not take org.freedesktop.secrets within 10 s";
            std::this_thread::sleep_for(20ms);
        }
        // Set last, so a start that fails on the way leaves the variable of the test process as it
        // was.
        previousAddress_ =
            std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", address_.c_str());
        return "";
    }

    void Pause() { kill(keyring_.pid, SIGSTOP); }  // still owns its bus name, answers nothing
    void Resume() { kill(keyring_.pid, SIGCONT); }

    ~SecretServiceSession() {
        // The order matters: libsecret lets go of the bus while it still runs, the keyring stops
        // before the bus it is connected to, and the old address returns last.
        secret_service_disconnect();  // libsecret keeps the connection to this bus otherwise
        keyring_.Stop();
        bus_.Stop();
        previousAddress_.reset();
    }

private:
    ServiceTestDir home_;
    std::vector<std::string> env_;
    std::string address_;
    Child bus_, keyring_;
    std::unique_ptr<ScopedEnv> previousAddress_;
};

class CredentialStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearCaptured();
        Log::StartCapture();
    }
    void TearDown() override {
        // Has to run before the capture is cleared. It applies to the service tests too, as they
        // inherit this TearDown.
        for (const auto& line : Log::Captured())
            EXPECT_EQ(line.text.find("s3cr"), std::string::npos) << line.text;
        Log::StopCapture();
        Log::ClearCaptured();
        Log::SetEcho(true);
    }

    // Everything under the data folder, searched for the secret text.
    bool AnyFileHolds(const std::string& dir, const std::string& text,
                      const std::string& except = "") const {
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (entry.is_regular_file() && entry.path() != except &&
                ServiceTestDir::Read(entry.path().string()).find(text) != std::string::npos)
                return true;
        return false;
    }

    ServiceTestDir data_;
    // Keeps a setting in the developer's own environment from choosing the backend; the test that
    // forces the file sets the variable on top of this.
    ScopedEnv noForce_{"DOUBLANE_CREDENTIALS", nullptr};
};

TEST_F(CredentialStoreTest, WithoutASecretServiceTheFileIsPrivateAndApartFromTheSettings) {
    // The address names a socket that does not exist, so connecting fails at once instead of
    // reaching the desktop's real service.
    ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + data_.File("no-bus")).c_str());
    ScopedEnv noDisplay("DISPLAY", nullptr);
    // Drops a service connection libsecret may have cached, which would otherwise be used in spite
    // of the new address.
    secret_service_disconnect();

    KeyValueStore settings(data_.File(KeyValueStore::kFileName));
    settings.SetString("User", "player");
    ASSERT_TRUE(settings.Flush());
    {
        // This store is gone at the end of the block, so the one made below can find the secret
        // only on disk.
        CredentialStore store(data_.Path());
        ASSERT_TRUE(store.Save("Pass", kSecret));
        EXPECT_EQ(store.ActiveBackend(), CredentialStore::Backend::File);
        EXPECT_TRUE(Log::Contains("using the protected file"));
    }
    const std::string file = data_.File(CredentialStore::kFileName);
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The mask removes the file type bits and leaves the permissions: read and write for the
    // owner, nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(
        AnyFileHolds(data_.Path(), "s3cr", file));  // not in the settings file, nor anywhere else

    CredentialStore restarted(data_.Path());
    EXPECT_EQ(restarted.Load("Pass"), kSecret);
    EXPECT_TRUE(restarted.Erase("Pass"));
    EXPECT_EQ(restarted.Load("Pass"), std::nullopt);
    EXPECT_FALSE(AnyFileHolds(data_.Path(), "s3cr"));
}

TEST_F(CredentialStoreTest, TheFileBackendCanBeForcedAndRepairsLooseFileModes) {
    ScopedEnv force("DOUBLANE_CREDENTIALS", "file");
    CredentialStore store(data_.Path());
    EXPECT_EQ(store.ActiveBackend(), CredentialStore::Backend::File);
    ASSERT_TRUE(store.Save("Pass", kSecret));
    ASSERT_TRUE(store.Save("Token", "other"));

    // Loosened behind the store's back; the loads that follow must both return the secrets and put
    // the mode back to 0600.
    chmod(store.FilePath().c_str(), 0644);
    EXPECT_EQ(store.Load("Pass"), kSecret);
    EXPECT_EQ(store.Load("Token"), "other");
    struct stat info {};
    ASSERT_EQ(stat(store.FilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(Log::Contains("restricting it to its owner"));

    ServiceTestDir::Write(store.FilePath(), "{not json");
    EXPECT_EQ(store.Load("Pass"), std::nullopt);  // a damaged file reads as empty, never crashes
    EXPECT_TRUE(store.Save("Pass", kSecret));
    EXPECT_EQ(store.Load("Pass"), kSecret);
}

// One secret service for the tests that need it: GIO keeps one session-bus connection per process.
class CredentialStoreServiceTest : public CredentialStoreTest {
protected:
    static void SetUpTestSuite() {
        session_ = new SecretServiceSession;
        // A failure is kept as text, and SetUp then reports it in each test of the suite before
        // the test body runs.
        problem_ = session_->Start();
    }
    static void TearDownTestSuite() {
        delete session_;
        session_ = nullptr;
    }
    void SetUp() override {
        // The base goes first, so the capture is already running if the assertion fails; TearDown
        // is still called then and stops it.
        CredentialStoreTest::SetUp();
        ASSERT_TRUE(problem_.empty())
            << "No secret service for the test: " << problem_
            << ". Install gnome-keyring, dbus and dbus-x11 (scripts/setup.sh).";
    }
    static SecretServiceSession* session_;
    static std::string problem_;
};

SecretServiceSession* CredentialStoreServiceTest::session_ = nullptr;
std::string CredentialStoreServiceTest::problem_;

TEST_F(CredentialStoreServiceTest, SecretsLiveInTheSecretServiceAndNowhereOnDisk) {
    KeyValueStore settings(data_.File(KeyValueStore::kFileName));
    settings.SetString("User", "player");
    settings.SetInt("Remember", 1);
    ASSERT_TRUE(settings.Flush());
    {
        CredentialStore store(data_.Path());
        ASSERT_TRUE(store.Save("Pass", "first"));
        ASSERT_TRUE(store.Save("Pass", kSecret));  // replaces
        EXPECT_EQ(store.ActiveBackend(), CredentialStore::Backend::SecretService);
        EXPECT_EQ(store.Load("Pass"), kSecret);
    }
    // A second store over the same folder acts as a restart of the program: the value has to come
    // from the service, as no credential file exists.
    CredentialStore restarted(data_.Path());
    EXPECT_EQ(restarted.Load("Pass"), kSecret);
    EXPECT_EQ(restarted.Load("Other"), std::nullopt);
    EXPECT_FALSE(fs::exists(restarted.FilePath()));
    EXPECT_FALSE(AnyFileHolds(data_.Path(), "s3cr"));

    // Any other program of the session finds it by the schema and the attribute.
    const SecretSchema schema = {
        "org.doublane.Credential",
        SECRET_SCHEMA_NONE,
        {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    // The attribute list must end with a nullptr. The returned text belongs to the caller and is
    // released with secret_password_free.
    gchar* seen = secret_password_lookup_sync(&schema, nullptr, nullptr, "name", "Pass", nullptr);
    ASSERT_NE(seen, nullptr);
    EXPECT_STREQ(seen, kSecret);
    secret_password_free(seen);

    // This also empties the shared service for the next test, which expects to find no "Pass"
    // there.
    EXPECT_TRUE(restarted.Erase("Pass"));
    EXPECT_EQ(restarted.Load("Pass"), std::nullopt);
    EXPECT_EQ(CredentialStore(data_.Path()).Load("Pass"), std::nullopt);
}

TEST_F(CredentialStoreServiceTest, ASecretKeptInTheFileMovesIntoTheServiceWhenSavedAgain) {
    // The forced store lives for this statement only and leaves the secret in the file alone.
    ASSERT_TRUE(CredentialStore(data_.Path(), /*forceFile=*/true)
                    .Save("Pass", kSecret));  // an offline session
    CredentialStore store(data_.Path());
    EXPECT_EQ(store.Load("Pass"), kSecret);  // the service has none, the file has it
    // Saving with the service reachable must also remove the file's copy; otherwise the search
    // below would find it.
    ASSERT_TRUE(store.Save("Pass", kSecret));
    EXPECT_EQ(store.ActiveBackend(), CredentialStore::Backend::SecretService);
    EXPECT_FALSE(AnyFileHolds(data_.Path(), "s3cr"));
    EXPECT_EQ(store.Load("Pass"), kSecret);
}

TEST_F(CredentialStoreServiceTest, AServiceThatHangsIsGivenUpAfterTheTimeout) {
    session_->Pause();

    CredentialStore store(data_.Path());
    store.SetServiceTimeoutMs(300);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(store.Save("Pass", kSecret));
    // The bound is ten times the 300 ms time-out, which leaves room for a slow machine and for
    // more than one request while still catching a hang.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    EXPECT_EQ(store.ActiveBackend(), CredentialStore::Backend::File);
    EXPECT_EQ(store.Load("Pass"), kSecret);
    EXPECT_TRUE(Log::Contains("Secret service did not store"));
    session_->Resume();
}

}  // namespace
}  // namespace dl
