/*
 * Fills the table of GL entry points through SDL. Load asks for two extensions first, then fetches
 * the slots one by one and reports whether each was found.
 */
#include "platform/gl/GlFunctions.h"

#include <SDL2/SDL.h>

namespace {
template <typename T>
bool Fetch(T& slot, const char* name) {
  // An address alone does not prove that the context supports the function, which is why Load asks
  // for the extensions as well.
  slot = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
  return slot != nullptr;
}
}  // namespace

bool sGlFunctions::Load() {
  // Framebuffer objects carry the back buffer; colours come as BGRA bytes.
  if (!SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object") || !SDL_GL_ExtensionSupported("GL_ARB_vertex_array_bgra"))
    return false;
  // The &= does not cut short as && would, so the later slots are looked up even after one was
  // missing.
  bool ok = true;
  ok &= Fetch(ActiveTexture, "glActiveTexture");
  ok &= Fetch(ClientActiveTexture, "glClientActiveTexture");
  ok &= Fetch(GenFramebuffers, "glGenFramebuffers");
  ok &= Fetch(DeleteFramebuffers, "glDeleteFramebuffers");
  ok &= Fetch(BindFramebuffer, "glBindFramebuffer");
  ok &= Fetch(FramebufferTexture2D, "glFramebufferTexture2D");
  ok &= Fetch(FramebufferRenderbuffer, "glFramebufferRenderbuffer");
  ok &= Fetch(CheckFramebufferStatus, "glCheckFramebufferStatus");
  ok &= Fetch(GenRenderbuffers, "glGenRenderbuffers");
  ok &= Fetch(DeleteRenderbuffers, "glDeleteRenderbuffers");
  ok &= Fetch(BindRenderbuffer, "glBindRenderbuffer");
  ok &= Fetch(RenderbufferStorage, "glRenderbufferStorage");
  ok &= Fetch(BlitFramebuffer, "glBlitFramebuffer");
  ok &= Fetch(GenerateMipmap, "glGenerateMipmap");
  return ok;
}
