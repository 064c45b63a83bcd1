#include "Core/Loader/PackDataGetBridge.h"

#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/Log/CatchAll.h"
#include "Core/Pack/PackRecord.h"
#include "Core/Thread/AutoLock.h"
#include "PackDataServer/ReadPackInfo.h"

PackDataGetBridge* PackDataGetBridge::Instance() {
  static PackDataGetBridge* const instance = new PackDataGetBridge();
  return instance;
}

PackDataGetBridge::PackDataGetBridge(ReadPackInfo* index) : index_(index ? index : ReadPackInfo::Instance()) {}

void PackDataGetBridge::Init(const char* areaFolder) {
  ResourceLoaderManagerCL* manager = ResourceLoaderManagerCL::Instance();
  if (manager->IsPackMode() != 1)
    return;
  InitFolders(manager->GetFolder(), areaFolder);
}

void PackDataGetBridge::InitFolders(const std::string& mainFolder, const char* areaFolder) {
  AutoLock guard(this);
  if (initialised_)
    return;
  if (areaFolder) {
    const std::string area = std::string(areaFolder) + "\\resource2";
    index_->Init(mainFolder.c_str(), area.c_str());
  } else {
    index_->Init(mainFolder.c_str(), nullptr);
  }
  initialised_ = true;
}

bool PackDataGetBridge::GetRecord(uint32_t id, PackRecord& out) {
  AutoLock guard(this);
  const PackRecord* rec = index_->FindRecord(id);
  if (!rec)
    return false;
  PackRecord::CopyFrom(out, *rec);
  return true;
}

bool PackDataGetBridge::GetData(uint32_t offset, uint32_t size, uint8_t* dest, uint32_t /*rawSize*/, uint32_t container,
                                uint8_t /*compression*/, bool secondFolder) {
  AutoLock guard(this);
  return index_->GetData(offset, size, dest, static_cast<uint16_t>(container), secondFolder);
}

void PackDataGetBridge::UpdataMPKFiles(const char* mainFolder, IImageTableReceiver* canvas) {
  RD_TRY
  AutoLock guard(this);
  index_->UpdataMpkFile(mainFolder, canvas);
  RD_CATCH("PackDataGetBridge::UpdataMPKFiles")
}
