/*
 * Queues typing, deletions and submits, then replays them in order on the focused field. Focus is
 * held as a Ref and looked up through Focused, which hides a field that is inactive or disabled.
 */
#include "platform/ui/TextInput.h"

#include "platform/core/World.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerInput.h"

namespace platform::ui {

void TextInput::Type(std::string_view utf8) { m_queue.push_back({Op::Type, std::string(utf8)}); }
void TextInput::Backspace() { m_queue.push_back({Op::Backspace, {}}); }
void TextInput::Submit() { m_queue.push_back({Op::Submit, {}}); }

InputField* TextInput::Focused() const {
  InputField* field = m_focused.Get();
  return field && field->IsActiveAndEnabled() ? field : nullptr;
}

void TextInput::SetFocus(InputField* field) { m_focused.Reset(field); }

void TextInput::OnPointerDown(const GameObject* hit) {
  InputField* field = Focused();
  if (!field) return;
  // Walks up from the hit object, so pressing a child of the field, at any depth, keeps the edit
  // going.
  for (const Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent()) {
    if (&t->GetGameObject() == &field->GetGameObject()) return;
  }
  field->DeactivateInputField();
}

void TextInput::Flush() {
  // Taking the queue first lets calls made during the replay queue new entries without disturbing
  // this loop; they wait for the next Flush.
  std::vector<Entry> queue = std::move(m_queue);
  m_queue.clear();
  for (const Entry& entry : queue) {
    // Looked up for each entry, since an earlier one may have ended the edit.
    InputField* field = Focused();
    if (!field) continue;
    switch (entry.op) {
      case Op::Type: field->Insert(entry.text); break;
      case Op::Backspace: field->DeleteBack(); break;
      case Op::Submit: field->DeactivateInputField(); break;
    }
  }
}

void TextInput::OnPhase(FramePhase phase) {
  // Runs after the pointer events (ServiceOrder::Text), so a tap that focuses a field this
  // frame receives the text typed in the same frame.
  if (phase == FramePhase::Input) Flush();
}

}  // namespace platform::ui
