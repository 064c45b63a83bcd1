#include "Platform/Browser/WebView.h"

#include "Platform/Desktop/OpenAddress.h"
#include "Platform/Dialog/SkinWindow.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"

#include <webkit2/webkit2.h>

#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>

namespace Browser {
namespace {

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
std::string ExternalScript(const std::string& origin, const std::string& key, const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names)
    list += (list.empty() ? "" : ",") + JsString(name);
  return "(function () {\n"
         "  if (window.top !== window || location.origin !== " +
         JsString(origin) +
         ") return;\n"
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
    if (!uri || OriginOf(uri) != external->origin)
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

  static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
    return TRUE; // no menu
  }

  static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer) {
    return TRUE; // shown by nobody: alert returns, confirm says no, prompt gives null
  }

  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer) {
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    if (uri && Desktop::IsOpenableAddress(uri))
      Desktop::OpenAddress(uri);
    return nullptr; // no window of our own
  }

  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer selfPtr) {
    auto* self = static_cast<WebView*>(selfPtr);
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
    if (event == WEBKIT_LOAD_STARTED)
      self->loadFailed_ = false;
    if (event != WEBKIT_LOAD_FINISHED || self->loadFailed_ || !self->loadObserver_)
      return;
    const char* uri = webkit_web_view_get_uri(view);
    LoadObserver observer = self->loadObserver_; // the observer may replace itself
    observer(LoadEnd::Finished, Os::GbkFromUtf8(uri ? uri : ""));
  }

  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError*, gpointer selfPtr) {
    auto* self = static_cast<WebView*>(selfPtr);
    self->loadFailed_ = true;
    if (self->loadObserver_) {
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
  ClearExternal();
  Destroy();
}

bool WebView::Create(Dialog::SkinWindow& host, const Dialog::SkinRect& rect, std::string_view storageFolder) {
  if (view_ || !host.Exists())
    return false;
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, (std::string("script-message-received::") + kChannel).c_str(),
                   G_CALLBACK(&Signals::OnMessage), this);
  webkit_user_content_manager_register_script_message_handler(content, kChannel);
  WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(kNoScrollBars, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                            WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
  webkit_user_content_manager_add_style_sheet(content, sheet);
  webkit_user_style_sheet_unref(sheet);
  view_ = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", ContextFor(std::string(storageFolder)),
                                  "user-content-manager", content, nullptr));
  g_object_unref(content); // the view keeps it
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view_));
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  g_signal_connect(view_, "context-menu", G_CALLBACK(&Signals::OnContextMenu), this);
  g_signal_connect(view_, "script-dialog", G_CALLBACK(&Signals::OnScriptDialog), this);
  g_signal_connect(view_, "create", G_CALLBACK(&Signals::OnCreate), this);
  g_signal_connect(view_, "destroy", G_CALLBACK(&Signals::OnDestroy), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(&Signals::OnDecidePolicy), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(&Signals::OnLoadChanged), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(&Signals::OnLoadFailed), this);
  host_ = &host;
  if (external_ && external_->script)
    webkit_user_content_manager_add_script(content, external_->script);
  Place(rect);
  return true;
}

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
