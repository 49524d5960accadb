/*
 * Connects UI classes to content loading, so that a scene or template file can create them by
 * name. A loader turns a sprite name into a Sprite, enum tables turn words into enumerators, and
 * component entries pair a content name with the getter and setter that carry its value. Values
 * therefore pass through the components' own setters instead of being written straight into
 * fields. Graphic is entered as a shared base, which Image and Text build on.
 */
#include "platform/ui/UiContent.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerDispatcher.h"
#include "platform/ui/PointerEventSource.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace platform::ui {

void RegisterUiContent(ComponentRegistry& r, Resources& resources) {
  // The loader looks up the .png that belongs to the name and reads it. A failed lookup returns
  // its own error unchanged, and ReadFile's result is handed back as it is. The lambda captures
  // nothing and uses the Resources passed to it.
  resources.RegisterLoader<Sprite>(
      "sprite", [](Resources& res, const std::string& name) -> Result<std::shared_ptr<const Sprite>> {
        auto file = res.ResourceFile(name, ".png");
        if (!file) return file.GetError();
        return Sprite::ReadFile(name, *file);
      });

  // Content refers to these enumerators by the quoted words, so a new enumerator needs its own
  // pair here before a file can name it.
  r.RegisterEnum<Image::Type>("ImageType", {{"Simple", Image::Type::Simple}, {"Filled", Image::Type::Filled}});
  r.RegisterEnum<Image::FillMethod>("FillMethod", {{"Horizontal", Image::FillMethod::Horizontal},
                                                   {"Vertical", Image::FillMethod::Vertical},
                                                   {"Radial360", Image::FillMethod::Radial360}});
  // Three rows times three columns, with the vertical part of the name first: nine pairs in all.
  r.RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                            {"UpperCenter", TextAnchor::UpperCenter},
                                            {"UpperRight", TextAnchor::UpperRight},
                                            {"MiddleLeft", TextAnchor::MiddleLeft},
                                            {"MiddleCenter", TextAnchor::MiddleCenter},
                                            {"MiddleRight", TextAnchor::MiddleRight},
                                            {"LowerLeft", TextAnchor::LowerLeft},
                                            {"LowerCenter", TextAnchor::LowerCenter},
                                            {"LowerRight", TextAnchor::LowerRight}});

  r.RegisterComponent<Canvas>()
      .Property("sortOrder", &Canvas::SortOrder, &Canvas::SetSortOrder)
      .Property("referenceSize", &Canvas::ReferenceSize, &Canvas::SetReferenceSize);
  // Anchors and pivot keep the anchored position, so the order of these fields in a file
  // does not change where the element ends up.
  r.RegisterComponent<RectTransform>()
      .Property("anchorMin", &RectTransform::AnchorMin, &RectTransform::SetAnchorMin)
      .Property("anchorMax", &RectTransform::AnchorMax, &RectTransform::SetAnchorMax)
      .Property("pivot", &RectTransform::Pivot, &RectTransform::SetPivot)
      .Property("sizeDelta", &RectTransform::SizeDelta, &RectTransform::SetSizeDelta)
      .Property("anchoredPosition", &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition);

  // Registered as abstract because it only supplies common properties. Image and Text pull in
  // color and raycastTarget through Base, so the two are declared once.
  r.RegisterAbstract<Graphic>()
      .Property("color", &Graphic::GetColor, &Graphic::SetColor)
      .Property("raycastTarget", &Graphic::RaycastTarget, &Graphic::SetRaycastTarget);
  // Range qualifies the property named just before it, here fillAmount with 0 to 1. A property
  // inserted between the two would take over the limit.
  r.RegisterComponent<Image>()
      .Base<Graphic>()
      .Property("sprite", &Image::GetSprite, &Image::SetSprite)
      .Property("material", &Image::Material, &Image::SetMaterial)
      .Property("type", &Image::GetType, &Image::SetType)
      .Property("fillMethod", &Image::GetFillMethod, &Image::SetFillMethod)
      .Property("fillAmount", &Image::FillAmount, &Image::SetFillAmount)
      .Range(0, 1);
  // Two limits in one chain: fontSize runs from 1 to 1000, which excludes zero, while outlineWidth
  // runs from 0 to 16 and may be zero.
  r.RegisterComponent<Text>()
      .Base<Graphic>()
      .Property("text", &Text::GetText, &Text::SetText)
      .Property("fontSize", &Text::FontSize, &Text::SetFontSize)
      .Range(1, 1000)
      .Property("alignment", &Text::Alignment, &Text::SetAlignment)
      .Property("font", &Text::Font, &Text::SetFont)
      .Property("outlineColor", &Text::OutlineColor, &Text::SetOutlineColor)
      .Property("outlineWidth", &Text::OutlineWidth, &Text::SetOutlineWidth)
      .Range(0, 16);

  r.RegisterComponent<Button>().Property("interactable", &Button::Interactable, &Button::SetInteractable);
  // UiService::Walk reads alpha and blocksRaycasts, and applies them to the graphics on the
  // group's object and below it.
  r.RegisterComponent<CanvasGroup>()
      .Property("alpha", &CanvasGroup::Alpha, &CanvasGroup::SetAlpha)
      .Range(0, 1)
      .Property("interactable", &CanvasGroup::Interactable, &CanvasGroup::SetInteractable)
      .Property("blocksRaycasts", &CanvasGroup::BlocksRaycasts, &CanvasGroup::SetBlocksRaycasts);
  // The text goes in through SetTextWithoutNotify, unlike Text, which uses its plain SetText.
  // textComponent and placeholder are properties like the others, so content wires them too.
  r.RegisterComponent<InputField>()
      .Property("text", &InputField::GetText, &InputField::SetTextWithoutNotify)
      .Property("characterLimit", &InputField::CharacterLimit, &InputField::SetCharacterLimit)
      .Range(0, 100000)
      .Property("textComponent", &InputField::TextComponent, &InputField::SetTextComponent)
      .Property("placeholder", &InputField::Placeholder, &InputField::SetPlaceholder)
      .Property("interactable", &InputField::Interactable, &InputField::SetInteractable);

  r.RegisterComponent<PointerDispatcher>()
      .Property("dragThreshold", &PointerDispatcher::DragThreshold, &PointerDispatcher::SetDragThreshold)
      .Range(0, 10000);
  // Has no properties, but still needs an entry for content to be able to name it.
  r.RegisterComponent<PointerEventSource>();
}

}  // namespace platform::ui
