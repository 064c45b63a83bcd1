/*
 * Reads the effect, emitter and particle folders into maps keyed by name and answers lookups from
 * them. An effect names its emitters only as text, so loading does not check that those emitters
 * exist. Emitter batches stay as loaded until GetEmitterParams is asked for a name; the resolved
 * record is then kept beside them. The lookups hand out plain pointers into the maps, which end
 * with the next Clear or Load.
 */
#include "GameBaseLib/particle/ParticleEffectManager.h"

#include <tinyxml.h>

#include <algorithm>
#include <vector>

#include "Core/Base/FileHelpers.h"
#include "Core/Base/PathText.h"
#include "GameBaseLib/WorldXmlFile.h"
#include "Platform/Os/FileSystem.h"

namespace {

// Names of the folder's "*.xml" files less their extension, in byte order.
std::vector<std::string> ParticleFileNames(const std::string& folder) {
  std::vector<std::string> files, names;
  if (!Os::ListFileNames(folder, files))
    return names;
  // The length test keeps size() - 4 from wrapping below zero; "fire.xml" has 8 characters and
  // gives "fire".
  for (const std::string& file : files)
    if (file.size() >= 4 && MatchWildcard(file, "*.xml"))
      names.push_back(file.substr(0, file.size() - 4));
  std::sort(names.begin(), names.end());
  return names;
}

template <class Batch>
void LoadBatchFolder(const std::string& folder, ParticleEffectManager::NameMap<Batch>& batches) {
  for (const std::string& name : ParticleFileNames(folder)) {
    auto batch = std::make_unique<Batch>(name);
    // The batch is stored whatever Load made of the file, so finding a name does not prove that
    // its file held usable content.
    batch->Load(folder + name + ".xml");
    batches[name] = std::move(batch);
  }
}

} // namespace

ParticleEffectManager& ParticleEffectManager::Instance() {
  static ParticleEffectManager* instance = new ParticleEffectManager; // kept to the end
  return *instance;
}

void ParticleEffectManager::Load() {
  Clear();
  const std::string base = GetExePath() + "\\Setting\\ParticleEffect\\";
  const std::string effects = base + "Effect\\";
  for (const std::string& name : ParticleFileNames(effects))
    LoadEffectFile(effects, name);
  LoadBatchFolder(base + "Emitter\\", emitters_);
  LoadBatchFolder(base + "Particle\\", particles_);
}

void ParticleEffectManager::Clear() {
  // Resolved records must go together with the batches they came from, or GetEmitterParams would
  // go on answering from the previous files.
  resolved_.clear();
  emitters_.clear();
  particles_.clear();
  effects_.clear();
}

void ParticleEffectManager::LoadEffectFile(const std::string& folder, const std::string& name) {
  TiXmlDocument document;
  if (!LoadWorldXmlFile(folder + name + ".xml", document))
    return;
  const TiXmlElement* root = document.FirstChildElement("Root");
  // The first element below "Root" is taken as the effect whatever its name; later siblings are
  // not read.
  const TiXmlElement* effect = root ? root->FirstChildElement() : nullptr;
  const char* id = effect ? effect->Attribute("ID") : nullptr;
  if (!id)
    return;
  auto def = std::make_unique<ParticleEffectDef>();
  def->id = id;
  for (const TiXmlElement* e = effect->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const char* emitter = e->Attribute("ID");
    if (emitter)
      def->emitters.push_back({emitter, WorldXmlInt(e, "Start"), WorldXmlInt(e, "End")});
  }
  // The key is the ID inside the file, not the file name. std::move is only a cast here, so
  // def->id can still be read for the key; an earlier effect of that ID is freed by the
  // assignment.
  effects_[def->id] = std::move(def);
}

const ParticleEffectDef* ParticleEffectManager::FindEffect(std::string_view id) const {
  const auto it = effects_.find(id);
  return it == effects_.end() ? nullptr : it->second.get();
}

const EmitterParams* ParticleEffectManager::GetEmitterParams(std::string_view name) {
  if (const auto it = resolved_.find(name); it != resolved_.end())
    return it->second.get();
  const auto batch = emitters_.find(name);
  // A miss is not remembered, so an unknown name is searched for again on each request.
  if (batch == emitters_.end())
    return nullptr;
  auto params = std::make_unique<EmitterParams>();
  ResolveEmitterParams(*batch->second, *params);
  // The map owns the record through a pointer, so its address holds while further names are added.
  return resolved_.emplace(std::string(name), std::move(params)).first->second.get();
}

const ParticleDataBatch* ParticleEffectManager::FindParticleBatch(std::string_view name) const {
  const auto it = particles_.find(name);
  return it == particles_.end() ? nullptr : it->second.get();
}
