// teskhost: a stand-in for the editor host. It listens where the game looks
// for its host, prints every message the game sends with its key, and sends
// each line of its input to the game as a command line. Lines of the form
// "@wait KEY [TEXT]" hold the input until a message of that key (holding TEXT)
// has come since the line before, and "@sleep MS" pauses it, so that a test
// or a person can script a session.
//
//   teskhost [--folder DIR] [--surface ID] [--lines FILE] [--exit-after KEY]
//            [--seconds N] [--until-disconnect] [--pictures DIR]
//
// The editor's reports print readably: the tree as an indented list, the
// properties and type list line by line, and each image of the frame saved
// as a PNG picture in --pictures (the working folder by default).
//
// --surface announces an X11 window id for the game to draw into. With none
// of --exit-after, --seconds and --until-disconnect it ends once its input
// has ended and every line has gone out. Exit codes: 0 done, 1 bad use or no
// socket, 2 the time ran out while a key or a wait was still expected.

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PngWriter.h"
#include "platform/api/cHostLinkService.h"
#include "platform/posix/HostFrames.h"
#include "platform/posix/LocalSockets.h"
#include "platform/posix/cHostFrameReader.h"

namespace {

volatile sig_atomic_t g_Stop = 0;
void OnStopSignal(int) { g_Stop = 1; }

struct sOptions {
  std::string folder;
  std::string surface = "0";
  std::string linesFile;
  std::string exitAfter;
  std::string pictures = ".";
  double seconds = 0;
  bool untilDisconnect = false;
};

struct sClient {
  int socket = -1;
  std::unique_ptr<cHostFrameReader> reader;
  std::string outgoing;
  bool spoke = false;  // sent a frame: a game, not another host probing
};

void Usage() {
  std::fprintf(stderr,
               "usage: teskhost [--folder DIR] [--surface ID] [--lines FILE] [--exit-after KEY]\n"
               "                [--seconds N] [--until-disconnect] [--pictures DIR]\n");
}

bool ParseOptions(int argc, char** argv, sOptions& options) {
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    if (option == "--until-disconnect") {
      options.untilDisconnect = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    std::string value = argv[++i];
    if (option == "--folder") {
      options.folder = value;
    } else if (option == "--surface") {
      options.surface = value;
    } else if (option == "--lines") {
      options.linesFile = value;
    } else if (option == "--pictures") {
      options.pictures = value;
    } else if (option == "--exit-after") {
      options.exitAfter = value;
    } else if (option == "--seconds") {
      char* end = nullptr;
      options.seconds = std::strtod(value.c_str(), &end);
      if (!end || *end || options.seconds <= 0) return false;
    } else {
      return false;
    }
  }
  return true;
}

// "image 640 480" answers to "image" as well as to itself.
bool KeyMatches(const std::string& key, const std::string& wanted) {
  if (key == wanted) return true;
  return key.size() > wanted.size() && key.compare(0, wanted.size(), wanted) == 0 && key[wanted.size()] == ' ';
}

bool IsBinary(const sHostFrame& frame) {
  if (KeyMatches(frame.key, "image")) return true;
  for (unsigned char c : frame.payload)
    if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7f) return true;
  return false;
}

// Each line of a text payload under its key; a closing line break adds none.
void PrintLines(const std::string& key, const std::string& text, bool asTree) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t stop = end;
    if (stop > start && text[stop - 1] == '\r') --stop;
    std::string line = text.substr(start, stop - start);
    if (asTree) {
      // "a|b|c" is c, two steps in under b.
      const size_t last = line.rfind('|');
      const size_t depth = static_cast<size_t>(std::count(line.begin(), line.end(), '|'));
      line = std::string(2 * depth, ' ') + (last == std::string::npos ? line : line.substr(last + 1));
    }
    std::printf("[%s] %s\n", key.c_str(), line.c_str());
    start = end + 1;
  }
}

// "image W H" with W x H 4-byte pixels, each an ARGB word, saved as the next
// picture of the folder; the line names it.
void SaveImage(const sHostFrame& frame, const std::string& folder) {
  static int s_Count = 0;
  int width = 0, height = 0;
  const bool sized = std::sscanf(frame.key.c_str(), "image %d %d", &width, &height) == 2 && width > 0 &&
                     height > 0 && frame.payload.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  if (!sized) {
    std::printf("[%s] %zu bytes, not 4-byte pixels of that size: not saved\n", frame.key.c_str(),
                frame.payload.size());
    return;
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  std::memcpy(pixels.data(), frame.payload.data(), frame.payload.size());
  const std::string path = folder + "/image-" + std::to_string(++s_Count) + ".png";
  if (WritePng(path, pixels, width, height))
    std::printf("[%s] %zu bytes, saved as %s\n", frame.key.c_str(), frame.payload.size(), path.c_str());
  else
    std::printf("[%s] %zu bytes, cannot write %s\n", frame.key.c_str(), frame.payload.size(), path.c_str());
}

void PrintFrame(const sHostFrame& frame, const sOptions& options) {
  if (KeyMatches(frame.key, "image")) {
    SaveImage(frame, options.pictures);
  } else if (IsBinary(frame)) {
    std::printf("[%s] %zu bytes\n", frame.key.c_str(), frame.payload.size());
  } else if (frame.payload.empty()) {
    std::printf("[%s]\n", frame.key.c_str());
  } else {
    PrintLines(frame.key, frame.payload, frame.key == "treedata");
  }
  std::fflush(stdout);
}

std::string Frame(const char* key, const std::string& payload) {
  std::string frame(static_cast<size_t>(kHostFrameHead) + payload.size(), '\0');
  WriteHostFrameHead(reinterpret_cast<uint8_t*>(frame.data()), key, static_cast<int32_t>(std::strlen(key)),
                     static_cast<int32_t>(payload.size()));
  std::memcpy(frame.data() + kHostFrameHead, payload.data(), payload.size());
  return frame;
}

class cHost {
 public:
  cHost(const sOptions& options, int listener) : m_Options(options), m_Listener(listener) {
    m_Start = MonotonicMilliseconds();
  }

  void AddInput(const std::string& line) { m_Input.push_back(line); }
  void EndInput() { m_InputEnded = true; }
  bool IsInputEnded() const { return m_InputEnded; }

  // Runs until an exit condition; the exit code.
  int Run(bool readStdin);

 private:
  void Accept();
  // False when the client hung up.
  bool ReadFrom(sClient& client);
  bool FlushTo(sClient& client);
  void Received(const sHostFrame& frame);
  // Sends, waits or sleeps through the input as far as it can go now.
  void Advance();
  void ReadStdin();
  bool HasExitCondition() const {
    return !m_Options.exitAfter.empty() || m_Options.seconds > 0 || m_Options.untilDisconnect;
  }

  const sOptions& m_Options;
  int m_Listener;
  int64_t m_Start = 0;
  std::vector<sClient> m_Clients;
  std::deque<std::string> m_Input;
  bool m_InputEnded = false;
  std::string m_StdinPart;
  // What arrived since the last line went out, for "@wait".
  std::vector<sHostFrame> m_Since;
  int64_t m_SleepUntil = 0;
  bool m_KeySeen = false;
  bool m_Disconnected = false;
};

void cHost::Accept() {
  for (int fd; (fd = AcceptFromSameUser(m_Listener)) >= 0;) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size);
    std::fprintf(stderr, "teskhost: game connected (pid %d)\n", static_cast<int>(peer.pid));
    sClient client;
    client.socket = fd;
    client.reader = std::make_unique<cHostFrameReader>();
    client.outgoing = Frame(kHostSurfaceKey, m_Options.surface);
    m_Clients.push_back(std::move(client));
  }
}

bool cHost::ReadFrom(sClient& client) {
  for (;;) {
    eHostRead read = client.reader->ReadFrom(client.socket);
    sHostFrame frame;
    while (client.reader->Take(frame)) {
      client.spoke = true;
      Received(frame);
    }
    if (read == eHostRead::Empty) return true;
    if (read == eHostRead::Closed) return false;
    if (read == eHostRead::Broken) {
      std::fprintf(stderr, "teskhost: the game broke the framing\n");
      return false;
    }
  }
}

bool cHost::FlushTo(sClient& client) {
  while (!client.outgoing.empty()) {
    ssize_t put = ::send(client.socket, client.outgoing.data(), client.outgoing.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put > 0) {
      client.outgoing.erase(0, static_cast<size_t>(put));
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    return put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  return true;
}

void cHost::Received(const sHostFrame& frame) {
  PrintFrame(frame, m_Options);
  if (!m_Options.exitAfter.empty() && KeyMatches(frame.key, m_Options.exitAfter)) m_KeySeen = true;
  m_Since.push_back(frame);
}

void cHost::Advance() {
  while (!m_Input.empty()) {
    if (m_SleepUntil != 0) {
      if (MonotonicMilliseconds() < m_SleepUntil) return;
      m_SleepUntil = 0;
      m_Input.pop_front();
      continue;
    }
    const std::string& line = m_Input.front();
    if (line.rfind("@sleep ", 0) == 0) {
      m_SleepUntil = MonotonicMilliseconds() + std::atoll(line.c_str() + 7);
      if (m_SleepUntil == 0) m_SleepUntil = 1;
      continue;
    }
    if (line.rfind("@wait ", 0) == 0) {
      std::string rest = line.substr(6);
      size_t blank = rest.find(' ');
      std::string key = rest.substr(0, blank);
      std::string text = blank == std::string::npos ? std::string() : rest.substr(blank + 1);
      bool met = false;
      for (const sHostFrame& frame : m_Since)
        if (KeyMatches(frame.key, key) && frame.payload.find(text) != std::string::npos) met = true;
      if (!met) return;
      m_Input.pop_front();
      continue;
    }
    // Lines wait for a game to send them to.
    if (m_Clients.empty()) return;
    std::string frame = Frame(kHostLineKey, line);
    for (sClient& client : m_Clients) client.outgoing += frame;
    m_Since.clear();
    m_Input.pop_front();
  }
}

void cHost::ReadStdin() {
  char bytes[4096];
  ssize_t got = ::read(0, bytes, sizeof(bytes));
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (got <= 0) {
    if (!m_StdinPart.empty()) m_Input.push_back(m_StdinPart);
    m_StdinPart.clear();
    m_InputEnded = true;
    return;
  }
  m_StdinPart.append(bytes, static_cast<size_t>(got));
  for (size_t end; (end = m_StdinPart.find('\n')) != std::string::npos;) {
    std::string line = m_StdinPart.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    m_Input.push_back(line);
    m_StdinPart.erase(0, end + 1);
  }
}

int cHost::Run(bool readStdin) {
  const int64_t deadline = m_Options.seconds > 0 ? m_Start + static_cast<int64_t>(m_Options.seconds * 1000) : 0;
  for (;;) {
    Advance();
    bool pendingOutput = false;
    for (sClient& client : m_Clients) pendingOutput |= !client.outgoing.empty();
    if (g_Stop) return 0;
    if (m_KeySeen && !pendingOutput) return 0;
    if (m_Options.untilDisconnect && m_Disconnected && m_Clients.empty()) return 0;
    if (!HasExitCondition() && m_InputEnded && m_Input.empty() && !pendingOutput) return 0;
    if (deadline && MonotonicMilliseconds() >= deadline) {
      const bool expected = !m_Options.exitAfter.empty() || !m_Input.empty();
      if (expected) std::fprintf(stderr, "teskhost: time ran out\n");
      return expected ? 2 : 0;
    }

    std::vector<pollfd> waits;
    waits.push_back({m_Listener, POLLIN, 0});
    for (sClient& client : m_Clients)
      waits.push_back({client.socket, static_cast<short>(POLLIN | (client.outgoing.empty() ? 0 : POLLOUT)), 0});
    const bool watchStdin = readStdin && !m_InputEnded;
    if (watchStdin) waits.push_back({0, POLLIN, 0});
    int timeout = 100;
    if (m_SleepUntil)
      timeout =
          static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(timeout, m_SleepUntil - MonotonicMilliseconds())));
    if (::poll(waits.data(), waits.size(), timeout) < 0 && errno != EINTR) return 1;

    if (waits[0].revents & POLLIN) Accept();
    for (size_t i = 0; i < m_Clients.size() && i + 1 < waits.size(); ++i) {
      sClient& client = m_Clients[i];
      const short events = waits[i + 1].fd == client.socket ? waits[i + 1].revents : 0;
      bool alive = true;
      if (events & (POLLIN | POLLHUP | POLLERR)) alive = ReadFrom(client);
      if (alive && !client.outgoing.empty()) alive = FlushTo(client);
      if (!alive) {
        std::fprintf(stderr, "teskhost: game disconnected\n");
        ::close(client.socket);
        client.socket = -1;
        if (client.spoke) m_Disconnected = true;
      }
    }
    std::erase_if(m_Clients, [](const sClient& client) { return client.socket < 0; });
    if (watchStdin && (waits.back().revents & (POLLIN | POLLHUP | POLLERR))) ReadStdin();
  }
}

}  // namespace

int main(int argc, char** argv) {
  sOptions options;
  if (!ParseOptions(argc, argv, options)) {
    Usage();
    return 1;
  }
  struct sigaction stop {};
  stop.sa_handler = OnStopSignal;
  ::sigaction(SIGINT, &stop, nullptr);
  ::sigaction(SIGTERM, &stop, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  const cString path = SocketPath(cString(options.folder.c_str()), cString(kHostWindowTitle));
  if (path.IsEmpty()) {
    std::fprintf(stderr, "teskhost: no folder for the socket (set XDG_RUNTIME_DIR or HOME, or give --folder)\n");
    return 1;
  }
  sListener listener = ListenOnSocket(path, 1000);
  if (listener.result != eListen::Listening) {
    std::fprintf(stderr, "teskhost: %s %s\n",
                 listener.result == eListen::InUse ? "another host listens on" : "cannot listen on", path.GetText());
    return 1;
  }
  std::fprintf(stderr, "teskhost: listening on %s\n", path.GetText());

  int code;
  {
    cHost host(options, listener.socket);
    bool readStdin = options.linesFile.empty();
    if (!readStdin) {
      std::ifstream in(options.linesFile, std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "teskhost: cannot read %s\n", options.linesFile.c_str());
        CloseListener(path, listener);
        return 1;
      }
      for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        host.AddInput(line);
      }
      host.EndInput();
    }
    code = host.Run(readStdin);
  }
  CloseListener(path, listener);
  return code;
}
