#pragma once
// The client's two XML look-up files, for tests, the shell folder and the
// demo:
//   "ChatFace.xml"     one element per chat face (the code a player types,
//                      a description, the picture and its rectangle)
//   "UserGuideMgr.xml" the user guide: guides in order, each with its steps
// Texts are GB2312 bytes; the files are written as such, with a GB2312
// declaration.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tools/GuiImagesWriter.h"

namespace GameTools {

struct ChatFaceRow {
  std::string name; // the code typed, "/smile"
  std::string desc;
  int32_t image = 0;
  int32_t x = 0, y = 0, w = 0, h = 0;

  bool operator==(const ChatFaceRow&) const = default;
};

struct GuideStepRow {
  std::string guide;
  std::string step;
  std::string desc;

  bool operator==(const GuideStepRow&) const = default;
};

// <Faces> with one <Face name desc image x y w h/> per row, in row order.
std::string ChatFaceXmlText(const std::vector<ChatFaceRow>& faces);
// <UserGuide> with one <Guide name> per run of rows of one guide, holding a
// <Step name desc/> per row: rows of a guide that come apart give two
// elements of that name, as a file may hold them.
std::string UserGuideXmlText(const std::vector<GuideStepRow>& steps);

// What the shell folder writes: two faces over pictures of their own, and
// one guide of two steps.
std::vector<ChatFaceRow> ShellFolderChatFaces();
std::vector<GuiImage> ShellFolderChatFacePictures();
std::vector<GuideStepRow> ShellFolderGuideSteps();

// gametool chat-faces OUT.xml "name|desc|image|x|y|w|h"...
// gametool user-guide OUT.xml "guide|step|desc"...
// (texts UTF-8 on the command line): the exit status, or -1 when args[0] is
// neither command.
int RunLookupFileCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
