/*
 * Builds a keyed set of particle or emitter parameters from an XML file, or from defaults when the
 * file gives nothing. Load replaces the document and ensures a root, then Parse either reads the
 * groups under it or calls the derived class's FillDefaults. Both routes create entries through
 * CreateParticleData and keep them in params_, which Find looks up.
 */
#include "GameBaseLib/particle/DataBatch.h"

#include <tinyxml.h>

#include <cstring>

#include "GameBaseLib/WorldXmlFile.h"
#include "GameBaseLib/particle/ParticleDefaultData.h"
#include "GameBaseLib/particle/ParticleParamTable.h"

DataBatch::DataBatch(std::string name) : name_(std::move(name)), document_(std::make_unique<TiXmlDocument>()) {}

DataBatch::~DataBatch() = default;

namespace {

// The document's "Root", made when the document has none.
TiXmlElement* BatchRoot(TiXmlDocument& document) {
  if (TiXmlElement* root = document.FirstChildElement("Root"))
    return root;
  // InsertEndChild stores a copy and returns that copy, so the element belongs to the document,
  // not to the temporary.
  return document.InsertEndChild(TiXmlElement("Root"))->ToElement();
}

} // namespace

int32_t DataBatch::Load(const std::string& path) {
  if (!LoadWorldXmlFile(path, *document_))
    document_->Clear(); // missing, unreadable or not well-formed: defaults
  // The root points into the document, so it must be fetched again after each load or clear.
  root_ = BatchRoot(*document_);
  Parse();
  // The result is 1 even when the file could not be used, so callers cannot tell defaults from
  // loaded data by it.
  return 1;
}

// The batch keeps ownership of the result; null means the key is absent.
ParticleData* DataBatch::Find(std::string_view key) const {
  const auto it = params_.find(key);
  return it == params_.end() ? nullptr : it->second.get();
}

void DataBatch::Parse() {
  // Defaults are all or nothing: one child under the root is enough to skip them, even if its
  // group is then ignored.
  if (!root_->FirstChildElement()) {
    FillDefaults();
    return;
  }
  for (const TiXmlElement* group = root_->FirstChildElement(); group; group = group->NextSiblingElement()) {
    const char* kind = group->Attribute("DataType");
    if (!kind || (std::strcmp(kind, "Emitter") != 0 && std::strcmp(kind, "Particle") != 0))
      continue;
    for (const TiXmlElement* e = group->FirstChildElement(); e; e = e->NextSiblingElement()) {
      std::unique_ptr<ParticleData> data = CreateParticleData(e->Value(), WorldXmlInt(e, "DataType"));
      // An element enters the map only after it has loaded; a repeated key replaces the earlier
      // entry and destroys its object.
      if (data && data->LoadXml(e))
        params_[e->Value()] = std::move(data);
    }
  }
}

// An entry already under the key is returned as it is, without comparing its type with the one
// asked for.
ParticleData* DataBatch::TakeOrCreate(const char* key, int32_t type) {
  auto it = params_.find(std::string_view(key));
  if (it != params_.end())
    return it->second.get();
  std::unique_ptr<ParticleData> made = CreateParticleData(key, type);
  if (!made)
    return nullptr;
  return params_.emplace(key, std::move(made)).first->second.get();
}

void EmitterDataBatch::FillDefaults() {
  const ParticleDefaultData& defaults = ParticleDefaultData::Instance();
  for (int row = 0; row < kEmitterRowCount; ++row) {
    const ParticleParamDesc& desc = EmitterParamTable[size_t(row)];
    ParticleData* data = TakeOrCreate(desc.key, desc.type);
    if (!data)
      continue;
    if (row == kEmitterRowEmitterObjectID) {
      // An emitter without a file of its own emits the particle of its name.
      data->SetValue(Name().c_str());
      continue;
    }
    const int32_t value = defaults.GetDefault(desc.key);
    // A constant takes the plain value; other types hold it as a single key.
    if (IsConstantParamType(desc.type))
      data->SetValue(&value);
    else
      data->AddKey(10, value);
  }
}

void ParticleDataBatch::FillDefaults() {
  const ParticleDefaultData& defaults = ParticleDefaultData::Instance();
  for (int row = 0; row < kParticleRowCount; ++row) {
    const ParticleParamDesc& desc = ParticleParamTable[size_t(row)];
    ParticleData* data = TakeOrCreate(desc.key, desc.type);
    if (!data)
      continue;
    int32_t value = defaults.GetDefault(desc.key);
    // This test precedes the curve test, so the two offset rows get 0 whatever their type, while
    // other relative curves get 100 in place of the table's default.
    if (row == kParticleRowParticleXOffsetChange || row == kParticleRowParticleYOffsetChange)
      value = 0;
    else if (desc.type == kParticleDataRelativeCurve)
      value = 100;
    if (IsConstantParamType(desc.type))
      data->SetValue(&value);
    else
      data->AddKey(1, value);
  }
}
