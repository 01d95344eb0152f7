/*
 * Holds one block of zeroed sample bytes; allocating again frees the old block first, so a failed
 * call leaves it empty.
 */
#include "sound/cSoundData.h"

#include <cstring>

cSoundData::~cSoundData() { MemFree(m_Data); }

bool cSoundData::Allocate(int32_t bytes) {
  MemFree(m_Data);
  m_Data = nullptr;
  m_Size = 0;
  if (bytes <= 0) return false;
  m_Data = static_cast<uint8_t*>(MemAlloc(bytes, "cSoundData", __LINE__));
  if (!m_Data) return false;
  std::memset(m_Data, 0, static_cast<size_t>(bytes));
  m_Size = bytes;
  return true;
}
