#pragma once
// The desktop client's web views: WebKitGTK pages in windows of their own kept over the page
// area of the client's window. Linked only into the client (and the test that drives a real
// page), never into the engine library, because WebKitGTK and GTK are heavy.
#include <memory>
#include <string>

#include "engine/WebView.h"

namespace engine {

// Null, with `error` set, when no view can run here (no X11 display, GTK cannot start).
std::shared_ptr<WebViewBackend> MakeDesktopWebView(std::string* error);

// Whether the stand-in's certificate chain (PEM, leaf first) may be trusted for `host`: it
// verifies against the CA file alone (setting "http.caFile") and names `host` (a name or an
// address). `why` gets the reason when not.
bool CertificateChainsToCa(const std::string& chainPem, const std::string& caFile,
                           const std::string& host, std::string* why);

}  // namespace engine
