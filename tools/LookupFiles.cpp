/*
 * Turns rows of chat faces and guide steps into XML text, and offers both as commands that parse
 * the rows from arguments. Row texts are already GBK by the time they reach the XML builders; the
 * conversion from UTF-8 happens where rows are made, from literals or from the command line. Both
 * builders end in one helper that puts the declaration in front of the printed tree. The sample
 * rows for the shell folder come from here too.
 */
#include "tools/LookupFiles.h"

#include <tinyxml.h>

#include "Platform/Os/TextCodec.h"
#include "tools/CommandLine.h"

namespace GameTools {

namespace {

constexpr char kLookupXmlHead[] = "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n";

// The element's text, attributes escaped by TinyXML and bytes kept.
std::string LookupElementText(const TiXmlElement& root) {
  // The printer visits just the element, not a document, so no declaration comes out of it and the
  // fixed head has to be put in front.
  TiXmlPrinter printer;
  printer.SetIndent("  ");
  root.Accept(&printer);
  return std::string(kLookupXmlHead) + printer.Str();
}

// Texts arrive as UTF-8 (the command line, and literals written u8 so that
// the source's text is the same whatever the execution character set).
std::string LookupText(const std::string& utf8) { return Os::GbkFromUtf8(utf8); }
// In C++20 a u8 literal is made of char8_t and does not convert to std::string, hence this
// overload; the cast changes the type and not the bytes.
std::string LookupText(const char8_t* utf8) { return Os::GbkFromUtf8(reinterpret_cast<const char*>(utf8)); }

} // namespace

std::string ChatFaceXmlText(const std::vector<ChatFaceRow>& faces) {
  TiXmlElement root("Faces");
  for (const ChatFaceRow& f : faces) {
    TiXmlElement e("Face");
    e.SetAttribute("name", f.name.c_str());
    e.SetAttribute("desc", f.desc.c_str());
    e.SetAttribute("image", f.image);
    e.SetAttribute("x", f.x);
    e.SetAttribute("y", f.y);
    e.SetAttribute("w", f.w);
    e.SetAttribute("h", f.h);
    // InsertEndChild stores a copy, so the attributes have to be set before this call.
    root.InsertEndChild(e);
  }
  return LookupElementText(root);
}

std::string UserGuideXmlText(const std::vector<GuideStepRow>& steps) {
  TiXmlElement root("UserGuide");
  TiXmlElement* guide = nullptr;
  for (size_t i = 0; i < steps.size(); ++i) {
    // A new Guide starts where the name differs from the row before: guides A, A, B, A give three
    // elements, A with two steps, then B, then A again. In the first row guide is null, so the
    // test stops before reading steps[i - 1].
    if (guide == nullptr || steps[i].guide != steps[i - 1].guide) {
      TiXmlElement g("Guide");
      g.SetAttribute("name", steps[i].guide.c_str());
      // The returned pointer is the copy owned by root. Steps must go into that copy, since g is
      // gone at the end of this block.
      guide = root.InsertEndChild(g)->ToElement();
    }
    TiXmlElement s("Step");
    s.SetAttribute("name", steps[i].step.c_str());
    s.SetAttribute("desc", steps[i].desc.c_str());
    guide->InsertEndChild(s);
  }
  return LookupElementText(root);
}

std::vector<ChatFaceRow> ShellFolderChatFaces() {
  const std::vector<GuiImage> pictures = ShellFolderChatFacePictures();
  // The ids are taken from the picture list by position, so a changed id there carries over to the
  // faces. That list must hold at least two entries, and its ids must fit in int32_t.
  return {{"/:)", LookupText(u8"微笑"), int32_t(pictures[0].id), 0, 0, 20, 20},
          {"/:(", LookupText(u8"难过"), int32_t(pictures[1].id), 0, 0, 20, 20}};
}

std::vector<GuiImage> ShellFolderChatFacePictures() {
  return {{1900240001u, GuiPicture(20, 20, 0xFFF0D020)}, {1900240002u, GuiPicture(20, 20, 0xFF40A0F0)}};
}

std::vector<GuideStepRow> ShellFolderGuideSteps() {
  // Both rows carry the same guide name and stand together, so they end up as two steps of one
  // Guide element.
  return {{LookupText(u8"新手"), LookupText(u8"移动"), LookupText(u8"点击地面行走，按住右键奔跑。")},
          {LookupText(u8"新手"), LookupText(u8"战斗"), LookupText(u8"点击怪物进行攻击。")}};
}

int RunLookupFileCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunNamedCommand(args, err,
                         {{"chat-faces",
                           [](const std::vector<std::string>& a) {
                             // a[0] is the command and a[1] the output file, so rows start at
                             // index 2. With no rows the file holds an empty Faces element.
                             if (a.size() < 2)
                               throw UsageError("usage: chat-faces OUT.xml \"name|desc|image|x|y|w|h\"...");
                             std::vector<ChatFaceRow> faces;
                             for (size_t i = 2; i < a.size(); ++i) {
                               const std::vector<std::string> p = Split(a[i], '|');
                               // The bar is the separator and has no escape, so a bar inside a
                               // name or description gives more than seven parts and the row is
                               // refused.
                               if (p.size() != 7)
                                 throw UsageError("a face is \"name|desc|image|x|y|w|h\": " + a[i]);
                               auto n = [&](size_t k, const char* what) {
                                 // The bounds are exactly those of int32_t, so the cast loses
                                 // nothing.
                                 return int32_t(Number(p[k], -2147483647LL - 1, 2147483647, what));
                               };
                               faces.push_back({LookupText(p[0]), LookupText(p[1]), n(2, "image"), n(3, "x"), n(4, "y"),
                                                n(5, "w"), n(6, "h")});
                             }
                             const std::string text = ChatFaceXmlText(faces);
                             // Writing comes after all rows have been parsed, so a bad row throws
                             // before the output file is touched.
                             WriteAllBytes(a[1], std::vector<uint8_t>(text.begin(), text.end()));
                             return 0;
                           }},
                          {"user-guide", [](const std::vector<std::string>& a) {
                             if (a.size() < 2)
                               throw UsageError("usage: user-guide OUT.xml \"guide|step|desc\"...");
                             std::vector<GuideStepRow> steps;
                             for (size_t i = 2; i < a.size(); ++i) {
                               const std::vector<std::string> p = Split(a[i], '|');
                               // Three parts exactly, as with faces: a description containing a
                               // bar is refused rather than cut short.
                               if (p.size() != 3)
                                 throw UsageError("a step is \"guide|step|desc\": " + a[i]);
                               steps.push_back({LookupText(p[0]), LookupText(p[1]), LookupText(p[2])});
                             }
                             // Rows of one guide must follow each other on the command line to
                             // share a Guide element.
                             const std::string text = UserGuideXmlText(steps);
                             WriteAllBytes(a[1], std::vector<uint8_t>(text.begin(), text.end()));
                             return 0;
                           }}});
}

} // namespace GameTools
