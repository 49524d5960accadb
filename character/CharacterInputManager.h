#pragma once
// CharacterInputManager: the character's single source of input. Sixteen logical buttons, the
// move vector (x right, y forward), its camera-relative world form and the camera-orbit vector.
// Abilities never read devices: they read the buttons and RelativeInput from here. Stage
// scripts walk the character through AutoMove and make it crawl through AutoCrawl; on-screen
// controls write the same buttons and vectors, so the motor cannot tell them from a player.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "character/InputButton.h"
#include "character/InputReference.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class FreeLookCamera;
}

namespace game {

class CharacterInputManager : public platform::Behaviour {
 public:
  static constexpr int kButtonCount = 16;
  static constexpr const char* kNoCameraError = "There is no Camera in the scene. Please add a camera!";

  CharacterInputManager();

  /// Camera whose orientation makes the move camera-relative; the main camera at creation
  /// when unset.
  platform::Ref<platform::GameObject> m_Camera;

  // The buttons, in the order they are created and read each frame. Shared with the abilities
  // and on-screen buttons that hold them; they exist from construction on and are never null.
  std::shared_ptr<InputButton> jumpButton;
  std::shared_ptr<InputButton> walkButton;
  std::shared_ptr<InputButton> rollButton;
  std::shared_ptr<InputButton> crouchButton;
  std::shared_ptr<InputButton> crawlButton;
  std::shared_ptr<InputButton> dropButton;
  std::shared_ptr<InputButton> toggleWeaponButton;
  std::shared_ptr<InputButton> rightWeaponButton;
  std::shared_ptr<InputButton> leftWeaponButton;
  std::shared_ptr<InputButton> fireButton;
  std::shared_ptr<InputButton> reloadButton;
  std::shared_ptr<InputButton> zoomButton;
  std::shared_ptr<InputButton> interactButton;
  std::shared_ptr<InputButton> action01;
  std::shared_ptr<InputButton> action02;
  std::shared_ptr<InputButton> action03;

  // Virtual input names the buttons read (content may rename them).
  std::string m_JumpInputName = "Jump";
  std::string m_WalkInputName = "Walk";
  std::string m_RollInputName = "Roll";
  std::string m_CrouchInputName = "Crouch";
  std::string m_CrawlInputName = "Crawl";
  std::string m_DropInputName = "Drop";
  std::string m_ToggleWeaponInputName = "Toggle";
  std::string m_RightWeaponInputName = "RightWeapon";
  std::string m_LeftWeaponInputName = "LeftWeapon";
  std::string m_FireInputName = "Fire";
  std::string m_ReloadInputName = "Reload";
  std::string m_ZoomInputName = "Zoom";
  std::string m_InteractInputName = "Interact";
  std::string m_ExtraAction01;
  std::string m_ExtraAction02;
  std::string m_ExtraAction03;

  /// Move input: x = right, y = forward; the on-screen stick and scripted moves give -1..1.
  platform::Vec2 m_Move{0.0f};
  /// Camera-orbit input handed to the orbiting cameras each frame.
  platform::Vec2 m_ScrollView{0.0f};
  /// m_Move as a horizontal world direction through the camera; not normalised.
  platform::Vec3 m_RelativeInput{0.0f};
  /// When set, the buttons are not read from the devices (on-screen controls and scripts only).
  /// When clear, the player steers: the named buttons and the move axes are read each frame
  /// and RelativeInput follows the move vector every frame, whoever wrote it.
  bool manualUpdate = true;
  /// Virtual axes the move vector reads while manualUpdate is off (x right, y forward).
  static constexpr const char* kHorizontalAxis = "Horizontal";
  static constexpr const char* kVerticalAxis = "Vertical";
  /// Every orbiting camera of the scene, found at creation.
  std::vector<platform::Ref<platform::FreeLookCamera>> m_FreeLookCameras;
  /// Desktop pointer mode: while false the cursor is kept unlocked and visible. The primary
  /// mouse button sets it, Escape clears it.
  bool m_HideCursor = true;

  /// (m_Move.x, m_Move.y, 0).
  platform::Vec3 Move() const { return {m_Move.x, m_Move.y, 0.0f}; }
  /// Keeps x and y; RelativeInput is not recomputed (only AutoMove does that).
  void SetMove(const platform::Vec3& move) { m_Move = {move.x, move.y}; }
  const platform::Vec2& ScrollView() const { return m_ScrollView; }
  void SetScrollView(const platform::Vec2& scroll) { m_ScrollView = scroll; }
  const platform::Vec3& RelativeInput() const { return m_RelativeInput; }

  /// The button a reference selects; Walk and values outside the table give walkButton.
  std::shared_ptr<InputButton> GetInputReference(InputReference reference) const;
  /// Recompute RelativeInput from m_Move through the camera (zero without a camera).
  void MoveRelative();
  /// A scripted stick: m_Move = move, then MoveRelative(). (0, 0) releases it.
  void AutoMove(const platform::Vec2& move);
  /// Press crawl on the character's behalf: one press, as a tap gives it. The press edge lasts
  /// through the frame hooks of the next frame and ends in that frame's late hook.
  void AutoCrawl();

 protected:
  /// Creation hook: find the camera and the orbiting cameras, create the buttons.
  void Awake() override;
  /// Each frame: cursor rule, orbit input, device read of the buttons unless manualUpdate.
  void Update() override;
  /// After every writer of the frame (device axes, on-screen stick, stage logic): unless
  /// manualUpdate, the move axes and the camera-relative input.
  void LateUpdate() override;

 private:
  std::array<std::shared_ptr<InputButton>*, kButtonCount> ButtonSlots();
  std::array<const std::string*, kButtonCount> InputNames() const;

  void FindCamera();
  void FindFreeLookCameras();
  void CreateButtons();
  void UpdateCursor();
  void UpdateFreeLookCameras();
  void UpdateButtons();
  void UpdateMoveFromAxes();
  void EndScriptedCrawlPress();

  /// The move axes were off centre last frame: their release writes (0, 0) once, after which
  /// a centred keyboard leaves the move vector to the on-screen stick and stage logic.
  bool m_axesWereMoving = false;
  /// A scripted crawl press waits to end, and the frame it came in.
  bool m_scriptedCrawlPending = false;
  int64_t m_scriptedCrawlFrame = 0;
};

}  // namespace game
