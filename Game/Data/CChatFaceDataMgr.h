#pragma once
// The chat faces (emoticons): the code a player types, a description, the
// picture and the rectangle the rich text draws it in. Read once at start-up
// from "ChatFace.xml" and handed to the chat window's rich text, each time
// the window is built, and to the roles' talk bubbles (RoleTalkFaceTable),
// once per process.
//
// The file: the root's every child element is a face whatever its tag, with
// the attributes "name", "desc", "image", "x", "y", "w" and "h" (numbers
// read as atoi does). A face lacking one of them is skipped and the next is
// read; a later face of one name replaces the earlier.
//
// One instance for the process (GetInstance), never deleted; tests make
// their own. Game thread only.
#include <cstdint>
#include <map>
#include <string>

#include "Game/Data/T_Singleton.h"

class RDWnd2DRichEditCL;

struct ChatFaceData {
  std::string name;
  std::string description;
  int32_t image = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
};

class CChatFaceDataMgr : public T_Singleton {
public:
  CChatFaceDataMgr();
  ~CChatFaceDataMgr() override;

  static CChatFaceDataMgr* GetInstance();

  // Reads "<data folder>\ChatFace.xml" (ClientEnvCL::GetDBDir), or, when
  // that file is missing, "<program>\DB\ChatFace.xml", adding its faces to
  // those held, then fills the bubbles' table (FillRoleFaceTable). False,
  // with the faces held unchanged and the bubbles' table untouched, when the
  // file is missing, does not parse or its root has no child element.
  bool Load();
  // Hands every face, in name order, to the control (it skips a face of
  // image 0 or an empty name). A null control is ignored.
  void AddFacesToRichEdit(RDWnd2DRichEditCL* edit) const;
  // Only while the bubbles' table is empty: adds every face, name -> (name,
  // picture), so the table is filled once per process.
  void FillRoleFaceTable() const;

  // By name, in byte order.
  const std::map<std::string, ChatFaceData>& GetFaces() const { return m_Faces; }

private:
  std::map<std::string, ChatFaceData> m_Faces;
};
