/*
 * Builds a throwaway certificate authority and a server certificate signed by it, and keeps both,
 * with the server key, as PEM text and as files in a private temporary folder. The constructor
 * does all the work in order: folder, keys, CA, server certificate, files. The first step that
 * fails stores its reason in error_ and ends the construction. The destructor deletes the folder,
 * so the file paths are good only while the object lives.
 */
#include "support/TestCerts.h"

#include <arpa/inet.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace testing_support {
namespace {

// One deleter with an overload per OpenSSL type, so that every early return in the code below
// releases what was made so far.
struct Free {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Free>;
using CertPtr = std::unique_ptr<X509, Free>;
using BioPtr = std::unique_ptr<BIO, Free>;

// Reports the oldest queued OpenSSL error, then empties the queue so that a later failure does not
// pick up a stale reason.
std::string OpenSslError(const std::string& step) {
  unsigned long code = ERR_get_error();
  char text[256] = {};
  if (code != 0) ERR_error_string_n(code, text, sizeof text);
  ERR_clear_error();
  return step + " failed" + (code != 0 ? std::string(": ") + text : std::string());
}

bool IsIpAddress(const std::string& name) {
  unsigned char buf[16];
  return inet_pton(AF_INET, name.c_str(), buf) == 1 || inet_pton(AF_INET6, name.c_str(), buf) == 1;
}

// The context names the issuer and the subject because the key identifier extensions are worked
// out from those certificates; the public key must therefore be set before this is called.
// X509_add_ext stores a copy, so the extension is freed here whether or not it was added.
bool AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  if (ext == nullptr) return false;
  bool added = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return added;
}

// A certificate for `key`, signed by `issuerKey` (itself when issuer is null).
CertPtr MakeCert(EVP_PKEY* key, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey,
                 bool isCa, const std::vector<std::string>& names, std::string& error) {
  CertPtr cert(X509_new());
  if (!cert) {
    error = OpenSslError("X509_new");
    return nullptr;
  }
  // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  unsigned char serial[16];
  if (RAND_bytes(serial, sizeof serial) != 1) {
    error = OpenSslError("RAND_bytes");
    return nullptr;
  }
  serial[0] &= 0x7f;  // a positive serial number
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
  BN_free(bn);
  // Valid from an hour ago (clock skew) for a week: long enough for any test run.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Quorvantis tests"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  // With no issuer the certificate signs itself and takes its own subject as issuer name, which is
  // why the subject entries are filled in first.
  X509* signer = issuer != nullptr ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));

  // The order matters for the CA: its authority key identifier is copied from the signer's subject
  // key identifier, and the signer is this same certificate, so that one has to be present
  // already.
  bool ok = AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash") &&
            AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
  if (isCa) {
    ok = ok && AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE") &&
         AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    std::string san;
    for (const auto& n : names) {
      if (!san.empty()) san += ',';
      san += (IsIpAddress(n) ? "IP:" : "DNS:") + n;
    }
    ok = ok && AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
         AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature") &&
         AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth") &&
         (san.empty() || AddExtension(cert.get(), signer, NID_subject_alt_name, san));
  }
  if (!ok) {
    error = OpenSslError("adding certificate extensions");
    return nullptr;
  }
  // Signing comes last because the signature covers all the fields and extensions set above.
  if (X509_sign(cert.get(), issuerKey != nullptr ? issuerKey : key, EVP_sha256()) == 0) {
    error = OpenSslError("X509_sign");
    return nullptr;
  }
  return cert;
}

// The data pointer refers to memory owned by the BIO, so the text is copied into the returned
// string before the BIO is freed.
std::string ToPem(X509* cert) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  PEM_write_bio_X509(bio.get(), cert);
  char* data = nullptr;
  long len = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(len));
}

std::string ToPem(EVP_PKEY* key) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  long len = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(len));
}

// The inner block closes the stream, and so flushes it, before the mode is changed.
bool WriteFile(const std::string& path, const std::string& text, mode_t mode) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) return false;
  }
  return ::chmod(path.c_str(), mode) == 0;
}

}  // namespace

// The first name also becomes the server certificate's common name, or "server" when the list is
// empty; all the names go into its alternative names. The CA's private key is never written out
// and is gone when the constructor returns.
TestCerts::TestCerts(std::vector<std::string> names) {
  std::string pattern = (std::filesystem::temp_directory_path() / "qv-certs-XXXXXX").string();
  if (char* made = ::mkdtemp(pattern.data())) {
    dir_ = made;
  } else {
    error_ = "mkdtemp failed";
    return;
  }
  KeyPtr caKey(EVP_EC_gen("P-256"));
  KeyPtr serverKey(EVP_EC_gen("P-256"));
  if (!caKey || !serverKey) {
    error_ = OpenSslError("EC key generation");
    return;
  }
  CertPtr ca = MakeCert(caKey.get(), "Quorvantis test CA", nullptr, nullptr, true, {}, error_);
  if (!ca) return;
  std::string cn = names.empty() ? std::string("server") : names.front();
  CertPtr server = MakeCert(serverKey.get(), cn, ca.get(), caKey.get(), false, names, error_);
  if (!server) return;

  caPem_ = ToPem(ca.get());
  certPem_ = ToPem(server.get());
  keyPem_ = ToPem(serverKey.get());
  caFile_ = dir_ + "/ca.pem";
  certFile_ = dir_ + "/server.pem";
  keyFile_ = dir_ + "/server.key";
  // Only the private key is limited to its owner; the two certificates are public and readable by
  // everyone.
  if (!WriteFile(caFile_, caPem_, 0644) || !WriteFile(certFile_, certPem_, 0644) ||
      !WriteFile(keyFile_, keyPem_, 0600)) {
    error_ = "writing the PEM files to " + dir_ + " failed";
  }
}

// An empty dir_ means the folder was never made. The error_code overload keeps a failed removal
// from throwing out of the destructor.
TestCerts::~TestCerts() {
  if (dir_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

// Made on the first call and shared from then on, so the keys are generated once per process; the
// folder goes when statics are destroyed at normal exit.
const TestCerts& TestCerts::Shared() {
  static TestCerts shared;
  return shared;
}

}  // namespace testing_support
