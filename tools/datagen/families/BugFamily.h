#pragma once
// The bugs: the worker bees and their variants, the bumblebee, the runner
// and the caterpillar, on one rig, each with its painted atlas and its
// animations.

#include <memory>
#include <string>
#include <vector>

#include "kit/Jobs.h"
#include "kit/Mesh.h"

void AddBugJobs(cJobList& jobs);

// A bug kind's model as its own file holds it: the rig's nodes, the mesh
// placed in its atlas, the atlas picture and its texture name. The training
// places show bees built from it. False for an unknown kind.
struct sBugModel {
  std::vector<sRigNode> rig;
  std::shared_ptr<cMesh> mesh;
  cImage texture{1, 1};
  std::string textureName, meshName;
};
bool BuildBugModel(const std::string& kind, sBugModel& out);
