/*
 * Opens a window on Irrlicht's OpenGL driver and draws one mesh n times a frame. Open copies the
 * mesh and sets up texture, material, light and projection once; Frame then reuses them and
 * changes only position and scale from mesh to mesh. Frame uses the device and driver directly, so
 * it needs an Open that returned true and no Close since.
 */
#include "IrrlichtDriverLoop.h"

#include <irrlicht.h>

using namespace irr;

struct cIrrlichtDriverLoop::sState {
  IrrlichtDevice* device = nullptr;
  video::IVideoDriver* driver = nullptr;
  std::vector<video::S3DVertex> vertices;
  std::vector<uint16_t> indices;
  video::SMaterial material;
  core::matrix4 projection;
};

cIrrlichtDriverLoop::cIrrlichtDriverLoop() : m_State(new sState) {}

cIrrlichtDriverLoop::~cIrrlichtDriverLoop() {
  Close();
  delete m_State;
}

bool cIrrlichtDriverLoop::Open(int width, int height, const std::vector<sIrrlichtVertex>& vertices,
                          const std::vector<uint16_t>& indices, std::vector<uint32_t> texels, int textureSize) {
  sState& s = *m_State;
  s.device = createDevice(video::EDT_OPENGL, core::dimension2d<u32>(width, height), 32, false, false, false, nullptr);
  if (!s.device) return false;
  s.driver = s.device->getVideoDriver();
  for (const sIrrlichtVertex& v : vertices)
    s.vertices.emplace_back(v.x, v.y, v.z, v.nx, v.ny, v.nz, video::SColor(v.color), v.u, v.v);
  s.indices = indices;
  // The first false makes the image copy the texels, so the by-value vector may end with this
  // call.
  video::IImage* image = s.driver->createImageFromData(
      video::ECF_A8R8G8B8, core::dimension2d<u32>(textureSize, textureSize), texels.data(), false, false);
  video::ITexture* texture = s.driver->addTexture("checker", image);
  image->drop();
  // Lit, modulated by its texture, the vertex colour as diffuse and ambient:
  // the engine's lighted material.
  s.material.Lighting = true;
  s.material.ColorMaterial = video::ECM_DIFFUSE_AND_AMBIENT;
  s.material.MaterialType = video::EMT_SOLID;
  s.material.setTexture(0, texture);
  video::SLight light;
  light.Type = video::ELT_DIRECTIONAL;
  light.Direction = core::vector3df(0.3f, -0.4f, 0.866f);
  light.DiffuseColor = video::SColorf(0.5f, 0.5f, 0.5f, 0.5f);
  s.driver->addDynamicLight(light);
  s.driver->setAmbientLight(video::SColorf(0.094f, 0.094f, 0.094f));
  // The angle is 60 degrees in radians. At the meshes' depth of 20 the view is 2 * 20 * tan(30°),
  // about 23.1 units high.
  s.projection.buildProjectionMatrixPerspectiveFovLH(1.0471976f, static_cast<f32>(width) / height, 1.0f, 100.0f);
  return true;
}

void cIrrlichtDriverLoop::Frame(int n, const std::function<void(int, float&, float&, float&)>& place) {
  sState& s = *m_State;
  s.device->run();
  s.driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
  s.driver->setTransform(video::ETS_PROJECTION, s.projection);
  s.driver->setTransform(video::ETS_VIEW, core::matrix4());
  for (int i = 0; i < n; ++i) {
    float x, y, scale;
    place(i, x, y, scale);
    core::matrix4 world;
    world.setScale(core::vector3df(scale, scale, scale));
    // Scale and translation occupy different matrix elements, so neither call overwrites the
    // other.
    world.setTranslation(core::vector3df(x, y, 20.0f));
    s.driver->setMaterial(s.material);
    s.driver->setTransform(video::ETS_WORLD, world);
    // The driver wants triangles, not indices: 36 indices make 12.
    s.driver->drawIndexedTriangleList(s.vertices.data(), static_cast<u32>(s.vertices.size()), s.indices.data(),
                                      static_cast<u32>(s.indices.size() / 3));
  }
  s.driver->endScene();
}

void cIrrlichtDriverLoop::Close() {
  sState& s = *m_State;
  if (!s.device) return;
  s.device->closeDevice();
  // closeDevice only asks for the end; this run lets the device act on it before drop gives up the
  // reference.
  s.device->run();
  s.device->drop();
  // Null makes a second Close return early, as when the destructor follows an explicit one.
  s.device = nullptr;
  s.driver = nullptr;
}
