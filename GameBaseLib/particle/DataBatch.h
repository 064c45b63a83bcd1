#pragma once
// One particle XML file parsed into its properties: key -> parameter, in
// byte order of the keys. The file's "Root" holds groups whose "DataType" is
// "Emitter" or "Particle"; each child of a group is one property, named by
// its element, its class by its "DataType" (ParticleData.h).
//
// Bad content never fails the load:
//   - a file that is missing, unreadable or not well-formed, or whose "Root"
//     holds no element, gives a batch filled with defaults (FillDefaults);
//   - groups of another or no "DataType" add nothing (a "Root" of only such
//     groups gives an empty batch, without defaults);
//   - a property of an unknown class, or that its class cannot read (a text
//     without "Data"), is skipped; the later of two properties of one key
//     wins.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "GameBaseLib/particle/ParticleData.h"

class TiXmlDocument;
class TiXmlElement;

class DataBatch {
public:
  using ParamMap = std::map<std::string, std::unique_ptr<ParticleData>, std::less<>>;

  explicit DataBatch(std::string name);
  virtual ~DataBatch();
  DataBatch(const DataBatch&) = delete;
  DataBatch& operator=(const DataBatch&) = delete;

  // Reads the file at a program path and parses it (see above). The result
  // is always 1.
  int32_t Load(const std::string& path);

  // The parameter of the key, or null.
  ParticleData* Find(std::string_view key) const;
  const ParamMap& Params() const { return params_; }
  const std::string& Name() const { return name_; }

  // Fills every row of the batch's table that the batch lacks, and sets the
  // value of each row to its default. Nothing in the base.
  virtual void FillDefaults() {}

protected:
  // The row's parameter, made with the row's class when missing; null only
  // for a class no parameter holds.
  ParticleData* TakeOrCreate(const char* key, int32_t type);

private:
  void Parse();

  std::string name_;
  ParamMap params_;
  std::unique_ptr<TiXmlDocument> document_;
  TiXmlElement* root_ = nullptr;
};

class EmitterDataBatch : public DataBatch {
public:
  using DataBatch::DataBatch;
  // The emitter's particle (EmitterObjectID) defaults to the batch's own
  // name; curves get one key at time 10.
  void FillDefaults() override;
};

class ParticleDataBatch : public DataBatch {
public:
  using DataBatch::DataBatch;
  // Curves get one key at time 1: 0 for the offsets, 100 for the other
  // changes and the colours.
  void FillDefaults() override;
};
