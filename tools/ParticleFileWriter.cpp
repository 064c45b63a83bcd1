/*
 * Produces the particle files as strings or bytes and leaves writing them to the caller. Property
 * elements are printed one by one into text fragments, which ParticleBatchXml pastes into a
 * hand-written frame. Effect files and the weapon glow table are instead built as TinyXML
 * documents and printed whole, and WeaFileBytes is plain binary.
 */
#include "tools/ParticleFileWriter.h"

#include <tinyxml.h>

#include "Core/Base/LittleEndian.h"

namespace GameTools {

namespace {

// The key becomes the element's name, and DataCount is taken from the number of pairs, so the two
// can't disagree. Without withTime the first half of each pair is ignored, which is why the
// constant and text writers pass an empty one. A constant "Life" of 5 gives an element Life with
// DataType 3, DataCount 1 and one ParamData child whose Data is 5.
std::string ParticleParamXml(const std::string& key, int32_t dataType,
                             const std::vector<std::pair<std::string, std::string>>& data, bool withTime) {
  TiXmlElement element(key);
  element.SetAttribute("DataType", dataType);
  element.SetAttribute("DataCount", int(data.size()));
  for (const auto& [time, value] : data) {
    TiXmlElement p("ParamData");
    if (withTime)
      p.SetAttribute("Time", time);
    p.SetAttribute("Data", value);
    element.InsertEndChild(p);
  }
  TiXmlPrinter printer;
  element.Accept(&printer);
  return printer.Str();
}

std::string XmlDocumentText(const TiXmlDocument& document) {
  TiXmlPrinter printer;
  document.Accept(&printer);
  return printer.Str();
}

} // namespace

std::string ParticleConstXml(const std::string& key, int32_t value) {
  return ParticleParamXml(key, 3, {{"", std::to_string(value)}}, false);
}

std::string ParticleTextXml(const std::string& key, const std::string& text) {
  return ParticleParamXml(key, 6, {{"", text}}, false);
}

std::string ParticleCurveXml(const std::string& key, const std::vector<std::pair<int32_t, int32_t>>& keys,
                             int32_t dataType) {
  std::vector<std::pair<std::string, std::string>> data;
  // Keys keep the caller's order, with no sorting or merging of equal times.
  for (const auto& [t, v] : keys)
    data.emplace_back(std::to_string(t), std::to_string(v));
  return ParticleParamXml(key, dataType, data, true);
}

std::string ParticleBatchXml(const std::string& groupType, const std::vector<std::string>& properties) {
  std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n<Root>\n  <Group";
  if (!groupType.empty())
    text += " DataType=\"" + groupType + "\"";
  text += ">\n";
  // Each property must already be printed XML, as the functions above return it. The printer ends
  // an element with a line break, so none is added here.
  for (const std::string& p : properties)
    text += "    " + p;
  return text + "  </Group>\n</Root>\n";
}

std::string ParticleEffectXml(const std::string& id, const std::vector<EffectEntry>& entries) {
  TiXmlDocument document;
  document.InsertEndChild(TiXmlDeclaration("1.0", "GB2312", ""));
  TiXmlElement root("Root");
  TiXmlElement effect("Effect");
  effect.SetAttribute("ID", id);
  // InsertEndChild stores a copy, so an element must be complete before it goes into its parent.
  // That is why the entries are added first, then the effect, then the root.
  for (const EffectEntry& e : entries) {
    TiXmlElement entry("Emitter");
    entry.SetAttribute("ID", e.emitter);
    entry.SetAttribute("Start", e.start);
    entry.SetAttribute("End", e.end);
    effect.InsertEndChild(entry);
  }
  root.InsertEndChild(effect);
  document.InsertEndChild(root);
  return XmlDocumentText(document);
}

std::string WeaponGlowTableXml(const std::vector<WeaponGlowRecord>& records) {
  TiXmlDocument document;
  document.InsertEndChild(TiXmlDeclaration("1.0", "GB2312", ""));
  TiXmlElement root("WeapMagicSet");
  for (const WeaponGlowRecord& r : records) {
    // Records with the same elementName stay separate elements, in the order given.
    TiXmlElement e(r.elementName);
    e.SetAttribute("WeapID", r.weaponId);
    e.SetAttribute("HeadPointNum", r.headPointNum);
    e.SetAttribute("TailPointNum", r.tailPointNum);
    e.SetAttribute("BaldeHaloMagic", r.bladeHalo);
    e.SetAttribute("TailHaloMagic", r.tailHalo);
    e.SetAttribute("CenterPointNum", r.centerPointNum);
    e.SetAttribute("ConvexPointNum", r.convexPointNum);
    e.SetAttribute("CenterParticleID", r.centerParticle);
    e.SetAttribute("HeadParticleID", r.headParticle);
    e.SetAttribute("TailParticleID", r.tailParticle);
    e.SetAttribute("ConvexParticleID", r.convexParticle);
    root.InsertEndChild(e);
  }
  document.InsertEndChild(root);
  return XmlDocumentText(document);
}

std::vector<uint8_t> WeaFileBytes(uint32_t version, uint32_t count, const std::vector<uint8_t>& entries) {
  std::vector<uint8_t> out;
  // The two numbers take 8 bytes ahead of the entries: a count of 2 with 16 entry bytes gives 24
  // bytes in all.
  AppendU32(out, version);
  AppendU32(out, count);
  out.insert(out.end(), entries.begin(), entries.end());
  return out;
}

} // namespace GameTools
