/*
 * Plays the part of a display by keeping window classes, windows and settings in plain members and
 * judging requests against them. A class must be registered before CreateWindow accepts its name,
 * and it can go only once no window uses it. Requests that change classes or windows write their
 * line first, so refused ones show in the record too. The window list holds each window until
 * DestroyWindow or the destructor deletes it.
 */
#include "platform/headless/cHeadlessDisplayService.h"

#include <algorithm>

namespace {
cString Size(int32_t width, int32_t height) { return cString::FromInt(width, 0) + "x" + cString::FromInt(height, 0); }
}  // namespace

cHeadlessDisplayService::cHeadlessDisplayService() {
  m_Desktop = {1280, 1024, eFormat::X8R8G8B8};
  m_Metrics = {4, 4, 20};
  m_Modes.push_back(m_Desktop);
}

cHeadlessDisplayService::~cHeadlessDisplayService() {
  for (cHeadlessWindow* window : m_Windows) DeleteWindow(window);
}

bool cHeadlessDisplayService::GetDesktopMode(sDisplayMode& mode) {
  // On failure the caller's mode is left as it was.
  if (!m_DesktopReadable) return false;
  mode = m_Desktop;
  return true;
}

void cHeadlessDisplayService::GetFullScreenArea(int32_t& width, int32_t& height) {
  width = m_AreaWidth;
  height = m_AreaHeight;
}

bool cHeadlessDisplayService::HasFullScreenMode(int32_t width, int32_t height) {
  // Only the size is compared, so a mode matches whatever its format.
  return std::any_of(m_Modes.begin(), m_Modes.end(),
                     [&](const sDisplayMode& m) { return m.width == width && m.height == height; });
}

// Tells whether this call is to fail, and uses up a one-time failure: 0 means no, 1 fails once and
// drops to 0, 2 stays. Two calls starting from 1 give true, then false; from 2 both give true.
bool cHeadlessDisplayService::Take(int& fail) {
  if (fail == 0) return false;
  if (fail == 1) fail = 0;
  return true;
}

bool cHeadlessDisplayService::RegisterWindowClass(const cString& name) {
  Record("RegisterClass " + name);
  // The pending failure is taken before the name is looked up, so registering a duplicate uses it
  // up as well.
  if (Take(m_FailRegister) || IsClassRegistered(name)) return false;
  m_Classes.push_back(name);
  return true;
}

bool cHeadlessDisplayService::UnregisterWindowClass(const cString& name) {
  Record("UnregisterClass " + name);
  if (Take(m_FailUnregister)) return false;
  auto it = std::find(m_Classes.begin(), m_Classes.end(), name);
  if (it == m_Classes.end()) return false;
  // A class with windows left cannot go.
  for (cHeadlessWindow* window : m_Windows)
    if (window->GetDesc().className == name) return false;
  m_Classes.erase(it);
  return true;
}

cPlatformWindow* cHeadlessDisplayService::CreateWindow(const sWindowDesc& desc) {
  Record("CreateWindow '" + desc.title + "' " + desc.className + " " + cString::FromInt(desc.x, 0) + "," +
         cString::FromInt(desc.y, 0) + " " + Size(desc.outerWidth, desc.outerHeight) +
         (desc.style == eWindowStyle::Popup ? " popup" : " captioned"));
  if (Take(m_FailCreate) || !IsClassRegistered(desc.className)) return nullptr;
  auto* window = TNEW cHeadlessWindow(this, desc, 0);
  m_Windows.push_back(window);
  return window;
}

cPlatformWindow* cHeadlessDisplayService::AttachSurface(uint64_t surfaceId) {
  Record("AttachSurface " + cString::FromInt(static_cast<int>(surfaceId), 0));
  // Surface 0 is refused. Any other gets a 640 x 480 popup, with no check for a registered class
  // or a pending create failure.
  if (surfaceId == 0) return nullptr;
  sWindowDesc desc;
  desc.style = eWindowStyle::Popup;
  desc.outerWidth = 640;
  desc.outerHeight = 480;
  auto* window = TNEW cHeadlessWindow(this, desc, surfaceId);
  m_Windows.push_back(window);
  return window;
}

bool cHeadlessDisplayService::DestroyWindow(cPlatformWindow* window) {
  Record("DestroyWindow");
  auto it = std::find(m_Windows.begin(), m_Windows.end(), window);
  // An unknown window is refused first, and the short circuit then leaves a pending failure for a
  // later call.
  if (it == m_Windows.end() || Take(m_FailDestroy)) return false;
  m_Windows.erase(it);
  DeleteWindow(window);
  return true;
}

void cHeadlessDisplayService::PumpEvents() { ++m_Pumps; }

void cHeadlessDisplayService::SetDesktopMode(const sDisplayMode& mode, bool readable) {
  m_Desktop = mode;
  m_DesktopReadable = readable;
}

void cHeadlessDisplayService::SetFullScreenArea(int32_t width, int32_t height) {
  m_AreaWidth = width;
  m_AreaHeight = height;
}

bool cHeadlessDisplayService::IsClassRegistered(const cString& name) const {
  return std::find(m_Classes.begin(), m_Classes.end(), name) != m_Classes.end();
}
