#pragma once
// What the player sees while a world loads: a white, fogged scene with one
// slowly turning bug, copied into the blur material's target and laid over
// the screen, softened, by a rectangle of the interface.

#include <cstdint>

#include "base/Memory.h"
#include "base/cString.h"

class cAnimatedObject;
class cBody;
class cLayer;

class cLoadScreen : public cAllocated {
 public:
  static constexpr int32_t kSortKey = 192;
  static constexpr int32_t kBugCount = 7;

  cLoadScreen();
  ~cLoadScreen();
  cLoadScreen(const cLoadScreen&) = delete;
  cLoadScreen& operator=(const cLoadScreen&) = delete;

  void Show(bool on);
  bool IsShown() const { return m_Shown; }
  // Another bug, drawn from the screen's own seed.
  void ChooseBug();
  // The next bug's index 0-6 from the seed, which moves on; each covers a
  // seventh of the generator's values.
  static int32_t NextBugIndex(uint32_t& seed);

  cLayer* GetLayer() const { return m_Layer; }
  // The blurred copy laid over the interface.
  cBody* GetCover() const { return m_Cover; }
  cAnimatedObject* GetBug() const { return m_Bug; }
  const cString& GetBugKind() const { return m_BugKind; }
  uint32_t GetSeed() const { return m_Seed; }

 private:
  void LoadBug(const cString& kind, float y);

  cLayer* m_Layer = nullptr;
  bool m_Shown = false;
  cBody* m_Cover = nullptr;  // the interface's
  cAnimatedObject* m_Bug = nullptr;
  uint32_t m_Seed = 0;
  cString m_BugKind;
};
