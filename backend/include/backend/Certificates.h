#pragma once
// The stand-in's own certificate authority and server certificate, made on first start.
#include <string>

namespace backend {

struct TlsFiles {
  std::string caCert;      // the file a client trusts ("http.caFile")
  std::string serverCert;  // server certificate followed by the CA certificate
  std::string serverKey;   // private key, mode 0600
};

// Makes `dataDir` (mode 0700) and, when missing, unreadable or close to expiry, a CA and a
// server certificate for 127.0.0.1 and localhost signed by it. An existing CA is kept, so
// clients that trust it go on working. Throws std::runtime_error with the reason on failure.
TlsFiles EnsureCertificates(const std::string& dataDir);

}  // namespace backend
