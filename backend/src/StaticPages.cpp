/*
 * Builds complete HTML pages from string constants and answers a path lookup with one of them.
 * StaticPage scans kPages for an exact path, has Render join the shared head, the entry's body and
 * the shared foot, then adds the content type and two headers that limit what a browser does with
 * the page. All shared data is constant, so calls keep no state between them. Each body is only a
 * fragment, which relies on kHead to open the document and on kFoot to close it.
 */
#include "StaticPages.h"

#include <array>
#include <string>

namespace backend {
namespace {

// Shared look (the app's own: deep indigo, white text, saffron accents) and the app bridge:
// inside the app every page tells the app its user agent once it has loaded; in a browser
// the bridge object does not exist and nothing is sent.
constexpr const char* kHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{title} - Quorvantis</title>
<style>
  :root { color-scheme: dark; }
  body { margin: 0; padding: 20px 18px 40px; font-family: "DejaVu Sans", Verdana, sans-serif;
         line-height: 1.5; color: #FFFFFF;
         background: linear-gradient(#17153B, #2E236C) fixed; }
  h1 { font-size: 1.6em; margin: 0 0 6px; }
  h2 { font-size: 1.15em; margin: 22px 0 6px; color: #FF9933; }
  p, li { color: #E6E4F5; }
  .lead { color: #C8C6E0; margin-top: 0; }
  .card { background: rgba(255, 255, 255, 0.08); border-radius: 16px; padding: 4px 16px 10px;
          margin: 14px 0; }
  .money { color: #FFD166; font-weight: bold; }
  a { color: #FF9933; }
  nav a { display: block; padding: 12px 0; font-weight: bold; text-decoration: none;
          border-bottom: 1px solid rgba(255, 255, 255, 0.12); }
  footer { margin-top: 28px; font-size: 0.85em; color: #C8C6E0; }
</style>
<script>
  window.addEventListener("load", function () {
    if (window.QuorvantisApp && typeof window.QuorvantisApp.call === "function")
      window.QuorvantisApp.call("ua=" + navigator.userAgent);
  });
</script>
</head>
<body>
)";

// Closes the body and html elements that kHead leaves open, so it has to come last. In these raw
// strings, a closing parenthesis directly followed by a double quote would end the literal early.
constexpr const char* kFoot = R"(<footer>Quorvantis is a game of skill played with play money.
Amounts in the wallet have no cash value.</footer>
</body>
</html>
)";

// The links are relative: from / or /index.html, faq.html resolves to /faq.html, the path kPages
// lists. Renaming an entry there means changing its link here as well, since nothing ties the two
// together.
constexpr const char* kIndex = R"(<h1>Quorvantis</h1>
<p class="lead">Five games of skill, one wallet of play money.</p>
<div class="card">
<p>Sign in with your mobile number and a one-time password, pick a game and play on one
phone with a friend, against the computer, or online in a contest against other players.</p>
</div>
<nav>
<a href="how-to-play.html">How to play</a>
<a href="faq.html">Frequently asked questions</a>
<a href="terms-and-conditions.html">Terms and conditions</a>
<a href="privacy-policy.html">Privacy policy</a>
</nav>
)";

// The amounts and the three-turn rule are literal text, so a change to either has to be repeated
// here by hand. The rupee sign is a numeric character reference, and 1,00,000 is Indian digit
// grouping for 100000.
constexpr const char* kFaq = R"(<h1>FAQ</h1>
<p class="lead">Answers to what players ask us most.</p>
<div class="card">
<h2>Is the money in my wallet real?</h2>
<p>No. Quorvantis uses <span class="money">play money</span> only. Amounts you add are
credited at once and carry no cash value; nothing is charged and nothing is paid out.</p>
<h2>How do I add money or withdraw?</h2>
<p>Open Settings, then Wallet. Add money takes any amount up to
<span class="money">&#8377;1,00,000</span> at a time. A withdrawal is between
<span class="money">&#8377;100</span> and <span class="money">&#8377;25,000</span> and never
more than your balance. Each one shows in your transaction history.</p>
<h2>How do contests work?</h2>
<p>Choose a game, then Online, then a contest. Its entry fee is taken from your wallet when
you join; when the match ends the prize goes to the winner's wallet.</p>
<h2>What happens if I leave a match or my connection drops?</h2>
<p>The app reconnects by itself and the match goes on. If you miss three turns in a row, or
leave from the menu, you lose the match.</p>
<h2>How do I change my name?</h2>
<p>Open Settings, then Profile, and tap Edit next to your name.</p>
<h2>How do I reach support?</h2>
<p>Open Settings, then Help: you can write to us or chat with us.</p>
</div>
)";

constexpr const char* kPrivacy = R"(<h1>Privacy Policy</h1>
<p class="lead">What we keep about you, and why.</p>
<div class="card">
<h2>What we collect</h2>
<p>Your mobile number (to send your one-time password), the name you choose, your referral
code, your play-money balance, your transactions and the results of your matches.</p>
<h2>How we use it</h2>
<p>To sign you in, to show your name to the other players at a table, to keep your wallet and
history, and to answer you when you contact support. We do not sell your data and we show no
advertising.</p>
<h2>On your phone</h2>
<p>The app keeps your sign-in key in your device's protected storage and the rest of your
profile in its own settings. Logging out removes the sign-in key.</p>
<h2>How long we keep it</h2>
<p>While your account is open. Ask support to close your account and we delete your profile;
match results stay without your name.</p>
<h2>Contact</h2>
<p>Questions about your data: open Settings, then Help.</p>
</div>
)";

constexpr const char* kTerms = R"(<h1>Terms &amp; Conditions</h1>
<p class="lead">By playing Quorvantis you agree to these terms.</p>
<div class="card">
<h2>Play money</h2>
<p>All amounts in Quorvantis are <span class="money">play money</span>. They cannot be bought,
sold, exchanged or paid out for real money or anything of value.</p>
<h2>Your account</h2>
<p>One account per mobile number. Keep your phone and one-time passwords to yourself; you are
responsible for what is played from your account.</p>
<h2>Fair play</h2>
<p>Play on your own, without tools that play for you and without agreeing results with other
players. We may end matches and close accounts that break these rules.</p>
<h2>Contests</h2>
<p>The entry fee is taken when you join a contest and the prize is credited when the match
ends. A player who leaves or misses three turns loses the match.</p>
<h2>Changes</h2>
<p>We may update the games and these terms; the current version is always on this page.</p>
</div>
)";

// The 49 squares repeat SnakesAndLaddersGame::kHome as text; a different board length there would
// not show up here.
constexpr const char* kHowToPlay = R"(<h1>How To Play</h1>
<p class="lead">Every game can be played on one phone, against the computer or online. Online,
each turn has a timer: miss three turns and you lose the match.</p>
<div class="card">
<h2>Ludo</h2>
<p>Each player has four tokens in a base. Tap the die to roll; a six brings a token out onto
the track. Walk your tokens once round the board and up your home column. Landing on an
opponent's token sends it back to its base, except on the safe squares marked with a star.
A six or a capture gives you another roll. Every step scores a point, a captured token loses
the points of its walk and each token home earns a bonus. The first player to bring all four
tokens home ends the match, and the higher score wins.</p>
<h2>Snakes and Ladders</h2>
<p>Each player has two tokens. Roll the die and move one of them along the 49 squares of the
board: the foot of a ladder lifts you up, a snake's head slides you down, and landing on
another player's token sends it back. A token on square 49 is home and earns a bonus; bring
both tokens home to end the match. The higher score wins.</p>
<h2>Chess</h2>
<p>White moves first. Tap a piece to see where it can go, then tap the square. Pawns that
reach the last row are promoted to the piece you choose, and en passant is allowed.
Checkmate the opponent's king to win.</p>
<h2>Tic-Tac-Toe</h2>
<p>Take turns placing X and O on the 3 &times; 3 grid. Three of your marks in a row, a column
or a diagonal wins; a full grid without a line is a draw.</p>
<h2>8 Ball Pool</h2>
<p>Aim by dragging, set the power and strike the cue ball. After the break, pot a ball to
claim solids (1-7) or stripes (9-15). Pot all of your group, then the black 8 ball, to win.
Potting the cue ball or hitting the wrong group first is a foul, and your opponent gets the
ball in hand. Potting the 8 ball early loses the game.</p>
</div>
)";

// The pointers and the view refer to string literals, which live as long as the program, so an
// Entry owns nothing and the table can be constexpr.
struct Entry {
  // Compared byte for byte, leading slash and case included: /FAQ.html or /faq.html?x=1 matches no
  // entry.
  std::string_view path;
  // Already HTML, because Render inserts it unescaped: a literal ampersand must be written as an
  // entity.
  const char* title;
  const char* body;
};

// The size has to equal the number of rows. A smaller one does not compile; a larger one would
// leave an entry with an empty path and null title and body, which Render cannot use. The two
// index rows share one body, so / and /index.html give the same page.
constexpr std::array<Entry, 6> kPages = {{
    {"/", "Home", kIndex},
    {"/index.html", "Home", kIndex},
    {"/faq.html", "FAQ", kFaq},
    {"/privacy-policy.html", "Privacy Policy", kPrivacy},
    {"/terms-and-conditions.html", "Terms &amp; Conditions", kTerms},
    {"/how-to-play.html", "How To Play", kHowToPlay},
}};

std::string Render(const Entry& page) {
  std::string head = kHead;
  // Must occur in kHead: if find came back with npos, replace would throw std::out_of_range.
  const std::string_view mark = "{title}";
  // Swaps only the first occurrence. A plain replacement leaves the many braces of the style sheet
  // and script alone, which a format string would need doubled.
  head.replace(head.find(mark), mark.size(), page.title);
  return head + page.body + kFoot;
}

}  // namespace

// Builds the page anew for each match and sets only body, content type and headers. The inline
// allowances in the policy are there for the style and script blocks of kHead, which default-src
// 'none' would otherwise block; an image or web font added to a page would need an allowance of
// its own.
std::optional<Response> StaticPage(std::string_view path) {
  for (const Entry& page : kPages) {
    if (page.path != path) continue;
    Response r;
    r.body = Render(page);
    // Agrees with the charset declared in the meta element of kHead; change both together.
    r.contentType = "text/html; charset=utf-8";
    // The pages need nothing from elsewhere: no other origin may load scripts, styles or
    // frames into them, and nothing may frame them.
    r.headers.emplace_back("Content-Security-Policy",
                           "default-src 'none'; style-src 'unsafe-inline'; "
                           "script-src 'unsafe-inline'; base-uri 'none'; form-action 'none'; "
                           "frame-ancestors 'none'");
    // Holds the browser to the declared content type instead of letting it guess one from the
    // bytes.
    r.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return r;
  }
  // No row matched; the empty optional leaves the reply for an unknown path to the caller.
  return std::nullopt;
}

}  // namespace backend
