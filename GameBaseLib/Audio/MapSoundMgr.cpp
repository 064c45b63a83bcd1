/*
 * Reads a map's sound file into tables and decides frame by frame which of its sounds play.
 * Loading turns XML into the preload, music and environment tables, and PreloadMapSound then makes
 * play states that point into the last two. The per-frame updates work on those states: one
 * rotates a single music track with pauses, the other starts and stops environment sounds by
 * distance. Sound handles come from the sound manager and are kept here so the sounds can be
 * stopped later.
 */
#include "GameBaseLib/Audio/MapSoundMgr.h"

#include <tinyxml.h>

#include <cstring>

#include "Core/Base/FileHelpers.h"
#include "Core/Base/SafeSave.h"
#include "Core/Log/CatchAll.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Util/StrToNum.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "Platform/Os/CrtRand.h"
#include "Platform/Os/CrtTime.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/Tick.h"
#include "Platform/Os/XmlNesting.h"
#include "Platform/Sound/SoundTypes.h"

namespace {

std::unique_ptr<CMapSoundMgr>& MapSoundHolder() {
  static std::unique_ptr<CMapSoundMgr> manager;
  return manager;
}

std::string Attribute(const TiXmlElement* e, const char* name) {
  const char* v = e->Attribute(name);
  return v ? std::string(v) : std::string();
}

void SeedFromTime() { Os::SRand(uint32_t(Os::Time())); }

} // namespace

CMapSoundMgr* CMapSoundMgr::Instance() {
  if (!MapSoundHolder())
    MapSoundHolder().reset(new CMapSoundMgr());
  return MapSoundHolder().get();
}

void CMapSoundMgr::ResetForTest() { MapSoundHolder().reset(); }

void CMapSoundMgr::LoadMapSound(const std::string& mapPath) {
  const std::string path = MapSoundPath(mapPath);
  // An existing file is left alone, whatever it holds.
  if (Os::QueryPath(path).exists)
    return;
  // A read-only install cannot take it; the map is then silent.
  WriteFileReplacing(path, MapSoundXml(GetFileBaseName(mapPath, false), {}, {}, {}));
}

bool CMapSoundMgr::ReadMapSound(const std::string& mapPath, bool force) {
  // The path is remembered after a successful read, so a map whose file failed is tried again even
  // without force.
  if (!force && mapPath == m_strLastPath)
    return false;
  const std::string path = MapSoundPath(mapPath);
  const auto bytes = Os::ReadWholeFile(path);
  if (!bytes) {
    RDLogCL::Instance()->LogF("Map sound file %s cannot be read", path.c_str());
    return false;
  }
  return ReadMapSoundText(mapPath, std::string(bytes->begin(), bytes->end()));
}

bool CMapSoundMgr::ReadMapSoundText(const std::string& mapPath, const std::string& xml) {
  // TinyXML parses nested elements by recursion, so the depth is checked before Parse to keep a
  // deep file from exhausting the stack.
  if (!Os::XmlNestingWithin(xml)) {
    RDLogCL::Instance()->LogF("Map sound file of %s nests deeper than %d levels or ends inside a character",
                              mapPath.c_str(), Os::kXmlDepthLimit);
    return false;
  }
  TiXmlDocument doc;
  // GB2312 names and texts pass through as their bytes.
  doc.Parse(xml.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  const TiXmlElement* root = doc.Error() ? nullptr : doc.FirstChildElement();
  if (!root) {
    RDLogCL::Instance()->LogF("Map sound file of %s is not XML with an element: %s", mapPath.c_str(),
                              doc.Error() ? doc.ErrorDesc() : "no element");
    return false;
  }
  // Clearing waits until the text has parsed, which is what leaves the old tables intact on
  // failure.
  Clear();
  // The groups are the first "group" and every element after it, whatever
  // its name; so are the entries below the first "data" of a group.
  for (const TiXmlElement* group = root->FirstChildElement("group"); group; group = group->NextSiblingElement()) {
    const std::string kind = Attribute(group, "name");
    if (kind == "preload") {
      for (const TiXmlElement* e = group->FirstChildElement("data"); e; e = e->NextSiblingElement()) {
        MapSoundPreload p;
        p.id = m_nNextId++;
        p.type = Attribute(e, "type");
        p.value = Attribute(e, "value");
        p.name = Attribute(e, "name");
        p.desc = Attribute(e, "desc");
        m_Preloads[p.name] = p;
      }
    } else if (kind == "bgm" || kind == "ese") {
      const bool music = kind == "bgm";
      std::map<int32_t, MapSoundArea>& table = music ? m_Music : m_Ambient;
      // The first id this group will hand out. With two preload entries (ids 1 and 2) before three
      // tracks, first is 3 and the last music id is 3 + 3 - 1 = 5.
      const int32_t first = m_nNextId;
      for (const TiXmlElement* e = group->FirstChildElement("data"); e; e = e->NextSiblingElement()) {
        MapSoundArea a;
        a.id = m_nNextId++;
        a.kind = music ? 1 : 2;
        a.left = StrToNum(Attribute(e, "left"));
        a.top = StrToNum(Attribute(e, "top"));
        a.right = StrToNum(Attribute(e, "right"));
        a.bottom = StrToNum(Attribute(e, "bottom"));
        a.name = Attribute(e, "name");
        a.desc = Attribute(e, "desc");
        table[a.id] = a;
      }
      if (music) {
        m_nFirstMusicId = first;
        m_nLastMusicId = int32_t(m_Music.size()) + first - 1;
      }
    }
  }
  m_strLastPath = mapPath;
  return true;
}

void CMapSoundMgr::PreloadMapSound() {
  CSoundManagerCL* sound = CSoundManagerCL::Instance();
  for (const auto& [name, p] : m_Preloads) {
    if (p.value != "perload")
      continue;
    if (p.type == "group")
      sound->LoadGroup(p.name, true, Sound::kModeNonBlocking);
    else if (p.type == "event")
      sound->GetEvent(p.name, Sound::kModeNonBlocking); // loads the data; the instance is let go
  }
  // The states keep pointers to the map's own entries, which std::map does not move when others
  // are added. They are appended, so a second call without a Clear between would double them.
  for (const auto& [id, entry] : m_Music)
    m_MusicStates.push_back({id, &entry, false, 0});
  for (const auto& [id, entry] : m_Ambient)
    m_AmbientStates.push_back({id, &entry, false, 0});
}

void CMapSoundMgr::UnloadMapSound() {
  CSoundManagerCL* sound = CSoundManagerCL::Instance();
  for (const auto& [name, p] : m_Preloads) {
    if (p.value != "perload")
      continue;
    if (p.type == "group")
      sound->FreeGroup(p.name);
    else if (p.type == "event")
      sound->FreeEventData(p.name);
  }
}

void CMapSoundMgr::Clear() {
  // Has to come first, since it finds the data to free through m_Preloads. The states go before
  // the tables they point into.
  UnloadMapSound();
  m_MusicStates.clear();
  m_AmbientStates.clear();
  m_Preloads.clear();
  m_Music.clear();
  m_Ambient.clear();
  m_nNextId = 1;
}

MapSoundState* CMapSoundMgr::FindMusicState(int32_t id) {
  for (MapSoundState& s : m_MusicStates)
    if (s.id == id)
      return &s;
  return nullptr;
}

void CMapSoundMgr::UpdateMapSndBGM(int x, int y) {
  RD_TRY
  if (m_MusicStates.empty())
    return;
  const uint32_t now = Os::GetTickCount();
  // Ids start at 1, so 0 marks the pause between tracks. The pause length is 0 until a first track
  // has ended, so the first music starts at once.
  if (m_nCurrentId == 0) {
    // The unsigned difference stays right when the tick count wraps past zero.
    if (m_nSilenceTime != 0 && now - m_nLastSwitch < uint32_t(m_nSilenceTime))
      return;
    SeedFromTime();
    const int32_t count = int32_t(m_MusicStates.size());
    // With first id 3 and three tracks, a remainder of 2 picks id 5. A lone track is taken without
    // drawing a number.
    const int32_t id = count == 1 ? m_nFirstMusicId : m_nFirstMusicId + Os::Rand() % count;
    MapSoundState* state = FindMusicState(id);
    if (!state)
      return;
    // A start that fails gives handle 0 but still takes its turn: the rotation waits out the play
    // time before it goes on.
    state->handle = CSoundManagerCL::Instance()->PlaySound(state->entry->name, 1, 0, 0);
    state->playing = true;
    m_nCurrentId = id;
    m_nCurrentHandle = state->handle;
    m_nLastSwitch = now;
    // From 10000 to 29800 ms; a remainder of 37 gives 17400.
    m_nPlayTime = 10000 + 200 * (Os::Rand() % 100);
    return;
  }
  if (now - m_nLastSwitch < uint32_t(m_nPlayTime))
    return;
  // The rotation keeps the handle of the track it started: after a map load
  // the current id may name another track of the new map, or none.
  CSoundManagerCL::Instance()->StopSound(uint16_t(m_nCurrentHandle));
  // No state is found when the new map has no such track; the rotation moves on to its pause all
  // the same.
  if (MapSoundState* state = FindMusicState(m_nCurrentId))
    state->playing = false;
  m_nCurrentId = 0;
  m_nCurrentHandle = 0;
  m_nLastSwitch = now;
  SeedFromTime();
  // From 10000 to 19900 ms, drawn afresh after each track.
  m_nSilenceTime = 10000 + 100 * (Os::Rand() % 100);
  RD_CATCH("CMapSoundMgr::UpdateMapSndBGM")
}

void CMapSoundMgr::UpdateMapSndESE(int x, int y) {
  RD_TRY
  const int cx = x / 64, cy = y / 32;
  for (MapSoundState& s : m_AmbientStates) {
    const MapSoundArea& a = *s.entry;
    if (a.kind != 2)
      continue;
    // At pixel (1000, 500) the player's cell is (15, 15), so entries with left and top from -1 to
    // 31 are in range, both ends included.
    const bool inRange = int64_t(cx) - kRange <= a.left && a.left <= int64_t(cx) + kRange &&
                         int64_t(cy) - kRange <= a.top && a.top <= int64_t(cy) + kRange;
    if (inRange && !s.playing) {
      // Plays at the centre of the 64 by 32 pixel cell: cell (10, 20) gives pixel (672, 656). The
      // products are 64-bit because the cell numbers come straight from the file.
      s.handle = CSoundManagerCL::Instance()->Play3DSound(a.name, int(int64_t(a.left) * 64 + 32),
                                                          int(int64_t(a.top) * 32 + 16), 2, 0, 0);
      // A failed start leaves the entry marked as not playing, so it is tried again on the next
      // frame in range.
      s.playing = s.handle != 0;
    } else if (!inRange && s.playing) {
      CSoundManagerCL::Instance()->StopSound(uint16_t(s.handle));
      s.playing = false;
    }
  }
  RD_CATCH("CMapSoundMgr::UpdateMapSndESE")
}
