/*
 * Loads a bitmap font by name: its glyph texture through the resource manager, shared between
 * fonts of one name, and its glyph widths from a metrics file. Either may be absent, and loading
 * still succeeds.
 */
#include "gui/cFont.h"

#include "core/cFileSystem.h"
#include "graphics/cResourceManager.h"
#include "graphics/cTexture.h"

cFont::cFont() {
  for (float& advance : m_Advances) advance = 1.0f;
}

bool cFont::Load(const cString& name) {
  m_Name = name;
  if (cResourceManager* resources = cResourceManager::Get()) {
    const cString textureName = "Fonts/" + name;
    // Another font of that name has the texture already, and keeps it.
    m_Texture = resources->GetTexture(textureName, false);
    if (!m_Texture || !m_Texture->IsKept())
      m_Texture = resources->LoadTexture(textureName, textureName, cTexture::kMipmapped, false);
    // Fonts stay through every collection of unheld textures.
    if (m_Texture) m_Texture->Keep();
  }
  // Resets the table, so a second load keeps no advance from the first.
  for (float& advance : m_Advances) advance = 1.0f;
  cFileSystem* files = cFileSystem::GetInstance();
  if (!files) return true;
  cFS_File* metrics = files->Open("FontMetrics/" + name + ".tfm");
  if (metrics->Exists()) {
    int32_t bytes = metrics->GetSize();
    if (bytes > kMetricsBytes) bytes = kMetricsBytes;
    const uint8_t* data = metrics->GetData();
    // Bytes 0x20 0x00 give 32, half a cell; an odd last byte is ignored.
    for (int32_t g = 0; g + 1 < bytes; g += 2) {
      const uint32_t value = data[g] | (static_cast<uint32_t>(data[g + 1]) << 8);
      m_Advances[g / 2] = static_cast<float>(value) / 64.0f;
    }
  }
  files->Close(metrics);
  return true;
}
