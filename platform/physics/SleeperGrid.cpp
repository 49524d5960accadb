/*
 * Files a body under the cell of its bounds' low x and z corner, or in the wide list, and notes
 * its place in `body.sleeper` so that it can be taken out without a search.
 */
#include "platform/physics/SleeperGrid.h"

#include "platform/physics/PhysicsProxy.h"

namespace platform::detail {

void SleeperGrid::Place(PhysicsProxy& body, const btVector3& min, const btVector3& max) {
  Remove(body);
  SleeperEntry& entry = body.sleeper;
  const bool narrow = Near(min.x()) && Near(min.z()) && max.x() - min.x() <= 0.5f * kCell &&
                      max.z() - min.z() <= 0.5f * kCell;
  std::vector<Entry>* list = &m_wide;
  if (narrow) {
    entry.cell = Key(CellOf(min.x()), CellOf(min.z()));
    list = &m_cells[entry.cell];
  }
  entry.listed = true;
  entry.wide = !narrow;
  entry.index = list->size();
  list->push_back({btDbvtVolume::FromMM(min, max), &body});
}

void SleeperGrid::Remove(PhysicsProxy& body) {
  SleeperEntry& entry = body.sleeper;
  if (!entry.listed) return;
  entry.listed = false;
  auto cell = entry.wide ? m_cells.end() : m_cells.find(entry.cell);
  std::vector<Entry>& list = entry.wide ? m_wide : cell->second;
  // The last entry fills the gap and its body learns the new index; when the removed entry is
  // itself the last, it is simply written over itself.
  list[entry.index] = list.back();
  list[entry.index].body->sleeper.index = entry.index;
  list.pop_back();
  if (!entry.wide && list.empty()) m_cells.erase(cell);
}

}  // namespace platform::detail
