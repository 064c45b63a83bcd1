/*
 * Turns one cast into magic requests: it looks up the skill's template, prepares a start and a
 * send effect object, then submits the start request followed by the send requests. The same
 * two-element point and role lists serve all of them: slot 0 holds the caster, slot 1 is
 * overwritten before each request, which takes its own copy. CreateMagic's outcome is not
 * examined, so true means the requests were submitted, not that effects appeared.
 */
#include "GameBaseLib/Magic/CSkillCL.h"

#include "GameBaseLib/Magic/CMagicCL.h"
#include "GameBaseLib/Magic/CMagicManagerCL.h"
#include "GameBaseLib/Magic/MagicPixel.h"
#include "GameBaseLib/Magic/SkillTemplateManagerCL.h"

namespace {

// Counts successful releases over the program's life, from 1.
uint32_t g_releaseCounter = 1;

} // namespace

bool CSkillCL::Release(ICanvas* canvas, int32_t skillId, RoleHandle source, std::vector<RoleHandle>& targets,
                       bool noStartMagic, bool isSelf) {
  if (targets.empty())
    return false;
  CSkillTemplateManagerCL::EnsureLoaded(false);
  const CSkillTemplateCL* tpl = CSkillTemplateManagerCL::GetManager().GetTemplateByID(skillId);
  if (!tpl)
    return false;
  // Set before the effect objects are obtained, so if that fails these members already describe
  // the new cast while m_ReleaseSeq keeps its former value.
  m_SkillID = skillId;
  m_Canvas = canvas;
  m_Template = tpl;

  // The cast's two effect objects carry the successors (closing, hit) into
  // every effect made from their requests.
  CMagicManagerCL& magics = CMagicManagerCL::GetManager();
  const RDSmartPtr<CMagicCL> start = magics.NewMagic(0);
  const RDSmartPtr<CMagicCL> send = magics.NewMagic(0);
  if (!start || !send)
    return false;
  start->SetNextMagicID(tpl->m_nRecvMagic);
  send->SetNextMagicID(tpl->m_nBeAtkMagic);

  std::vector<Point> points(2);
  std::vector<RoleHandle> roles(2);
  // Without a source role the source point stays at (0, 0).
  if (source) {
    float x = 0, y = 0;
    source->GetPos(x, y);
    points[0] = {MagicTrunc(x), MagicTrunc(y)};
  }
  roles[0] = source;

  // Appending keeps the target point first, so the start effect still aims at it and the caster
  // gets a send effect of its own on the loop's second pass, unless a group attack stops after the
  // first. The caller sees the longer list.
  if (targets.size() == 1 && targets[0] && targets[0]->GetRoleType() == kRoleTypeTargetPoint && tpl->m_bDestRoleCanInv)
    targets.push_back(source);

  if (!noStartMagic) {
    roles[1] = tpl->m_bMultiTarAttack ? source : targets[0];
    points[1] = CMagicCL::GetTargetPosition(roles[1]);
    MagicRequest request;
    request.m_Magic = start;
    request.m_Canvas = canvas;
    request.m_MagicID = tpl->m_nStartMagic;
    request.m_Points = points;
    request.m_Roles = roles;
    request.m_NextMagicID = tpl->m_nRecvMagic;
    request.m_IsSelf = isSelf;
    magics.CreateMagic(request);
  }

  // Indexed: the list is the caller's and is not touched while it is walked.
  for (size_t i = 0; i < targets.size(); ++i) {
    points[1] = CMagicCL::GetTargetPosition(targets[i]);
    roles[1] = targets[i];
    MagicRequest request;
    request.m_Magic = send;
    request.m_Canvas = canvas;
    request.m_MagicID = tpl->m_nSendMagic;
    request.m_Points = points;
    request.m_Roles = roles;
    request.m_NextMagicID = tpl->m_nBeAtkMagic;
    request.m_IsSelf = isSelf;
    CMagicTemplateManagerCL::EnsureLoadedTries(3);
    magics.CreateMagic(request);
    if (tpl->m_bMultiTarAttack)
      break;
  }

  // Reached only past all the failure returns, so a failed cast uses up no number. The mask keeps
  // the signed value from going negative.
  m_ReleaseSeq = int32_t(g_releaseCounter++ & 0x7FFFFFFFu);
  return true;
}
