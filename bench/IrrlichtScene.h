#pragma once
// The benchmark scene through Irrlicht 1.8's OpenGL driver. Its headers are
// older C++ than the engine's, so they stay in their own translation unit.

#include <cstdint>
#include <functional>
#include <vector>

struct sIrrlichtVertex {
  float x, y, z;
  float nx, ny, nz;
  uint32_t color;
  float u, v;
};

class cIrrlichtScene {
 public:
  cIrrlichtScene();
  ~cIrrlichtScene();
  cIrrlichtScene(const cIrrlichtScene&) = delete;
  cIrrlichtScene& operator=(const cIrrlichtScene&) = delete;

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
