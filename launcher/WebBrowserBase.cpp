/*
 * Connects the page's script calls to the launcher: a call arrives from the view as a name with
 * arguments, is turned into an id by JsExternal and invoked there. The view's callback holds a raw
 * pointer to m_external, so DetachWebSite takes the callback off the view before it frees the
 * object.
 */
#include "launcher/WebBrowserBase.h"

#include "Platform/Dialog/SkinWindow.h"
#include "launcher/LauncherPaths.h"

CWebBrowserBase::~CWebBrowserBase() {
  DetachWebSite();
  Destroy();
}

bool CWebBrowserBase::AttachWebSite(Dialog::SkinWindow& window, const Dialog::SkinRect& rect,
                                    const std::string& siteOrigin, JsExternal::Host& host) {
  // What the view keeps of the site stays in the launcher's own folder.
  if (!m_view.Exists() && !m_view.Create(window, rect, GetTempFolder() + "Web"))
    return false;
  m_external = std::make_unique<JsExternal>(host);
  JsExternal* external = m_external.get();
  m_view.SetExternal(siteOrigin, JsExternal::Names(),
                     [external](const std::string& name, const std::vector<Browser::ScriptValue>& args) {
                       int32_t id = 0;
                       // A name without an id is ignored.
                       if (external->GetIDsOfNames(name, id) == DispResult::Ok)
                         external->Invoke(id, args);
                     });
  return true;
}

void CWebBrowserBase::DetachWebSite() {
  if (!m_external)
    return;
  m_view.ClearExternal(); // queued calls are dropped with it
  m_external.reset();
}

void CWebBrowserBase::Destroy() { m_view.Destroy(); }
