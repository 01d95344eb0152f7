/*
 * Gives the body no bounding radius and a default inertia matrix.
 */
#include "scene/cpPoint.h"

void cpPoint::ComputeBoundingSphere() { m_Radius = 0.0f; }

void cpPoint::ComputeInertia() { m_Inertia = cMatrix(); }
