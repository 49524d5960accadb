// Buttons and input fields driven through the pointer and the text-input path.

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"
#include "tests/platform/ui/UiFixture.h"

namespace uitest {
namespace {

using platform::ui::Button;
using platform::ui::CanvasGroup;
using platform::ui::InputField;
using platform::ui::Text;
using platform::ui::TextInput;
using testkit::CallLog;

struct ButtonCase {
  const char* name;
  void (*apply)(GameObject& group, Button& button);
  bool clicks;
};

const ButtonCase kButtonCases[] = {
    {"Interactable", [](GameObject&, Button&) {}, true},
    {"NotInteractable", [](GameObject&, Button& b) { b.SetInteractable(false); }, false},
    {"GroupNotInteractable", [](GameObject& g, Button&) { g.AddComponent<CanvasGroup>().SetInteractable(false); }, false},
    {"ComponentDisabled", [](GameObject&, Button& b) { b.SetEnabled(false); }, false},
};

class ButtonClick : public UiFixture, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonClick, RunsListenersOnlyWhenInteractable) {
  // The button sits on a panel that takes clicks itself.
  GameObject& behind = Box("Behind", {0, 0}, {300, 300});
  Record(behind, {PointerEventKind::Click});
  GameObject& group = world().CreateObject("Group", &behind.GetTransform());
  platform::ui::RectTransform::Of(group);
  GameObject& go = Box("Start", {0, 0}, {200, 80}, &group);
  auto& button = go.AddComponent<Button>();
  int clicks = 0;
  auto subscription = button.OnClick().Subscribe([&] { ++clicks; });
  GetParam().apply(group, button);
  Tap(At({0, 0}));
  EXPECT_EQ(clicks, GetParam().clicks ? 1 : 0);
  if (std::string(GetParam().name) == "ComponentDisabled") {
    // A switched-off button is no handler: the click goes up to the panel.
    EXPECT_EQ(calls, (CallLog{"Behind.Click"}));
  } else {
    // A refusing button still takes the press: the panel is not clicked.
    EXPECT_TRUE(calls.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ButtonClick, ::testing::ValuesIn(kButtonCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the button raises its click; everyone else can only listen.
template <class Stream>
concept CanEmit = requires(Stream& stream) { stream.Emit(); };
static_assert(!CanEmit<platform::EventStream<platform::Unit, Button>>);
static_assert(CanEmit<platform::EventStream<platform::Unit>>);

TEST(ButtonListeners, EndWhenDisposedEvenLaterInTheSameClickOrWithTheirObject) {
  platform::World world;
  auto& button = world.CreateObject("B").AddComponent<Button>();
  GameObject& listener = world.CreateObject("Listener");
  std::vector<int> order;
  platform::Subscription second;
  auto first = button.OnClick().Subscribe([&] {
    order.push_back(1);
    second.Dispose();
  });
  second = button.OnClick().Subscribe([&] { order.push_back(2); });
  button.OnClick().Subscribe([&] { order.push_back(3); }).AddTo(listener);
  button.Click();
  world.Destroy(listener);
  world.StepFrames(1);
  button.Click();
  EXPECT_EQ(order, (std::vector<int>{1, 3, 1}));
}
class NameEntry : public UiFixture {
 protected:
  void SetUp() override {
    GameObject& go = Box("Name", {0, 0}, {300, 60});
    field = &go.AddComponent<InputField>();
    label = &world().CreateObject("Label", &go.GetTransform()).AddComponent<Text>();
    placeholder = &world().CreateObject("Placeholder", &go.GetTransform()).AddComponent<Text>("名前を入力");
    field->SetTextComponent(label);
    field->SetPlaceholder(placeholder);
    field->SetCharacterLimit(6);
    field->OnValueChanged().Subscribe([this](const std::string& t) { changes.push_back(t); }).AddTo(*field);
    field->OnEndEdit().Subscribe([this](const std::string& t) { ends.push_back(t); }).AddTo(*field);
    Box("Elsewhere", {0, 300}, {100, 100});
  }
  TextInput& text() { return world().Service<TextInput>(); }

  InputField* field = nullptr;
  Text* label = nullptr;
  Text* placeholder = nullptr;
  std::vector<std::string> changes;
  std::vector<std::string> ends;
};

TEST_F(NameEntry, TypingNeedsFocusByClick) {
  text().Type("abc");
  Frames(1);
  EXPECT_EQ(field->GetText(), "");
  EXPECT_TRUE(placeholder->Enabled());

  // Tap and type in the same frame: the tap lands first.
  platform::ui::Tap(world(), At({0, 0}));
  text().Type("たろう");
  Frames(1);
  EXPECT_TRUE(field->IsFocused());
  EXPECT_EQ(field->GetText(), "たろう");
  EXPECT_EQ(label->GetText(), "たろう");
  EXPECT_FALSE(placeholder->Enabled());
}

TEST_F(NameEntry, LimitCountsCharactersNotBytes) {
  field->ActivateInputField();
  text().Type("たろう");
  text().Type("ですよね");  // 7 characters in all; the limit is 6
  text().Backspace();
  text().Type("!\n");       // the line break is no character of a one-line field
  Frames(1);
  EXPECT_EQ(field->GetText(), "たろうです!");
  EXPECT_EQ(changes, (std::vector<std::string>{"たろう", "たろうですよ", "たろうです", "たろうです!"}));
}

TEST_F(NameEntry, SubmitOrPressingElsewhereEndsTheEdit) {
  field->ActivateInputField();
  text().Type("abc");
  text().Submit();
  text().Type("ignored");
  Frames(1);
  EXPECT_EQ(ends, (std::vector<std::string>{"abc"}));
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(field->GetText(), "abc");

  // Pressing inside the field keeps the focus; pressing on something else ends the edit.
  Tap(At({0, 0}));
  Tap(At({10, 10}));
  EXPECT_TRUE(field->IsFocused());
  Tap(At({0, 300}));
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"abc", "abc"}));
}

}  // namespace
}  // namespace uitest
