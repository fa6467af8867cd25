#pragma once
// A throw-away certificate authority and a server certificate it signed, made fresh with
// OpenSSL and written as PEM files to a temporary folder that goes away with the object.
//
//   const TestCerts& certs = TestCerts::Shared();   // 127.0.0.1 and localhost
//   engine::Settings::Set("http.caFile", certs.caFile());
//   TlsTestServer server(certs);
//
// A second TestCerts is a second, unrelated authority: a client that trusts one rejects the
// other's server.
#include <string>
#include <vector>

namespace testing_support {

class TestCerts {
 public:
  // `names` are the server's subject alternative names: IP addresses (v4 or v6) or DNS names.
  explicit TestCerts(std::vector<std::string> names = {"127.0.0.1", "localhost"});
  ~TestCerts();
  TestCerts(const TestCerts&) = delete;
  TestCerts& operator=(const TestCerts&) = delete;

  // One set for 127.0.0.1 and localhost, made on first use and kept for the process.
  static const TestCerts& Shared();

  // False when generation failed; `error()` says where. Tests should assert on it first.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  const std::string& dir() const { return dir_; }
  const std::string& caFile() const { return caFile_; }      // the authority's certificate
  const std::string& certFile() const { return certFile_; }  // the server's certificate
  const std::string& keyFile() const { return keyFile_; }    // the server's private key (0600)
  const std::string& caPem() const { return caPem_; }
  const std::string& certPem() const { return certPem_; }
  const std::string& keyPem() const { return keyPem_; }

 private:
  std::string error_;
  std::string dir_;
  std::string caFile_, certFile_, keyFile_;
  std::string caPem_, certPem_, keyPem_;
};

}  // namespace testing_support
