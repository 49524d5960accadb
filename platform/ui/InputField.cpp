/*
 * Edits one line of UTF-8 text. Typing, deleting, setting the text and changing the limit all run
 * through Change, which cuts, compares, stores, refreshes the label and placeholder, and notifies
 * last. Focus lives in the TextInput service, so a field knows it is focused by comparing the
 * service's pointer with itself.
 */
#include "platform/ui/InputField.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"

namespace platform::ui {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

/// The text cut after `limit` code points (no cut for limit <= 0).
std::string CutToCodePoints(std::string text, int limit) {
  if (limit <= 0) return text;
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsContinuation(static_cast<unsigned char>(text[i]))) continue;
    // Tested at the start of the next code point, so the last one kept has all its bytes: with
    // limit 2, three 3-byte characters are cut at byte 6.
    if (count == limit) {
      text.resize(i);
      break;
    }
    ++count;
  }
  return text;
}

/// Typed text without control characters (line breaks, tabs, escapes): the field is one line.
std::string WithoutControls(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    // The unsigned value matters: UTF-8 bytes from 0x80 up would be negative as signed chars and
    // be dropped as controls.
    if (u < 0x20 || u == 0x7F) continue;
    out.push_back(c);
  }
  return out;
}

}  // namespace

void InputField::SetText(std::string text) { Change(std::move(text), true); }
void InputField::SetTextWithoutNotify(std::string text) { Change(std::move(text), false); }

void InputField::SetCharacterLimit(int limit) {
  m_characterLimit = limit < 0 ? 0 : limit;
  Change(m_text, true);
}

void InputField::SetTextComponent(Ref<Text> text) {
  m_textComponent = std::move(text);
  RefreshDisplay();
}

void InputField::SetPlaceholder(Ref<Graphic> placeholder) {
  m_placeholder = std::move(placeholder);
  RefreshDisplay();
}

bool InputField::IsInteractable() const {
  return m_interactable && IsActiveAndEnabled() && CanvasGroup::InteractableAt(GetGameObject());
}

bool InputField::IsFocused() const {
  const auto* input = GetWorld().FindService<TextInput>();
  return input && input->Focused() == this;
}

void InputField::ActivateInputField() {
  if (!IsInteractable() || IsFocused()) return;
  TextInput& input = GetWorld().Service<TextInput>();
  // The previous field ends its edit, listeners included, before the focus moves here.
  if (InputField* other = input.Focused()) other->DeactivateInputField();
  input.SetFocus(this);
}

void InputField::DeactivateInputField() {
  if (!IsFocused()) return;
  // Focus is cleared before the emit, so a listener that calls this again stops at the check
  // above.
  GetWorld().Service<TextInput>().SetFocus(nullptr);
  m_onEndEdit.Emit(m_text);
}

void InputField::OnPointerClick(const PointerEventData&) { ActivateInputField(); }

void InputField::Insert(std::string_view utf8) { Change(m_text + WithoutControls(utf8), true); }

void InputField::DeleteBack() {
  if (m_text.empty()) return;
  // Step back to the lead byte: for a 7-byte text ending in a 3-byte character, end goes from 6 to
  // 4.
  size_t end = m_text.size() - 1;
  while (end > 0 && IsContinuation(static_cast<unsigned char>(m_text[end]))) --end;
  Change(m_text.substr(0, end), true);
}

void InputField::OnDisable() {
  if (IsFocused()) GetWorld().Service<TextInput>().SetFocus(nullptr);
}

void InputField::Change(std::string text, bool notify) {
  text = CutToCodePoints(std::move(text), m_characterLimit);
  // Compared after the cut, so typing into a full field notifies no one.
  if (text == m_text) return;
  m_text = std::move(text);
  RefreshDisplay();
  if (notify) m_onValueChanged.Emit(m_text);
}

void InputField::RefreshDisplay() {
  if (Text* label = m_textComponent.Get()) label->SetText(m_text);
  if (Graphic* placeholder = m_placeholder.Get()) placeholder->SetEnabled(m_text.empty());
}

}  // namespace platform::ui
