/*
 * Expands GameWindows.def once into a list of window descriptions and derives everything else from
 * it. Layouts go from a description through LayoutOf to text or a ".lay" file. Pictures go from
 * the described id ranges through ImageColours and FramedPicture to packs or loose files.
 * GameWindowImageFill answers from the same colours without drawing, so its rules for shared ids
 * must stay in step with GameWindowImages. The descriptions and the colour map are function
 * statics, built on first use and unchanged afterwards.
 */
#include "tools/GameWindowLayouts.h"

#include <algorithm>
#include <map>
#include <set>

#include "GUI/src/UIWndProperty.h"
#include "tools/LayoutWriter.h"
#include "tools/LooseImageWriter.h"

namespace GameTools {

namespace {

// Order in the .def file matters: each control, picture and tip is attached to the entry added
// last, so a window must come before its controls and pictures, and a control before its tip.
std::vector<WindowDescription> BuildWindowDescriptions() {
  std::vector<WindowDescription> windows;
  const auto window = [&windows](const char* name, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t image) {
    windows.push_back(WindowDescription{name, x, y, w, h, image, {}, {}});
  };
  const auto control = [&windows](int32_t type, const char* name, int32_t x, int32_t y, int32_t w, int32_t h,
                                  uint32_t image) {
    windows.back().controls.push_back(WindowControlDescription{type, name, x, y, w, h, image});
  };
  // A scroll bar with arrow and thumb pictures of its own (type 9 across,
  // 10 down, over its track picture).
  const auto slider = [&windows](int32_t type, const char* name, int32_t x, int32_t y, int32_t w, int32_t h,
                                 uint32_t up, uint32_t down, uint32_t thumb, uint32_t track) {
    WindowControlDescription bar{type, name, x, y, w, h, track};
    bar.barImages[0] = up;
    bar.barImages[1] = down;
    bar.barImages[2] = thumb;
    windows.back().controls.push_back(bar);
  };
  const auto picture = [&windows](WindowImageDescription::Kind kind, uint32_t first, int32_t count, int32_t w,
                                  int32_t h) {
    windows.back().images.push_back(
        WindowImageDescription{kind, first, count, static_cast<uint16_t>(w), static_cast<uint16_t>(h)});
  };
#define GAME_WINDOW(name, x, y, w, h, image) window(name, x, y, w, h, image);
#define WINDOW_CONTROL(type, name, x, y, w, h, image) control(type, name, x, y, w, h, image);
#define WINDOW_FLAT(id, w, h) picture(WindowImageDescription::Kind::Flat, id, 1, w, h);
// A button takes four consecutive ids: one described with id 100 owns 100 to 103.
#define WINDOW_BUTTON(id, w, h) picture(WindowImageDescription::Kind::Button, id, 4, w, h);
#define WINDOW_ANIMATION(id, count, w, h) picture(WindowImageDescription::Kind::Animation, id, count, w, h);
// A bar across has no track picture, so its image is 0.
#define WINDOW_SLIDER(name, x, y, w, h, up, down, thumb) slider(9, name, x, y, w, h, up, down, thumb, 0);
#define WINDOW_VSLIDER(name, x, y, length, width, up, down, thumb, track) \
  slider(10, name, x, y, length, width, up, down, thumb, track);
#define WINDOW_TIP(text) windows.back().controls.back().hint = text;
// What the demo draws into the pictures is the demo folder builder's.
#define WINDOW_CAPTION(id, text)
#define WINDOW_PICTOGRAM(id, kind)
#define WINDOW_CODE_CAPTION(id)
#define WINDOW_TEXT(id, text, x, y, w, h, size)
#define WINDOW_TITLE(id, text, x, y, w, h, size)
#define WINDOW_SHADE(id, alpha)
#include "tools/windows/GameWindows.def"
#undef WINDOW_TIP
#undef WINDOW_CAPTION
#undef WINDOW_PICTOGRAM
#undef WINDOW_CODE_CAPTION
#undef WINDOW_TEXT
#undef WINDOW_TITLE
#undef WINDOW_SHADE
#undef GAME_WINDOW
#undef WINDOW_CONTROL
#undef WINDOW_FLAT
#undef WINDOW_BUTTON
#undef WINDOW_ANIMATION
#undef WINDOW_SLIDER
#undef WINDOW_VSLIDER
  return windows;
}

// A colour of its own for each id: hues spread by a multiplicative hash,
// kept mid-bright so the frame shows.
uint32_t ColourOfImage(uint32_t id) {
  // Each channel ends between 0x40 and 0xDF. For id 1 the product is 0x9E3779B1, which gives red
  // 0x59, green 0x57 and blue 0xDE. The mask leaves six bits a channel, so two ids can meet in one
  // colour; ImageColours sorts that out.
  const uint32_t h = id * 2654435761u;
  const uint32_t r = 0x40 + ((h >> 8) & 0x9F);
  const uint32_t g = 0x40 + ((h >> 16) & 0x9F);
  const uint32_t b = 0x40 + ((h >> 24) & 0x9F);
  return 0xFF000000u | r << 16 | g << 8 | b;
}

// The window element (UIType 1, as a window's own element reads) and one
// element per child.
LayoutWriter LayoutOf(const WindowDescription& window) {
  const auto record = [](int32_t type, const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h,
                         uint32_t image) {
    UIWndProperty r;
    r.ImageID = static_cast<int32_t>(image);
    r.PosX = x;
    r.PosY = y;
    r.SizeX = w;
    r.SizeY = h;
    r.UIType = type;
    r.UIID = name;
    return r;
  };
  LayoutWriter writer(record(1, window.name, window.x, window.y, window.width, window.height, window.image));
  for (const WindowControlDescription& c : window.controls) {
    UIWndProperty plain = record(c.type, c.name, c.x, c.y, c.width, c.height, c.image);
    plain.UIHint = c.hint;
    // The thumb picture alone decides: without one the child is written as a plain record, even if
    // arrow pictures are set.
    if (c.barImages[2] == 0) {
      writer.Add(plain);
      continue;
    }
    ScrollBar_UIWndProperty bar;
    // Assigns just the base part, so the common fields are filled in one place and the bar's own
    // fields keep their defaults until set below.
    static_cast<UIWndProperty&>(bar) = plain;
    bar.ImageUp = int32_t(c.barImages[0]);
    bar.ImageDown = int32_t(c.barImages[1]);
    bar.ImageThumb = int32_t(c.barImages[2]);
    writer.Add(bar);
  }
  return writer;
}

} // namespace

const std::vector<WindowDescription>& GameWindowDescriptions() {
  // The list is never changed after this, so pointers from FindGameWindow stay valid while the
  // program runs.
  static const std::vector<WindowDescription> windows = BuildWindowDescriptions();
  return windows;
}

const WindowDescription* FindGameWindow(const std::string& name) {
  for (const WindowDescription& w : GameWindowDescriptions())
    if (w.name == name)
      return &w;
  return nullptr;
}

std::string GameWindowLayoutText(const WindowDescription& window) { return LayoutOf(window).Text(); }

bool WriteGameWindowLayouts(const std::string& folder, const std::vector<std::string>& names, std::string* unknown) {
  // All names are resolved before the first file is written, which is why an unknown name leaves
  // the folder untouched. A write that fails later does not remove the layouts already written.
  std::vector<const WindowDescription*> chosen;
  if (names.empty()) {
    for (const WindowDescription& w : GameWindowDescriptions())
      chosen.push_back(&w);
  } else {
    for (const std::string& name : names) {
      const WindowDescription* w = FindGameWindow(name);
      if (w == nullptr) {
        if (unknown != nullptr)
          *unknown = name;
        return false;
      }
      chosen.push_back(w);
    }
  }
  for (const WindowDescription* w : chosen)
    if (!LayoutOf(*w).Write(folder + "\\" + w->name + ".lay"))
      return false;
  return true;
}

Picture FramedPicture(uint16_t width, uint16_t height, uint32_t argb) {
  Picture p;
  p.width = width;
  p.height = height;
  p.argb.assign(size_t(width) * height, argb);
  // Halves each channel; the mask drops the bit that the shift carries in from the channel above.
  // 0xFF5957DE gets the frame 0xFF2C2B6F. The frame is opaque whatever alpha `argb` has.
  const uint32_t frame = 0xFF000000u | ((argb >> 1) & 0x007F7F7Fu);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
        p.argb[size_t(y) * width + size_t(x)] = frame;
  return p;
}

// The colour of every described picture: its id's hashed colour, or, where
// a lower id took that colour already, the next free one of its id's hash
// sequence, so that no two pictures share a colour.
static const std::map<uint32_t, uint32_t>& ImageColours() {
  static const std::map<uint32_t, uint32_t> colours = [] {
    // A set, so an id described twice counts once and ids are coloured in ascending order. A newly
    // described id can therefore change the colour of higher ids that collide with it, but not of
    // lower ones.
    std::set<uint32_t> ids;
    for (const WindowDescription& w : GameWindowDescriptions())
      for (const WindowImageDescription& image : w.images)
        for (int32_t k = 0; k < image.count; ++k)
          ids.insert(image.first + static_cast<uint32_t>(k));
    std::map<uint32_t, uint32_t> out;
    std::set<uint32_t> taken;
    for (const uint32_t id : ids) {
      uint32_t colour = ColourOfImage(id);
      // insert reports whether the colour was still free. Each retry hashes the id shifted by
      // another multiple of the constant, wrapping at 32 bits, until a free colour turns up.
      for (uint32_t salt = 1; !taken.insert(colour).second; ++salt)
        colour = ColourOfImage(id + salt * 0x9E3779B9u);
      out.emplace(id, colour);
    }
    return out;
  }();
  return colours;
}

static uint32_t ColourOfDescribedImage(uint32_t id) {
  const auto found = ImageColours().find(id);
  return found != ImageColours().end() ? found->second : ColourOfImage(id);
}

uint32_t GameWindowImageFill(uint32_t id) {
  // The first description of the id is the one drawn.
  for (const WindowDescription& w : GameWindowDescriptions())
    for (const WindowImageDescription& image : w.images)
      if (id >= image.first && id - image.first < uint32_t(std::max(image.count, 0)))
        return image.width > 2 && image.height > 2 ? ColourOfDescribedImage(id) : 0;
  return 0;
}

std::vector<GuiImage> GameWindowImages() {
  std::map<uint32_t, GuiImage> byId;
  for (const WindowDescription& w : GameWindowDescriptions())
    for (const WindowImageDescription& image : w.images)
      for (int32_t k = 0; k < image.count; ++k) {
        const uint32_t id = image.first + static_cast<uint32_t>(k);
        // try_emplace keeps the first description of an id, as GameWindowImageFill does. The map
        // also puts the result in ascending id order.
        byId.try_emplace(id, GuiImage{id, FramedPicture(image.width, image.height, ColourOfDescribedImage(id))});
      }
  std::vector<GuiImage> images;
  for (auto& [id, image] : byId)
    images.push_back(std::move(image));
  return images;
}

bool WriteGameWindowImages(const std::string& packFolder) {
  return WriteGuiImageFolder(packFolder, GameWindowImages());
}

bool WriteGameWindowImagesLoose(const std::string& imageFolder) {
  // An empty result from WriteLooseImage counts as failure and ends the run; pictures written
  // before it remain.
  for (const GuiImage& image : GameWindowImages())
    if (WriteLooseImage(imageFolder, image.id, EncodeTga(image.picture.width, image.picture.height, image.picture.argb))
            .empty())
      return false;
  return true;
}

} // namespace GameTools
