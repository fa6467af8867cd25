// Checks a server's certificate chain against the client's own CA file alone, for one host:
// what lets a web view, which trusts only the system's authorities, accept the stand-in.
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <memory>
#include <string>

#include "engine/DesktopWebView.h"

namespace engine {
namespace {

struct StoreFree {
  void operator()(X509_STORE* s) const { X509_STORE_free(s); }
};
struct CtxFree {
  void operator()(X509_STORE_CTX* c) const { X509_STORE_CTX_free(c); }
};
struct CertFree {
  void operator()(X509* x) const { X509_free(x); }
};
struct ChainFree {
  // Frees the certificates along with the stack, so whatever has been pushed belongs to the stack.
  void operator()(STACK_OF(X509) * s) const { sk_X509_pop_free(s, X509_free); }
};
struct BioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};

bool Fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

}  // namespace

// The first certificate in `chainPem` is the one being checked; later ones only help build a path
// to an authority in `caFile` and earn no trust themselves. `why` may be null and is left
// untouched on success.
bool CertificateChainsToCa(const std::string& chainPem, const std::string& caFile,
                           const std::string& host, std::string* why) {
  if (caFile.empty()) return Fail(why, "no CA file is configured (setting http.caFile)");
  if (host.empty()) return Fail(why, "no host to check the certificate for");
  std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
  if (!store || X509_STORE_load_file(store.get(), caFile.c_str()) != 1) {
    ERR_clear_error();
    return Fail(why, "the CA file of setting http.caFile could not be read");
  }

  // The BIO reads `chainPem` in place, without a copy.
  std::unique_ptr<BIO, BioFree> bio(
      BIO_new_mem_buf(chainPem.data(), static_cast<int>(chainPem.size())));
  if (!bio) return Fail(why, "out of memory");
  std::unique_ptr<X509, CertFree> leaf(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
  if (!leaf) {
    ERR_clear_error();
    return Fail(why, "the server sent no readable certificate");
  }
  std::unique_ptr<STACK_OF(X509), ChainFree> intermediates(sk_X509_new_null());
  // Each read resumes where the last one stopped; null ends the loop.
  while (X509* next = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
    // A failed push does not take ownership, so the certificate is freed by hand.
    if (sk_X509_push(intermediates.get(), next) == 0) {
      X509_free(next);
      return Fail(why, "out of memory");
    }
  }
  ERR_clear_error();  // the end of the PEM text reads as an error

  // Declared after the store, leaf and intermediates it borrows, so it is destroyed before them.
  std::unique_ptr<X509_STORE_CTX, CtxFree> ctx(X509_STORE_CTX_new());
  if (!ctx || X509_STORE_CTX_init(ctx.get(), store.get(), leaf.get(), intermediates.get()) != 1)
    return Fail(why, "out of memory");
  // Owned by the context, so it is not freed here.
  X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx.get());
  X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
  // An address is matched against the certificate's IP entries, a name against its DNS ones.
  if (X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) != 1) {
    ERR_clear_error();
    // A wildcard must fill a whole label: "*.host" can match, "w*.host" cannot.
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    if (X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size()) != 1)
      return Fail(why, "the host name cannot be checked");
  }
  // Zero means rejected and a negative value means the check itself failed; both count as failure.
  if (X509_verify_cert(ctx.get()) != 1) {
    // The reason is kept in the context, not the error queue, so clearing the queue does not lose
    // it.
    const int err = X509_STORE_CTX_get_error(ctx.get());
    ERR_clear_error();
    return Fail(why, std::string("the certificate does not verify against the configured CA: ") +
                         X509_verify_cert_error_string(err));
  }
  return true;
}

}  // namespace engine
