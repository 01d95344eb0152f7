#pragma once
// The log's ring of the most recent entries, which the console view draws,
// and the one-line command editor that runs typed lines.

#include "base/cArray.h"
#include "core/Log.h"
#include "platform/api/cLock.h"

struct sLogEntry : cAllocated {
  cString message;
  cString tagA;
  cString tagB;
  int32_t level = 0;
};

// Where the console forwards each formatted line besides the ring (the editor host).
class cLogForwarder {
 public:
  virtual ~cLogForwarder() = default;
  virtual void ForwardLogLine(const cString& line) = 0;
};

class cConsole : public cLogTarget, public cAllocated {
 public:
  static constexpr int32_t kHistorySize = 1024;

  cConsole();
  ~cConsole() override;
  cConsole(const cConsole&) = delete;
  cConsole& operator=(const cConsole&) = delete;

  static cConsole* GetInstance();

  void Init();
  void Shutdown();
  void Print(int level, const cString& message, const cString& tagA, const cString& tagB) override;
  // The n-th newest entry: 1 the newest, the ring size the oldest, 0 the slot
  // written next. False when the ring is empty.
  bool GetEntry(int32_t n, sLogEntry& out);
  void SetHistorySize(int32_t n);
  int32_t GetHistorySize();

  // The line editor; it acts only while input is on.
  void OnKey(int32_t code);
  bool IsInputOn() const { return m_Input != 0; }
  void OpenInput() { m_Input = 1; }
  void CloseInput();
  const cString& GetInputLine() const { return m_InputLine; }

  // Every line also goes to standard error, so a person running the game sees it.
  void SetEchoToStderr(bool on) { m_Echo = on; }
  void SetForwarder(cLogForwarder* forwarder) { m_Forwarder = forwarder; }

 private:
  uint8_t m_Initialised = 0;
  uint8_t m_Input = 0;
  int32_t m_WritePosition = 0;
  cArray<sLogEntry*> m_Ring;
  cArray<sLogEntry*> m_Scratch;
  cString m_InputLine;
  cLock m_Lock;
  bool m_Echo = true;
  cLogForwarder* m_Forwarder = nullptr;
};
