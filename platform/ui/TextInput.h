#pragma once
// TextInput: the one path typed text takes to the focused input field. Devices (keyboard text
// events), on-screen keyboards and play scripts queue text here; the queue is applied in the
// input phase of the frame, after that frame's pointer events, so a tap that focuses a field
// and the text typed right after it land in order.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/WorldService.h"

namespace platform {
class GameObject;
class World;
}

namespace platform::ui {

class InputField;

class TextInput final : public WorldService {
 public:
  explicit TextInput(World& world) : m_world(&world) {}

  /// Queue UTF-8 text typed into the focused field.
  void Type(std::string_view utf8);
  /// Queue the deletion of the last character.
  void Backspace();
  /// Queue the end of the edit (the Enter key).
  void Submit();
  size_t PendingCount() const { return m_queue.size(); }

  /// The field that receives typing, or nullptr.
  InputField* Focused() const;

  /// Apply the queue to the focused field; typing with no field focused is dropped.
  void Flush();

  // Called by InputField and the pointer dispatcher.
  /// Set the focus quietly; InputField::ActivateInputField / DeactivateInputField report.
  void SetFocus(InputField* field);
  /// A pointer went down on `hit` (nullptr: on nothing). Ends the edit of a focused field
  /// that `hit` is not part of.
  void OnPointerDown(const GameObject* hit);

  ServiceOrder Order() const override { return ServiceOrder::Text; }

  void OnPhase(FramePhase phase) override;

 private:
  enum class Op { Type, Backspace, Submit };
  struct Entry {
    Op op;
    std::string text;
  };
  World* m_world;
  std::vector<Entry> m_queue;
  Ref<InputField> m_focused;
};

}  // namespace platform::ui
