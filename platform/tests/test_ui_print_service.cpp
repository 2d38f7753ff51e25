// Whether the print service answers: the server setting's forms and the
// sockets that answer or do not.
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/PrintService.h"

namespace print_service_test {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old, m_had = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() { m_had ? (void)setenv(m_name, m_old.c_str(), 1) : (void)unsetenv(m_name); }

 private:
  const char* m_name;
  std::string m_old;
  bool m_had = false;
};

// A listening socket: a local one at a path, or TCP on a free port of 127.0.0.1.
class Listener {
 public:
  explicit Listener(const fs::path& path) : m_fd(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    EXPECT_EQ(bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(listen(m_fd, 4), 0);
  }
  Listener() : m_fd(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(listen(m_fd, 4), 0);
    socklen_t size = sizeof a;
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &size);
    m_port = ntohs(a.sin_port);
  }
  ~Listener() { close(m_fd); }
  int port() const { return m_port; }

 private:
  int m_fd;
  int m_port = 0;
};

struct PrintService : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("print_service_" + std::to_string(getpid()));
  PrintService() { fs::create_directories(dir); }
  ~PrintService() override { fs::remove_all(dir); }
};

TEST_F(PrintService, AnswersOnlyWhereSomethingListens) {
  Listener local(dir / "cups.sock");
  Listener tcp;
  const std::string port = std::to_string(tcp.port());
  std::string closedPort;  // a port that listened and was closed again
  {
    Listener gone;
    closedPort = std::to_string(gone.port());
  }
  const struct {
    std::string server;
    bool answers;
  } cases[] = {
      {(dir / "cups.sock").string(), true}, {(dir / "absent.sock").string(), false}, {"127.0.0.1:" + port, true},
      {"localhost:" + port, true},          {"127.0.0.1:" + closedPort, false},      {"[::1]:" + closedPort, false},
      {"no-such-host.invalid", false},
  };
  for (const auto& c : cases) {
    ScopedVariable server("CUPS_SERVER", c.server);
    EXPECT_EQ(PrintServerSetting(), c.server);
    EXPECT_EQ(PrintServiceAnswers(500), c.answers) << c.server;
  }
}

TEST_F(PrintService, ClientConfigurationNamesTheServerWhenTheEnvironmentDoesNot) {
  Listener tcp;
  fs::create_directories(dir / ".cups");
  std::ofstream(dir / ".cups" / "client.conf")
      << "# the user's printing\n  ServerName 127.0.0.1:" << tcp.port() << "\n";
  ScopedVariable home("HOME", dir.string());
  ScopedVariable server("CUPS_SERVER", "");
  EXPECT_EQ(PrintServerSetting(), "127.0.0.1:" + std::to_string(tcp.port()));
  EXPECT_TRUE(PrintServiceAnswers(500));
}

// A client.conf that is a FIFO is not waited on, and one past the bound is
// not read: neither names a server, and the question is answered at once.
TEST_F(PrintService, AClientConfigurationThatIsNoSmallFileNamesNoServer) {
  fs::create_directories(dir / ".cups");
  ScopedVariable home("HOME", dir.string());
  ScopedVariable server("CUPS_SERVER", "");
  const fs::path conf = dir / ".cups" / "client.conf";
  ASSERT_EQ(::mkfifo(conf.c_str(), 0600), 0);
  EXPECT_NE(PrintServerSetting(), "127.0.0.1:9");
  fs::remove(conf);
  std::ofstream(conf) << "ServerName 127.0.0.1:9\n" << std::string(2u << 20, '#') << "\n";
  EXPECT_NE(PrintServerSetting(), "127.0.0.1:9");
  fs::resize_file(conf, 23);  // the line alone, within the bound
  EXPECT_EQ(PrintServerSetting(), "127.0.0.1:9");
}

}  // namespace print_service_test
