/*
 * Maps a pointer event kind to a string literal, so the caller gets static storage and frees
 * nothing.
 */
#include "platform/ui/PointerEvents.h"

namespace platform::ui {

const char* ToString(PointerEventKind kind) {
  switch (kind) {
    case PointerEventKind::Down: return "Down";
    case PointerEventKind::Up: return "Up";
    case PointerEventKind::Click: return "Click";
    case PointerEventKind::DragStart: return "DragStart";
    case PointerEventKind::Drag: return "Drag";
    case PointerEventKind::DragEnd: return "DragEnd";
    case PointerEventKind::Drop: return "Drop";
    case PointerEventKind::Cancel: return "Cancel";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "?";
}

}  // namespace platform::ui
