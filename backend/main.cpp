// quorvantis-backend: the local stand-in back end. Serves the REST API over HTTPS on
// 127.0.0.1 with a certificate authority of its own, which the client trusts through its
// "http.caFile" setting.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "backend/Backend.h"
#include "backend/Certificates.h"
#include "backend/Log.h"
#include "backend/Server.h"
#include "backend/Settings.h"

// Exit codes tell a start script what happened: 0 for help or a normal stop, 2 for settings that
// could not be read, 1 for a failure during start-up or while serving.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The whole argument list is searched for help before any parsing, so help is printed even when
  // another flag is wrong.
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::cout << "usage: quorvantis-backend [--port N] [--data-dir DIR] [--db FILE]\n"
                   "       [--outbox FILE] [--min-app-version V] [--welcome-bonus RUPEES]\n"
                   "       [--utc-offset-minutes M] [--log-file FILE] [LIMIT N]...\n"
                   "limits (whole numbers, with their ranges):\n"
                << backend::LimitFlags()
                << "environment: QV_BACKEND_PORT, QV_BACKEND_DATA_DIR, QV_BACKEND_DB,\n"
                   "             QV_BACKEND_OUTBOX, QV_BACKEND_MIN_APP_VERSION,\n"
                   "             QV_BACKEND_LOG_FILE\n"
                   "test only (never for real play): --test-ludo-dice R,R,... (every roll in\n"
                   "       order), --test-ludo-dice-seed N, --test-ludo-start L,L,L,L (every\n"
                   "       seat's token locations 0-57 at the start), and for snakes and ladders\n"
                   "       --test-sal-dice R,R,..., --test-sal-dice-seed N, --test-sal-start L,L\n";
      return 0;
    }
  }
  std::string error;
  auto settings = backend::ParseSettings(
      args,
      [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        // getenv gives null for an unset variable, and building a std::string from null is
        // undefined, hence the test. A variable set to nothing arrives as an empty string, not as
        // unset.
        return v ? std::optional<std::string>(v) : std::nullopt;
      },
      error);
  if (!settings) {
    std::cerr << "quorvantis-backend: " << error << "\n";
    return 2;
  }
  // Done before the start-up work below, so that a failure caught there is also logged to this
  // file.
  if (!settings->logPath.empty())
    backend::SetLogFile(settings->logPath, settings->logMaxBytes, settings->rolledFilesKept);
  try {
    backend::TlsFiles tls = backend::EnsureCertificates(settings->dataDir);
    // Declared before the server that refers to it: locals are destroyed in reverse order, so the
    // server goes first.
    backend::Backend app(*settings, backend::SystemClock());
    backend::Server server(app, tls);
    // The bound port differs from the setting when that is 0, so the lines below report this
    // value.
    std::uint16_t port = server.Listen(static_cast<std::uint16_t>(settings->port));
    backend::LogInfo("CA certificate (set the client's http.caFile to it): " + tls.caCert);
    backend::LogInfo("database: " + settings->dbPath + ", SMS outbox: " + settings->outboxPath);
    backend::LogInfo("listening on https://127.0.0.1:" + std::to_string(port) + "/quorvantis/api/");
    // Start scripts read the port from this line on standard output.
    std::cout << "listening " << port << std::endl;
    // Blocks until SIGINT or SIGTERM ends the loop, after which main returns 0.
    server.Run(true);
  } catch (const std::exception& e) {
    backend::LogError(std::string("cannot run: ") + e.what());
    return 1;
  }
  return 0;
}
