#pragma once
// The method entries of each built family of the Lua interface, kept beside
// the family's bodies (one file per family in this folder), in the
// catalogue's order (Game/Lua/LuaScriptApiFamilies.cpp). InstallLuaInterface
// binds each; a family that lands adds its table here and a line there.
#include <span>

#include "Game/Lua/LuaBinder.h"

// Logs, loading, numbers, web pages, forms, fonts (LuaGeneralApi.cpp).
std::span<const Script::LuaMethod> LuaGeneralMethods();
// Social and task shortcuts (LuaSocialApi.cpp).
std::span<const Script::LuaMethod> LuaSocialMethods();
// Player, team, package and skill list (LuaPlayerApi.cpp).
std::span<const Script::LuaMethod> LuaPlayerMethods();
// Magic, flowers, game event flags (LuaMagicFlowerApi.cpp).
std::span<const Script::LuaMethod> LuaMagicFlowerMethods();
// Window creation and layouts (LuaWindowCreationApi.cpp).
std::span<const Script::LuaMethod> LuaWindowCreationMethods();
// Window properties, timers, script handlers, tips (LuaWindowPropertyApi.cpp).
std::span<const Script::LuaMethod> LuaWindowPropertyMethods();
// Buttons, edits, static texts, images (LuaControlApi.cpp).
std::span<const Script::LuaMethod> LuaControlMethods();
// Combo boxes and pop-up menus (LuaComboMenuApi.cpp).
std::span<const Script::LuaMethod> LuaComboMenuMethods();
// Rich edits and item cells (LuaRichEditItemCellApi.cpp).
std::span<const Script::LuaMethod> LuaRichEditItemCellMethods();
// Slot records and the carried item (LuaItemSlotApi.cpp).
std::span<const Script::LuaMethod> LuaItemSlotMethods();
// Item entities, templates, mall, suits, equipment, skill templates
// (LuaItemEntityApi.cpp).
std::span<const Script::LuaMethod> LuaItemEntityMethods();
// Item template and item entity properties (LuaItemPropertyApi.cpp).
std::span<const Script::LuaMethod> LuaItemPropertyMethods();
// Skills, buffs, attributes, map names, textures (LuaTableQueryApi.cpp).
std::span<const Script::LuaMethod> LuaTableQueryMethods();
// Window paths, item windows, boxes, script hot keys, layouts, screen,
// quests, bag, skill bar, game forms (LuaWindowManagerApi.cpp).
std::span<const Script::LuaMethod> LuaWindowManagerMethods();
// Tutorial guide bubbles (LuaGuideApi.cpp).
std::span<const Script::LuaMethod> LuaGuideMethods();
// Tooltip layout (LuaTooltipApi.cpp).
std::span<const Script::LuaMethod> LuaTooltipMethods();
