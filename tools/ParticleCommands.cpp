/*
 * Loads a program folder's particle library and prints its effects, emitter batches and particle
 * batches as text. The command handler takes only the arguments, so RunParticleCommandTo hands it
 * the output stream through a file-level pointer, set before RunNamedCommand and cleared after it.
 * Because of that shared pointer, two runs must not overlap.
 */
#include "tools/ParticleCommands.h"

#include <iostream>

#include "Core/Base/FileHelpers.h"
#include "GameBaseLib/particle/ParticleEffectManager.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"
#include "tools/CommandLine.h"

namespace GameTools {

namespace {

// Null outside RunParticleCommandTo; the handler and ListBatches dereference it without a test.
std::ostream* g_particleListing = nullptr;

// GetValue is untyped, so the data type and IsCurve decide the cast. Text is ruled out first,
// since whatever is neither text nor curve is read as an int32_t. A curve with keys 0 to 5 and 100
// to 20 becomes "0:5,100:20", and one without keys an empty string.
std::string ParticleValueText(const ParticleData& data) {
  if (data.DataType() == 6)
    return static_cast<const char*>(data.GetValue());
  if (!data.IsCurve())
    return std::to_string(*static_cast<const int32_t*>(data.GetValue()));
  std::string text;
  for (const ParticleKey& k : *static_cast<const ParticleCurve*>(data.GetValue()))
    text += (text.empty() ? "" : ",") + std::to_string(k.time) + ":" + std::to_string(k.value);
  return text;
}

template <class Batches>
void ListBatches(const char* kind, const Batches& batches) {
  for (const auto& [name, batch] : batches) {
    *g_particleListing << kind << " " << name;
    for (const auto& [key, data] : batch->Params())
      *g_particleListing << " " << key << "=" << ParticleValueText(*data);
    *g_particleListing << "\n";
  }
}

int ParticlesCommandRun(const std::vector<std::string>& args) {
  if (args.size() != 2)
    throw UsageError("usage: particles <program-folder>");
  const std::string folder = Os::FromSystemPath(args[1]);
  if (!Os::QueryPath(folder).isDirectory)
    throw UsageError(args[1] + ": no such folder");
  // The folder has to be set before Load, which takes no path of its own.
  SetProgramFolder(folder);
  ParticleEffectManager& library = ParticleEffectManager::Instance();
  library.Load();
  for (const auto& [id, def] : library.Effects()) {
    *g_particleListing << "effect " << id;
    for (const EmitterRef& ref : def->emitters)
      *g_particleListing << " " << ref.id << "@" << ref.start << ":" << ref.end;
    *g_particleListing << "\n";
  }
  ListBatches("emitter", library.EmitterBatches());
  ListBatches("particle", library.ParticleBatches());
  // Clearing waits until the listing is done, because the loops above read the library's own data.
  library.Clear();
  SetProgramFolder(std::string());
  return 0;
}

} // namespace

int RunParticleCommandTo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  g_particleListing = &out;
  const int status = RunNamedCommand(args, err, {{"particles", ParticlesCommandRun}});
  g_particleListing = nullptr;
  return status;
}

int RunParticleCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunParticleCommandTo(args, std::cout, err);
}

} // namespace GameTools
