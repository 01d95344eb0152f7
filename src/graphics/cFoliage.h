#pragma once
// Grass: many blades drawn as textured quads in one subset, each cut from a
// tile of a texture atlas, with its top edge swaying over time. Blades come
// in groups scattered at random over a disc or a rectangle; the world
// refills the model from its foliage controls and sorts the blades once.
// Blades grow toward -z. The sway rebuilds the quads every frame.

#include "core/cVector.h"
#include "graphics/cModel.h"

class cFoliage : public cModel {
 public:
  // Four vertices a blade, so 16-bit indices name at most this many.
  static constexpr int32_t kMaxBlades = kMaxVertices16 / 4;

  // A run of positions in the draw order, with the function code it was added with.
  struct sGroup {
    int32_t first;
    int32_t count;
    int32_t function;
  };

  struct sBlade {
    cVector base;
    cVector facing;  // unit length
    cVector side;    // (facing y, -facing x, 0)
    float width;
    float height;  // the width
    uint32_t color;
    // Bottom left and right, then top left and right before the sway.
    cVector corners[4];
    float swayX;
    float swayY;
    int32_t spare;
    int32_t tile;  // -1: the whole texture
  };

  cFoliage();
  ~cFoliage() override;

  void Rebuild() override;
  // Sways every blade; the clock behind the sway is one for the whole program.
  void Update(float dt) override;

  // Both draw a fresh seed from the tick count, so groups added in the same
  // millisecond share their scatter. False, with a log line, for a negative
  // count or more blades than the quads' indices can name.
  bool AddBladesInCircle(int32_t count, int32_t tile, float minSize, float maxSize, uint32_t color, int32_t function,
                         float x, float y, float z, float radius, const cVector& baseDirection);
  bool AddBladesInRect(int32_t count, int32_t tile, float minSize, float maxSize, uint32_t color, int32_t function,
                       float xMin, float xMax, float yMin, float yMax, float z, const cVector& baseDirection);
  // Draw order by base y, smallest first.
  void SortBlades();
  // Empties the groups and the blades; the materials and textures stay.
  void Clear();

  // Below 1 the atlas keeps its size, as no tile could be cut.
  void SetTilesPerRow(int32_t n);
  int32_t GetTilesPerRow() const { return m_TilesPerRow; }
  uint32_t GetSeed() const { return m_Seed; }
  int32_t GetGroupCount() const { return m_Groups.GetCount(); }
  const sGroup& GetGroup(int32_t i) const { return m_Groups[i]; }
  int32_t GetBladeCount() const { return m_Blades.GetCount(); }
  const sBlade& GetBlade(int32_t i) const { return m_Blades[i]; }
  int32_t GetDrawOrder(int32_t position) const { return m_Order[position]; }
  static float GetSwayTime();

 private:
  // Appends the group and room for its blades; the first new blade, or -1.
  int32_t BeginGroup(int32_t count, int32_t function);
  void PlaceBlade(int32_t i, const cVector& base, float jitter, float width, int32_t tile, uint32_t color,
                  const cVector& baseDirection);
  void LogRefusal(const cString& message) const;

  int32_t m_TilesPerRow = 1;
  uint32_t m_Seed = 0;
  cArray<sGroup> m_Groups;
  cArray<sBlade> m_Blades;
  cArray<int32_t> m_Order;
};
