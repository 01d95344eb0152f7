/*
 * A test node mirrors its three public fields through the property system and appends its commands
 * to a list owned by whoever made it. An update copies a field into the property and a commit
 * copies it back, both picked by the property's id. The tree deletes its nodes in the reverse
 * order of their registration.
 */
#include "cTestNode.h"

#include "core/cInterpreter.h"

cTestNode::cTestNode(const char* type, std::vector<sTestCall>* calls) : m_Calls(calls) {
  m_Type = type;
  RegisterProperty("Speed", kSpeed, 0.0f, 0);
  RegisterProperty("Position", kPosition, 0.0f, 0);
  RegisterStringProperty("Label", kLabel, "none", 0);
  cInterpreter* interpreter = cInterpreter::GetInstance();
  // The command belongs to the type word, so a second node of the same type must not register it
  // again.
  if (interpreter && !interpreter->HasCommandsOf(m_Type)) interpreter->AddCommand(this, kMark, "mark a b");
}

void cTestNode::ExecuteCommand(cCommand* command) {
  if (!m_Calls) return;
  sTestCall call{m_Name.GetText(), command->GetId(), {}, {}, {}};
  for (int32_t i = 0; i < command->GetArgumentCount(); ++i) {
    call.texts.emplace_back(command->GetArgument(i)->GetText().GetText());
    call.numbers.push_back(command->GetArgument(i)->GetNumber());
    call.hex.push_back(command->GetArgument(i)->GetHex());
  }
  m_Calls->push_back(call);
}

void cTestNode::UpdateProperty(cProperty* property) {
  switch (property->GetId()) {
    case kSpeed:
      property->SetValue(0, speed);
      break;
    case kPosition:
      property->SetVector(position);
      break;
    case kLabel:
      property->SetString(label);
      break;
    default:
      cModule::UpdateProperty(property);
  }
}

void cTestNode::CommitProperty(cProperty* property) {
  switch (property->GetId()) {
    case kSpeed:
      speed = property->GetValue(0);
      break;
    case kPosition:
      position = property->GetVector();
      break;
    case kLabel:
      label = property->GetString();
      break;
    default:
      cModule::CommitProperty(property);
  }
}

cTestTree::~cTestTree() {
  // Children were made after their parents: the newest go first.
  for (auto it = m_Nodes.rbegin(); it != m_Nodes.rend(); ++it) {
    // Detached before the delete, so that a parent still alive is not left holding a dead child.
    if (cModule* parent = (*it)->GetParent()) parent->RemoveChild(*it);
    delete *it;
  }
}
