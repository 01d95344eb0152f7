#pragma once
// The one place where command lines become actions. It keeps the command
// templates per module type word and the system commands, the named
// constants, the named groups, the language texts and the character map, and
// the current module that lines without a path run against.

#include "core/cCommand.h"
#include "core/cGroup.h"
#include "core/cModule.h"

// A language text, named by its text id.
class cTextData : public cSearchable {
 public:
  cString m_Text;
};

class cInterpreter : public cModule {
 public:
  // A character-map entry, named by the code as written ("0041").
  class cChar : public cSearchable {
   public:
    int32_t m_Glyph = 0;
  };

  enum eSystemCommand {
    kEnter,
    kExit,
    kTerminate,
    kEcho,
    kRun,
    kListCommands,
    kListModules,
    kRoot,
    kRunIfExists,
    kListProperties,
    kSetProperty,
    kPrintProperty,
  };
  static constexpr int kMaxRunDepth = 8;

  cInterpreter();
  ~cInterpreter() override;

  static cInterpreter* GetInstance();

  // The top of the module tree ("*"): the application. Without one, the top
  // of the interpreter's own tree.
  void SetRoot(cModule* root) { m_Root = root; }
  cModule* GetRoot() const;

  void SetCurrentModule(cModule* module) { m_Current = module; }
  // Called by every module as it goes: it must not stay current, nor be made
  // current again when a line or a script ends. Its parent takes its place
  // (none: the root, at the next line).
  void ForgetModule(const cModule* module);
  cModule* GetCurrentModule() const { return m_Current; }
  cString GetCurrentModuleName() const;
  cString GetCurrentModuleType() const;

  void AddCommand(const cModule* module, int32_t id, const cString& templ);
  void AddSystemCommand(int32_t id, const cString& templ);
  void AddConstant(const cModule* module, int32_t value, const cString& templ);
  bool HasCommandsOf(const cString& type) const;
  cCommand* FindCommand(const cCommand& command) const;
  // The value, or -1 when the module's type word has no such constant.
  int32_t FindConstant(const cModule* module, const cString& name) const;
  const cSortedList& GetCommands() const { return m_Commands; }

  cGroup* GetGroup(const cString& name);
  const cSortedList& GetGroups() const { return m_GroupTable; }

  // Runs one line; true only after "terminate".
  bool Execute(cModule* target, const cString& line);
  // Runs the script file name + ".tsc" line by line, with the module current when given.
  void Run(const cString& name, cModule* module);
  int32_t GetRunDepth() const { return m_RunDepth; }

  void LoadLanguage();
  cString GetText(const cString& id);
  int32_t MapChar(int32_t code) const;
  const cSortedList& GetTexts() const { return m_Texts; }
  const cSortedList& GetChars() const { return m_Chars; }

  void ExecuteCommand(cCommand* command) override;

 private:
  // The parsed line of the current nesting level: one record per level,
  // kept from line to line so that parsing reuses its arguments.
  class cLineLease;
  cCommand* FindTemplate(const cString& type, const cString& name) const;
  void RunSystemCommand(cCommand& command);
  void RunNested(const cCommand& command, bool onlyIfExists);
  // 1 for a line that enters a module (">", "enter"), -1 for one that leaves
  // it ("<", "exit"), 0 for any other.
  static int32_t BlockStep(const cString& line);
  cString PropertyLine(const cString& label, cProperty* property);

  cSortedList m_Commands;
  cSortedList m_Constants;
  cSortedList m_GroupTable;
  cModule* m_Current = nullptr;
  // The modules that lines with a target and scripts with a module will make
  // current again, innermost first, each kept on its caller's stack.
  struct sRemembered {
    cModule* module;
    sRemembered* outer;
  };
  sRemembered* m_Remembered = nullptr;
  int32_t m_RunDepth = 0;
  // The last "enter" found no module: a script skips the block it opens.
  bool m_EnterMissed = false;
  cSortedList m_Texts;
  cSortedList m_Chars;
  cModule* m_Root = nullptr;
  cArray<cCommand*> m_Lines;
  int32_t m_LineDepth = 0;
};

// Runs the line with the module as its target; the result is dropped.
void ExecuteLine(cModule* module, const cString& line);
// Runs the script with the module current.
void RunScript(cModule* module, const cString& name);
// The language text of an id; empty when there is no interpreter or no id.
cString GetText(const cString& id);
// The named group, null when there is none or no interpreter; by a literal
// name, with no copy of it, for lookups made every step.
cGroup* FindGroup(const char* name);
