#pragma once
// A program run as a child process for the window tests: in a folder of its
// own, its output in files, its input from a pipe when asked; and waits on
// the clock for what it shows.

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Generous: a sanitizer build on software GL starts slowly.
constexpr int kWaitSeconds = 90;

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool WaitUntil(const std::function<bool()>& condition, int seconds = kWaitSeconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A child process in a folder of its own, its output in files, its input
// from a pipe when asked. Killed when the test ends early.
class cProcess {
 public:
  cProcess(const std::vector<std::string>& arguments, const std::string& folder,
           const std::vector<std::string>& environment, const std::string& output, bool withInput) {
    int input[2] = {-1, -1};
    if (withInput && ::pipe(input) != 0) return;
    std::vector<char*> argv, envp;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string out = output + ".out", err = output + ".err";
    m_Pid = ::fork();
    if (m_Pid == 0) {
      const int in = withInput ? input[0] : ::open("/dev/null", O_RDONLY);
      ::dup2(in, 0);
      ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
      ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
      if (withInput) ::close(input[1]);
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    if (withInput) {
      ::close(input[0]);
      m_Input = input[1];
    }
  }
  ~cProcess() {
    CloseInput();
    if (m_Pid > 0) {
      ::kill(m_Pid, SIGKILL);
      ::waitpid(m_Pid, nullptr, 0);
    }
  }
  cProcess(const cProcess&) = delete;
  cProcess& operator=(const cProcess&) = delete;

  bool IsStarted() const { return m_Pid > 0; }
  bool Write(const std::string& text) {
    return m_Input >= 0 && ::write(m_Input, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  void CloseInput() {
    if (m_Input >= 0) ::close(m_Input);
    m_Input = -1;
  }
  // The exit code; -1 when it has not ended in time or died of a signal.
  int Wait(int seconds = kWaitSeconds) {
    int code = -1;
    WaitUntil(
        [&] {
          int status = 0;
          if (m_Pid <= 0 || ::waitpid(m_Pid, &status, WNOHANG) != m_Pid) return false;
          m_Pid = -1;
          code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
          return true;
        },
        seconds);
    return code;
  }

 private:
  pid_t m_Pid = -1;
  int m_Input = -1;
};

// The environment of a run of the game below the root: this process's own,
// with the root's "data" as the user folders' home and its "runtime" (made
// private here) for the sockets, software GL and no sound device.
inline std::vector<std::string> RunEnvironment(const std::string& root) {
  extern char** environ;
  std::filesystem::create_directories(root + "/runtime");
  ::chmod((root + "/runtime").c_str(), 0700);
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("XDG_DATA_HOME=", 0) != 0 && entry.rfind("XDG_RUNTIME_DIR=", 0) != 0) environment.push_back(entry);
  }
  environment.push_back("XDG_DATA_HOME=" + root + "/data");
  environment.push_back("XDG_RUNTIME_DIR=" + root + "/runtime");
  environment.push_back("LIBGL_ALWAYS_SOFTWARE=1");
  environment.push_back("SDL_AUDIODRIVER=dummy");
  return environment;
}
