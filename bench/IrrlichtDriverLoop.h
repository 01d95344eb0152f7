#pragma once
// The benchmark's cubes drawn by a loop over Irrlicht 1.8's OpenGL video
// driver: material, world transform and indexed triangles, one mesh at a
// time. Its scene manager (scene nodes, culling, sorting) takes no part, so
// this is the driver-level counterpart of the engine's device loop. Its
// headers are older C++ than the engine's, so they stay in their own
// translation unit.

#include <cstdint>
#include <functional>
#include <vector>

struct sIrrlichtVertex {
  float x, y, z;
  float nx, ny, nz;
  uint32_t color;
  float u, v;
};

class cIrrlichtDriverLoop {
 public:
  cIrrlichtDriverLoop();
  ~cIrrlichtDriverLoop();
  cIrrlichtDriverLoop(const cIrrlichtDriverLoop&) = delete;
  cIrrlichtDriverLoop& operator=(const cIrrlichtDriverLoop&) = delete;

  // A window of its own with the mesh and a square ARGB texture; false when
  // the driver cannot be had.
  bool Open(int width, int height, const std::vector<sIrrlichtVertex>& vertices, const std::vector<uint16_t>& indices,
            std::vector<uint32_t> texels, int textureSize);
  // One frame of n meshes, each placed where `place` says.
  void Frame(int n, const std::function<void(int, float&, float&, float&)>& place);
  void Close();

 private:
  struct sState;
  sState* m_State;
};
