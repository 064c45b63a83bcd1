/*
 * Turns command-line arguments into sound content: a generated sine tone, a TinyXML manifest of
 * events, or a map's sound list. RunSoundCommand picks the handler by name; a handler takes
 * args[1] as the output path and walks its options from index 2. Bad arguments leave it as a
 * UsageError, and 0 is returned only after the write call. The handlers share no changing state.
 */
#include "tools/SoundCommands.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdint>
#include <map>

#include "Core/Base/FileHelpers.h"
#include "GameBaseLib/Audio/MapSoundFile.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Sound/PcmFile.h"
#include "tools/CommandLine.h"

namespace GameTools {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kToneRate = 48000;

// Takes the value after option args[i] and moves the caller's i onto it, so the loop's own ++i
// goes on to the next option. The bound is checked before the move, so the error names the option.
const std::string& Value(const std::vector<std::string>& args, size_t& i) {
  if (i + 1 >= args.size())
    throw UsageError(args[i] + " needs a value");
  return args[++i];
}

int Tone(const std::vector<std::string>& args) {
  if (args.size() < 2)
    throw UsageError("usage: tone <out.wav|.ogg|.flac> [--hz F] [--ms N]");
  int64_t hz = 440, ms = 300;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--hz")
      hz = Number(Value(args, i), 1, kToneRate / 2, "frequency");
    else if (args[i] == "--ms")
      ms = Number(Value(args, i), 1, 600000, "length");
    else
      throw UsageError("unknown option " + args[i]);
  }
  Sound::PcmData pcm;
  pcm.frequency = kToneRate;
  pcm.channels = 1;
  // The product is computed in 64 bits because ms is int64_t: 600000 ms gives 28,800,000,000
  // before the division, too much for an int. The default 300 ms gives 14400 samples.
  pcm.samples.resize(size_t(kToneRate * ms / 1000));
  if (pcm.samples.empty())
    throw UsageError("the tone is shorter than one sample");
  // Half scale keeps the rounded peak at 16384, inside int16_t. At 440 Hz sample 1 is sin(0.0576)
  // * 16383.5, which rounds to 943.
  for (size_t i = 0; i < pcm.samples.size(); ++i)
    pcm.samples[i] = int16_t(std::lround(std::sin(2 * kPi * double(hz) * double(i) / kToneRate) * 0.5 * 32767));
  std::string error;
  if (!Sound::WritePcmFile(Os::FromSystemPath(args[1]), pcm, &error))
    throw UsageError(args[1] + ": " + error);
  return 0;
}

// Finds the child with this element kind and name, or appends one, so events that share a group
// path end up under the same group. InsertEndChild stores a copy, which is why its result is
// returned and not the local element.
TiXmlElement* Child(TiXmlElement* parent, const char* element, const std::string& name) {
  for (TiXmlElement* c = parent->FirstChildElement(element); c; c = c->NextSiblingElement(element))
    if (c->Attribute("name") && name == c->Attribute("name"))
      return c;
  TiXmlElement made(element);
  made.SetAttribute("name", name);
  return parent->InsertEndChild(made)->ToElement();
}

int SoundProject(const std::vector<std::string>& args) {
  if (args.size() < 2)
    throw UsageError("usage: sound-project <out.xml> [--project NAME] PATH=FILE[,3d][,loop][,stream][,param=NAME]...");
  std::string project = "Sound";
  std::vector<std::string> events;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--project")
      project = Os::GbkFromUtf8(Value(args, i));
    else
      events.push_back(args[i]);
  }
  if (project.empty() || project.find('/') != std::string::npos)
    throw UsageError("bad project name");
  TiXmlDocument doc;
  // TinyXML writes the text bytes as given, so they must already be GB2312 to match this
  // declaration.
  doc.InsertEndChild(TiXmlDeclaration("1.0", "GB2312", ""));
  TiXmlElement rootElement("project");
  rootElement.SetAttribute("name", project);
  TiXmlElement* root = doc.InsertEndChild(rootElement)->ToElement();
  for (const std::string& text : events) {
    const auto [path, fileList] = Pair(Os::GbkFromUtf8(text), '=', "event (PATH=FILE)");
    const std::vector<std::string> steps = Split(path, '/');
    if (steps.size() < 2)
      throw UsageError("an event path needs a group: " + text);
    for (const std::string& step : steps)
      if (step.empty())
        throw UsageError("empty name in " + text);
    const std::vector<std::string> options = Split(fileList, ',');
    if (options[0].empty())
      throw UsageError("no file for " + text);
    // For "ui/menu/click=click.wav,loop" the walk finds or makes group ui, then menu inside it,
    // and event click goes into menu.
    TiXmlElement* group = root;
    for (size_t s = 0; s + 1 < steps.size(); ++s)
      group = Child(group, "group", steps[s]);
    // A new event has no file yet, while one from an earlier argument does, since file is set
    // right after this check. The look-up below then returns the element made here.
    if (Child(group, "event", steps.back())->Attribute("file"))
      throw UsageError("a second event " + text);
    TiXmlElement* event = Child(group, "event", steps.back());
    event->SetAttribute("file", options[0]);
    for (size_t o = 1; o < options.size(); ++o) {
      if (options[o] == "3d")
        event->SetAttribute("mode", "3d");
      else if (options[o] == "loop")
        event->SetAttribute("loop", "1");
      else if (options[o] == "stream")
        event->SetAttribute("stream", "1");
      else if (options[o].rfind("param=", 0) == 0 && options[o].size() > 6) {
        // Parameters become child elements, so the option may be repeated; param= alone is refused
        // because its name would be empty.
        TiXmlElement parameter("param");
        parameter.SetAttribute("name", options[o].substr(6));
        event->InsertEndChild(parameter);
      } else
        throw UsageError("unknown event option " + options[o]);
    }
  }
  TiXmlPrinter printer;
  doc.Accept(&printer);
  const std::string bytes = printer.Str();
  WriteAllBytes(args[1], std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return 0;
}

int MapSound(const std::vector<std::string>& args) {
  if (args.size() < 2)
    throw UsageError("usage: map-sound <out.xml> [--preload KIND,NAME] [--bgm EVENT] [--ese COL,ROW,EVENT]...");
  std::vector<MapSoundPreload> preload;
  std::vector<MapSoundArea> bgm, ese;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--preload") {
      const auto [kind, name] = Pair(Os::GbkFromUtf8(Value(args, i)), ',', "preload (KIND,NAME)");
      if (kind != "event" && kind != "group")
        throw UsageError("preload kind is event or group: " + kind);
      MapSoundPreload p;
      p.type = kind;
      p.value = "perload";
      p.name = name;
      preload.push_back(p);
    } else if (args[i] == "--bgm") {
      MapSoundArea a;
      a.name = Os::GbkFromUtf8(Value(args, i));
      bgm.push_back(a);
    } else if (args[i] == "--ese") {
      const std::vector<std::string> parts = Split(Os::GbkFromUtf8(Value(args, i)), ',');
      if (parts.size() != 3)
        throw UsageError("ese is COL,ROW,EVENT: " + args[i]);
      MapSoundArea a;
      // One cell is an area whose edges coincide: 12,7,wind gives left = right = 12 and top =
      // bottom = 7.
      a.left = a.right = int32_t(Number(parts[0], INT32_MIN, INT32_MAX, "column"));
      a.top = a.bottom = int32_t(Number(parts[1], INT32_MIN, INT32_MAX, "row"));
      a.name = parts[2];
      ese.push_back(a);
    } else {
      throw UsageError("unknown option " + args[i]);
    }
  }
  const std::string name = GetFileBaseName(Os::FromSystemPath(args[1]), false);
  const std::string bytes = MapSoundXml(name, preload, bgm, ese);
  WriteAllBytes(args[1], std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return 0;
}

} // namespace

int RunSoundCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunNamedCommand(args, err, {{"tone", Tone}, {"sound-project", SoundProject}, {"map-sound", MapSound}});
}

} // namespace GameTools
