/*
 * Gives a label one random colour at start, then ties its position and lifetime to parentObj on
 * each update.
 */
#include "arena/name.h"

#include "platform/core/GameObject.h"
#include "platform/graphics/TextMesh.h"
#include "platform/core/World.h"

namespace game {

platform::TextMesh* name::Text() const {
  platform::Transform* child = GetTransform().Find(kTextChild);
  return child ? child->GetGameObject().GetComponent<platform::TextMesh>() : nullptr;
}

void name::Start() {
  platform::TextMesh* text = Text();
  if (!text) {
    GetWorld().GetLog().Error("name: label '" + GetGameObject().Name() + "' has no child \"nameText\" with a TextMesh");
    return;
  }
  // Checked before picking, since an empty list has no valid index; the label still follows its
  // creature.
  if (colorList.empty()) {
    GetWorld().GetLog().Error("name: colorList of '" + GetGameObject().Name() + "' is empty; the label keeps its colour");
    return;
  }
  const int pick = GetWorld().GetRandom().Range(0, static_cast<int>(colorList.size()));
  text->SetColor(colorList[static_cast<size_t>(pick)]);
}

// parentObj has to be set before the first update, or the label destroys itself at once, just as
// it does when the creature goes.
void name::Update() {
  platform::Transform* parent = parentObj.Get();
  if (!parent) {
    GetWorld().Destroy(GetGameObject());
    return;
  }
  // Just behind the creature in world space, whatever its size.
  GetTransform().SetPosition(parent->Position() + platform::Vec3(0.0f, 0.0f, -0.5f * parent->LocalScale().z));
}

}  // namespace game
