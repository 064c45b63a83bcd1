#pragma once
// The value of one particle property, by parameter class: a constant
// integer (DataType 3), a constant text (6), or a keyframe curve (1, and 5,
// which behaves as 1 and differs only in its DataType). Each reads itself
// from its XML element and writes itself back the same way.
#include <cstdint>
#include <memory>
#include <string>

#include "GameBaseLib/particle/ParticleKey.h"

class TiXmlElement;

class ParticleData {
public:
  ParticleData(std::string key, int32_t dataType) : key_(std::move(key)), dataType_(dataType) {}
  virtual ~ParticleData() = default;
  ParticleData(const ParticleData&) = delete;
  ParticleData& operator=(const ParticleData&) = delete;

  // Reads the value from the property's element. False when the element
  // cannot give this class a value (a text without "Data"): the caller then
  // drops the parameter.
  virtual bool LoadXml(const TiXmlElement* element) = 0;
  // Appends the property's element to `parent` (a curve without keys writes
  // nothing).
  virtual void SaveXml(TiXmlElement* parent) const = 0;
  // A curve takes a const ParticleCurve* (its keys replace the curve's, put
  // in order as AddKey does), an integer a const int32_t*, a text a NUL-
  // terminated const char*. Null changes nothing.
  virtual void SetValue(const void* value) = 0;
  // The ParticleCurve, the int32_t or the NUL-terminated text.
  virtual const void* GetValue() const = 0;
  virtual int32_t GetKeyCount() const = 0;
  // A curve's value at `t` (ParticleKey.h); a constant's value; 0 for a text.
  virtual int32_t GetValueAt(int32_t t, bool wrap) const = 0;
  // Curves only; the constants ignore them (false).
  virtual void AddKey(int32_t t, int32_t value) {}
  virtual bool DeleteKey(int32_t t) { return false; }
  virtual bool ResetToDefault() { return false; }

  const std::string& Key() const { return key_; }
  int32_t DataType() const { return dataType_; }
  bool IsCurve() const;

private:
  std::string key_;
  int32_t dataType_;
};

class INTChangeAbleParticleData : public ParticleData {
public:
  explicit INTChangeAbleParticleData(std::string key, int32_t dataType = 1) : ParticleData(std::move(key), dataType) {}
  // Every child element is one key: attributes "Time" and "Data", 0 when
  // missing.
  bool LoadXml(const TiXmlElement* element) override;
  void SaveXml(TiXmlElement* parent) const override;
  void SetValue(const void* value) override;
  const void* GetValue() const override { return &keys_; }
  int32_t GetKeyCount() const override { return int32_t(keys_.size()); }
  int32_t GetValueAt(int32_t t, bool wrap) const override { return CurveValueAt(keys_, t, wrap); }
  void AddKey(int32_t t, int32_t value) override { CurveAddKey(keys_, t, value); }
  // Removes the key at `t`; false when there is none, or when it is the
  // curve's only key (a curve keeps at least one).
  bool DeleteKey(int32_t t) override;
  // Down to the first key, which takes the key's default. False without
  // keys.
  bool ResetToDefault() override;

  const ParticleCurve& Keys() const { return keys_; }

private:
  ParticleCurve keys_;
};

class INTRelativeChangeAbleParticleData : public INTChangeAbleParticleData {
public:
  explicit INTRelativeChangeAbleParticleData(std::string key) : INTChangeAbleParticleData(std::move(key), 5) {}
};

class INTConstParticleData : public ParticleData {
public:
  explicit INTConstParticleData(std::string key) : ParticleData(std::move(key), 3) {}
  // The first child's "Data"; 0 without a child or without the attribute.
  bool LoadXml(const TiXmlElement* element) override;
  void SaveXml(TiXmlElement* parent) const override;
  void SetValue(const void* value) override;
  const void* GetValue() const override { return &value_; }
  int32_t GetKeyCount() const override { return 1; }
  int32_t GetValueAt(int32_t, bool) const override { return value_; }

  int32_t Value() const { return value_; }

private:
  int32_t value_ = 0;
};

class STRINGConstParticleData : public ParticleData {
public:
  explicit STRINGConstParticleData(std::string key) : ParticleData(std::move(key), 6) {}
  // The first child's "Data"; false when there is no child or no "Data".
  bool LoadXml(const TiXmlElement* element) override;
  void SaveXml(TiXmlElement* parent) const override;
  void SetValue(const void* value) override;
  const void* GetValue() const override { return text_.c_str(); }
  int32_t GetKeyCount() const override { return 1; }
  int32_t GetValueAt(int32_t, bool) const override { return 0; }

  const std::string& Text() const { return text_; }

private:
  std::string text_;
};

// A new, empty parameter of the class `dataType` names (1, 3, 5 or 6);
// null for any other number.
std::unique_ptr<ParticleData> CreateParticleData(const std::string& key, int32_t dataType);
