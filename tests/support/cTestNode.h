#pragma once
// A module of a chosen type word with three bound properties (the number
// "Speed", the vector "Position", the text "Label") and one module command,
// "mark a b", which records every call. Made in a cTestTree, which deletes
// its nodes children first.

#include <string>
#include <vector>

#include "core/cCommand.h"
#include "core/cModule.h"
#include "core/cVector.h"

struct sTestCall {
  std::string module;  // the module that ran it
  int32_t id;
  std::vector<std::string> texts;
  std::vector<float> numbers;
  std::vector<int32_t> hex;
};

class cTestNode : public cModule {
 public:
  enum { kMark = 1 };
  enum { kSpeed = 1, kPosition = 2, kLabel = 3 };

  // Calls of every node land here, in order.
  explicit cTestNode(const char* type, std::vector<sTestCall>* calls = nullptr);

  void ExecuteCommand(cCommand* command) override;
  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;

  float speed = 0.0f;
  cVector position;
  cString label = "none";

 private:
  std::vector<sTestCall>* m_Calls;
};

class cTestTree {
 public:
  cTestTree() = default;
  ~cTestTree();
  cTestTree(const cTestTree&) = delete;
  cTestTree& operator=(const cTestTree&) = delete;

  template <typename T = cTestNode>
  T* Add(const char* name, const char* type, cModule* parent = nullptr) {
    T* node = TNEW T(type, &calls);
    node->SetName(name);
    if (parent) parent->AddChild(node);
    m_Nodes.push_back(node);
    return node;
  }
  // Modules made elsewhere, to be deleted with the tree.
  void Adopt(cModule* module) { m_Nodes.push_back(module); }

  std::vector<sTestCall> calls;

 private:
  std::vector<cModule*> m_Nodes;
};
