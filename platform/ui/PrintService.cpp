#include "platform/ui/PrintService.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/core/CSafeFile.h"

namespace {

// The largest client.conf read: a few lines of settings.
constexpr std::size_t kMaxClientConfBytes = 1u << 20;

// The ServerName line of a client.conf, or empty. Only a regular file within
// kMaxClientConfBytes is read (a FIFO is never waited on); any other, or
// one that cannot be read, names no server.
std::string serverNameIn(const std::string& path) {
  std::vector<char> bytes;
  try {
    bytes = ReadWholeFile(CString::FromUtf8(path), kMaxClientConfBytes);
  } catch (const CFileException&) {
    return {};
  }
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string key, value;
    if (words >> key >> value && key == "ServerName") return value;
  }
  return {};
}

// Waits for a non-blocking connect on fd to finish; true when it succeeded.
bool connected(int fd, int result, int timeoutMs) {
  if (result == 0) return true;
  if (errno != EINPROGRESS) return false;
  pollfd p{fd, POLLOUT, 0};
  if (poll(&p, 1, timeoutMs) != 1) return false;
  int error = 0;
  socklen_t size = sizeof error;
  return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

bool localSocketAnswers(const std::string& path, int timeoutMs) {
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = connected(fd, connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), timeoutMs);
  close(fd);
  return ok;
}

bool hostAnswers(const std::string& host, const std::string& port, int timeoutMs) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return false;
  bool ok = false;
  for (addrinfo* a = found; a != nullptr && !ok; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    ok = connected(fd, connect(fd, a->ai_addr, a->ai_addrlen), timeoutMs);
    close(fd);
  }
  freeaddrinfo(found);
  return ok;
}

// A server setting: "/path" (a local socket), "host", "host:port",
// "[v6 address]" or "[v6 address]:port"; the port is 631 unless given.
bool serverAnswers(const std::string& server, int timeoutMs) {
  if (server.front() == '/') return localSocketAnswers(server, timeoutMs);
  std::string host = server, port = "631";
  if (server.front() == '[') {
    const std::size_t close = server.find(']');
    if (close == std::string::npos) return false;
    host = server.substr(1, close - 1);
    if (server.compare(close + 1, 1, ":") == 0) port = server.substr(close + 2);
  } else if (const std::size_t colon = server.find(':');
             colon != std::string::npos && server.find(':', colon + 1) == std::string::npos) {
    host = server.substr(0, colon);
    port = server.substr(colon + 1);
  }
  return hostAnswers(host, port, timeoutMs);
}

}  // namespace

std::string PrintServerSetting() {
  if (const char* env = std::getenv("CUPS_SERVER"); env != nullptr && *env != '\0') return env;
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    if (std::string name = serverNameIn(std::string(home) + "/.cups/client.conf"); !name.empty()) return name;
  return serverNameIn("/etc/cups/client.conf");
}

bool PrintServiceAnswers(int timeoutMs) {
  const std::string server = PrintServerSetting();
  if (!server.empty()) return serverAnswers(server, timeoutMs);
  return localSocketAnswers("/run/cups/cups.sock", timeoutMs) || hostAnswers("localhost", "631", timeoutMs);
}
