// The stand-in's TLS: a CA that can vouch for the stand-in's own names alone, the TLS 1.2
// suites it offers, and a private data folder.
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "BackendFixture.h"
#include "TlsProbe.h"
#include "backend/Certificates.h"
#include "backend/RunningServer.h"

namespace backend_test {
namespace {

using Cert = std::unique_ptr<X509, decltype(&X509_free)>;
using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// Gives an empty pointer when the file cannot be opened or holds no certificate, so callers must
// test it before use. BIO_free accepts null, and the unique_ptr does not call its deleter on null.
Cert ReadCert(const std::string& path) {
  BIO* bio = BIO_new_file(path.c_str(), "r");
  Cert cert(bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr, X509_free);
  BIO_free(bio);
  return cert;
}

// Works like ReadCert, and the caller owns the key. No password is supplied, so the file is
// expected to hold an unencrypted key.
Key ReadKey(const std::string& path) {
  BIO* bio = BIO_new_file(path.c_str(), "r");
  Key key(bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free);
  BIO_free(bio);
  return key;
}

// Builds an extension from OpenSSL's text form. It returns void because ASSERT_NE needs that, and
// a failure leaves just this function: MakeCert carries on without the extension, with the test
// already marked as failed.
void AddExt(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  // Marks that there is no configuration database, so the value has to be complete in itself.
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  ASSERT_NE(ext, nullptr) << value;
  // -1 appends at the end. The certificate takes a copy, so the extension must still be freed
  // here.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A certificate for `names` (a subjectAltName value) signed with `issuerKey`, as anyone holding
// that key could make; self-signed as a CA when `issuer` is null.
Cert MakeCert(const char* names, X509* issuer, EVP_PKEY* issuerKey, Key& key) {
  // The new key pair goes into the caller's `key`, replacing what it held, and has to outlive the
  // signing below.
  key.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  Cert cert(X509_new(), X509_free);
  X509_set_version(cert.get(), X509_VERSION_3);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 7);
  // The start lies a minute back, so the certificate is already valid when it is checked straight
  // away.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 60 * 60);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(cert.get()), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("test"), -1, -1, 0);
  // Without an issuer the certificate is its own signer, so the subject must be set before its
  // name is copied as the issuer name.
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  X509_set_pubkey(cert.get(), key.get());
  // `names` is used for an issued certificate alone; the CA branch ignores it and adds no name
  // constraints, which the test of the old CA relies on.
  if (issuer) {
    AddExt(cert.get(), signer, NID_subject_alt_name, names);
  } else {
    AddExt(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExt(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  }
  // Signing comes last because the signature covers the fields and extensions set above; a later
  // change would make it invalid.
  X509_sign(cert.get(), issuerKey ? issuerKey : key.get(), EVP_sha256());
  return cert;
}

// The verification result of `leaf` against `ca` alone.
int Verify(X509* leaf, X509* ca) {
  // The store holds `ca` and no system roots, and no intermediates are passed, so the leaf must
  // chain directly to `ca`.
  X509_STORE* store = X509_STORE_new();
  X509_STORE_add_cert(store, ca);
  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  X509_STORE_CTX_init(ctx, store, leaf, nullptr);
  // Returns the reason as well as the failure, so tests can tell a name outside the limits from,
  // say, a bad signature. It is read before the context is freed.
  int result = X509_verify_cert(ctx) == 1 ? X509_V_OK : X509_STORE_CTX_get_error(ctx);
  X509_STORE_CTX_free(ctx);
  X509_STORE_free(store);
  // A failed check can leave entries in the thread's error queue, which later OpenSSL calls could
  // take for their own.
  ERR_clear_error();
  return result;
}

// Reads the bytes unchanged, for comparing files. A file that cannot be opened gives an empty
// string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Skips a null part, so the certificate and key can go to separate files. The key is written
// without encryption.
void WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
  BIO* bio = BIO_new_file(path.c_str(), "w");
  if (cert) PEM_write_bio_X509(bio, cert);
  if (key) PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  BIO_free(bio);
}

using TlsTest = BackendTest;

TEST_F(TlsTest, TheCaVouchesForTheStandInsNamesAlone) {
  backend::TlsFiles tls = backend::EnsureCertificates(settings_.dataDir);
  Cert ca = ReadCert(tls.caCert);
  // With the CA's own key the test can sign leaves for names of its choice, so a refusal below
  // comes from the limits in the CA certificate.
  Key caKey = ReadKey(settings_.dataDir + "/ca-key.pem");
  ASSERT_TRUE(ca && caKey);
  EXPECT_EQ(Verify(ReadCert(tls.serverCert).get(), ca.get()), X509_V_OK);

  struct Case {
    const char* names;
    int result;
  };
  // A name that merely contains "localhost" is outside the limits, and one foreign name spoils a
  // certificate that also lists a permitted one. "IP:::1" is the prefix "IP:" followed by the IPv6
  // address ::1.
  for (const Case& c :
       {Case{"DNS:localhost", X509_V_OK}, Case{"IP:127.0.0.1", X509_V_OK},
        Case{"IP:::1", X509_V_OK}, Case{"DNS:example.com", X509_V_ERR_PERMITTED_VIOLATION},
        Case{"DNS:bank.localhost.example.com", X509_V_ERR_PERMITTED_VIOLATION},
        Case{"IP:10.0.0.1", X509_V_ERR_PERMITTED_VIOLATION},
        Case{"DNS:localhost,DNS:example.com", X509_V_ERR_PERMITTED_VIOLATION}}) {
    SCOPED_TRACE(c.names);
    Key key(nullptr, EVP_PKEY_free);
    Cert leaf = MakeCert(c.names, ca.get(), caKey.get(), key);
    EXPECT_EQ(Verify(leaf.get(), ca.get()), c.result);
  }
}

TEST_F(TlsTest, AnOldCaWithoutNameLimitsIsReplaced) {
  std::filesystem::create_directories(settings_.dataDir);
  Key oldKey(nullptr, EVP_PKEY_free);
  // A valid self-signed CA with its matching key, so the missing name constraints are what sets it
  // apart.
  Cert oldCa = MakeCert("", nullptr, nullptr, oldKey);
  WritePem(settings_.dataDir + "/ca.pem", oldCa.get(), nullptr);
  WritePem(settings_.dataDir + "/ca-key.pem", nullptr, oldKey.get());
  // Kept before the call below, which is expected to overwrite the file.
  std::string oldPem = ReadAll(settings_.dataDir + "/ca.pem");

  backend::TlsFiles tls = backend::EnsureCertificates(settings_.dataDir);
  EXPECT_NE(ReadAll(tls.caCert), oldPem);
  Cert ca = ReadCert(tls.caCert);
  ASSERT_TRUE(ca);
  // The search returns the extension's position, or -1 when it is absent, so 0 already means
  // found.
  EXPECT_GE(X509_get_ext_by_NID(ca.get(), NID_name_constraints, -1), 0);
  // The server certificate must chain to the new CA; one signed by the old key would fail here.
  EXPECT_EQ(Verify(ReadCert(tls.serverCert).get(), ca.get()), X509_V_OK);
  bool warned = false;
  for (const std::string& line : logLines_)
    warned = warned || line.find("not limited to the stand-in's names") != std::string::npos;
  EXPECT_TRUE(warned);
}

TEST_F(TlsTest, TlsTwelveOffersOnlyAeadSuitesWithForwardSecrecy) {
  backend::TlsFiles tls = backend::EnsureCertificates(settings_.dataDir);
  RunningServer server(app(), tls);
  struct Case {
    const char* suite;
    bool accepted;
  };
  // The refused ECDHE suites use CBC with a separate MAC, so they are not AEAD. AES128-GCM-SHA256
  // is AEAD but exchanges keys with static RSA, so it lacks forward secrecy; AES256-SHA lacks
  // both.
  for (const Case& c :
       {Case{"ECDHE-ECDSA-AES128-GCM-SHA256", true}, Case{"ECDHE-ECDSA-AES256-GCM-SHA384", true},
        Case{"ECDHE-ECDSA-CHACHA20-POLY1305", true}, Case{"ECDHE-ECDSA-AES128-SHA256", false},
        Case{"ECDHE-ECDSA-AES256-SHA384", false}, Case{"ECDHE-ECDSA-AES128-SHA", false},
        Case{"ECDHE-ECDSA-AES256-SHA", false}, Case{"AES128-GCM-SHA256", false},
        Case{"AES256-SHA", false}}) {
    SCOPED_TRACE(c.suite);
    // Each suite needs a connection of its own, since a probe makes one handshake and a refusal
    // ends it.
    TlsProbe probe(server.port());
    // The cap at TLS 1.2 is essential: the cipher list does not govern TLS 1.3, which would
    // otherwise be agreed and let refused suites appear to work.
    EXPECT_EQ(probe.Handshake(tls.caCert, TLS1_2_VERSION, c.suite), c.accepted);
    if (c.accepted) {
      EXPECT_STREQ(SSL_get_cipher_name(probe.ssl()), c.suite);
    }
  }
  // TLS 1.3 as before.
  TlsProbe modern(server.port());
  ASSERT_TRUE(modern.Handshake(tls.caCert));
  EXPECT_EQ(SSL_version(modern.ssl()), TLS1_3_VERSION);
}

TEST_F(TlsTest, AnExistingDataFolderOpenToOthersIsMadePrivateWithAWarning) {
  std::filesystem::create_directories(settings_.dataDir);
  // Set explicitly, as the umask could leave the folder at another mode and the warning quotes
  // 755.
  ASSERT_EQ(::chmod(settings_.dataDir.c_str(), 0755), 0);
  backend::EnsureCertificates(settings_.dataDir);
  struct stat st {};
  ASSERT_EQ(::stat(settings_.dataDir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Counts over the whole log at each call, so the two results can be compared directly.
  auto warnings = [this] {
    int n = 0;
    for (const std::string& line : logLines_)
      if (line.find("was open to others (mode 755); made it 0700") != std::string::npos) ++n;
    return n;
  };
  EXPECT_EQ(warnings(), 1);
  // The folder is already 0700 now, so this call must add no second warning and the count stays at
  // 1.
  backend::EnsureCertificates(settings_.dataDir);
  EXPECT_EQ(warnings(), 1);
}

}  // namespace
}  // namespace backend_test
