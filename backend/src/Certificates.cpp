// The stand-in's certificate authority and its server certificate, both ECDSA P-256. The CA
// is made once and kept; the server certificate is remade when it is missing, does not match
// the CA or is close to expiry.
#include "backend/Certificates.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "Files.h"
#include "backend/Log.h"

namespace backend {
namespace {

struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};
struct BioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using Cert = std::unique_ptr<X509, X509Free>;
using Bio = std::unique_ptr<BIO, BioFree>;

// The names and addresses the stand-in serves. The CA may vouch for these alone: a client
// that trusts it trusts no other site, even if the CA's key leaks.
constexpr const char* kServedNames = "DNS:localhost,IP:127.0.0.1,IP:::1";
constexpr const char* kCaNameConstraints =
    "critical,permitted;DNS:localhost,permitted;IP:127.0.0.1/255.255.255.255,"
    "permitted;IP:::1/ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff";

constexpr int kCaDays = 3650;
constexpr int kServerDays = 397;
// A server certificate with less than this left is replaced at start.
constexpr int kRenewDays = 30;

[[noreturn]] void Fail(const std::string& what) {
  unsigned long code = ERR_get_error();
  char reason[256] = "no OpenSSL detail";
  if (code != 0) ERR_error_string_n(code, reason, sizeof reason);
  ERR_clear_error();
  throw std::runtime_error(what + ": " + reason);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Writes the whole file under a temporary name with `mode`, then renames it into place, so a
// crash never leaves half a key or certificate.
void WriteFileAtomic(const std::string& path, const std::string& data, mode_t mode) {
  std::string tmp = path + ".tmp";
  ::unlink(tmp.c_str());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) throw std::runtime_error("cannot create " + tmp + ": " + std::strerror(errno));
  bool ok = WriteAll(fd, data) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  int saved = errno;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
    if (ok) saved = errno;
    ::unlink(tmp.c_str());
    throw std::runtime_error("cannot write " + path + ": " + std::strerror(saved));
  }
}

std::string BioText(BIO* bio) {
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(size));
}

std::string KeyPem(EVP_PKEY* key) {
  Bio bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
    Fail("cannot encode a private key");
  return BioText(bio.get());
}

std::string CertPem(X509* cert) {
  Bio bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1) Fail("cannot encode a certificate");
  return BioText(bio.get());
}

Pkey ReadKey(const std::string& path) {
  Bio bio(BIO_new_file(path.c_str(), "r"));
  if (!bio) return nullptr;
  return Pkey(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
}

Cert ReadCert(const std::string& path) {
  Bio bio(BIO_new_file(path.c_str(), "r"));
  if (!bio) return nullptr;
  return Cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
}

Pkey NewKey() {
  Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  if (!key) Fail("cannot make a key");
  return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) Fail(std::string("cannot make the extension ") + OBJ_nid2sn(nid));
  int ok = X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
  if (ok != 1) Fail("cannot add an extension");
}

Cert NewCert(EVP_PKEY* key, const char* commonName, int days, X509* issuer, EVP_PKEY* issuerKey) {
  Cert cert(X509_new());
  if (!cert) Fail("cannot make a certificate");
  X509_set_version(cert.get(), X509_VERSION_3);
  // A random 127-bit serial: certificates made on different runs never share one.
  unsigned char serialBytes[16];
  if (RAND_bytes(serialBytes, sizeof serialBytes) != 1) Fail("no random serial");
  serialBytes[0] &= 0x7F;
  BIGNUM* serial = BN_bin2bn(serialBytes, sizeof serialBytes, nullptr);
  if (!serial || !BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(cert.get()))) {
    BN_free(serial);
    Fail("cannot set the serial");
  }
  BN_free(serial);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60 * 60);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), static_cast<long>(days) * 24 * 60 * 60);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Quorvantis stand-in"), -1, -1,
                             0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  if (X509_set_pubkey(cert.get(), key) != 1) Fail("cannot set the public key");
  AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  if (issuer) {
    AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
    AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), signer, NID_subject_alt_name, kServedNames);
  } else {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(cert.get(), signer, NID_name_constraints, kCaNameConstraints);
  }
  if (X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) <= 0)
    Fail("cannot sign a certificate");
  return cert;
}

// True when `cert` is signed by `ca`, fits `key`, and has more than kRenewDays left.
bool ServerCertUsable(X509* cert, EVP_PKEY* key, X509* ca) {
  if (!cert || !key || !ca) return false;
  EVP_PKEY* caKey = X509_get0_pubkey(ca);
  if (!caKey || X509_verify(cert, caKey) != 1 || X509_check_private_key(cert, key) != 1) {
    ERR_clear_error();
    return false;
  }
  time_t renewAt = time(nullptr) + static_cast<time_t>(kRenewDays) * 24 * 60 * 60;
  return X509_cmp_time(X509_get0_notAfter(cert), &renewAt) > 0;
}

}  // namespace

TlsFiles EnsureCertificates(const std::string& dataDir) {
  MakePrivateDirs(dataDir);
  // The folder holds the keys and the live codes: nobody else may even list it.
  if (auto mode = TightenToOwner(dataDir))
    LogWarning("the data folder " + dataDir + " was open to others (mode " + *mode +
               "); made it 0700");
  TlsFiles files{dataDir + "/ca.pem", dataDir + "/server.pem", dataDir + "/server-key.pem"};
  std::string caKeyPath = dataDir + "/ca-key.pem";

  Cert ca = ReadCert(files.caCert);
  Pkey caKey = ReadKey(caKeyPath);
  bool usable = ca && caKey && X509_check_private_key(ca.get(), caKey.get()) == 1;
  ERR_clear_error();
  // A CA from an older run could vouch for any site; it is replaced by a constrained one.
  bool constrained = ca && X509_get_ext_by_NID(ca.get(), NID_name_constraints, -1) >= 0;
  if (!usable || !constrained) {
    if (usable)
      LogWarning("the CA in " + dataDir +
                 " is not limited to the stand-in's names; making a new one (clients must "
                 "trust the new ca.pem)");
    else if (Exists(files.caCert))
      LogWarning("the CA in " + dataDir + " is unreadable; making a new one");
    caKey = NewKey();
    ca = NewCert(caKey.get(), "Quorvantis stand-in CA", kCaDays, nullptr, nullptr);
    WriteFileAtomic(caKeyPath, KeyPem(caKey.get()), 0600);
    WriteFileAtomic(files.caCert, CertPem(ca.get()), 0644);
    LogInfo("made a new CA: " + files.caCert);
  }

  Cert server = ReadCert(files.serverCert);
  Pkey serverKey = ReadKey(files.serverKey);
  if (!ServerCertUsable(server.get(), serverKey.get(), ca.get())) {
    ERR_clear_error();
    serverKey = NewKey();
    server = NewCert(serverKey.get(), "localhost", kServerDays, ca.get(), caKey.get());
    WriteFileAtomic(files.serverKey, KeyPem(serverKey.get()), 0600);
    // The chain file carries the CA after the server certificate.
    WriteFileAtomic(files.serverCert, CertPem(server.get()) + CertPem(ca.get()), 0644);
    LogInfo("made a new server certificate for localhost, 127.0.0.1 and ::1");
  }
  // Tighten keys left readable by an older run or by hand.
  ::chmod(caKeyPath.c_str(), 0600);
  ::chmod(files.serverKey.c_str(), 0600);
  return files;
}

}  // namespace backend
