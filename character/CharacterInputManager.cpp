#include "character/CharacterInputManager.h"

#include "platform/graphics/Camera.h"
#include "platform/core/World.h"
#include "platform/input/FreeLookCamera.h"
#include "platform/input/Input.h"

namespace game {

CharacterInputManager::CharacterInputManager() {
  // Made now so that abilities created alongside (and tests) can take their buttons before
  // the creation hook; Awake gives them the names content set.
  for (std::shared_ptr<InputButton>* slot : ButtonSlots()) *slot = std::make_shared<InputButton>();
}

std::array<std::shared_ptr<InputButton>*, CharacterInputManager::kButtonCount>
CharacterInputManager::ButtonSlots() {
  return {&jumpButton,       &walkButton,        &rollButton,       &crouchButton,
          &crawlButton,      &dropButton,        &toggleWeaponButton, &rightWeaponButton,
          &leftWeaponButton, &fireButton,        &reloadButton,     &zoomButton,
          &interactButton,   &action01,          &action02,         &action03};
}

std::array<const std::string*, CharacterInputManager::kButtonCount> CharacterInputManager::InputNames() const {
  return {&m_JumpInputName,     &m_WalkInputName,         &m_RollInputName,        &m_CrouchInputName,
          &m_CrawlInputName,    &m_DropInputName,         &m_ToggleWeaponInputName, &m_RightWeaponInputName,
          &m_LeftWeaponInputName, &m_FireInputName,       &m_ReloadInputName,      &m_ZoomInputName,
          &m_InteractInputName, &m_ExtraAction01,         &m_ExtraAction02,        &m_ExtraAction03};
}

void CharacterInputManager::Awake() {
  FindCamera();
  FindFreeLookCameras();
  CreateButtons();
}

void CharacterInputManager::FindCamera() {
  if (m_Camera) return;
  if (platform::Camera* main = platform::Camera::Main(GetWorld())) {
    m_Camera = main->GetGameObject();
  } else {
    GetWorld().GetLog().Error(kNoCameraError);
  }
}

void CharacterInputManager::FindFreeLookCameras() {
  m_FreeLookCameras.clear();
  for (platform::FreeLookCamera* camera : GetWorld().FindObjectsOfType<platform::FreeLookCamera>()) {
    m_FreeLookCameras.emplace_back(camera);
  }
}

void CharacterInputManager::CreateButtons() {
  // Rewritten in place rather than replaced, so a holder that took a button early keeps
  // the one the manager drives.
  const auto names = InputNames();
  const auto slots = ButtonSlots();
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!*slots[i]) *slots[i] = std::make_shared<InputButton>();
    **slots[i] = InputButton(*names[i]);
  }
}

void CharacterInputManager::Update() {
  UpdateCursor();
  UpdateFreeLookCameras();
  if (!manualUpdate) UpdateButtons();
}

void CharacterInputManager::LateUpdate() {
  EndScriptedCrawlPress();
  if (manualUpdate) return;
  UpdateMoveFromAxes();
  // The on-screen stick writes Move, which alone never reaches RelativeInput; a steered
  // character turns whatever the frame left in m_Move into its world direction.
  MoveRelative();
}

void CharacterInputManager::UpdateMoveFromAxes() {
  const platform::Input& input = GetWorld().Service<platform::Input>();
  const platform::Vec2 axes{input.GetAxis(kHorizontalAxis), input.GetAxis(kVerticalAxis)};
  const bool moving = axes.x != 0.0f || axes.y != 0.0f;
  if (moving || m_axesWereMoving) m_Move = axes;
  m_axesWereMoving = moving;
}

void CharacterInputManager::UpdateCursor() {
  platform::Input& input = GetWorld().Service<platform::Input>();
  if (!m_HideCursor) {
    input.SetCursorLock(platform::CursorLockMode::None);
    input.SetCursorVisible(true);
  }
  if (input.GetMouseButtonDown(platform::MouseButton::Left)) m_HideCursor = true;
  if (input.GetKeyDown(platform::Key::Escape)) m_HideCursor = false;
}

void CharacterInputManager::UpdateFreeLookCameras() {
  for (const auto& ref : m_FreeLookCameras) {
    if (platform::FreeLookCamera* camera = ref.Get()) camera->SetOrbitInput(m_ScrollView);
  }
}

void CharacterInputManager::UpdateButtons() {
  const platform::Input& input = GetWorld().Service<platform::Input>();
  for (std::shared_ptr<InputButton>* slot : ButtonSlots()) {
    if (*slot) (*slot)->Update(input);
  }
}

std::shared_ptr<InputButton> CharacterInputManager::GetInputReference(InputReference reference) const {
  switch (reference) {
    case InputReference::Jump: return jumpButton;
    case InputReference::Roll: return rollButton;
    case InputReference::Crouch: return crouchButton;
    case InputReference::Crawl: return crawlButton;
    case InputReference::Drop: return dropButton;
    case InputReference::Interact: return interactButton;
    case InputReference::Toggle: return toggleWeaponButton;
    case InputReference::RightWeapon: return rightWeaponButton;
    case InputReference::LeftWeapon: return leftWeaponButton;
    case InputReference::Zoom: return zoomButton;
    case InputReference::Fire: return fireButton;
    case InputReference::Reload: return reloadButton;
    case InputReference::Action01: return action01;
    case InputReference::Action02: return action02;
    case InputReference::Action03: return action03;
    case InputReference::Walk: break;
  }
  return walkButton;
}

void CharacterInputManager::MoveRelative() {
  const platform::GameObject* camera = m_Camera.Get();
  if (!camera) {
    // Reported once at creation; without a camera there is no direction to move in.
    m_RelativeInput = platform::Vec3(0.0f);
    return;
  }
  const platform::Transform& view = camera->GetTransform();
  platform::Vec3 forward = view.Forward();
  forward.y = 0.0f;
  forward = platform::math::Normalized(forward);
  m_RelativeInput = forward * m_Move.y + view.Right() * m_Move.x;
}

void CharacterInputManager::AutoMove(const platform::Vec2& move) {
  m_Move = move;
  MoveRelative();
}

void CharacterInputManager::AutoCrawl() {
  if (!crawlButton) return;
  crawlButton->SetButtonState(true, false, false);
  m_scriptedCrawlFrame = GetWorld().GetTime().FrameCount();
  m_scriptedCrawlPending = true;
}

void CharacterInputManager::EndScriptedCrawlPress() {
  // A scripted press is one press: the abilities latch it in the frame hooks of the frame
  // after it came (or of the rest of the frame it came in), and then it ends. Left standing,
  // it would latch again every frame and read as the request to stand up as soon as the
  // crawling loop plays. A button another writer changed meanwhile is left to that writer.
  if (!m_scriptedCrawlPending || GetWorld().GetTime().FrameCount() <= m_scriptedCrawlFrame) return;
  m_scriptedCrawlPending = false;
  InputButton& button = *crawlButton;
  if (button.WasPressed && !button.WasReleased && !button.IsPressed) button.SetButtonState(false, false, false);
}

}  // namespace game
