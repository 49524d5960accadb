#pragma once
// InputField: a one-line text entry. A click focuses it (when interactable); text then comes
// through the TextInput service (devices, on-screen keyboards and play scripts all type
// there). Submitting, or pressing the pointer down anywhere outside the field, ends the edit.
// The character limit counts UTF-8 code points, so a Japanese name of 8 characters fits a
// limit of 8.

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/rx/EventStream.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Text.h"

namespace platform::ui {

class InputField final : public Component, public PointerClickHandler {
 public:
  /// UTF-8.
  const std::string& GetText() const { return m_text; }
  /// Replace the text (cut to the limit); notifies on-value-changed when it changed.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  /// Code points; 0 means no limit. Shortens the current text when it is longer.
  int CharacterLimit() const { return m_characterLimit; }
  void SetCharacterLimit(int limit);

  /// The label that shows the text.
  const Ref<Text>& TextComponent() const { return m_textComponent; }
  void SetTextComponent(Ref<Text> text);
  /// Shown (enabled) while the text is empty.
  const Ref<Graphic>& Placeholder() const { return m_placeholder; }
  void SetPlaceholder(Ref<Graphic> placeholder);

  bool Interactable() const { return m_interactable; }
  void SetInteractable(bool on) { m_interactable = on; }
  bool IsInteractable() const;

  /// Each change of the text, with the new text.
  EventStream<std::string, InputField>& OnValueChanged() { return m_onValueChanged; }
  /// The edit ended (submit or focus lost), with the final text.
  EventStream<std::string, InputField>& OnEndEdit() { return m_onEndEdit; }

  bool IsFocused() const;
  /// Take the focus: typed text goes here from now on.
  void ActivateInputField();
  /// Give the focus up and report the end of the edit (nothing when not focused).
  void DeactivateInputField();

  void OnPointerClick(const PointerEventData& e) override;

  // Called by the TextInput service for the focused field.
  /// Append typed text; control characters are dropped, the limit applies.
  void Insert(std::string_view utf8);
  /// Remove the last code point.
  void DeleteBack();

 protected:
  void OnEnable() override { RefreshDisplay(); }
  /// Losing the object drops the focus quietly (no end-edit listeners run from a teardown).
  void OnDisable() override;

 private:
  void Change(std::string text, bool notify);
  void RefreshDisplay();

  std::string m_text;
  int m_characterLimit = 0;
  Ref<Text> m_textComponent;
  Ref<Graphic> m_placeholder;
  bool m_interactable = true;
  EventStream<std::string, InputField> m_onValueChanged;
  EventStream<std::string, InputField> m_onEndEdit;
};

}  // namespace platform::ui
