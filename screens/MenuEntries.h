#pragma once
// MenuEntries: the Menu's list of places to go, one record per entry, so adding a way to a new
// scene is one line of content. At creation it makes a button per entry from a template (the
// button's look lives there: an Image, a Button and a child Text), stacked downward from its
// own rectangle's top, and hands each to the ChangeLevel on the same object, which loads the
// entry's scene when the button is clicked.

#include <string>
#include <vector>

#include "platform/content/Resource.h"
#include "platform/content/Template.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace game {

class MenuEntries : public platform::Behaviour {
 public:
  struct Entry {
    std::string name;   ///< the button object's name ("PlaygroundButton")
    std::string label;  ///< what the button says
    std::string scene;  ///< the scene it loads
    platform::Color color{1.0f, 1.0f, 1.0f, 1.0f};
  };
  /// Template of one button: a RectTransform, an Image, a Button, and a Text below it.
  platform::Resource<platform::Template> m_ButtonTemplate;
  std::vector<Entry> m_Entries;
  /// Canvas pixels from one button's centre to the next one's.
  float m_Spacing = 120.0f;

 protected:
  void Awake() override;

 private:
  void MakeButton(const Entry& entry, int index);
};

}  // namespace game
