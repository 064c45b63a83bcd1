#pragma once
// The property record of a player as its appear message (3:11) gives it. The
// record belongs to the world's bases, below the protocol, so the copy from
// the message lives here, beside the message.
#include "Game/GameToServer/CClientGS.h"

struct SRoleProp;

// Takes over, field by field: role id (field 1), name (field 2: at most its
// 32 bytes up to the first NUL, always terminated), the looks (hair from the
// head look, field 11; body, weapon, wing, mount and shadow from fields 13 to
// 17), hit points (field 20) and the values of fields 12, 21 and 24. The looks
// are the message's item numbers; their conversion to part ids is the
// handler's. Every other member of the record stays as it was.
void CopyPlayerAppear(const CClientGS::PlayerAppearNtf& message, SRoleProp& prop);
