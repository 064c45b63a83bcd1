/*
 * Writes a small game folder from nothing: settings, tables, fonts, a script, window layouts,
 * pictures and, on request, a world with quests. WriteShellFolder does this in one pass in which
 * some later steps replace files of earlier ones, so their order matters. With withholdTo set, the
 * avatar part file and the checked packs go into a separate server folder instead of the client's.
 * The write failures detected here are thrown as runtime_error, and RunShellFolderCommand builds
 * the options from a command line.
 */
#include "tools/ShellFolder.h"

#include <filesystem>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Game/Input/HotKeySettingFile.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "data/Setting/GameBasicSetting.h"
#include "data/Setting/GameServerList.h"
#include "data/Setting/GameSettingMgr.h"
#include "data/Setting/GameStartSetting.h"
#include "data/Table/TableCatalogue.h"
#include "tools/CommandLine.h"
#include "tools/GameWindowLayouts.h"
#include "tools/GuiImagesWriter.h"
#include "tools/ImageRecordWriter.h"
#include "tools/LoadingArtWriter.h"
#include "tools/LookupFiles.h"
#include "tools/MpkWriter.h"
#include "tools/PackRecordWriter.h"
#include "tools/QuestFileWriter.h"
#include "tools/ShellWorld.h"
#include "tools/ShellWorldHurt.h"
#include "tools/TableJson.h"
#include "tools/TableWriter.h"

namespace GameTools {

namespace {

namespace fs = std::filesystem;

// The bytes go out as they are, with no change of encoding or line ends, so the caller must pass
// text already in the encoding its file declares.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  WriteAllBytes(path.string(), std::vector<uint8_t>(text.begin(), text.end()));
}

// The bodies appended to this head here are plain ASCII, whose bytes are the same in GB2312, so
// they need no conversion.
constexpr char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n";

// Turns a failed save into an exception, so the callers go on without checking. The path is
// converted because the settings code takes program paths, not system ones.
void SaveDescribed(CClassInfo& info, const fs::path& path) {
  fs::create_directories(path.parent_path());
  if (!CGameSettingMgr::SaveSettingFile(info, Os::FromSystemPath(path.string())))
    throw std::runtime_error("cannot write " + path.string());
}

// Every table of the catalogue without rows, one file per file name (the
// region tables share theirs).
void WriteEmptyTables(const fs::path& folder) {
  // Shared by address between the contents below, so it has to live until the last file's text is
  // built.
  const TableRows none;
  // Grouped by file name before anything is written: tables with the same xmlBase end up in one
  // vector and one file. Written one by one, each would replace the one before it and only the
  // last would remain.
  std::map<std::string, std::vector<TableContent>> files;
  for (const TableSpec& tableSpec : TableCatalogue())
    files[std::string(tableSpec.xmlBase) + ".xml"].push_back({&tableSpec, &none});
  for (const auto& [name, contents] : files)
    WriteText(folder / name, TableXmlText(contents));
}

// A pack of one 2 x 2 image, as a server holds it.
std::vector<uint8_t> OneImagePack(uint32_t imageId) {
  ImageRecordData d;
  d.fields.id = imageId;
  d.fields.format = 21;
  d.fields.width = d.fields.height = d.fields.storedWidth = d.fields.storedHeight = 2;
  // 16 bytes are 2 x 2 pixels at 4 bytes each; a change of the size above has to change this count
  // too.
  d.stored = EncodeImageData(d.fields, BlockCompression::Stored, std::vector<uint8_t>(16, 0xFF));
  MpkWriter pack(1);
  // AddData is evaluated as an argument, so the image bytes are in the pack before the record that
  // takes its result is added.
  pack.AddRecord(imageId, EncodePackRecord(d.fields), pack.AddData(d.stored));
  return pack.Build();
}

} // namespace

// The strings come back in GBK, the form in which WriteShellFolder puts them into the LoadingWords
// table. Anything comparing them with UTF-8 text has to convert first.
std::vector<std::string> ShellFolderLoadingWords() {
  // UTF-8 in the source whatever the compiler's execution character set.
  const char8_t* const words[] = {u8"按住鼠标右键可以奔跑。", u8"组队打怪经验更多。\n\n记得常回城补给。",
                                  u8"Tips come back every thirty seconds."};
  std::vector<std::string> out;
  for (const char8_t* w : words)
    out.push_back(Os::GbkFromUtf8(reinterpret_cast<const char*>(w)));
  return out;
}

// Creates the Setting folder when needed, so it also works alone, and replaces an earlier list.
// Server entries are expected in UTF-8 and stored in GBK, while the two URLs are stored as given.
void WriteShellServerList(const std::string& systemFolder, const ShellFolderOptions& options) {
  GameServerList servers;
  servers.m_AreaID = "0";
  servers.m_MiniClientUrl = options.baseUrl;
  servers.m_WndRegisterUrl = options.registerUrl;
  for (const std::string& entry : options.servers)
    servers.m_ServerInfo.push_back(Os::GbkFromUtf8(entry));
  SaveDescribed(servers.m_ClassInfo, fs::path(systemFolder) / "Setting" / "ServerList.xml");
}

// Existing files are overwritten but nothing is deleted, so a file from an earlier run with other
// options stays, for example HotKeySetting.xml when hotkeys is now off.
void WriteShellFolder(const std::string& systemFolder, const ShellFolderOptions& options) {
  const fs::path root(systemFolder);
  fs::create_directories(root);
  const fs::path setting = root / "Setting";

  GameStartSetting start;
  start.m_ReadResourceType = options.loose ? 1 : 0;
  start.m_ScreenSizeIndex = options.sizeIndex;
  start.m_IsFullScreen = options.fullScreen;
  SaveDescribed(start.m_ClassInfo, setting / "GameStartSetting.xml");
  // The fresh switches, but no campaign calendar opening by itself over
  // the windows a suite enters the world to try.
  GameBasicSetting basic;
  // Replaces whatever the constructor left with exactly kBasicSettingCount entries, all false.
  basic.m_BasicSettingData.assign(GameBasicSetting::kBasicSettingCount, false);
  basic.m_AutoPopCampaign = false;
  SaveDescribed(basic.m_ClassInfo, setting / "GameBasicSetting.xml");

  WriteShellServerList(root.string(), options);

  // One element per pack id; with no ids the file still has its root element, just without
  // children.
  std::string checks = std::string(kXmlHead) + "<CheckMPKID>\n";
  for (const uint32_t id : options.checkPacks)
    checks += "  <MPK ID=\"" + std::to_string(id) + "\" />\n";
  WriteText(setting / "CheckMPKId.xml", checks + "</CheckMPKID>\n");
  WriteText(setting / "SoundDownLoadSetting.xml", std::string(kXmlHead) + "<SoundName>\n</SoundName>\n");
  WriteText(setting / "ModelSelectRange.xml", std::string(kXmlHead) + "<ModelSelectRange>\n</ModelSelectRange>\n");
  if (options.hotkeys)
    WriteText(setting / "HotKeySetting.xml", FormatHotKeySettingFile(DefaultHotKeyRecords()));

  // Has to come before the filled tables below: a file of the same name then replaces its empty
  // version, while in the reverse order the rows would be lost.
  WriteEmptyTables(root / "db");
  const TableSpec& words = GetTableSpec(TableId::LoadingWords);
  TableRows rows;
  for (const std::string& text : ShellFolderLoadingWords())
    rows.push_back(TableRow{{0, text}});
  WriteText(root / "db" / (std::string(words.xmlBase) + ".xml"), TableXmlText(words, rows));
  WriteText(root / "db" / "ChatFace.xml", ChatFaceXmlText(ShellFolderChatFaces()));
  WriteText(root / "db" / "UserGuideMgr.xml", UserGuideXmlText(ShellFolderGuideSteps()));
  if (!WriteLoadingArt(Os::FromSystemPath(root.string())))
    throw std::runtime_error("cannot write the loading pictures into " + root.string());
  // The loading texts' face, the interface's and the server selection's
  // names (outlined), found by name.
  WriteText(root / "Font" / "FontSetting.xml",
            std::string(kXmlHead) +
                "<Root>\n"
                "  <Font FontUseName=\"system\" FontName=\"system\" FontType=\"0\" FontHeight=\"12\"/>\n"
                "  <Font FontUseName=\"SIMLI18\" FontName=\"SIMLI18\" FontType=\"0\" FontHeight=\"18\"/>\n"
                "  <Font FontUseName=\"SIMLI\" FontName=\"SIMLI18\" FontType=\"0\" FontHeight=\"18\" FontGrow=\"1\"/>\n"
                "</Root>\n");

  WriteText(root / "guiscript" / "LoadAllFile.lua",
            "-- The shell folder's scripts: nothing but the event entry.\n"
            "ShellFolderScripts = 1\n"
            "function OnGameLuaEvent(event)\n"
            "end\n");

  const fs::path packs = root / "resource2";
  const std::string avatarParts = std::string(kXmlHead) + "<AvatarParts>\n</AvatarParts>\n";
  // Without withholding, the checked packs are only listed in CheckMPKId.xml and get no file here.
  // With it, they and the avatar part file are written under the server's "resource" folder, and
  // the client's "resource2" is left without them.
  if (options.withholdTo.empty()) {
    WriteText(packs / "AvatarPartData.xml", avatarParts);
  } else {
    const fs::path server = fs::path(options.withholdTo) / "resource";
    WriteText(server / "AvatarPartData.xml", avatarParts);
    for (const uint32_t id : options.checkPacks) {
      // The image id keeps the last five digits of the pack id: pack 212345 gives 1200012345, as
      // pack 12345 does. The sum stays far below the uint32_t limit for any pack id.
      const std::vector<uint8_t> bytes = OneImagePack(1200000000u + id % 100000u);
      fs::create_directories(server);
      // Ids below 100000 get a single leading zero, not padding to a fixed width: 12345 becomes
      // "012345.mpk", 123456 stays "123456.mpk" and 7 becomes "07.mpk".
      WriteAllBytes((server / ((id < 100000 ? "0" : "") + std::to_string(id) + ".mpk")).string(), bytes);
    }
  }
  // The game windows built so far: their layouts, and their pictures in the
  // packs and, for a client without packs, as loose files. The toolkit's
  // own pictures, the windows' and the world's numbers over hit roles go
  // into the packs in one write: every id from 1900000000 on falls in one
  // bucket, and a second write of a container would replace the first.
  std::vector<GuiImage> images = GuiFixedImages();
  for (GuiImage& window : GameWindowImages())
    images.push_back(std::move(window));
  for (GuiImage& face : ShellFolderChatFacePictures())
    images.push_back(std::move(face));
  if (options.world)
    for (GuiImage& hurt : ShellWorldHurtPictures())
      images.push_back(std::move(hurt));
  // The chain stops at the first step that fails, and the loose pictures are tried only when asked
  // for. The exception doesn't tell which step it was, and files already written stay.
  if (!WriteGameWindowLayouts(Os::FromSystemPath((root / "GUILayout").string()), {}, nullptr) ||
      !WriteGuiImageFolder(Os::FromSystemPath(packs.string()), images) ||
      (options.loose && !WriteGameWindowImagesLoose(Os::FromSystemPath((root / "image").string()))))
    throw std::runtime_error("cannot write the game windows into " + root.string());

  WriteText(root / "sound" / "Sound.events.xml", std::string(kXmlHead) + "<project name=\"Sound\">\n</project>\n");
  // Made even without a world, in which case this function puts nothing into it.
  fs::create_directories(root / "Task");
  if (options.world) {
    // An empty path means nothing is withheld. The world then gets the client's AvatarPartData.xml
    // and an empty server folder; otherwise it gets the server's copy, the same file that was
    // written above.
    const fs::path server = options.withholdTo.empty() ? fs::path() : fs::path(options.withholdTo) / "resource";
    WriteShellWorld(root.string(), ((server.empty() ? packs : server) / "AvatarPartData.xml").string(),
                    server.string());
    // Quests over the world's tables.
    WriteQuestSet((root / "Task").string());
  }
}

// The word after the command name is the output folder, so options are read from the third word
// on.
int RunShellFolderCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunNamedCommand(
      args, err,
      {{"shell-folder", [](const std::vector<std::string>& a) {
          if (a.size() < 2)
            throw UsageError(
                "usage: shell-folder OUT [--loose] [--check-packs ID,...] [--size-index N] "
                "[--full-screen] [--server ENTRY]... [--base-url URL] [--withhold-to DIR] [--hotkeys] [--world]");
          ShellFolderOptions options;
          for (size_t i = 2; i < a.size(); ++i) {
            // Moves the loop's own index onto the value, so the next round starts after it. Each
            // call consumes a word, so an option may call it only once per value. The next word is
            // taken even if it begins with dashes.
            auto value = [&]() -> const std::string& {
              if (i + 1 >= a.size())
                throw UsageError(a[i] + " needs a value");
              return a[++i];
            };
            if (a[i] == "--world") {
              options.world = true;
            } else if (a[i] == "--loose") {
              options.loose = true;
            } else if (a[i] == "--full-screen") {
              options.fullScreen = true;
            } else if (a[i] == "--size-index") {
              // The bounds are the whole int32_t range, negatives included, so the cast loses
              // nothing; the index isn't compared with any list of sizes here.
              options.sizeIndex = int32_t(Number(value(), -2147483647LL - 1, 2147483647, "size index"));
            } else if (a[i] == "--check-packs") {
              // Ids add up over repeated options: "--check-packs 1,2 --check-packs 3" gives three.
              // The upper bound is the largest uint32_t.
              for (const std::string& id : Split(value(), ','))
                options.checkPacks.push_back(uint32_t(Number(id, 0, 4294967295LL, "pack id")));
            } else if (a[i] == "--server") {
              // Repeatable, with the entries kept in the order given; for the single-valued
              // options the last one wins.
              options.servers.push_back(value());
            } else if (a[i] == "--base-url") {
              options.baseUrl = value();
            } else if (a[i] == "--withhold-to") {
              options.withholdTo = value();
            } else if (a[i] == "--hotkeys") {
              options.hotkeys = true;
            } else {
              throw UsageError("unknown option " + a[i]);
            }
          }
          // Runs only after the whole command line has been read, so a bad option leaves the disk
          // untouched.
          WriteShellFolder(a[1], options);
          return 0;
        }}});
}

} // namespace GameTools
