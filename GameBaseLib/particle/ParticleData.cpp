/*
 * Gives each class of particle property its way to read itself from XML, write itself back and
 * take a new value. CreateParticleData picks the class by number, and LoadXml then fills the new
 * object. Values pass through untyped pointers that are cast unchecked, so a caller has to know
 * the class before using SetValue or GetValue.
 */
#include "GameBaseLib/particle/ParticleData.h"

#include <tinyxml.h>

#include "GameBaseLib/WorldXmlFile.h"
#include "GameBaseLib/particle/ParticleDefaultData.h"

// Has to agree with the classes CreateParticleData builds as curves, because callers cast
// GetValue's pointer to a ParticleCurve when this is true.
bool ParticleData::IsCurve() const { return dataType_ == 1 || dataType_ == 5; }

namespace {

// The property's element with its class and key count; the caller adds the
// "ParamData" children.
TiXmlElement* AppendParamElement(TiXmlElement* parent, const ParticleData& data, int32_t count) {
  TiXmlElement element(data.Key());
  element.SetAttribute("DataType", data.DataType());
  element.SetAttribute("DataCount", count);
  // TinyXML inserts a copy, so children have to be added to the returned element, not to the local
  // one.
  return parent->InsertEndChild(element)->ToElement();
}

} // namespace

bool INTChangeAbleParticleData::LoadXml(const TiXmlElement* element) {
  for (const TiXmlElement* k = element->FirstChildElement(); k; k = k->NextSiblingElement())
    AddKey(WorldXmlInt(k, "Time"), WorldXmlInt(k, "Data"));
  return true;
}

void INTChangeAbleParticleData::SaveXml(TiXmlElement* parent) const {
  if (keys_.empty())
    return;
  TiXmlElement* element = AppendParamElement(parent, *this, int32_t(keys_.size()));
  for (const ParticleKey& k : keys_) {
    TiXmlElement data("ParamData");
    data.SetAttribute("Time", std::to_string(k.time));
    data.SetAttribute("Data", std::to_string(k.value));
    element->InsertEndChild(data);
  }
}

void INTChangeAbleParticleData::SetValue(const void* value) {
  if (!value)
    return;
  // Without the copy, the clear below would empty the source when it is this curve.
  const ParticleCurve pairs = *static_cast<const ParticleCurve*>(value); // may be our own keys
  keys_.clear();
  for (const ParticleKey& k : pairs)
    AddKey(k.time, k.value);
}

bool INTChangeAbleParticleData::DeleteKey(int32_t t) {
  if (keys_.size() == 1)
    return false;
  for (auto it = keys_.begin(); it != keys_.end(); ++it)
    if (it->time == t) {
      // Returning at once matters, because the erase invalidates the iterator.
      keys_.erase(it);
      return true;
    }
  return false;
}

bool INTChangeAbleParticleData::ResetToDefault() {
  if (keys_.empty())
    return false;
  // Deleting from the back leaves the first key with its time unchanged: keys at 0, 10 and 20 lose
  // 20, then 10, and the key at 0 takes the default.
  while (keys_.size() > 1)
    if (!DeleteKey(keys_.back().time))
      return false;
  keys_.front().value = ParticleDefaultData::Instance().GetDefault(Key());
  return true;
}

bool INTConstParticleData::LoadXml(const TiXmlElement* element) {
  // The first key's "Time" means nothing for a constant.
  value_ = WorldXmlInt(element->FirstChildElement(), "Data");
  return true;
}

void INTConstParticleData::SaveXml(TiXmlElement* parent) const {
  TiXmlElement data("ParamData");
  data.SetAttribute("Data", value_);
  // The insert copies data, so its attribute has to be set before this line.
  AppendParamElement(parent, *this, 1)->InsertEndChild(data);
}

void INTConstParticleData::SetValue(const void* value) {
  if (value)
    value_ = *static_cast<const int32_t*>(value);
}

bool STRINGConstParticleData::LoadXml(const TiXmlElement* element) {
  const TiXmlElement* first = element->FirstChildElement();
  const char* text = first ? first->Attribute("Data") : nullptr;
  // Leaves before the assignment, so a failed load keeps the earlier text.
  if (!text)
    return false;
  text_ = text;
  return true;
}

void STRINGConstParticleData::SaveXml(TiXmlElement* parent) const {
  TiXmlElement data("ParamData");
  data.SetAttribute("Data", text_);
  AppendParamElement(parent, *this, 1)->InsertEndChild(data);
}

void STRINGConstParticleData::SetValue(const void* value) {
  if (value)
    text_ = static_cast<const char*>(value);
}

std::unique_ptr<ParticleData> CreateParticleData(const std::string& key, int32_t dataType) {
  switch (dataType) {
  case 1: return std::make_unique<INTChangeAbleParticleData>(key);
  case 3: return std::make_unique<INTConstParticleData>(key);
  case 5: return std::make_unique<INTRelativeChangeAbleParticleData>(key);
  case 6: return std::make_unique<STRINGConstParticleData>(key);
  default: return nullptr;
  }
}
