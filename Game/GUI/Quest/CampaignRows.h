#pragma once
// What the campaign calendar and the side panel before leaving share: the
// rows of the campaigns the local player's level fits (one row per name,
// name and participations, the first cell carrying the campaign's id), the
// name map that tells which of those names can be joined and with which
// id, and the chosen campaign's details (the NPC line, the description and
// the award, read within their fields). Game thread only.
#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "Game/GameToServer/CClientGS.h"

class RDWnd2DListBoxCL;
class RDWndBaseCL;
struct CampaignItem;

namespace CampaignRows {

// Name -> the id to join with (0: listed, none of its campaigns joinable).
using NameMap = std::map<std::string, uint32_t>;

// "done/max 次", or "done/无限制" for a maximum of 0.
std::string ParticipationText(uint8_t done, uint8_t maximum);

// The local player's level (0 without a local player).
uint32_t LocalLevel();

// The entries of one list whose level range holds `level`: a name seen the
// first time gets a row (name, participations) and its map entry; a name
// mapped to 0 takes the id of a later joinable entry.
void AddFittingRows(RDWnd2DListBoxCL* list, NameMap& names, const std::list<CampaignItem>& entries, uint32_t level);

// The id a row's name joins with, 0 when the row is out of the list or not
// joinable.
uint32_t JoinIdOfRow(RDWnd2DListBoxCL* list, const NameMap& names, int32_t row);

// Empties "CampaignNPCEdit", "CampaignDescRE" and "CampaignAwardRE".
void ClearDetail(RDWndBaseCL* window);

// Fills the three views from the record when the list's selected row
// carries its campaign id; other records are dropped (false).
bool ShowDetail(RDWndBaseCL* window, RDWnd2DListBoxCL* list, const CClientGS::CampaignInfoNtf& record);

// The views' own set-up: the NPC line takes no input, the rich edits are
// display-only without their own selection.
void PrepareDetailViews(RDWndBaseCL* window);

} // namespace CampaignRows
