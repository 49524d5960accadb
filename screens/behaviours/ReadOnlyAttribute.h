#pragma once
// ReadOnlyAttribute: the inspector shows the annotated field but does not let it be edited.
// It carries no data; in the component registry the field modifier `.ReadOnly()` is how a
// field gets it (content files still set such fields).

namespace game {

struct ReadOnlyAttribute {};

}  // namespace game
