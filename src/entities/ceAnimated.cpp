/*
 * Loads a model and plays animation 0 on it as the two names arrive as properties. Committing one
 * name leads to StartAnimation once the other is known; that loads the animation and calls Restart
 * to play it.
 */
#include "entities/ceAnimated.h"

#include "graphics/cAnimatedObject.h"
#include "platform/api/cPlatform.h"

ceAnimated::ceAnimated() {
  m_Type = "ANIMATED";
  RegisterCommands();
  RegisterStringProperty("Animation", kAnimation, cString(), 0);
  RegisterProperty("MinPlaySpeed", kMinPlaySpeed, 1.0f, 0);
  RegisterProperty("MaxPlaySpeed", kMaxPlaySpeed, 1.0f, 0);
}

cBody* ceAnimated::Spawn(const cString& name) { return SpawnOf<ceAnimated>(name); }

void ceAnimated::BuildModel() {
  m_Seed = PlatformTickCount();
  ceStatic::BuildModel();
}

void ceAnimated::UpdateProperty(cProperty* property) {
  const int32_t id = property->GetId();
  // These three keep the value last written, as no field here holds a newer one.
  if (id >= kAnimation && id <= kMaxPlaySpeed) return;
  ceStatic::UpdateProperty(property);
}

void ceAnimated::CommitProperty(cProperty* property) {
  switch (property->GetId()) {
    case kModel:
      if (LoadNamedModel(property->GetString())) StartAnimation(GetStringProperty("Animation"));
      break;
    case kAnimation: {
      const cString animation = property->GetString();
      // With no model named yet there is nothing to animate; the "Model" case reads this name
      // later and starts it.
      if (!animation.IsEmpty() && !animation.Equals("0") && !GetStringProperty("Model").IsEmpty())
        StartAnimation(animation);
      break;
    }
    case kMinPlaySpeed:
    case kMaxPlaySpeed:
      break;
    default:
      ceStatic::CommitProperty(property);
  }
}

void ceAnimated::StartAnimation(const cString& animation) {
  if (!m_Model || animation.IsEmpty()) return;
  // Slot 0 is filled here because Restart plays slot 0.
  m_Model->LoadAnimation(0, true, 1.0f, animation);
  Restart();
}

void ceAnimated::Restart() {
  if (m_Model) m_Model->PlayAnimation(0);
}
