#pragma once
// A virtual X display of a test's own, for a screen size the process's display
// does not have: the X server picks a free display number and tells it back
// through a pipe; DISPLAY names it while the object lives, and the server is
// stopped when it goes.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include "support/cEnvironment.h"

class cOwnDisplay {
 public:
  cOwnDisplay() = default;
  cOwnDisplay(const cOwnDisplay&) = delete;
  cOwnDisplay& operator=(const cOwnDisplay&) = delete;
  ~cOwnDisplay() { Stop(); }

  // Starts a server with one screen of that size and points DISPLAY at it;
  // false, with the reason in `error`, when no server came up within the time.
  bool Start(int32_t width, int32_t height, std::string& error, int seconds = 60) {
    Stop();
    int fds[2];
    if (pipe(fds) != 0) return Fail(error, "no pipe");
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(fds[1]);
    m_Server = fork();
    if (m_Server < 0) {
      close(fds[0]);
      close(fds[1]);
      return Fail(error, "no fork");
    }
    if (m_Server == 0) {
      close(fds[0]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // The server writes its display number and a newline once it takes connections.
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    for (int left = seconds * 10; left > 0 && number.find('\n') == std::string::npos; --left) {
      const int ready = poll(&wait, 1, 100);
      if (ready < 0 && errno != EINTR) break;
      if (ready <= 0) continue;
      char c[16];
      const ssize_t n = read(fds[0], c, sizeof c);
      if (n <= 0) break;  // the server went without telling a number
      number.append(c, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
      Stop();
      return Fail(error, "Xvfb told no display number within " + std::to_string(seconds) + " s (is it installed?)");
    }
    number.resize(number.find('\n'));
    m_Name = ":" + number;
    m_Display.emplace("DISPLAY", m_Name);
    return true;
  }
  bool IsRunning() const { return m_Server > 0; }
  const std::string& GetName() const { return m_Name; }

  void Stop() {
    m_Display.reset();
    if (m_Server > 0) {
      kill(m_Server, SIGTERM);
      int status = 0;
      while (waitpid(m_Server, &status, 0) < 0 && errno == EINTR) {
      }
    }
    m_Server = -1;
    m_Name.clear();
  }

 private:
  static bool Fail(std::string& error, const std::string& why) {
    error = why;
    return false;
  }

  pid_t m_Server = -1;
  std::string m_Name;
  std::optional<cEnvironment> m_Display;
};
