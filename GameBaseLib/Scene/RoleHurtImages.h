#pragma once
// The pictures of the numbers that rise over a hit role: six sets of digits
// '0' to '9' and the single pictures drawn before them or alone (hints).
// One set per canvas is shared by every role of that canvas (a role holds a
// handle; the set goes with the last role that holds it), so that a crowd
// does not keep seventy picture handles per role. Each role made asks for
// the pictures that are still missing again, so that pictures which arrive
// later (a pack downloaded meanwhile) show from the next role on.
//
// Game thread only.
#include <array>
#include <cstdint>

#include "Core/Canvas/ITexture.h"
#include "Core/Thread/RDSmartPtr.h"

class ICanvas;

class RoleHurtImages : public RDSmartPointBaseCL {
public:
  enum DigitSet { kDigitsA, kDigitsB, kDigitsC, kDigitsD, kDigitsE, kDigitsF, kDigitSets };
  enum Single { kPrefixP, kPrefixQ, kPrefixR, kPrefixS, kPrefixT, kHint8, kHint9, kHint10, kHint11, kSingles };

  static constexpr uint32_t kDigitBase[kDigitSets] = {1900403500, 1900405300, 1900406300,
                                                      1900407300, 1900408300, 1900413100};
  static constexpr uint32_t kDigitStep = 100;
  static constexpr uint32_t kSingleIds[kSingles] = {1900403400, 1900409600, 1900409400, 1900414200, 1900414100,
                                                    1900414300, 1900409300, 1900414600, 1900414500};

  // The set of the canvas, made (and filled) on the first request; null
  // for a null canvas.
  static RDSmartPtr<RoleHurtImages> For(ICanvas* canvas);

  ~RoleHurtImages() override;
  RoleHurtImages(const RoleHurtImages&) = delete;
  RoleHurtImages& operator=(const RoleHurtImages&) = delete;

  // The picture of the digit (0 to 9) of the set; null when it is missing.
  ITexture* Digit(int set, int digit) const {
    return set >= 0 && set < kDigitSets && digit >= 0 && digit < 10 ? m_digits[size_t(set)][size_t(digit)].get()
                                                                    : nullptr;
  }
  ITexture* Get(Single which) const { return m_singles[size_t(which)].get(); }
  ICanvas* GetCanvas() const { return m_pCanvas; }

private:
  explicit RoleHurtImages(ICanvas* canvas) : m_pCanvas(canvas) {}
  // Asks the canvas for every picture not held yet.
  void FetchMissing();

  ICanvas* m_pCanvas;
  std::array<std::array<RDSmartPtr<ITexture>, 10>, kDigitSets> m_digits;
  std::array<RDSmartPtr<ITexture>, kSingles> m_singles;
};
