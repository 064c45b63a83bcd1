#pragma once
// What the role window's pages share: the local player's property record,
// the Role row of its level and job, and a bar drawn as a share of its
// image. Game thread only.
#include <cstdint>

#include "data/Table/RoleRecords.h"

class RDWnd2DImageCL;
struct SRoleProp;

namespace RolePage {

// The local player's properties; null without a local player.
const SRoleProp* LocalProperty();
// The Role row of the record's level (attribute 0) and job (attribute 1);
// null without the table or the row.
const RoleRecord* RoleRow(const SRoleProp& prop);
// The role's experience (the record's first extended attribute).
uint64_t Experience(const SRoleProp& prop);
// The bar shows the left `value / maximum` of its image (0 to 1): empty for
// a maximum of 0 or less, full at the maximum or above.
void SetBar(RDWnd2DImageCL* bar, double value, double maximum);

} // namespace RolePage
