#pragma once
// Content support of the UI: the sprite loader ("Sprites/key" -> resources/Sprites/key.png)
// and the UI components with their serialized fields. Call once per World before content is
// loaded:
//
//   platform::ui::RegisterUiContent(world.Service<platform::ComponentRegistry>(),
//                                   world.Service<platform::Resources>());
//
// Content names: Canvas {sortOrder, referenceSize}; RectTransform {anchorMin, anchorMax,
// pivot, sizeDelta, anchoredPosition}; Image {sprite, color, raycastTarget, material, type,
// fillMethod, fillAmount}; Text {text, color, raycastTarget, fontSize, alignment, font,
// outlineColor, outlineWidth};
// Button {interactable}; CanvasGroup {alpha, interactable, blocksRaycasts}; InputField {text,
// characterLimit, textComponent, placeholder, interactable}; PointerDispatcher
// {dragThreshold}; PointerEventSource {}.

namespace platform {
class ComponentRegistry;
class Resources;
}  // namespace platform

namespace platform::ui {

void RegisterUiContent(ComponentRegistry& registry, Resources& resources);

}  // namespace platform::ui
