/*
 * Runs text commands against a tree of modules. Run feeds the lines of a script to Execute, which
 * follows the path prefix to a target, splits the rest into a pooled cCommand, finds its template,
 * puts in constants and passes it to RunSystemCommand or the module. Either may lead back into
 * Execute or Run, so each level has its own pooled line, and the saved current modules form a
 * chain that ForgetModule can correct. m_Current is the state they share: a target changes it for
 * one call, while enter and exit without one change it for the lines that follow.
 */
#include "core/cInterpreter.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "core/Log.h"
#include "core/cFileSystem.h"

namespace {
cInterpreter* g_Interpreter = nullptr;

// The row number becomes the command id that RunSystemCommand switches on, so rows must stay in
// the order of those ids. The second text is a short form filed under the same id, or null when
// there is none.
const char* const kSystemTemplates[][2] = {
    {"enter null", "> null"}, {"exit", "<"},  {"terminate", nullptr},           {"echo null", nullptr},
    {"run null", nullptr},    {"listcommands 0", "lc 0"}, {"listmodules 0", "lm 0"}, {"root", nullptr},
    {"runifexists null", nullptr}, {"listproperties", "lp"}, {"setproperty null 0", "sp null 0"},
    {"printproperty null", "pp null"},
};

// TYPE + "/" + name, built on the stack when it fits: command look-up runs for
// every line. The name sits at a fixed place with the type just before it, so
// a name not found under one type is looked up under the next by writing the
// type alone.
class cKey {
 public:
  explicit cKey(const cString& name) : m_Name(name) {
    if (name.GetLength() <= kNameRoom) std::memcpy(m_Buffer + kTypeRoom, name.GetText(), name.GetLength());
  }
  cKey(const cString& type, const cString& name) : cKey(name) { SetType(type); }

  void SetType(const cString& type) {
    const int32_t typeLength = type.GetLength();
    m_Length = typeLength + 1 + m_Name.GetLength();
    if (typeLength < kTypeRoom && m_Name.GetLength() <= kNameRoom) {
      // The type is written backwards from the slash at index 63. For "SYSTEM" and "exit" it
      // starts at 64 - 1 - 6 = 57, the name stands at 64 and the key is 6 + 1 + 4 = 11 bytes long.
      // A type of 63 characters just fits, starting at 0.
      char* at = m_Buffer + kTypeRoom - 1 - typeLength;
      std::memcpy(at, type.GetText(), typeLength);
      m_Text = at;
      m_Buffer[kTypeRoom - 1] = '/';
    } else {
      m_Long = type + "/" + m_Name;
      m_Text = m_Long.GetText();
    }
  }
  // The key in the buffer has no closing NUL, so its length must go with it.
  cCommand* Find(const cSortedList& list) const { return list.FindAs<cCommand>(m_Text, m_Length); }

 private:
  static constexpr int32_t kTypeRoom = 64;
  static constexpr int32_t kNameRoom = 96;
  char m_Buffer[kTypeRoom + kNameRoom];
  // Only a reference, so the name must outlive the key.
  const cString& m_Name;
  cString m_Long;
  const char* m_Text = nullptr;
  int32_t m_Length = 0;
};

void Info(const cString& line) { Log(line, 0); }

const cString kNoText;
const cString kSystemType("SYSTEM");

// Returns a reference to spare a copy; it is good only as long as the command keeps that argument.
const cString& ArgText(const cCommand& command, int32_t i) {
  return i < command.GetArgumentCount() ? command.GetArgument(i)->GetText() : kNoText;
}
}  // namespace

// Lends out one pooled command per level of nested Execute calls. The first level uses entry 0 and
// a line run from inside it uses entry 1, so the inner line cannot overwrite arguments the outer
// one still reads. Scope order gives the entries back last first, and they stay in the pool for
// later lines.
class cInterpreter::cLineLease {
 public:
  explicit cLineLease(cInterpreter& owner) : m_Owner(owner) {
    if (owner.m_LineDepth == owner.m_Lines.GetCount()) {
      cCommand* line = TNEW cCommand();
      if (!line) return;
      owner.m_Lines.Add(line);
    }
    m_Line = owner.m_Lines[owner.m_LineDepth++];
  }
  ~cLineLease() {
    // A lease that got no line never raised the depth, so it must not lower it.
    if (m_Line) --m_Owner.m_LineDepth;
  }
  cLineLease(const cLineLease&) = delete;
  cLineLease& operator=(const cLineLease&) = delete;
  cCommand* Get() const { return m_Line; }

 private:
  cInterpreter& m_Owner;
  cCommand* m_Line = nullptr;
};

cInterpreter::cInterpreter() {
  m_Type = "INTERPRETER";
  m_Name = "Interpreter";
  g_Interpreter = this;
  for (int id = 0; id < static_cast<int>(sizeof kSystemTemplates / sizeof kSystemTemplates[0]); ++id) {
    AddSystemCommand(id, kSystemTemplates[id][0]);
    if (kSystemTemplates[id][1]) AddSystemCommand(id, kSystemTemplates[id][1]);
  }
  // The type has to be set by now, because AddCommand files the template under it.
  AddCommand(this, 0, "char 0020 32");
  Log("Initialized.", 0);
}

cInterpreter::~cInterpreter() {
  m_Commands.DeleteAll();
  m_Constants.DeleteAll();
  m_GroupTable.DeleteAll();
  m_Texts.DeleteAll();
  m_Chars.DeleteAll();
  for (cCommand* line : m_Lines) delete line;
  if (g_Interpreter == this) g_Interpreter = nullptr;
}

cInterpreter* cInterpreter::GetInstance() { return g_Interpreter; }

// Without a set root, the topmost ancestor of the interpreter itself serves as one.
cModule* cInterpreter::GetRoot() const {
  if (m_Root) return m_Root;
  cModule* top = const_cast<cInterpreter*>(this);
  while (top->GetParent()) top = top->GetParent();
  return top;
}

// Puts the parent in place of a module that is going away, both as current module and in each
// saved frame, so that an Execute or Run still in progress does not restore a dangling pointer. It
// must be called while the module can still name its parent. With no parent the current module
// becomes null, and the next Execute falls back to the root.
void cInterpreter::ForgetModule(const cModule* module) {
  if (m_Root == module) m_Root = nullptr;
  cModule* heir = module->GetParent();
  if (m_Current == module) m_Current = heir;
  for (sRemembered* r = m_Remembered; r; r = r->outer) {
    if (r->module == module) r->module = heir;
  }
}

cString cInterpreter::GetCurrentModuleName() const { return m_Current ? m_Current->GetName() : cString(); }
cString cInterpreter::GetCurrentModuleType() const { return m_Current ? m_Current->GetType() : cString(); }

void cInterpreter::AddCommand(const cModule* module, int32_t id, const cString& templ) {
  auto* command = TNEW cCommand();
  command->Parse(false, module->GetType(), id, templ);
  cString key = module->GetType() + "/" + command->GetCommandName();
  // Checked first because AddNamed would file a repeated name under a changed one, where no
  // look-up expects it. The earlier template stays.
  if (m_Commands.Find(key)) {
    delete command;
    Log("Cannot add Command '" + templ + "'. Name already exists.", 3);
    return;
  }
  m_Commands.AddNamed(command, key);
}

void cInterpreter::AddSystemCommand(int32_t id, const cString& templ) {
  auto* command = TNEW cCommand();
  command->Parse(true, kSystemType, id, templ);
  cString key = "SYSTEM/" + command->GetCommandName();
  if (m_Commands.Find(key)) {
    delete command;
    Log("Cannot add System Command '" + templ + "'. Name already exists.", 3);
    return;
  }
  m_Commands.AddNamed(command, key);
}

void cInterpreter::AddConstant(const cModule* module, int32_t value, const cString& templ) {
  auto* constant = TNEW cCommand();
  constant->Parse(false, module->GetType(), value, templ);
  cString key = module->GetType() + "/" + constant->GetCommandName();
  if (m_Constants.Find(key)) {
    delete constant;
    Log("Cannot add Constant '" + templ + "'. Name already exists.", 2);
    return;
  }
  m_Constants.AddNamed(constant, key);
}

bool cInterpreter::HasCommandsOf(const cString& type) const {
  for (int32_t i = 0; i < m_Commands.GetCount(); ++i) {
    if (m_Commands.GetAs<cCommand>(i)->GetType().Equals(type)) return true;
  }
  return false;
}

cCommand* cInterpreter::FindTemplate(const cString& type, const cString& name) const {
  return cKey(type, name).Find(m_Commands);
}

cCommand* cInterpreter::FindCommand(const cCommand& command) const {
  return FindTemplate(command.GetType(), command.GetCommandName());
}

int32_t cInterpreter::FindConstant(const cModule* module, const cString& name) const {
  const cCommand* constant = cKey(module->GetType(), name).Find(m_Constants);
  return constant ? constant->GetId() : -1;
}

// Creates the group on first request, unlike FindGroup, which returns null for an unknown name.
cGroup* cInterpreter::GetGroup(const cString& name) {
  if (cGroup* group = m_GroupTable.FindAs<cGroup>(name)) return group;
  auto* group = TNEW cGroup();
  m_GroupTable.AddNamed(group, name);
  return group;
}

bool cInterpreter::Execute(cModule* target, const cString& line) {
  const char* text = line.GetText();
  const int32_t length = line.GetLength();

  // 1. The path prefix: segments of the first word that end in a slash or backslash.
  int32_t start = 0;
  while (start < length && (text[start] == ' ' || text[start] == '\t')) ++start;
  int32_t segmentStart = start;
  int32_t commandStart = start;
  for (int32_t i = start; i < length; ++i) {
    const char c = text[i];
    // Of the blank, the TAB and the two slashes only the backslash lies
    // above '/': letters and digits are passed by the first test.
    if (c > '/' && c != '\\') continue;
    if (c == ' ' || c == '\t') break;
    if (c != '/' && c != '\\') continue;
    const int32_t n = i - segmentStart;
    const char* segment = text + segmentStart;
    segmentStart = commandStart = i + 1;
    // A leading or doubled slash makes an empty segment, which changes nothing.
    if (n == 0) continue;
    if (n == 1 && segment[0] == '*') {
      target = GetRoot();
      continue;
    }
    // Each segment starts from the module the last one reached; the first starts from the caller's
    // target, else the current module, else the root.
    cModule* base = target ? target : (m_Current ? m_Current : GetRoot());
    if (n == 2 && segment[0] == '.' && segment[1] == '.') {
      if (!base->GetParent()) {
        Log("Parent module not found.", 2);
        // A bad path returns before m_Current is touched, so there is nothing to restore.
        return false;
      }
      target = base->GetParent();
      continue;
    }
    cModule* child = base->FindChild(segment, n);
    if (!child) {
      Log("Submodule '" + cString(segment, n) + "' not found.", 2);
      return false;
    }
    target = child;
  }

  cLineLease lease(*this);
  if (!lease.Get()) return false;

  // 2. The target is current for this line only.
  sRemembered remembered{m_Current, m_Remembered};
  if (target) {
    // The frame is linked into the chain so ForgetModule can reach it. Without a target no frame
    // is needed, since nothing is restored: an enter or exit is then meant to last beyond this
    // line.
    m_Remembered = &remembered;
    m_Current = target;
  } else if (!m_Current) {
    m_Current = GetRoot();
  }

  bool terminated = false;
  cCommand& command = *lease.Get();
  // The template found gives the command its system flag, type and id.
  command.Split(text + commandStart, length - commandStart);
  if (command.IsValid()) {
    // The module's own type is tried before "SYSTEM", so a module command hides a system command
    // of the same name. Parent modules are not searched.
    cKey key(command.GetCommandName());
    key.SetType(m_Current->GetType());
    const cCommand* templ = key.Find(m_Commands);
    if (!templ) {
      key.SetType(kSystemType);
      templ = key.Find(m_Commands);
    }
    if (!templ) {
      Log("Command '" + command.GetCommandName() + "' is not available in module '" + m_Current->GetName() + "' [" +
              m_Current->GetType() + "].",
          2);
    } else {
      command.ApplyTemplate(*templ);
      // Constants are looked up under the current module's type, for system commands as well, so
      // the name of a constant can stand where a number is expected. With no constants at all the
      // look-ups are skipped.
      const int32_t arguments = m_Constants.GetCount() > 0 ? command.GetArgumentCount() : 0;
      for (int32_t i = 0; i < arguments; ++i) {
        cArgument* argument = command.GetArgument(i);
        const cCommand* constant = cKey(m_Current->GetType(), argument->GetText()).Find(m_Constants);
        if (constant) argument->SetValue(constant->GetId());
      }
      if (command.IsSystem()) {
        // Ends only the script that contains it: Run leaves its loop but reports nothing to its
        // caller, so an outer script goes on with its next line.
        if (command.GetId() == kTerminate) {
          terminated = true;
        } else {
          RunSystemCommand(command);
        }
      } else {
        m_Current->ExecuteCommand(&command);
      }
    }
  }

  if (target) {
    // Read from the frame and not from a local copy, because ForgetModule may have changed it
    // while the command ran.
    m_Current = remembered.module;
    m_Remembered = remembered.outer;
  }
  return terminated;
}

void ExecuteLine(cModule* module, const cString& line) {
  if (cInterpreter* interpreter = cInterpreter::GetInstance()) interpreter->Execute(module, line);
}

cString cInterpreter::PropertyLine(const cString& label, cProperty* property) {
  // A property with an id of 0 or more is refreshed by the current module before it is read, so
  // the property must belong to that module.
  if (property->GetId() >= 0) m_Current->UpdateProperty(property);
  cString line = label;
  if (property->IsString()) {
    line += ' ';
    line += property->GetString();
  } else {
    for (int32_t v = 0; v < property->GetValueCount(); ++v) {
      line += ' ';
      line += cString::FromFloat(0, property->GetValue(v), 10);
    }
  }
  return line;
}

void cInterpreter::RunSystemCommand(cCommand& command) {
  // This reference stays good through a nested run, since the lines run there use other pooled
  // commands.
  const cString& arg1 = ArgText(command, 0);
  switch (command.GetId()) {
    case kEnter: {
      cModule* child = m_Current->FindChild(arg1);
      if (child) {
        m_Current = child;
      } else {
        Log("Submodule '" + arg1 + "' not found.", 2);
        // Tells Run that the block opened by this line has no module, so that its lines are
        // skipped.
        m_EnterMissed = true;
      }
      break;
    }
    case kExit:
      if (m_Current->GetParent())
        m_Current = m_Current->GetParent();
      else
        Log("Cannot exit from root.", 2);
      break;
    case kEcho:
      Info(arg1);
      break;
    case kRun:
    case kRunIfExists:
      RunNested(command, command.GetId() == kRunIfExists);
      break;
    case kListCommands: {
      const bool all = arg1.Equals("all");
      // The template supplies "0" when no argument is given, which selects the current module's
      // type; other texts but "all" are taken as a type name.
      const cString type = arg1.Equals("0") ? m_Current->GetType() : arg1;
      if (all)
        Info("All commands:");
      else if (arg1.Equals("0"))
        Info("Commands of current module:");
      else
        Info("Commands of '" + arg1 + "':");
      for (int32_t i = 0; i < m_Commands.GetCount(); ++i) {
        const cCommand* templ = m_Commands.GetAs<cCommand>(i);
        if (all)
          Info(" " + templ->GetType() + "/" + templ->GetCommandName());
        else if (templ->GetType().Equals(type))
          Info(" " + templ->GetCommandName());
      }
      break;
    }
    case kListModules:
      Info("Submodules of current module:");
      for (int32_t i = 0; i < m_Current->GetChildCount(); ++i) {
        const cModule* child = m_Current->GetChild(i);
        Info(" " + child->GetName() + "[" + child->GetType() + "]");
      }
      break;
    case kRoot:
      m_Current = GetRoot();
      break;
    case kListProperties: {
      Info("Properties of current module:");
      cSortedList& properties = m_Current->GetProperties();
      for (int32_t i = 0; i < properties.GetCount(); ++i) {
        cProperty* property = properties.GetAs<cProperty>(i);
        Info(PropertyLine(property->GetRegisteredName(), property));
      }
      break;
    }
    case kSetProperty: {
      cProperty* property = m_Current->FindProperty(arg1);
      // Typing setproperty Title "" therefore empties the text, while setproperty Title alone
      // stores the template's "0".
      if (property && property->IsString()) {
        // An empty quoted text ("") gives no argument; where it stood in
        // place of the value, the property is set empty instead of taking
        // the template's default, so saved empty texts read back empty.
        const bool emptyValue = command.GetGivenCount() == 1 && command.GetEmptyQuoteAt() == 1;
        m_Current->SetStringProperty(arg1, emptyValue ? kNoText : ArgText(command, 1));
      } else {
        // Found once for all its values, each still committed alone; should a
        // commit change the current module, the rest go to that one by name.
        const cModule* module = m_Current;
        // Argument 0 is the property name, so argument k sets value k - 1: "setproperty Pos 5 6 7"
        // sets values 0, 1 and 2 to 5, 6 and 7.
        for (int32_t k = 1; k < command.GetArgumentCount(); ++k) {
          if (property && m_Current == module)
            m_Current->SetPropertyValue(property, command.GetArgNumber(k), k - 1);
          else
            m_Current->SetProperty(arg1, command.GetArgNumber(k), k - 1);
        }
      }
      break;
    }
    case kPrintProperty:
      if (cProperty* property = m_Current->FindProperty(arg1)) Info(PropertyLine(arg1, property));
      break;
    default:
      break;
  }
}

// Handles "char", which maps a character code to a glyph number. The code is kept as text because
// MapChar searches by text, so it has to be written as MapChar formats it, leading zeros included.
void cInterpreter::ExecuteCommand(cCommand* command) {
  if (command->GetId() != 0) return;  // "char"
  const cString code = command->GetArgText(0);
  // A repeated code keeps its first glyph; filing it anyway would give it a
  // raised name and so map the next code instead.
  if (m_Chars.Find(code)) {
    Log("Cannot map character '" + code + "'. Code already mapped.", 2);
    return;
  }
  auto* entry = TNEW cChar();
  entry->m_Glyph = command->GetArgInt(1);
  m_Chars.AddNamed(entry, code);
}

void cInterpreter::RunNested(const cCommand& command, bool onlyIfExists) {
  const cString name = command.GetArgText(0);
  // Stops a script that runs itself, directly or through others. A run at depth kMaxRunDepth still
  // goes ahead and the next one is refused; both ways out lower the count again. A script started
  // straight through Run is not counted.
  if (++m_RunDepth > kMaxRunDepth) {
    Log("Cannot run '" + name + "'. Maximum file depth exceeded.", 3);
    --m_RunDepth;
    return;
  }
  if (!onlyIfExists) {
    Run(name, nullptr);
  } else if (cFileSystem* files = cFileSystem::GetInstance()) {
    // Opened just to see whether it is there; Run opens the script again for itself, and this copy
    // is closed unchanged.
    cFS_File* file = files->Open(name + ".tsc");
    if (file->Exists()) Run(name, nullptr);
    files->Close(file);
  }
  --m_RunDepth;
}

// Tells how a line changes the block depth by its first word alone: 1 for enter, -1 for exit, 0
// otherwise. "  > Sky" gives 1, while "entered" fails on its length. "World/enter Sky" gives 0,
// which fits Execute, where a target is current for one line and opens no block.
int32_t cInterpreter::BlockStep(const cString& line) {
  const char* text = line.GetText();
  int32_t start = 0;
  while (text[start] == ' ' || text[start] == '\t') ++start;
  int32_t end = start;
  while (text[end] && text[end] != ' ' && text[end] != '\t' && text[end] != ',') ++end;
  const auto is = [&](const char* word) {
    const auto n = static_cast<int32_t>(std::strlen(word));
    return end - start == n && std::memcmp(text + start, word, n) == 0;
  };
  if (is(">") || is("enter")) return 1;
  if (is("<") || is("exit")) return -1;
  return 0;
}

void cInterpreter::Run(const cString& name, cModule* module) {
  cFileSystem* files = cFileSystem::GetInstance();
  if (!files) {
    Log("Cannot run '" + name + "'. There is no file system.", 3);
    return;
  }
  cFS_File* file = files->Open(name + ".tsc");
  sRemembered remembered{m_Current, m_Remembered};
  if (module) {
    // Given a module, the current one is put back at the end whatever the script entered. Without
    // one, the script's enter and exit commands remain in effect for the caller.
    m_Remembered = &remembered;
    m_Current = module;
  }
  if (!file->Exists()) {
    Log("File '" + name + ".tsc' not found.", 2);
  } else {
    file->Seek(0);
    cString line;
    // Inside a block whose module is missing: how many of its "<" are still to come.
    int32_t skipping = 0;
    while (!file->IsEof()) {
      file->ReadLine(line);
      // After a missed enter the count is 1. A nested "> Inner" makes it 2, its "<" brings it back
      // to 1, and the block's own "<" makes it 0 without being executed, so normal running resumes
      // on the line after it.
      if (skipping > 0) {
        skipping += BlockStep(line);
        continue;
      }
      // Reset for each line, since it would otherwise still hold an earlier miss. A nested script
      // can set it too, which is why BlockStep must also find an enter on this very line.
      m_EnterMissed = false;
      if (Execute(nullptr, line)) break;
      // A ">" that found no module leaves the current one: the block's lines
      // would land on it, and its "<" would leave it for its parent.
      if (m_EnterMissed && BlockStep(line) > 0) skipping = 1;
    }
  }
  if (module) {
    m_Current = remembered.module;
    m_Remembered = remembered.outer;
  }
  files->Close(file);
}

void RunScript(cModule* module, const cString& name) {
  if (cInterpreter* interpreter = cInterpreter::GetInstance()) interpreter->Run(name, module);
}

void cInterpreter::LoadLanguage() {
  const cString base = "Scripts/lang0";
  cFileSystem* files = cFileSystem::GetInstance();
  if (!files) return;
  cFS_File* file = files->Open(base + ".tln");
  // The old tables go first, even if the new file turns out to be missing. Character codes left in
  // place would make ExecuteCommand turn down the new mappings as repeats.
  m_Texts.DeleteAll();
  m_Chars.DeleteAll();
  // Run with the interpreter as current module, because "char" is filed under its type.
  Run(base + "_chars", this);
  if (file->Exists()) {
    const char* data = reinterpret_cast<const char*>(file->GetData());
    const int32_t size = file->GetSize();
    cString id;
    int32_t position = 0;
    // The data alternates ids and texts, each ended by a NUL. "T1", NUL, "Hello" gives a piece of
    // length 2 that becomes the id, then a piece of length 5 stored under it, after which id is
    // cleared for the next pair. NULs in a row count as one, so each id needs a text that is not
    // empty. The last text may lack its NUL, and a last id without a text is dropped.
    while (position < size) {
      if (data[position] == 0) {
        ++position;
        continue;
      }
      const void* zero = std::memchr(data + position, 0, size - position);
      const int32_t length = zero ? static_cast<int32_t>(static_cast<const char*>(zero) - (data + position))
                                  : size - position;
      cString piece(data + position, length);
      position += length;
      if (id.IsEmpty()) {
        id = static_cast<cString&&>(piece);
      } else {
        auto* text = TNEW cTextData();
        text->m_Text = static_cast<cString&&>(piece);
        m_Texts.AddNamed(text, id);
        id.Clear();
      }
    }
  } else {
    Log("File '" + base + ".tln' not found.", 2);
  }
  files->Close(file);
}

// An empty id gives an empty text silently; an unknown one does the same but is logged.
cString cInterpreter::GetText(const cString& id) {
  if (id.IsEmpty()) return cString();
  if (const cTextData* text = m_Texts.FindAs<cTextData>(id)) return text->m_Text;
  Log("TextID '" + id + "' not found", 0);
  return cString();
}

int32_t cInterpreter::MapChar(int32_t code) const {
  char name[16];
  // At least four upper-case hex digits: 233 is looked up as "00E9" and 128512 as "1F600". Eight
  // digits and the NUL fit the buffer, and a code without a mapping returns 0.
  std::snprintf(name, sizeof name, "%04X", static_cast<unsigned>(code));
  const cChar* entry = m_Chars.FindAs<cChar>(name);
  return entry ? entry->m_Glyph : 0;
}

cString GetText(const cString& id) {
  cInterpreter* interpreter = cInterpreter::GetInstance();
  return interpreter ? interpreter->GetText(id) : cString();
}

cGroup* FindGroup(const char* name) {
  cInterpreter* interpreter = cInterpreter::GetInstance();
  return interpreter ? interpreter->GetGroups().FindAs<cGroup>(name) : nullptr;
}
