#pragma once
// Records of the skill, buff and attribute-name tables. Each list below is
// the record's ".db" layout too. SkillRecord::SkillId is a second, 32-bit id
// besides the 16-bit key Id; the attribute spelled SeverDelay is kept so.
#include "data/Table/RecordLayout.h"

// clang-format off
#define DB_SKILL_FIELDS(R, X)             \
  X(R, 0, 2, Id, U16)                     \
  X(R, 2, 20, Name, Text)                 \
  X(R, 22, 20, KeyName, Text)             \
  X(R, 42, 1, Type, U8)                   \
  X(R, 43, 1, Job, U8)                    \
  X(R, 44, 1, CommonAttack, U8)           \
  X(R, 45, 1, NeedInstance, U8)           \
  X(R, 46, 1, DamageType, U8)             \
  X(R, 47, 1, Process, U8)                \
  X(R, 48, 1, Fly, U8)                    \
  X(R, 49, 1, FlyType, U8)                \
  X(R, 52, 4, FlySpeed, I32)              \
  X(R, 56, 4, FixedFlyTime, I32)          \
  X(R, 60, 1, FlyFindTarget, U8)          \
  X(R, 61, 1, Block, U8)                  \
  X(R, 62, 1, Switch, U8)                 \
  X(R, 63, 1, NormalAttack, U8)           \
  X(R, 64, 1, NormalAttackType, U8)       \
  X(R, 68, 4, FireTime, I32)              \
  X(R, 72, 1, Channel, U8)                \
  X(R, 74, 2, ChannelItem, U16)           \
  X(R, 76, 1, ChannelFire, U8)            \
  X(R, 80, 4, Interval, I32)              \
  X(R, 84, 4, TimeLimit, I32)             \
  X(R, 88, 4, TimeCoff, I32)              \
  X(R, 92, 4, MaxTime, I32)               \
  X(R, 96, 2, Proficiency, U16)           \
  X(R, 98, 2, Linkage, U16)               \
  X(R, 100, 4, Level, I32)                \
  X(R, 104, 2, NextLevel, U16)            \
  X(R, 106, 2, RoleLevel, U16)            \
  X(R, 108, 1, NeedWeapon, U8)            \
  X(R, 109, 1, CDType, U8)                \
  X(R, 112, 4, CD, I32)                   \
  X(R, 116, 2, Chain, U16)                \
  X(R, 120, 4, ChainCD, I32)              \
  X(R, 124, 1, UseAttackSpeed, U8)        \
  X(R, 125, 1, NeedTarget, U8)            \
  X(R, 126, 1, NeedTargetClient, U8)      \
  X(R, 127, 1, Shape, U8)                 \
  X(R, 128, 2, ShapeParam1, U16)          \
  X(R, 130, 2, ShapeParam2, U16)          \
  X(R, 132, 200, ExtParam1, Text)         \
  X(R, 332, 2, MaxTarget, U16)            \
  X(R, 334, 2, MaxCastDistance, U16)      \
  X(R, 336, 2, MinCastDistance, U16)      \
  X(R, 340, 4, Ready, I32)                \
  X(R, 344, 1, Auto, U8)                  \
  X(R, 346, 2, CostAtt1, U16)             \
  X(R, 348, 4, CostAttValue1, I32)        \
  X(R, 352, 2, CostAtt2, U16)             \
  X(R, 356, 4, CostAttValue2, I32)        \
  X(R, 360, 2, CostAtt3, U16)             \
  X(R, 364, 4, CostAttValue3, I32)        \
  X(R, 368, 2, ItemSlot, U16)             \
  X(R, 370, 1, JuJuType, U8)              \
  X(R, 372, 2, ItemId, U16)               \
  X(R, 374, 2, ItemAmount, U16)           \
  X(R, 376, 2, ItemUseCount, U16)         \
  X(R, 378, 1, Catch, U8)                 \
  X(R, 379, 1, CatchNum, U8)              \
  X(R, 380, 1, SummonNew, U8)             \
  X(R, 382, 2, SummonId, U16)             \
  X(R, 384, 1, PctKill, U8)               \
  X(R, 385, 1, HPPctKill, U8)             \
  X(R, 386, 1, HPPctKillRate, U8)         \
  X(R, 388, 2, PassiveAtt1, U16)          \
  X(R, 392, 4, PassiveAttValue1, I32)     \
  X(R, 396, 2, PassiveAtt2, U16)          \
  X(R, 400, 4, PassiveAttValue2, I32)     \
  X(R, 404, 2, PassiveAtt3, U16)          \
  X(R, 408, 4, PassiveAttValue3, I32)     \
  X(R, 412, 1, DamagePriority, U8)        \
  X(R, 413, 1, RestorePriority, U8)       \
  X(R, 414, 1, Collide, U8)               \
  X(R, 415, 1, BeatGrid, U8)              \
  X(R, 416, 1, Hatred, U8)                \
  X(R, 418, 2, FixedHatred, U16)          \
  X(R, 420, 4, Icon, I32)                 \
  X(R, 424, 1, Site, U8)                  \
  X(R, 425, 200, Tips, Text)              \
  X(R, 628, 4, SkillId, I32)              \
  X(R, 632, 4, BegEffectID, I32)          \
  X(R, 636, 4, ProEffectID, I32)          \
  X(R, 640, 4, BruiseEffectID, I32)       \
  X(R, 644, 4, EndEffectID, I32)          \
  X(R, 648, 200, BegSoundID, Text)        \
  X(R, 848, 200, ProSoundID, Text)        \
  X(R, 1048, 200, EndSoundID, Text)       \
  X(R, 1248, 1, Rate, U8)                 \
  X(R, 1249, 1, GroupRate, U8)            \
  X(R, 1250, 1, BuffRate, U8)             \
  X(R, 1251, 1, SelfBuffRate, U8)         \
  X(R, 1252, 2, BuffId, U16)              \
  X(R, 1256, 4, BuffTime, I32)            \
  X(R, 1260, 4, BuffValue1, I32)          \
  X(R, 1264, 2, SelfBuffId, U16)          \
  X(R, 1268, 4, SelfBuffTime, I32)        \
  X(R, 1272, 4, SelfBuffValue1, I32)      \
  X(R, 1276, 2, CollideBuffId, U16)       \
  X(R, 1278, 2, CollideTargetBuffId, U16) \
  X(R, 1280, 1, TestBuffLevel, U8)        \
  X(R, 1281, 1, RestoreType, U8)          \
  X(R, 1284, 4, HPRestore, I32)           \
  X(R, 1288, 4, HPRestorePct, I32)        \
  X(R, 1292, 4, MPRestore, I32)           \
  X(R, 1296, 4, MPRestorePct, I32)        \
  X(R, 1300, 4, A, I32)                   \
  X(R, 1304, 4, B, I32)                   \
  X(R, 1308, 4, C, I32)                   \
  X(R, 1312, 4, D, I32)                   \
  X(R, 1316, 4, E, I32)                   \
  X(R, 1320, 4, DamageCoff, I32)          \
  X(R, 1324, 4, IgnoreDefPct, I32)        \
  X(R, 1328, 4, DamageValue, I32)         \
  X(R, 1332, 4, RestoreCoff, I32)         \
  X(R, 1336, 4, RestoreValue, I32)        \
  X(R, 1340, 1, Target_Place, U8)         \
  X(R, 1341, 1, BeforeCaging, U8)         \
  X(R, 1342, 1, Relive, U8)               \
  X(R, 1343, 1, TeleportType, U8)         \
  X(R, 1344, 2, TeleportRadiusX, U16)     \
  X(R, 1346, 2, TeleportRadiusY, U16)     \
  X(R, 1348, 1, TriggerStealth, U8)       \
  X(R, 1349, 1, IgnorePlayer, U8)         \
  X(R, 1350, 1, TriggerGroup, U8)         \
  X(R, 1351, 1, Group, U8)                \
  X(R, 1352, 1, GroupPriority, U8)        \
  X(R, 1353, 1, Inner, U8)                \
  X(R, 1354, 1, Initiative, U8)           \
  X(R, 1355, 1, DigMeat, U8)              \
  X(R, 1356, 1, SelfRelease, U8)          \
  X(R, 1357, 1, IgnoreHit, U8)            \
  X(R, 1360, 4, StiffCD, I32)             \
  X(R, 1364, 4, ClientStiffCD, I32)       \
  X(R, 1368, 1, IgnoreServant, U8)        \
  X(R, 1369, 1, MouseTurn, U8)            \
  X(R, 1370, 1, FootPlace, U8)            \
  X(R, 1371, 1, Direction, U8)            \
  X(R, 1372, 1, SeverDelay, U8)           \
  X(R, 1373, 1, ClientAction, U8)         \
  X(R, 1374, 1, SkillOnGrid, U8)          \
  X(R, 1375, 1, PlayerTarget, U8)         \
  X(R, 1376, 1, Mining, U8)               \
  X(R, 1377, 1, FlyTrack, U8)             \
  X(R, 1378, 2, MonsterDamageId, U16)     \
  X(R, 1380, 4, FlyErrorRange, I32)       \
  X(R, 1384, 1, OnRidingCanUse, U8)       \
  X(R, 1385, 200, Script, Text)
// clang-format on
DB_RECORD(SkillRecord, 1588, DB_SKILL_FIELDS)

// clang-format off
#define DB_BUFF_FIELDS(R, X)         \
  X(R, 0, 2, Id, U16)                \
  X(R, 2, 20, Name, Text)            \
  X(R, 22, 20, KeyName, Text)        \
  X(R, 42, 1, Group, U8)             \
  X(R, 44, 4, Interval, I32)         \
  X(R, 48, 4, TimeLimit, I32)        \
  X(R, 52, 1, UseAbsTime, U8)        \
  X(R, 56, 4, TimeCoff, I32)         \
  X(R, 60, 1, Stack, U8)             \
  X(R, 64, 4, Att1Coff, I32)         \
  X(R, 68, 2, Att1, U16)             \
  X(R, 72, 4, AttValue1, I32)        \
  X(R, 76, 2, Att2, U16)             \
  X(R, 80, 4, AttValue2, I32)        \
  X(R, 84, 2, Att3, U16)             \
  X(R, 88, 4, AttValue3, I32)        \
  X(R, 92, 2, Att4, U16)             \
  X(R, 96, 4, AttValue4, I32)        \
  X(R, 100, 2, Att5, U16)            \
  X(R, 104, 4, AttValue5, I32)       \
  X(R, 108, 2, Att6, U16)            \
  X(R, 112, 4, AttValue6, I32)       \
  X(R, 116, 2, Att7, U16)            \
  X(R, 120, 4, AttValue7, I32)       \
  X(R, 124, 2, Att8, U16)            \
  X(R, 128, 4, AttValue8, I32)       \
  X(R, 132, 2, Att9, U16)            \
  X(R, 136, 4, AttValue9, I32)       \
  X(R, 140, 2, Att10, U16)           \
  X(R, 144, 4, AttValue10, I32)      \
  X(R, 148, 1, ClientShow, U8)       \
  X(R, 152, 4, Icon, I32)            \
  X(R, 156, 1, OfflineSave, U8)      \
  X(R, 157, 1, DieAutoDel, U8)       \
  X(R, 158, 1, CanCancel, U8)        \
  X(R, 159, 200, Tips, Text)         \
  X(R, 360, 4, MagicEffect, I32)     \
  X(R, 364, 4, DisappearEffect, I32) \
  X(R, 368, 1, HasImmShield, U8)     \
  X(R, 369, 1, HasManaShield, U8)    \
  X(R, 370, 2, ImmShield, U16)       \
  X(R, 372, 1, IsStealth, U8)        \
  X(R, 373, 1, ChangeColor, U8)      \
  X(R, 374, 1, CanLockMonster, U8)   \
  X(R, 375, 1, CanTimeStack, U8)     \
  X(R, 376, 1, CanEffectStack, U8)   \
  X(R, 377, 1, HpFullAutoCancel, U8) \
  X(R, 378, 1, MpFullAutoCancel, U8) \
  X(R, 379, 1, JumpMapSave, U8)      \
  X(R, 380, 2, Avatar, U16)          \
  X(R, 384, 4, Prompt, I32)          \
  X(R, 388, 4, HPPctKill, I32)       \
  X(R, 392, 1, HPPctKillRate, U8)    \
  X(R, 396, 4, MPPctKill, I32)       \
  X(R, 400, 1, MPPctKillRate, U8)    \
  X(R, 401, 1, SaveLog, U8)          \
  X(R, 402, 1, OnRidingCanUse, U8)   \
  X(R, 404, 2, E1, U16)              \
  X(R, 406, 2, E2, U16)              \
  X(R, 408, 2, E3, U16)
// clang-format on
DB_RECORD(BuffRecord, 412, DB_BUFF_FIELDS)

// clang-format off
#define DB_ATT_FIELDS(R, X)       \
  X(R, 0, 2, Id, U16)             \
  X(R, 2, 100, Name, Text)        \
  X(R, 102, 100, ChinaName, Text) \
  X(R, 202, 100, KeyName, Text)
// clang-format on
DB_RECORD(AttRecord, 302, DB_ATT_FIELDS)
