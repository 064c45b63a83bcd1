/*
 * Keeps one shared set of hurt number pictures per canvas. For looks the canvas up in a list of
 * plain pointers, which keeps no set alive, and makes a set if none is found; the destructor takes
 * the set off the list, so a later lookup cannot meet a dead pointer.
 */
#include "GameBaseLib/Scene/RoleHurtImages.h"

#include <algorithm>
#include <vector>

#include "Core/Canvas/ICanvas.h"

namespace {

// The sets alive, one per canvas; a set leaves the list when it goes.
std::vector<RoleHurtImages*>& LiveHurtImageSets() {
  static std::vector<RoleHurtImages*> sets;
  return sets;
}

} // namespace

RDSmartPtr<RoleHurtImages> RoleHurtImages::For(ICanvas* canvas) {
  if (!canvas)
    return {};
  std::vector<RoleHurtImages*>& sets = LiveHurtImageSets();
  RDSmartPtr<RoleHurtImages> set;
  const auto it =
      std::find_if(sets.begin(), sets.end(), [canvas](RoleHurtImages* s) { return s->m_pCanvas == canvas; });
  if (it != sets.end()) {
    set = RDSmartPtr<RoleHurtImages>(*it);
  } else {
    set = RDSmartPtr<RoleHurtImages>(new RoleHurtImages(canvas));
    sets.push_back(set.get());
  }
  // Runs for a found set too, so pictures that were missing earlier get another try.
  set->FetchMissing();
  return set;
}

RoleHurtImages::~RoleHurtImages() {
  std::vector<RoleHurtImages*>& sets = LiveHurtImageSets();
  sets.erase(std::remove(sets.begin(), sets.end(), this), sets.end());
}

void RoleHurtImages::FetchMissing() {
  for (int set = 0; set < kDigitSets; ++set)
    for (int digit = 0; digit < 10; ++digit) {
      RDSmartPtr<ITexture>& slot = m_digits[size_t(set)][size_t(digit)];
      // Digit 7 of the first set is 1900403500 + 100 * 7 = 1900404200.
      if (!slot)
        slot = m_pCanvas->GetTexture(kDigitBase[set] + kDigitStep * uint32_t(digit));
    }
  for (int i = 0; i < kSingles; ++i)
    if (!m_singles[size_t(i)])
      m_singles[size_t(i)] = m_pCanvas->GetTexture(kSingleIds[i]);
}
