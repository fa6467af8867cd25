// The information pages: each of the five served as a page of its own with the app bridge,
// from the fixed list only (no other path, and no path that walks out of it), read-only.
#include <string>

#include "BackendFixture.h"

namespace backend_test {
namespace {

using StaticPagesTest = BackendTest;

std::string HeaderOf(const backend::Response& r, const std::string& name) {
  for (const auto& [key, value] : r.headers)
    if (key == name) return value;
  return "";
}

TEST_F(StaticPagesTest, EachPageIsServedWithItsOwnContentAndTheAppBridge) {
  struct Case {
    const char* path;
    const char* title;
    std::vector<const char*> mentions;  // what the page must tell a player
  };
  const Case cases[] = {
      {"/index.html",
       "Home",
       {"how-to-play.html", "faq.html", "privacy-policy.html", "terms-and-conditions.html"}},
      {"/", "Home", {"how-to-play.html"}},
      {"/faq.html", "FAQ", {"play money", "&#8377;100", "&#8377;25,000"}},
      {"/privacy-policy.html", "Privacy Policy", {"mobile number", "protected storage"}},
      {"/terms-and-conditions.html", "Terms &amp; Conditions", {"play money", "Fair play"}},
      {"/how-to-play.html",
       "How To Play",
       {"<h2>Ludo</h2>", "<h2>Snakes and Ladders</h2>", "<h2>Chess</h2>", "<h2>Tic-Tac-Toe</h2>",
        "<h2>8 Ball Pool</h2>"}},
  };
  std::vector<std::string> bodies;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    backend::Response r = app().Handle({"GET", c.path, {}, ""});
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.contentType, "text/html; charset=utf-8");
    EXPECT_NE(HeaderOf(r, "Content-Security-Policy").find("default-src 'none'"), std::string::npos);
    EXPECT_EQ(r.body.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(r.body.find(std::string("<title>") + c.title + " - Quorvantis</title>"),
              std::string::npos);
    for (const char* text : c.mentions) EXPECT_NE(r.body.find(text), std::string::npos) << text;
    EXPECT_NE(r.body.find(R"(QuorvantisApp.call("ua=" + navigator.userAgent))"), std::string::npos);
    EXPECT_NE(r.body.find("</html>"), std::string::npos);
    bodies.push_back(r.body);
  }
  // The index under both of its names; every other page is its own.
  EXPECT_EQ(bodies[0], bodies[1]);
  for (std::size_t i = 2; i < bodies.size(); ++i)
    for (std::size_t j = i + 1; j < bodies.size(); ++j) EXPECT_NE(bodies[i], bodies[j]);
}

TEST_F(StaticPagesTest, OnlyTheListedPathsAreServedAndOnlyToReaders) {
  for (const char* path :
       {"/faq", "/FAQ.html", "/faq.html/", "//faq.html", "/./faq.html", "/../faq.html",
        "/pages/faq.html", "/etc/passwd", "/../../etc/passwd", "/backend.sqlite3", "/ca-key.pem",
        "/server-key.pem", "/%2e%2e/faq.html", "/index.htm", ""}) {
    SCOPED_TRACE(path);
    backend::Response r = app().Handle({"GET", path, {}, ""});
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.contentType, "application/json");
  }
  // A query is no part of the page's name.
  EXPECT_EQ(app().Handle({"GET", "/faq.html?from=app", {}, ""}).status, 200);
  for (const char* method : {"POST", "PUT", "DELETE"}) {
    SCOPED_TRACE(method);
    backend::Response r = app().Handle({method, "/faq.html", {}, ""});
    EXPECT_EQ(r.status, 405);
    EXPECT_EQ(HeaderOf(r, "Allow"), "GET");
  }
}

}  // namespace
}  // namespace backend_test
