/*
 * Sets up the picking sphere and hands out its click mark by reading and clearing it.
 */
#include "entities/ceMouseDetectorSphere.h"

ceMouseDetectorSphere::ceMouseDetectorSphere() {
  m_Type = "MOUSEDETECTORSPHERE";
  RegisterCommands();
}

cBody* ceMouseDetectorSphere::Spawn(const cString& name) { return SpawnOf<ceMouseDetectorSphere>(name); }

void ceMouseDetectorSphere::BuildModel() {
  JoinGroup("MouseDetectorSpheres");
  cpSphere::BuildModel();
}

bool ceMouseDetectorSphere::WasClicked() {
  const bool clicked = m_Clicked;
  // Presses made between two reads count as one click.
  m_Clicked = false;
  return clicked;
}
