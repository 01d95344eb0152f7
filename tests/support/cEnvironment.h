#pragma once
// An environment variable kept as it was and put back when the object goes;
// set to a value for the meantime when one is given.

#include <stdlib.h>

#include <cstdlib>
#include <string>

class cEnvironment {
 public:
  explicit cEnvironment(const char* name) : m_Name(name) {
    const char* value = std::getenv(name);
    m_Had = value != nullptr;
    if (value) m_Value = value;
  }
  cEnvironment(const char* name, const std::string& value) : cEnvironment(name) {
    ::setenv(name, value.c_str(), 1);
  }
  cEnvironment(const cEnvironment&) = delete;
  cEnvironment& operator=(const cEnvironment&) = delete;
  ~cEnvironment() {
    if (m_Had)
      ::setenv(m_Name.c_str(), m_Value.c_str(), 1);
    else
      ::unsetenv(m_Name.c_str());
  }

 private:
  std::string m_Name;
  std::string m_Value;
  bool m_Had = false;
};
