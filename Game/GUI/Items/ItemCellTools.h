#pragma once
// The item cells' helpers of the window toolkit's Tools that every item
// window calls after it binds its cells. Game thread only.
#include <cstdint>

class ItemGUIDataCL;
class RDItemCtrlCL;

namespace Tools {
constexpr uint32_t kRefineGlowLow = 1096000100u;  // enhance level 1-3
constexpr uint32_t kRefineGlowMid = 1096000200u;  // 4-6
constexpr uint32_t kRefineGlowHigh = 1096000300u; // 7 and above
constexpr float kRefineGlowScale = 0.65f;
// The glow of an enhance level (0 for level 0).
uint32_t RefineGlowOf(uint8_t level);
// The cell's refine glow by its item's enhance level, at scale 0.65: none
// without a record, for a template that is not equipment or an item the
// item store does not hold. A null cell is ignored.
void UpdateRefineAnimate(RDItemCtrlCL* cell);
// Every one of the n records still showing the placeholder icon takes its
// template's icon once the UI canvas has that image.
void UpdateItemGUIDataIconArray(ItemGUIDataCL* records, int32_t n);
// Sends a valid item record to the first open, empty bag record (3:36,
// site = index + 22): 1. Without such a record the temporary system line
// "包裹空间不足" (0xFFD10108) and 0; an invalid or non-item record gives 0.
int32_t MoveItemToPakage(ItemGUIDataCL* record);
} // namespace Tools
