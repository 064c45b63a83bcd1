/*
 * Renders one GUI window off screen and saves it as an image. RenderGuiShot writes the toolkit's
 * images into a game folder, reads that folder back through the pack index and resource loader,
 * and then opens a window and canvas over them. It loads either a layout file or the built-in
 * showcase, runs a few update passes, draws one frame and reads its pixels back. The GUI manager,
 * texture environment, fonts and program folder are process-wide, so small guard objects undo the
 * changes on every way out. Their order of declaration decides the order of clean-up.
 */
#include "tools/GuiShot.h"

#include <cstdlib>
#include <filesystem>
#include <list>
#include <memory>

#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/CoreGlobal.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "Core/CanvasSupport/InstallCanvasSupport.h"
#include "Core/Font/FontSettings.h"
#include "Core/Loader/PackDataGetBridge.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/PackIndex/FileHashRecord.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Core/Shader/ShaderCodeFactory.h"
#include "Core/Texture/TextureEnvironment.h"
#include "Core/Util/LogicClock.h"
#include "GUI/src/GameGUIDataBridge.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/RDWnd2DStaticCL.h"
#include "GUI/src/RDWnd2DTreeCtrlCL.h"
#include "GUI/src/TipDescriptionReader.h"
#include "GUI/src/UIWndProperty.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/MainWindow.h"
#include "Platform/Window/WindowMessage.h"
#include "tools/CommandLine.h"
#include "tools/GuiImagesWriter.h"

namespace GameTools {
namespace {

namespace ids = GuiImageIds;

// The showcase's tooltip: a title, a separator, an image beside wrapped
// text, and a coloured last line.
constexpr const char* kShowcaseTip =
    "[{\"type\":\"all\",\"width\":220},"
    "{\"type\":\"text\",\"info\":\"宝剑 +7\\n\",\"color\":4294956800},"
    "{\"type\":\"line\"},{\"type\":\"text\",\"info\":\"\\n\"},"
    "{\"type\":\"img\",\"imgid\":1900110036,\"width\":36,\"height\":36},"
    "{\"type\":\"set\",\"offx\":6},"
    "{\"type\":\"text\",\"autoline\":1,\"align\":1,\"info\":\"攻击 120-180，耐久 50/50，需要等级 30\\n\","
    "\"color\":4294967295},"
    "{\"type\":\"text\",\"info\":\"售价 1200\",\"color\":4286644096}]";

// Fills only the fields shared by all control types; the other fields of UIWndProperty keep their
// defaults.
UIWndProperty Record(int32_t type, const char* id, int32_t image, int32_t x, int32_t y, int32_t w, int32_t h) {
  UIWndProperty r;
  r.UIType = type;
  r.UIID = id;
  r.ImageID = image;
  r.PosX = x;
  r.PosY = y;
  r.SizeX = w;
  r.SizeY = h;
  return r;
}

// The GUI bridge of the shot: tooltip descriptions are read as the game's
// bridge reads them; everything else is the default.
class ShotBridge : public GameGUIDataBridge {
public:
  void ParseTipString(const std::string& description, std::list<TipElement>& elements) override {
    ReadTipDescription(description, elements);
  }
};

// Puts back what the shot changes of the process: program folder, bridge,
// canvas holders, fonts, texture environment.
struct ShotState {
  // The old folder and bridge are captured when the object is constructed, so it has to exist
  // before RenderGuiShot sets its own.
  std::string programFolder = GetExePath();
  GameGUIDataBridge* bridge = RDGetGUIDataBridge();
  // The loader, texture bridge and fonts are cleared rather than put back; only the GUI bridge and
  // the program folder return to their earlier values.
  ~ShotState() {
    RDSetGUIDataBridge(bridge);
    TextureEnvironment::SetLoader(nullptr);
    TextureEnvironment::SetBridge(nullptr);
    FontSettings::Instance().Clear();
    SetProgramFolder(programFolder);
  }
};

// Returns false so that callers can report and leave in one statement; a null `error` just drops
// the text.
bool Fail(std::string* error, const std::string& text) {
  if (error != nullptr)
    *error = text;
  return false;
}

} // namespace

// The ids given here are the names FillShowcase and ShowcaseSpots look for, and the positions are
// repeated as numbers in ShowcaseSpots and in the mouse move of RenderGuiShot. Change them
// together.
LayoutWriter ShowcaseLayout() {
  LayoutWriter layout(Record(2, "showcase", 0, 0, 0, kShotWidth, kShotHeight));
  layout.Add(Record(1, "image", ids::kSlot, 40, 600, 0, 0));
  layout.Add(Record(2, "button", ids::kButton, 40, 40, 4095, 4095));
  layout.Add(Record(2, "shine", ids::kButtonSparse, 120, 40, 4095, 4095));
  CheckBox_UIWndProperty check;
  // Assigning through the base reference sets only the common part, so the fields that belong to
  // the derived type keep their defaults until they are set separately. The other derived records
  // below are filled the same way.
  static_cast<UIWndProperty&>(check) = Record(3, "check", ids::kCheckBox, 200, 40, 0, 0);
  check.Title = "选中";
  layout.Add(check);
  layout.Add(Record(4, "edit", 0, 40, 90, 200, 24));
  ComboBox_UIWndProperty combo;
  static_cast<UIWndProperty&>(combo) = Record(5, "combo", 0, 280, 90, 150, 20);
  combo.Length = 100;
  layout.Add(combo);
  layout.Add(Record(6, "list", 0, 40, 140, 200, 120));
  layout.Add(Record(7, "radio", ids::kCheckBox, 300, 40, 0, 0));
  Static_UIWndProperty text;
  static_cast<UIWndProperty&>(text) = Record(8, "static", 0, 460, 40, 200, 20);
  layout.Add(text);
  ScrollBar_UIWndProperty hbar;
  static_cast<UIWndProperty&>(hbar) = Record(9, "hscroll", ids::kScrollTrack, 40, 300, 200, 0);
  layout.Add(hbar);
  ScrollBar_UIWndProperty vbar;
  static_cast<UIWndProperty&>(vbar) = Record(10, "vscroll", ids::kScrollTrack, 260, 140, 140, 0);
  layout.Add(vbar);
  layout.Add(Record(11, "tree", 0, 300, 140, 200, 150));
  layout.Add(Record(12, "rich", 0, 560, 90, 300, 120));
  layout.Add(Record(13, "slot", ids::kSlot, 560, 260, 0, 0));
  return layout;
}

// Each point is the control's position plus half the image's size: the 60 x 20 button at (40, 40)
// gives (70, 50), and the 36 x 36 slot at (560, 260) gives (578, 278). For the scroll bars the
// point falls in the 16 x 16 arrow at their start, not in the track image named by the layout.
std::vector<ShowcaseSpot> ShowcaseSpots() {
  return {
      {"image", ids::kSlot, 40 + 18, 600 + 18},     {"button", ids::kButton, 40 + 30, 40 + 10},
      {"slot", ids::kSlot, 560 + 18, 260 + 18},     {"vscroll", ids::kScrollUp, 260 + 8, 140 + 8},
      {"hscroll", ids::kScrollUp, 40 + 8, 300 + 8},
  };
}

// Controls are found by id and checked with dynamic_cast, so one that is absent or of another type
// is skipped silently instead of failing the shot.
void FillShowcase(RDWnd2DBaseCL& window) {
  if (auto* edit = dynamic_cast<RDWnd2DEditCL*>(window.FindChildM("edit"))) {
    edit->SetTextColorM(0xFFFFFFFFu);
    edit->SetTextM("编辑框 Edit");
  }
  if (auto* text = dynamic_cast<RDWnd2DStaticCL*>(window.FindChildM("static")))
    text->SetText("静态文字 Static");
  if (auto* rich = dynamic_cast<RDWnd2DRichEditCL*>(window.FindChildM("rich")))
    rich->AppendString("欢迎来到 #ITEMLINK<STR:宝剑,OWERGUID:1,ITEMGUID:2># 的世界，点击链接查看。");
  if (auto* check = dynamic_cast<RDWnd2DCheckCL*>(window.FindChildM("check")))
    check->SetCheckM(1);
  if (auto* shine = dynamic_cast<RDWnd2DButtonCL*>(window.FindChildM("shine")))
    shine->SetShine(1);
  if (auto* button = dynamic_cast<RDWnd2DButtonCL*>(window.FindChildM("button")))
    button->SetHint("按钮");
  if (auto* list = dynamic_cast<RDWnd2DListBoxCL*>(window.FindChildM("list"))) {
    for (const char* row : {"第一行 Row one", "第二行 Row two", "第三行 Row three", "第四行 Row four"})
      list->AddStringM(row);
    list->SetCurSelM(1, 0);
  }
  if (auto* combo = dynamic_cast<RDWnd2DComboBoxCL*>(window.FindChildM("combo"))) {
    combo->AddString("普通 Normal", 1);
    combo->AddString("困难 Hard", 2);
    combo->SetCurSelect(1);
  }
  if (auto* tree = dynamic_cast<RDWnd2DTreeCtrlCL*>(window.FindChildM("tree"))) {
    // Creates a node, links it into its parent's children and returns it, so that a branch can
    // take children of its own, as "quests" does below.
    auto add = [](TreeNode* parent, const char* name, const char* caption) {
      auto* node = new TreeNode(parent);
      node->SetName(name);
      node->SetText(caption);
      parent->children.push_back(node);
      return node;
    };
    tree->GetRoot()->SetText("日志 Journal");
    tree->GetRoot()->SetExpand(true);
    TreeNode* quests = add(tree->GetRoot(), "quests", "任务 Quests");
    quests->SetExpand(true);
    add(quests, "q1", "寻找宝剑");
    add(quests, "q2", "拜访村长");
    add(tree->GetRoot(), "done", "已完成 Done");
  }
  // This control carries the tooltip that the shot opens later by moving the mouse onto it.
  if (auto* image = dynamic_cast<RDWnd2DBaseCL*>(window.FindChildM("image")))
    image->SetTipInfo(kShowcaseTip);
}

// Locals are destroyed in reverse order, and this function relies on it: the canvas goes before
// the window, the loader before the pack bridge and index it reads from, and the temporary folder
// only after all of these.
bool RenderGuiShot(const std::string& outPath, const std::string& layoutPath, std::string* error,
                   std::vector<uint32_t>* pixels, const std::string& workFolder) {
  // Declared first so that its destructor runs last, after everything that still uses the changed
  // state.
  ShotState restore;
  // The game folder of the shot: its packs hold the toolkit's images.
  std::filesystem::path work;
  if (workFolder.empty()) {
    std::error_code ec;
    // mkdtemp replaces the X characters in this string with a unique name, so the same string
    // holds the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "gui-shot-XXXXXX").string();
    if (ec || mkdtemp(pattern.data()) == nullptr)
      return Fail(error, "cannot make a temporary folder");
    work = pattern;
  }
  // With a caller's folder `work` stays empty, and removing an empty path deletes nothing, so that
  // folder is left in place. The error_code overload keeps a failed removal from throwing out of
  // the destructor.
  struct RemoveWork {
    std::filesystem::path path;
    ~RemoveWork() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } removeWork{work};
  const std::string folder = workFolder.empty() ? Os::FromSystemPath(work.string()) : workFolder;
  CreateDirectories(folder, false);
  SetProgramFolder(folder);
  // The images must be on disk before InitFolders below indexes the same folder.
  if (!WriteGuiImages(folder + "\\resource2"))
    return Fail(error, "cannot write the toolkit's images");

  InstallCanvasSupport();
  ReadPackInfo index;
  PackDataGetBridge packBridge(&index);
  packBridge.InitFolders(folder + "\\resource2", nullptr);
  auto loader = std::make_unique<ResourceLoaderManagerCL>(8u << 20, 1u << 20, &packBridge);
  TextureEnvironment::SetLoader(loader.get());
  TextureEnvironment::SetBridge(&packBridge);
  // Holding the view here keeps the bucket arrays alive for the canvas, which is handed raw
  // pointers to them further down and is destroyed earlier.
  const std::shared_ptr<PackBucketView> view = index.GetIndexView();
  if (!view)
    return Fail(error, "the toolkit's images cannot be read back");

  // Fonts left by the process are dropped, so the shot has a single setting to draw with.
  FontSettings::Instance().Clear();
  FontSetting system;
  system.FontUseName = "system";
  system.FontName = "system"; // the face fontconfig gives for this name
  system.FontType = 0;
  system.FontHeight = 14;
  FontSettings::Instance().Add(system);

  std::string why;
  std::unique_ptr<Wnd::MainWindow> mainWindow =
      Wnd::MainWindow::Create({"gui-shot", kShotWidth, kShotHeight, false, true}, &why);
  if (!mainWindow)
    return Fail(error, "no window: " + why);
  ShotBridge bridge;
  // Stays false unless the pixels are read back in full and the file is written; the last line
  // turns it into the result.
  bool saved = false;
  {
    auto canvas = std::make_unique<DXCanvasCL>(mainWindow.get(), 0, kShotWidth, kShotHeight, 0, 0);
    // Nothing may keep the canvas once it goes, whichever way this block ends.
    struct LeaveCanvas {
      // Declared after the canvas, so it runs before the canvas is destroyed and the globals never
      // point at a dead one. This covers the early returns for a missing GL device and for a
      // layout that does not load as well.
      ~LeaveCanvas() {
        RDUIManagerCL* manager = RDGetUIManager();
        manager->SetMainWindowM(nullptr);
        manager->SetCanvas(nullptr);
        CoreGlobal::Instance().SetCanvas(nullptr);
      }
    } leaveCanvas;
    canvas->Init(0);
    if (!canvas->Device().GetDevice())
      return Fail(error, "no GL device");
    ShaderCodeFactory::Instance()->Init(canvas.get());
    // Gives the canvas the image index bucket by bucket, skipping those without records. Without
    // this step it would not know the images just written.
    for (uint32_t b = 0; b < uint32_t(kResourceBucketCount); ++b)
      if (view->counts[b] > 0)
        canvas->UpdataImageHashTable(b, view->buckets[b].get(), uint32_t(view->counts[b]));
    CoreGlobal::Instance().SetCanvas(canvas.get());
    RDSetGUIDataBridge(&bridge);
    RDUIManagerCL* manager = RDGetUIManager();
    manager->SetCanvas(canvas.get());
    // Events from opening the window are pumped and then thrown away, so the size message posted
    // next is the first one the GUI gets from this queue.
    mainWindow->PumpEvents();
    mainWindow->Messages().Clear();
    RDPostMessageGUI(mainWindow.get(), Wnd::kMsgSize, 0, 0);

    auto* window = new RDWnd2DBaseCL("GuiShot", RDGetDeskTop(), 0);
    // Taken before loading, because after an exception the pointer alone cannot tell whether the
    // window still exists.
    const uint32_t windowHandle = window->GetHandle();
    window->SetSizeM(kShotWidth, kShotHeight);
    // The try block covers FillShowcase too, so a failure while filling the showcase is reported
    // as a layout error with an empty path.
    try {
      if (layoutPath.empty()) {
        window->LoadLayOutString(ShowcaseLayout().Text());
        FillShowcase(*window);
      } else {
        window->LoadLayOut(layoutPath);
      }
    } catch (...) {
      // The window is released only when its handle still leads to the same object. The pointer is
      // compared, not followed, so this holds even if loading has already destroyed it.
      if (RDWndBaseCL::FromHandle(windowHandle) == window)
        window->Release();
      return Fail(error, "the layout does not load: " + layoutPath);
    }
    // Several passes with the clock moving on by 17 each time, 68 in all, let the controls take in
    // the layout and the posted size message before drawing.
    for (int i = 0; i < 4; ++i) {
      SetLogicClock(GetLogicClock() + 17);
      RDGuiUpDatedataM();
    }
    // The point is (58, 618), the centre of the 36 x 36 slot image at (40, 600). One more update
    // handles the message, so the tooltip is in place when the frame is drawn.
    if (layoutPath.empty()) {
      // The mouse rests on the image whose tooltip shows.
      RDPostMessageGUI(mainWindow.get(), Wnd::kMsgMouseMove, 0, Wnd::MakePointParam(40 + 18, 600 + 18));
      RDGuiUpDatedataM();
    }
    canvas->BeginFrame(1, 0xFF303040u);
    canvas->SpriteBegin();
    RDGuiRender(canvas.get());
    canvas->SpriteEnd();
    canvas->EndFrame();
    canvas->CommandBufferFlush();
    std::vector<uint32_t> px;
    // A failed read, or one with a different pixel count, skips the save and leaves `pixels`
    // untouched.
    if (canvas->Device().GetDevice()->ReadPresentedPixels({0, 0, kShotWidth, kShotHeight}, px) == Gfx::kOk &&
        px.size() == size_t(kShotWidth) * kShotHeight) {
      for (uint32_t& p : px)
        p |= 0xFF000000u; // the picture is opaque
      // The file is saved before the buffer is moved out, so the caller gets the picture even when
      // saving fails.
      saved = Gfx::SaveImageFile(outPath, kShotWidth, kShotHeight, px.data());
      if (pixels != nullptr)
        *pixels = std::move(px);
    }
    // Released inside the block, while the manager and canvas are still set.
    window->Release();
  }
  // The canvas was built on this window and is gone by now, so the window can follow.
  mainWindow.reset();
  return saved || Fail(error, "cannot save " + outPath);
}

int RunGuiShotCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunNamedCommand(args, err, {{"gui-shot", [](const std::vector<std::string>& a) {
                                        // The command name counts as an argument, so two means
                                        // only an output path and three adds a layout. The
                                        // environment variable set below must be in place before
                                        // the window is created, and a value the user has set
                                        // already is kept.
                                        if (a.size() < 2 || a.size() > 3)
                                          throw UsageError(
                                              "usage: gui-shot <out.png> [<layout.lay>]  (the "
                                              "showcase window without a layout)");
                                        // Headless unless told otherwise: without this SDL would try
                                        // the desktop drivers first, and each one missing complains.
                                        setenv("SDL_VIDEODRIVER", "offscreen", 0);
                                        std::string error;
                                        const std::string layout =
                                            a.size() == 3 ? Os::FromSystemPath(a[2]) : std::string();
                                        if (!RenderGuiShot(Os::FromSystemPath(a[1]), layout, &error))
                                          throw std::runtime_error(error);
                                        return 0;
                                      }}});
}

} // namespace GameTools
