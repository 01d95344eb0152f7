#pragma once
// One command line split into a name and arguments; the same record serves as
// a registered template with default arguments and as a named constant.

#include "base/cArray.h"
#include "core/cSearchable.h"

// One argument, read three ways at once: as written, as a number and as
// hexadecimal. The two readings are made when first asked for: most texts
// (names, keys) are never read as numbers.
class cArgument : public cAllocated {
 public:
  void Set(const cString& text);
  // The text made of two runs of bytes one after the other (the second may be empty).
  void Set(const char* first, int32_t firstLength, const char* second, int32_t secondLength);
  const cString& GetText() const { return m_Text; }
  float GetNumber() const {
    if (!m_NumberRead) ReadNumber();
    return m_Number;
  }
  int32_t GetHex() const {
    if (!m_HexRead) ReadHex();
    return m_Hex;
  }
  // A named constant stands for its value; the text stays.
  void SetValue(int32_t value) {
    m_Number = static_cast<float>(value);
    m_Hex = value;
    m_NumberRead = m_HexRead = true;
  }

 private:
  void ReadNumber() const;
  void ReadHex() const;

  cString m_Text;
  mutable float m_Number = 0.0f;
  mutable int32_t m_Hex = 0;
  // Each reading is made apart: a value is nearly always read one way only.
  mutable bool m_NumberRead = true;  // the empty text reads as 0 and 0
  mutable bool m_HexRead = true;
};

class cCommand : public cSearchable {
 public:
  cCommand();
  ~cCommand() override;

  // Splits the line at blanks, commas and TABs; double or single quotes group.
  // The records of earlier arguments are kept for the next parse, so a command
  // parsed again and again stops allocating. The line must not be a text of
  // this command.
  void Parse(bool system, const cString& type, int32_t id, const cString& line);
  void Parse(bool system, const cString& type, int32_t id, const char* line, int32_t length);
  // Parse without setting the system flag, type and id: for a line whose
  // template (ApplyTemplate) will set all three.
  void Split(const char* line, int32_t length);
  // Takes the template's identity and fills the missing trailing arguments from it.
  void ApplyTemplate(const cCommand& templ);
  bool IsValid() const;
  void ClearArguments();

  bool IsSystem() const { return m_System != 0; }
  int32_t GetId() const { return m_Id; }
  const cString& GetType() const { return m_CommandType; }
  const cString& GetCommandName() const { return m_CommandName; }
  int32_t GetArgumentCount() const { return m_Arguments.GetCount(); }
  cArgument* GetArgument(int32_t i) const { return m_Arguments[i]; }
  // Text, number and hex of argument i, or "", 0 and 0 beyond the count.
  cString GetArgText(int32_t i) const;
  // Arguments written on the line itself, before the template filled any in.
  int32_t GetGivenCount() const { return m_GivenCount; }
  // The position at which the line held an empty quoted text (""), which
  // gives no argument; -1 when it held none.
  int32_t GetEmptyQuoteAt() const { return m_EmptyQuoteAt; }
  float GetArgNumber(int32_t i) const;
  // The number truncated toward zero, held to the 32-bit range.
  int32_t GetArgInt(int32_t i) const;
  int32_t GetArgHex(int32_t i) const;
  void AddArgument(const cString& text);

 private:
  cArgument* NewArgument();
  void Emit(const char* first, int32_t firstLength, const char* second, int32_t secondLength);

  uint8_t m_System = 0;
  int32_t m_GivenCount = 0;
  int32_t m_EmptyQuoteAt = -1;
  int32_t m_Id = 0;
  cString m_CommandType;
  cString m_CommandName;
  cArray<cArgument*> m_Arguments;
  // Every record made, owned; the arguments in use are its first ones, and
  // the rest wait for the next parse.
  cArray<cArgument*> m_Records;
  int32_t m_Tokens = 0;  // tokens of the line being parsed
};
