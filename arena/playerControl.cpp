/*
 * Keeps the player's score, level, size and view in step with what the creature eats. Points
 * arrive by two paths: a score object sets objLevel and calls scoreAdd, while Contact sets
 * scoreLevelEnemy and calls scoreAddEnemy. Both end in scoreAddPlay, which may raise scoreLevel
 * and set two flags. Update then eases the camera's field of view and the scale towards the new
 * level's table entries over later frames. Start looks up the camera, popup template and sound
 * player; where one is not found, the steps that use it are skipped.
 */
#include "arena/playerControl.h"

#include <cmath>
#include <string>

#include "arena/enemy.h"
#include "arena/gameManage.h"
#include "arena/gameManageMain.h"
#include "arena/name.h"
#include "arena/soundResources.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/TextMesh.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace game {

namespace {

float Radius(const platform::Transform& t) { return 0.5f * t.LocalScale().x; }

// A live copy of a text element (the popup template) under `parent`: same rectangle, same look.
platform::GameObject& CopyText(platform::World& world, const platform::ui::Text& source, platform::Transform* parent) {
  // Only the components and properties listed below carry over, so a new style on the template
  // needs its own line here.
  const platform::GameObject& from = source.GetGameObject();
  platform::GameObject& copy = world.CreateObject(from.Name(), parent);
  copy.SetLayer(from.Layer());
  if (const auto* rect = from.GetComponent<platform::ui::RectTransform>()) {
    auto& r = copy.AddComponent<platform::ui::RectTransform>();
    r.SetAnchors(rect->AnchorMin(), rect->AnchorMax());
    r.SetPivot(rect->Pivot());
    r.SetSizeDelta(rect->SizeDelta());
  }
  copy.GetTransform().SetLocalPosition(from.GetTransform().LocalPosition());
  copy.GetTransform().SetLocalRotation(from.GetTransform().LocalRotation());
  copy.GetTransform().SetLocalScale(from.GetTransform().LocalScale());
  auto& text = copy.AddComponent<platform::ui::Text>(source.GetText());
  text.SetColor(source.GetColor());
  text.SetRaycastTarget(source.RaycastTarget());
  text.SetFontSize(source.FontSize());
  text.SetAlignment(source.Alignment());
  text.SetFont(source.Font());
  text.SetOutlineColor(source.OutlineColor());
  text.SetOutlineWidth(source.OutlineWidth());
  return copy;
}

}  // namespace

void playerControl::Start() {
  platform::World& world = GetWorld();
  // Growth starts from the size the creature has in the scene, not from the field's default of 1.
  scaleNumTemp = GetTransform().LocalScale().x;
  if (platform::GameObject* cam = world.FindWithTag(arena::kTagMainCamera)) {
    camera = cam->GetComponent<platform::Camera>();
  }
  player = &GetTransform();
  if (platform::GameObject* popup = world.FindWithTag(arena::kTagScoreAddText)) {
    scoreAddText = popup->GetComponent<platform::ui::Text>();
    // The template itself stays hidden; ShowPopup activates copies of it.
    popup->SetActive(false);
  }
  if (platform::GameObject* label = arena::Spawn(world, "name", GetTransform().Position(), nullptr, "playerControl")) {
    if (auto* tag = label->GetComponent<name>()) {
      tag->parentObj = &GetTransform();
      if (platform::TextMesh* text = tag->Text()) {
        text->SetText(world.Service<platform::SettingsStore>().GetString(gameManageMain::kNameKey, ""));
      }
    }
  }
  if (platform::GameObject* manager = world.FindWithTag(arena::kTagManager)) sr = manager->GetComponent<soundResources>();
}

void playerControl::Update() {
  platform::World& world = GetWorld();
  const float dt = world.GetTime().DeltaTime();
  if (cameraChangeDO) {
    const float target = arena::TableAt(cameraField, scoreLevel, world, "cameraField");
    if (platform::Camera* cam = camera.Get()) {
      // veclity carries the easing speed from frame to frame, so it must not be reset midway. The
      // change ends within 0.1 of the target without snapping to it: 59.95 is good enough for 60.
      cam->m_FieldOfView = platform::math::SmoothDamp(cam->m_FieldOfView, target, veclity, 1.0f, dt);
      if (std::abs(cam->m_FieldOfView - target) < 0.1f) cameraChangeDO = false;
    } else {
      cameraChangeDO = false;
    }
  }
  if (scaleChangeDO) {
    const float target = arena::TableAt(scaleNum, scoreLevel, world, "scaleNum");
    scaleNumTemp = platform::math::SmoothDamp(scaleNumTemp, target, veclityScale, 0.6f, dt);
    GetTransform().SetLocalScale(platform::Vec3(scaleNumTemp));
    if (std::abs(scaleNumTemp - target) < 0.1f) scaleChangeDO = false;
  }
}

void playerControl::FixedUpdate() {
  platform::Vec3 p = GetTransform().Position();
  if (p.y != 0.0f) {
    p.y = 0.0f;
    GetTransform().SetPosition(p);
  }
}

void playerControl::scoreAdd() {
  const int amount = arena::TableAt(scoreAddCount, objLevel, GetWorld(), "scoreAddCount");
  score += amount;
  ShowPopup(amount);
  scoreAddPlay();
  PlaySound("Coin");
}

// Plays no sound itself, as Contact plays "kill" afterwards.
void playerControl::scoreAddEnemy() {
  const int amount = arena::TableAt(scoreAddEnemyCount, scoreLevelEnemy, GetWorld(), "scoreAddEnemyCount");
  score += amount;
  ShowPopup(amount);
  scoreAddPlay();
}

void playerControl::scoreAddPlay() {
  platform::World& world = GetWorld();
  if (platform::GameObject* manager = world.FindWithTag(arena::kTagManager)) {
    if (auto* match = manager->GetComponent<gameManage>(); match && match->scoreText) {
      match->scoreText->SetText("Score:" + std::to_string(score));
    }
  }
  // The threshold must be passed, not just met: with an entry of 10, a score of 10 stays and 11
  // rises. One call rises at most one level, so a large gain catches up on later scores.
  if (score > arena::TableAt(scoreLevelCount, scoreLevel, world, "scoreLevelCount")) {
    // Clamped to the table's last index, so the top level holds however high the score goes.
    scoreLevel = std::min(scoreLevel + 1, arena::LastIndex(scoreLevelCount ? scoreLevelCount->size() : 0));
    cameraChangeDO = true;
    scaleChangeDO = true;
  }
}

void playerControl::ShowPopup(int amount) {
  platform::ui::Text* source = scoreAddText.Get();
  if (!source) return;
  platform::GameObject& copy = CopyText(GetWorld(), *source, source->GetTransform().Parent());
  copy.GetComponent<platform::ui::Text>()->SetText("+" + std::to_string(amount));
  copy.SetActive(true);
  // Each copy has its own timer, so a new score does not cut short an earlier popup.
  platform::StartRoutine(*this, DestroyLater(&copy, kPopupLife));
}

// Holds a Ref by value across the wait, so a popup destroyed in the meantime reads as null and is
// left alone.
platform::Routine playerControl::DestroyLater(platform::Ref<platform::GameObject> popup, double seconds) {
  co_await platform::WaitSeconds{seconds};
  if (platform::GameObject* object = popup.Get()) GetWorld().Destroy(*object);
}

void playerControl::PlaySound(const char* clip) {
  if (soundResources* sound = sr.Get()) sound->play(clip);
}

void playerControl::Contact(platform::Collider& other) {
  if (gameOverDO) return;
  platform::GameObject& object = other.GetGameObject();
  // Enter and Stay events both lead here, so an enemy already due for destruction is skipped to
  // keep it from scoring twice.
  if (!object.CompareTag(arena::kTagEnemy) || object.IsDestroyRequested()) return;
  const auto* creature = object.GetComponent<enemy>();
  if (!creature) return;
  platform::World& world = GetWorld();
  const int e = creature->scoreLevel;
  const int p = scoreLevel;
  const float d = platform::math::Distance(GetTransform().Position(), object.GetTransform().Position());
  const float rP = Radius(GetTransform());
  const float rE = Radius(object.GetTransform());
  // Lying completely inside means the centre distance is below the difference of the radii: scales
  // 3 and 1 give radii 1.5 and 0.5, so the enemy is eaten under distance 1. Equal levels match
  // neither branch.
  if (e < p && d < rP - rE) {
    // Set first, because scoreAddEnemy picks the points by it.
    scoreLevelEnemy = e;
    scoreAddEnemy();
    world.Destroy(object);
    arena::Spawn(world, "eat_fx", GetTransform().Position(), &GetTransform(), "playerControl");
    PlaySound("kill");
  } else if (p < e && d < rE - rP) {
    if (platform::GameObject* manager = world.FindWithTag(arena::kTagManager)) {
      if (auto* match = manager->GetComponent<gameManage>()) match->gameOver();
    }
    arena::Spawn(world, "dead_fx", GetTransform().Position(), nullptr, "playerControl");
    gameOverDO = true;
    PlaySound("kill");
  }
}

}  // namespace game
