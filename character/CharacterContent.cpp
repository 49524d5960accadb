/*
 * Describes the character's components to the registry, so content can set their fields by name.
 * Each component is a chain: RegisterComponent, then Field calls that pair a text name with a
 * member pointer, some followed by a Range for the field just named. The helpers in the anonymous
 * namespace group related components, and RegisterCharacterComponents runs them all on the one
 * registry passed to it.
 */
#include "character/CharacterContent.h"

#include "character/AnimatorManager.h"
#include "character/BlobShadow.h"
#include "character/CameraDragArea.h"
#include "character/CharacterInputManager.h"
#include "character/GlobalEvents.h"
#include "character/InputReference.h"
#include "character/Mannequin.h"
#include "character/MobileButton.h"
#include "character/MobileInputController.h"
#include "character/MobileJoystick.h"
#include "character/MotorContent.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace game {

namespace {

// The Animator, the layer count and the layer weights and velocities get no Field here, because
// they are found or worked out at run time rather than set by content.
void RegisterAnimatorManager(platform::ComponentRegistry& r) {
  r.RegisterComponent<AnimatorManager>()
      .Field("m_TransitionDuration", &AnimatorManager::m_TransitionDuration)
      .Field("m_ForwardAnimatorParameter", &AnimatorManager::m_ForwardAnimatorParameter)
      .Field("m_TurnAnimatorParameter", &AnimatorManager::m_TurnAnimatorParameter)
      .Field("m_VerticalAnimatorParameter", &AnimatorManager::m_VerticalAnimatorParameter)
      .Field("m_HorizontalAnimatorParameter", &AnimatorManager::m_HorizontalAnimatorParameter)
      .Field("m_AnimationMultiplierParameter", &AnimatorManager::m_AnimationMultiplierParameter);
}

void RegisterInput(platform::ComponentRegistry& r) {
  using R = InputReference;
  // The text names are listed by hand, so a new enumerator needs an entry here as well as a case
  // in GetInputReference, which answers walkButton for a value it has no case for.
  r.RegisterEnum<InputReference>(
      "InputReference",
      {{"Jump", R::Jump}, {"Walk", R::Walk}, {"Roll", R::Roll}, {"Crouch", R::Crouch},
       {"Crawl", R::Crawl}, {"Drop", R::Drop}, {"Interact", R::Interact}, {"Toggle", R::Toggle},
       {"RightWeapon", R::RightWeapon}, {"LeftWeapon", R::LeftWeapon}, {"Zoom", R::Zoom},
       {"Fire", R::Fire}, {"Reload", R::Reload}, {"Action01", R::Action01},
       {"Action02", R::Action02}, {"Action03", R::Action03}});

  using M = CharacterInputManager;
  // The input names take effect when Awake runs CreateButtons, which builds each button from its
  // name; changing one later leaves the existing buttons as they are. An unset m_Camera is filled
  // with the main camera in Awake too.
  r.RegisterComponent<M>()
      .Field("m_Camera", &M::m_Camera)
      .Field("m_JumpInputName", &M::m_JumpInputName)
      .Field("m_WalkInputName", &M::m_WalkInputName)
      .Field("m_RollInputName", &M::m_RollInputName)
      .Field("m_CrouchInputName", &M::m_CrouchInputName)
      .Field("m_CrawlInputName", &M::m_CrawlInputName)
      .Field("m_DropInputName", &M::m_DropInputName)
      .Field("m_ToggleWeaponInputName", &M::m_ToggleWeaponInputName)
      .Field("m_RightWeaponInputName", &M::m_RightWeaponInputName)
      .Field("m_LeftWeaponInputName", &M::m_LeftWeaponInputName)
      .Field("m_FireInputName", &M::m_FireInputName)
      .Field("m_ReloadInputName", &M::m_ReloadInputName)
      .Field("m_ZoomInputName", &M::m_ZoomInputName)
      .Field("m_InteractInputName", &M::m_InteractInputName)
      .Field("m_ExtraAction01", &M::m_ExtraAction01)
      .Field("m_ExtraAction02", &M::m_ExtraAction02)
      .Field("m_ExtraAction03", &M::m_ExtraAction03)
      .Field("manualUpdate", &M::manualUpdate)
      .Field("m_HideCursor", &M::m_HideCursor);
}

void RegisterOnScreenControls(platform::ComponentRegistry& r) {
  r.RegisterComponent<MobileButton>()
      .Field("m_InputReference", &MobileButton::m_InputReference)
      .Field("m_TargetGraphic", &MobileButton::m_TargetGraphic)
      .Field("NormalColor", &MobileButton::NormalColor)
      .Field("PressedColor", &MobileButton::PressedColor);
  r.RegisterComponent<MobileJoystick>()
      .Field("m_MoveRange", &MobileJoystick::m_MoveRange)
      .Field("IsCameraJoystick", &MobileJoystick::IsCameraJoystick)
      .Field("InvertX", &MobileJoystick::InvertX)
      .Field("InvertY", &MobileJoystick::InvertY)
      .Field("m_BackgroundRect", &MobileJoystick::m_BackgroundRect)
      .Field("m_HandleStickRect", &MobileJoystick::m_HandleStickRect);
  // The range leaves out negative sensitivities, so InvertY is the one setting here that flips a
  // drag, and only vertically. m_InputManager may stay unset, since Update then looks one up.
  r.RegisterComponent<CameraDragArea>()
      .Field("m_InputManager", &CameraDragArea::m_InputManager)
      .Field("m_Sensitivity", &CameraDragArea::m_Sensitivity)
      .Range(0, 100)
      .Field("InvertY", &CameraDragArea::InvertY);
  r.RegisterComponent<MobileInputController>()
      .Field("m_Character", &MobileInputController::m_Character)
      .Field("m_AutoTargetCharacter", &MobileInputController::m_AutoTargetCharacter);
}

void RegisterFigure(platform::ComponentRegistry& r) {
  r.RegisterComponent<Mannequin>()
      .Field("m_Animator", &Mannequin::m_Animator)
      .Field("m_RagdollHips", &Mannequin::m_RagdollHips)
      .Field("m_RagdollHead", &Mannequin::m_RagdollHead)
      .Field("m_BodyColor", &Mannequin::m_BodyColor)
      .Field("m_LimbColor", &Mannequin::m_LimbColor)
      .Field("m_SkinColor", &Mannequin::m_SkinColor)
      .Field("m_FeetColor", &Mannequin::m_FeetColor)
      .Field("m_Thickness", &Mannequin::m_Thickness)
      .Range(0.1, 10);
  // Opacity is a total shared by the four discs: 0.45 gives each 0.1125 at full strength, and the
  // upper bound of 1 gives 0.25. The minimum height of 0.01 stays above the 0.001 floor LateUpdate
  // applies before dividing by it.
  r.RegisterComponent<BlobShadow>()
      .Field("m_GroundMask", &BlobShadow::m_GroundMask)
      .Field("m_Radius", &BlobShadow::m_Radius)
      .Range(0, 100)
      .Field("m_Opacity", &BlobShadow::m_Opacity)
      .Range(0, 1)
      .Field("m_MaxHeight", &BlobShadow::m_MaxHeight)
      .Range(0.01, 1000);
}

}  // namespace

void RegisterCharacterComponents(platform::ComponentRegistry& r) {
  // No Field calls follow, so this component is known to the registry but offers no settings.
  r.RegisterComponent<GlobalEvents>();
  RegisterAnimatorManager(r);
  RegisterInput(r);
  RegisterOnScreenControls(r);
  RegisterFigure(r);
  RegisterMotorComponents(r);
}

}  // namespace game
