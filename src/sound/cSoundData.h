#pragma once
// One sound effect decoded whole: its 16-bit mono samples at 44,100 Hz,
// kept by the sound manager's cache under the name it was asked for by.

#include "core/cSearchable.h"

class cSoundData : public cSearchable {
 public:
  cSoundData() = default;
  ~cSoundData() override;

  // Room for `bytes` bytes, all zero; false when it cannot be had.
  bool Allocate(int32_t bytes);
  int32_t GetSize() const { return m_Size; }
  const uint8_t* GetData() const { return m_Data; }
  uint8_t* GetBuffer() { return m_Data; }

 private:
  int32_t m_Size = 0;
  uint8_t* m_Data = nullptr;
};
