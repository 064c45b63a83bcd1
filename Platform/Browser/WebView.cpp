#include "Platform/Browser/WebView.h"

#include "Platform/Desktop/OpenAddress.h"
#include "Platform/Dialog/SkinWindow.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"

#include <webkit2/webkit2.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>

namespace Browser {
namespace {

// Views still to be refused (RefuseNextViews).
std::atomic<int> g_viewsToRefuse{0};

bool TakeViewRefusal() {
  int left = g_viewsToRefuse.load();
  while (left > 0)
    if (g_viewsToRefuse.compare_exchange_weak(left, left - 1))
      return true;
  return false;
}

// The message channel the trusted page's window.external posts through.
constexpr const char* kChannel = "external";

// Pages never scroll and show no scroll bars.
constexpr const char* kNoScrollBars = "html, body { overflow: hidden !important; }";

// A JavaScript string literal of ASCII or UTF-8 text.
std::string JsString(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// The web context of a storage folder, made once and kept for the process:
// a view may still use its context while it is being destroyed, and a
// context with its own data manager brings its own helper processes. Every
// view of one folder shares it; no folder gives a context that keeps
// nothing on disk.
std::map<std::string, WebKitWebContext*>& Contexts() {
  static std::map<std::string, WebKitWebContext*> contexts;
  return contexts;
}

WebKitWebContext* ContextFor(const std::string& storageFolder) {
  std::map<std::string, WebKitWebContext*>& contexts = Contexts();
  WebKitWebContext*& context = contexts[storageFolder];
  if (context)
    return context;
  WebKitWebsiteDataManager* data = nullptr;
  if (storageFolder.empty()) {
    data = webkit_website_data_manager_new_ephemeral();
  } else {
    const std::string base = Os::ToSystemPath(storageFolder);
    data = webkit_website_data_manager_new("base-data-directory", (base + "/data").c_str(), "base-cache-directory",
                                           (base + "/cache").c_str(), nullptr);
  }
  context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data); // the context keeps it
  g_signal_connect(context, "download-started", G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer) {
                     // Downloads of views that take none (<a download>, a saved link) end here.
                     WebKitWebView* owner = webkit_download_get_web_view(download);
                     auto* view =
                         owner ? static_cast<WebView*>(g_object_get_data(G_OBJECT(owner), "game-web-view")) : nullptr;
                     if (view)
                       view->RefuseDownload(download);
                   }),
                   nullptr);
  return context;
}

std::string NewKey() {
  std::random_device device;
  std::string key;
  static constexpr char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 32; ++i)
    key += kHex[device() & 15];
  return key;
}

// Runs in each top-frame document before its own scripts: only a document of
// the trusted origin gets the object, and it keeps the channel it found.
// An empty origin: every http or https document.
std::string ExternalScript(const std::string& origin, const std::string& key, const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names)
    list += (list.empty() ? "" : ",") + JsString(name);
  const std::string trusted = origin.empty() ? "(location.protocol === 'http:' || location.protocol === 'https:')"
                                             : "location.origin === " + JsString(origin);
  return "(function () {\n"
         "  if (window.top !== window || !(" +
         trusted +
         ")) return;\n"
         "  var handlers = window.webkit && window.webkit.messageHandlers;\n"
         "  var channel = handlers && handlers." +
         kChannel +
         ";\n"
         "  if (!channel) return;\n"
         "  var key = " +
         JsString(key) +
         ";\n"
         "  var external = {};\n"
         "  [" +
         list +
         "].forEach(function (name) {\n"
         "    external[name] = function () {\n"
         "      var args = Array.prototype.map.call(arguments, function (a) {\n"
         "        var t = typeof a;\n"
         "        return t === 'number' || t === 'string' || t === 'boolean' || a === null || a === undefined ? a : "
         "{};\n"
         "      });\n"
         "      channel.postMessage({key: key, name: name, args: args});\n"
         "    };\n"
         "  });\n"
         "  Object.freeze(external);\n"
         "  Object.defineProperty(window, 'external', {value: external, writable: false, configurable: false});\n"
         "})();\n";
}

std::string StringProperty(JSCValue* object, const char* name, bool* ok) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  std::string text;
  *ok = value && jsc_value_is_string(value);
  if (*ok) {
    char* utf8 = jsc_value_to_string(value);
    text = utf8 ? utf8 : "";
    g_free(utf8);
  }
  if (value)
    g_object_unref(value);
  return text;
}

ScriptValue ToScriptValue(JSCValue* value) {
  ScriptValue out;
  if (jsc_value_is_number(value)) {
    const double d = jsc_value_to_double(value);
    out.number = d;
    if (std::isfinite(d) && d == std::floor(d) && d >= -2147483648.0 && d <= 2147483647.0) {
      out.type = ScriptValueType::Int32;
      out.integer = static_cast<int32_t>(d);
    } else {
      out.type = ScriptValueType::Double;
    }
  } else if (jsc_value_is_string(value)) {
    out.type = ScriptValueType::String;
    char* utf8 = jsc_value_to_string(value);
    out.text = Os::GbkFromUtf8(utf8 ? utf8 : "");
    g_free(utf8);
  } else if (jsc_value_is_boolean(value)) {
    out.type = ScriptValueType::Bool;
    out.flag = jsc_value_to_boolean(value);
  } else if (jsc_value_is_null(value) || jsc_value_is_undefined(value)) {
    out.type = ScriptValueType::Null;
  }
  return out;
}

// The page's window.close() asks the host (top frame only).
constexpr const char* kCloseChannel = "close";
constexpr const char* kCloseScript =
    "(function () {\n"
    "  var handlers = window.webkit && window.webkit.messageHandlers;\n"
    "  var channel = handlers && handlers.close;\n"
    "  if (window.top !== window || !channel) return;\n"
    "  window.close = function () { channel.postMessage(0); };\n"
    "})();\n";

// The top document's size, independent of the view's own size: the extent
// of the body's content with its margins, or the document's scroll size
// where the page overflows the view; and whether the body lets it scroll.
constexpr const char* kPageSizeScript =
    "(function () {\n"
    "  var e = document.documentElement, b = document.body, r = {sized: false, width: 0, height: 0,\n"
    "      known: false, x: true, y: true};\n"
    "  if (!e && !b) return r;\n"
    "  r.sized = true;\n"
    "  if (e && e.scrollWidth > e.clientWidth) r.width = e.scrollWidth;\n"
    "  if (e && e.scrollHeight > e.clientHeight) r.height = e.scrollHeight;\n"
    "  if (b) {\n"
    "    var cs = getComputedStyle(b), range = document.createRange();\n"
    "    range.selectNodeContents(b);\n"
    "    var box = range.getBoundingClientRect();\n"
    "    var w = box.right + window.scrollX + parseFloat(cs.marginRight || '0');\n"
    "    var h = box.bottom + window.scrollY + parseFloat(cs.marginBottom || '0');\n"
    "    r.width = Math.max(r.width, Math.ceil(w), b.scrollWidth > b.clientWidth ? b.scrollWidth : 0);\n"
    "    r.height = Math.max(r.height, Math.ceil(h));\n"
    "    r.known = true;\n"
    "    if (String(b.getAttribute('scroll') || '').toLowerCase() === 'no') {\n"
    "      r.x = r.y = false;\n"
    "    } else {\n"
    "      if (cs.overflowX === 'hidden') r.x = false;\n"
    "      if (cs.overflowY === 'hidden') r.y = false;\n"
    "    }\n"
    "  }\n"
    "  return r;\n"
    "})()";

int32_t IntProperty(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  int32_t out = 0;
  if (value && jsc_value_is_number(value)) {
    const double d = jsc_value_to_double(value);
    out = std::isfinite(d) && d > 0 ? static_cast<int32_t>(std::min(d, 2147483647.0)) : 0;
  }
  if (value)
    g_object_unref(value);
  return out;
}

bool BoolProperty(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  const bool out = value && jsc_value_to_boolean(value);
  if (value)
    g_object_unref(value);
  return out;
}

bool IsAttachment(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  const char* disposition = headers ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
  return disposition && g_ascii_strncasecmp(disposition, "attachment", 10) == 0;
}

// A file address in one spelling, so that what the host asked for and what
// the browser decides on compare equal; other addresses as they are.
std::string CanonicalAddress(const std::string& uri) {
  if (g_ascii_strncasecmp(uri.c_str(), "file:", 5) != 0)
    return uri;
  gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
  if (!path)
    return uri;
  gchar* again = g_filename_to_uri(path, nullptr, nullptr);
  std::string out = again ? again : uri;
  g_free(again);
  g_free(path);
  return out;
}

} // namespace

struct WebView::External {
  std::string origin;
  std::string key;
  bool anyWeb = false; // every http or https document, not one origin
  std::vector<std::string> names;
  ExternalCall call;
  bool alive = true;
  WebKitUserScript* script = nullptr;
};

struct WebView::Signals {
  struct QueuedCall {
    std::shared_ptr<External> external;
    std::string name;
    std::vector<ScriptValue> args;
  };

  static void OnMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer selfPtr) {
    auto* self = static_cast<WebView*>(selfPtr);
    const std::shared_ptr<External> external = self->external_;
    if (!external || !self->view_)
      return;
    // The view must show the trusted origin now, and the call must carry the
    // key only the trusted page was given.
    const char* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(self->view_));
    if (!uri || (external->anyWeb ? OriginOf(uri).empty() : OriginOf(uri) != external->origin))
      return;
    JSCValue* message = webkit_javascript_result_get_js_value(result);
    if (!message || !jsc_value_is_object(message))
      return;
    bool ok = false;
    if (StringProperty(message, "key", &ok) != external->key || !ok)
      return;
    auto queued = std::make_unique<QueuedCall>();
    queued->external = external;
    queued->name = StringProperty(message, "name", &ok);
    if (!ok)
      return;
    JSCValue* args = jsc_value_object_get_property(message, "args");
    if (!args || !jsc_value_is_array(args)) {
      if (args)
        g_object_unref(args);
      return;
    }
    JSCValue* length = jsc_value_object_get_property(args, "length");
    const int32_t count = length ? jsc_value_to_int32(length) : 0;
    if (length)
      g_object_unref(length);
    for (int32_t i = 0; i < count && i < 256; ++i) {
      JSCValue* item = jsc_value_object_get_property_at_index(args, static_cast<guint>(i));
      queued->args.push_back(item ? ToScriptValue(item) : ScriptValue());
      if (item)
        g_object_unref(item);
    }
    g_object_unref(args);
    // Handled from the main loop, outside the browser's own signal: the
    // host may run a modal dialog from it.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* call = static_cast<QueuedCall*>(data);
          if (call->external->alive && call->external->call)
            call->external->call(call->name, call->args);
          return G_SOURCE_REMOVE;
        },
        queued.release(), [](gpointer data) { delete static_cast<QueuedCall*>(data); });
  }

  static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer selfPtr) {
    return static_cast<WebView*>(selfPtr)->switches_.noContextMenu; // TRUE: no menu
  }

  static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer selfPtr) {
    // TRUE: shown by nobody (alert returns, confirm says no, prompt gives null).
    return static_cast<WebView*>(selfPtr)->switches_.noScriptDialogs;
  }

  static gboolean OnPrint(WebKitWebView*, WebKitPrintOperation*, gpointer selfPtr) {
    return static_cast<WebView*>(selfPtr)->switches_.noPrint; // TRUE: nothing printed
  }

  static gboolean OnPermission(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
    webkit_permission_request_deny(request);
    return TRUE;
  }

  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer selfPtr) {
    auto* self = static_cast<WebView*>(selfPtr);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    if (self->newWindow_) {
      // Later, outside the browser's own signal: the handler may make views.
      std::weak_ptr<bool> alive = self->alive_;
      auto address = std::make_shared<std::string>(Os::GbkFromUtf8(uri ? uri : ""));
      g_idle_add_full(
          G_PRIORITY_DEFAULT,
          [](gpointer data) -> gboolean {
            auto* pending = static_cast<std::pair<WebView*, std::pair<std::weak_ptr<bool>, std::string>>*>(data);
            if (pending->second.first.lock() && pending->first->newWindow_) {
              NewWindowHandler handler = pending->first->newWindow_;
              handler(pending->second.second);
            }
            return G_SOURCE_REMOVE;
          },
          new std::pair<WebView*, std::pair<std::weak_ptr<bool>, std::string>>(self, {alive, *address}),
          [](gpointer data) {
            delete static_cast<std::pair<WebView*, std::pair<std::weak_ptr<bool>, std::string>>*>(data);
          });
    } else if (uri && Desktop::IsOpenableAddress(uri)) {
      Desktop::OpenAddress(uri);
    }
    return nullptr; // no window of our own
  }

  static void OnClose(WebKitWebView*, gpointer selfPtr) { static_cast<WebView*>(selfPtr)->RequestClose(); }

  static void OnCloseMessage(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer selfPtr) {
    static_cast<WebView*>(selfPtr)->RequestClose();
  }

  static void OnProgress(WebKitWebView* view, GParamSpec*, gpointer selfPtr) {
    auto* self = static_cast<WebView*>(selfPtr);
    if (!self->progressObserver_)
      return;
    const double progress = webkit_web_view_get_estimated_load_progress(view);
    ProgressObserver observer = self->progressObserver_;
    observer(static_cast<int>(std::clamp(progress, 0.0, 1.0) * 100), 100);
  }

  static void Step(WebView* self, LoadStep step, const char* uri) {
    if (!self->stepObserver_)
      return;
    LoadStepObserver observer = self->stepObserver_;
    observer(step, Os::GbkFromUtf8(uri ? uri : ""));
  }

  static void Refuse(WebView* self, WebKitPolicyDecision* decision, const char* uri) {
    webkit_policy_decision_ignore(decision);
    if (self->downloadObserver_) {
      auto observer = self->downloadObserver_;
      observer(Os::GbkFromUtf8(uri ? uri : ""));
    }
  }

  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer selfPtr) {
    auto* self = static_cast<WebView*>(selfPtr);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE && self->switches_.cancelDownloads) {
      // What the view would save rather than show is not fetched at all.
      auto* answer = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      WebKitURIResponse* response = webkit_response_policy_decision_get_response(answer);
      if (!webkit_response_policy_decision_is_mime_type_supported(answer) || (response && IsAttachment(response))) {
        Refuse(self, decision, response ? webkit_uri_response_get_uri(response) : nullptr);
        return TRUE;
      }
      return FALSE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION || !self->policy_)
      return FALSE; // the browser's own rules
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    const std::string address = CanonicalAddress(uri ? uri : "");
    const bool asked = !self->asked_.empty() && address == self->asked_;
    self->asked_.clear();
    if (self->policy_(Os::GbkFromUtf8(address), asked))
      webkit_policy_decision_use(decision);
    else
      webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer selfPtr) {
    auto* self = static_cast<WebView*>(selfPtr);
    if (event == WEBKIT_LOAD_STARTED) {
      self->loadFailed_ = false;
      self->committed_ = false;
      Step(self, LoadStep::Started, webkit_web_view_get_uri(view));
    } else if (event == WEBKIT_LOAD_COMMITTED) {
      self->committed_ = true;
      Step(self, LoadStep::Committed, webkit_web_view_get_uri(view));
    } else if (event == WEBKIT_LOAD_FINISHED && (self->committed_ || !self->loadFailed_)) {
      Step(self, LoadStep::Finished, webkit_web_view_get_uri(view));
    }
    if (!self->view_)
      return; // an observer closed it
    if (event != WEBKIT_LOAD_FINISHED || self->loadFailed_ || !self->loadObserver_)
      return;
    const char* uri = webkit_web_view_get_uri(view);
    LoadObserver observer = self->loadObserver_; // the observer may replace itself
    observer(LoadEnd::Finished, Os::GbkFromUtf8(uri ? uri : ""));
  }

  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError*, gpointer selfPtr) {
    auto* self = static_cast<WebView*>(selfPtr);
    self->loadFailed_ = true;
    if (!self->committed_)
      Step(self, LoadStep::FailedBeforeCommit, uri);
    if (self->view_ && self->loadObserver_) {
      LoadObserver observer = self->loadObserver_;
      observer(LoadEnd::Failed, Os::GbkFromUtf8(uri ? uri : ""));
    }
    return FALSE;
  }

  static void OnDestroy(GtkWidget* widget, gpointer selfPtr) {
    auto* self = static_cast<WebView*>(selfPtr);
    // Gone with its window, or destroyed here: nothing of it calls back.
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(widget)), self);
    g_signal_handlers_disconnect_by_data(widget, self);
    self->view_ = nullptr;
    self->host_ = nullptr;
  }
};

WebView::WebView() = default;

WebView::~WebView() {
  *alive_ = false;
  ClearExternal();
  Destroy();
}

bool WebView::Create(Dialog::SkinWindow& host, const Dialog::SkinRect& rect, std::string_view storageFolder) {
  if (view_ || !host.Exists() || TakeViewRefusal())
    return false;
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, (std::string("script-message-received::") + kChannel).c_str(),
                   G_CALLBACK(&Signals::OnMessage), this);
  webkit_user_content_manager_register_script_message_handler(content, kChannel);
  g_signal_connect(content, (std::string("script-message-received::") + kCloseChannel).c_str(),
                   G_CALLBACK(&Signals::OnCloseMessage), this);
  webkit_user_content_manager_register_script_message_handler(content, kCloseChannel);
  WebKitUserScript* closer = webkit_user_script_new(kCloseScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, closer);
  webkit_user_script_unref(closer);
  if (switches_.noScrollBars) {
    WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(kNoScrollBars, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                              WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(content, sheet);
    webkit_user_style_sheet_unref(sheet);
  }
  view_ = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", ContextFor(std::string(storageFolder)),
                                  "user-content-manager", content, nullptr));
  g_object_unref(content); // the view keeps it
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view_));
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, switches_.openWindowsByScript);
  g_object_set_data(G_OBJECT(view_), "game-web-view", this);
  g_signal_connect(view_, "context-menu", G_CALLBACK(&Signals::OnContextMenu), this);
  g_signal_connect(view_, "script-dialog", G_CALLBACK(&Signals::OnScriptDialog), this);
  g_signal_connect(view_, "create", G_CALLBACK(&Signals::OnCreate), this);
  g_signal_connect(view_, "destroy", G_CALLBACK(&Signals::OnDestroy), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(&Signals::OnDecidePolicy), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(&Signals::OnLoadChanged), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(&Signals::OnLoadFailed), this);
  g_signal_connect(view_, "print", G_CALLBACK(&Signals::OnPrint), this);
  g_signal_connect(view_, "permission-request", G_CALLBACK(&Signals::OnPermission), this);
  g_signal_connect(view_, "close", G_CALLBACK(&Signals::OnClose), this);
  g_signal_connect(view_, "notify::estimated-load-progress", G_CALLBACK(&Signals::OnProgress), this);
  host_ = &host;
  if (external_ && external_->script)
    webkit_user_content_manager_add_script(content, external_->script);
  Place(rect);
  return true;
}

void WebView::RefuseNextViews(int count) { g_viewsToRefuse.store(count > 0 ? count : 0); }

void WebView::Destroy() {
  if (view_)
    gtk_widget_destroy(view_); // OnDestroy forgets it
}

void WebView::SetExternal(std::string_view origin, std::vector<std::string> names, ExternalCall call) {
  ClearExternal();
  auto external = std::make_shared<External>();
  external->origin = OriginOf(origin);
  external->key = NewKey();
  external->names = std::move(names);
  external->call = std::move(call);
  if (!external->origin.empty())
    external->script = webkit_user_script_new(ExternalScript(external->origin, external->key, external->names).c_str(),
                                              WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                              WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  external_ = external;
  if (view_ && external->script)
    webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(view_)),
                                           external->script);
}

void WebView::SetWebExternal(std::vector<std::string> names, ExternalCall call) {
  ClearExternal();
  auto external = std::make_shared<External>();
  external->anyWeb = true;
  external->key = NewKey();
  external->names = std::move(names);
  external->call = std::move(call);
  external->script = webkit_user_script_new(ExternalScript({}, external->key, external->names).c_str(),
                                            WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  external_ = external;
  if (view_)
    webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(view_)),
                                           external->script);
}

void WebView::RefuseDownload(WebKitDownload* download) {
  if (!switches_.cancelDownloads)
    return;
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  const std::string address = Os::GbkFromUtf8(uri ? uri : "");
  webkit_download_cancel(download);
  if (downloadObserver_) {
    auto observer = downloadObserver_;
    observer(address);
  }
}

void WebView::RequestClose() {
  if (!close_)
    return;
  // From the loop, outside the browser's own signal: the handler destroys the view.
  std::weak_ptr<bool> alive = alive_;
  auto* pending = new std::pair<WebView*, std::weak_ptr<bool>>(this, alive);
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* p = static_cast<std::pair<WebView*, std::weak_ptr<bool>>*>(data);
        if (p->second.lock() && p->first->close_) {
          std::function<void()> close = p->first->close_;
          close();
        }
        return G_SOURCE_REMOVE;
      },
      pending, [](gpointer data) { delete static_cast<std::pair<WebView*, std::weak_ptr<bool>>*>(data); });
}

void WebView::AskPageSize(std::function<void(const PageSize&)> answer) {
  if (!view_ || !answer)
    return;
  using Pending = std::pair<std::weak_ptr<bool>, std::function<void(const PageSize&)>>;
  auto* pending = new Pending(alive_, std::move(answer));
  webkit_web_view_evaluate_javascript(
      WEBKIT_WEB_VIEW(view_), kPageSizeScript, -1, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Pending> p(static_cast<Pending*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (error)
          g_error_free(error);
        PageSize size;
        if (value && jsc_value_is_object(value)) {
          size.sized = BoolProperty(value, "sized");
          size.width = IntProperty(value, "width");
          size.height = IntProperty(value, "height");
          size.scrollsKnown = BoolProperty(value, "known");
          size.scrollX = BoolProperty(value, "x");
          size.scrollY = BoolProperty(value, "y");
        }
        if (value)
          g_object_unref(value);
        if (p->first.lock())
          p->second(size);
      },
      pending);
}

void WebView::ClearExternal() {
  if (!external_)
    return;
  external_->alive = false;
  if (external_->script) {
    if (view_)
      webkit_user_content_manager_remove_script(webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(view_)),
                                                external_->script);
    webkit_user_script_unref(external_->script);
    external_->script = nullptr;
  }
  external_.reset();
}

void WebView::Navigate(std::string_view address) {
  if (!view_)
    return;
  const std::string uri = CanonicalAddress(Os::Utf8FromGbk(address));
  // Refused here too: some addresses (javascript:) never come to a decision.
  if (policy_ && !policy_(Os::GbkFromUtf8(uri), true))
    return;
  asked_ = uri;
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view_), uri.c_str());
}

void WebView::Place(const Dialog::SkinRect& rect) {
  rect_ = rect;
  if (view_ && host_)
    host_->PlaceChild(view_, rect);
}

std::string WebView::Address() const {
  const char* uri = view_ ? webkit_web_view_get_uri(WEBKIT_WEB_VIEW(view_)) : nullptr;
  return uri ? Os::GbkFromUtf8(uri) : std::string();
}

std::string WebView::Title() const {
  const char* title = view_ ? webkit_web_view_get_title(WEBKIT_WEB_VIEW(view_)) : nullptr;
  return title ? Os::GbkFromUtf8(title) : std::string();
}

bool WebView::IsLoading() const { return view_ && webkit_web_view_is_loading(WEBKIT_WEB_VIEW(view_)); }

namespace {
// Whether a helper process of the browser (a child named "WebKit...") is
// still running.
bool AnyBrowserHelper() {
  DIR* proc = opendir("/proc");
  if (!proc)
    return false;
  bool any = false;
  const std::string self = std::to_string(::getpid());
  while (dirent* entry = readdir(proc)) {
    if (any || entry->d_name[0] < '0' || entry->d_name[0] > '9')
      continue;
    FILE* file = std::fopen((std::string("/proc/") + entry->d_name + "/stat").c_str(), "r");
    if (!file)
      continue;
    char line[512] = {};
    const size_t got = std::fread(line, 1, sizeof line - 1, file);
    std::fclose(file);
    const std::string text(line, got);
    const size_t open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 >= text.size())
      continue;
    const std::string name = text.substr(open + 1, close - open - 1);
    const char state = text[close + 2];
    const std::string parent = text.substr(close + 4, text.find(' ', close + 4) - (close + 4));
    any = parent == self && name.rfind("WebKit", 0) == 0 && state != 'Z';
  }
  closedir(proc);
  return any;
}
} // namespace

void ReleaseWebContexts() {
  for (auto& [folder, context] : Contexts())
    g_object_unref(context);
  Contexts().clear();
  // The helpers end through the loop; a few seconds at most.
  const gint64 end = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
  while (AnyBrowserHelper() && g_get_monotonic_time() < end) {
    while (g_main_context_iteration(nullptr, FALSE)) {}
    g_usleep(10000);
  }
}

std::string OriginOf(std::string_view address) {
  const std::string uri = Os::Utf8FromGbk(address);
  const char* colon = std::strchr(uri.c_str(), ':');
  if (!colon)
    return {};
  std::string scheme(uri.c_str(), colon);
  for (char& c : scheme)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if ((scheme != "http" && scheme != "https") || uri.compare(scheme.size(), 3, "://") != 0)
    return {};
  WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(uri.c_str());
  if (!origin)
    return {};
  std::string text;
  if (const char* host = webkit_security_origin_get_host(origin); host && *host) {
    gchar* full = webkit_security_origin_to_string(origin);
    text = full ? full : "";
    g_free(full);
  }
  webkit_security_origin_unref(origin);
  return text;
}

} // namespace Browser
