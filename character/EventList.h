#pragma once
// EventList: the character's event lists ("raised on enter", "raised on a hard landing").
// Listeners run in the order they were added; adding or removing one while the list runs is
// safe (see ListenerList).

#include "platform/ui/ListenerList.h"

namespace game {

template <class... Args>
using EventList = platform::ui::ListenerList<Args...>;

}  // namespace game
