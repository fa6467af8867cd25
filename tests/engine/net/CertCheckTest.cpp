// The check that lets the desktop web view, which trusts only the system's authorities, accept
// the stand-in's certificate: the client's own CA alone, and only for the host it names.
#include <gtest/gtest.h>

#include <string>

#include "engine/DesktopWebView.h"
#include "support/TestCerts.h"

using namespace engine;

namespace {

// Every failing row differs from the first row in one field alone, the chain, the CA file or the
// host, so a wrong pass points at the input that was not checked. An empty input of any kind must
// fail too, and an empty CA setting does not fall back to some other authority.
TEST(CertificateCheck, OnlyTheConfiguredCaAndTheNamedHostPass) {
  const testing_support::TestCerts& stand = testing_support::TestCerts::Shared();
  testing_support::TestCerts other;
  ASSERT_TRUE(stand.ok()) << stand.error();
  ASSERT_TRUE(other.ok()) << other.error();
  struct Case {
    const char* what;
    std::string chain;
    std::string caFile;
    std::string host;
    bool trusted;
  };
  const Case cases[] = {
      {"its own address", stand.certPem(), stand.caFile(), "127.0.0.1", true},
      {"its own name", stand.certPem(), stand.caFile(), "localhost", true},
      {"another address", stand.certPem(), stand.caFile(), "10.0.0.1", false},
      {"another name", stand.certPem(), stand.caFile(), "quorvantis.example", false},
      {"another authority's server", other.certPem(), stand.caFile(), "127.0.0.1", false},
      {"the authority itself as a server", stand.caPem(), stand.caFile(), "127.0.0.1", false},
      {"no CA configured", stand.certPem(), "", "127.0.0.1", false},
      {"a CA file that is missing", stand.certPem(), stand.dir() + "/none.pem", "127.0.0.1", false},
      {"no certificate", "", stand.caFile(), "127.0.0.1", false},
      {"text that is no certificate", "-----BEGIN CERTIFICATE-----\nAAAA\n", stand.caFile(),
       "127.0.0.1", false},
      {"no host", stand.certPem(), stand.caFile(), "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    EXPECT_EQ(CertificateChainsToCa(c.chain, c.caFile, c.host, &why), c.trusted) << why;
    // The reason is filled exactly when the check refuses, so a silent refusal fails here as
    // surely as a pass that leaves a text.
    EXPECT_EQ(why.empty(), c.trusted);
  }
}

}  // namespace
