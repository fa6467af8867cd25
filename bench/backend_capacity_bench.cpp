// Capacity of the stand-in back end: moves per second and move latency for N seated clients
// playing two-player matches over real WSS against the real server (HTTPS sign-in and join
// through the router, then STOMP over TLS on 127.0.0.1). Not a test: it reports figures.
//
// A move is pool's turn hand-over, which the server's pool rules take from the player on move
// and answer with the state that hands the turn to the other player. Its latency is the time
// from one player's SEND leaving the client until the other player holds that MESSAGE. Each run has
// two parts: "flat out", where each match moves again as soon as the last move has arrived (the
// most the server does per second), and "paced", where each match moves once per pace interval, as
// players do.
//
// Usage: backend_capacity_bench [--clients 10,100,1000] [--seconds S] [--pace-ms MS]
#include <sys/resource.h>

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "backend/Backend.h"
#include "backend/Certificates.h"
#include "backend/Log.h"
#include "backend/Server.h"

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

constexpr int kPoolGameId = 5;          // two seats; a move hands the turn over
constexpr int kClientsPerAddress = 32;  // below the server's per-address limit

struct Match;

// One player's WSS connection.
class Player : public std::enable_shared_from_this<Player> {
 public:
  // The player keeps a reference to its Match, which lives in RunOnce's vector. That vector gets
  // its full size before the first player is made and must not grow while a player exists, or
  // match_ would dangle.
  Player(net::io_context& ioc, ssl::context& tls, std::int64_t userId, std::string token,
         Match& match, int seat)
      : ws_(ioc, tls), userId_(userId), token_(std::move(token)), match_(match), seat_(seat) {}

  void Start(std::uint16_t port, const std::string& source, std::int64_t sessionId);
  void SendMove(std::int64_t seq);
  // Closes the TCP socket with no WebSocket or TLS goodbye. The pending read then completes with
  // an error, which Read swallows because the run is no longer moving.
  void Stop() {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }
  std::int64_t userId() const { return userId_; }

 private:
  // One failed client ends the whole process, so no figures are printed for a run that lost part
  // of its load.
  void Fail(const char* step, beast::error_code ec) {
    std::fprintf(stderr, "player %lld: %s failed: %s\n", static_cast<long long>(userId_), step,
                 ec.message().c_str());
    std::exit(1);
  }
  // Beast allows one outstanding write per stream. A queue size of 1 after the push means nothing
  // is being written, so the write starts here; at 2 or more, the completion handler in WriteNext
  // will get to the frame.
  void Write(std::string frame) {
    queue_.push_back(std::move(frame));
    if (queue_.size() == 1) WriteNext();
  }
  void WriteNext();
  void Read();
  void OnFrame(std::string_view frame);

  // Three layers: next_layer() is the TLS stream, and get_lowest_layer() reaches the TCP stream
  // with its socket.
  websocket::stream<beast::ssl_stream<beast::tcp_stream>> ws_;
  std::int64_t userId_;
  std::string token_;
  Match& match_;
  int seat_;  // 0 or 1, in the session's seat order
  std::int64_t sessionId_ = 0;
  beast::flat_buffer buffer_;
  std::deque<std::string> queue_;
  // Set by the first MESSAGE, which is the state sent on subscribing and must not be counted as an
  // arrived move.
  bool subscribed_ = false;
};

// Shared by the two players of a session. A match has one move in flight at a time, so a single
// seq and sentAt are enough, and both players run on the bench's one client thread, so nothing
// here is locked.
struct Match {
  std::int64_t sessionId = 0;
  std::shared_ptr<Player> players[2];
  int onMove = 0;  // the seat whose hand-over comes next
  std::int64_t seq = 0;
  Clock::time_point sentAt;
  // Held by pointer because a timer needs an io_context when it is built, and RunOnce sizes the
  // vector of matches before it has one.
  std::unique_ptr<net::steady_timer> pace;
};

// What the whole run shares: readiness, the phase, and the samples.
struct Run {
  int ready = 0;
  // While false, an arriving move is not answered with another, and read and write errors are
  // ignored.
  bool moving = false;
  // True for a window inside the moving phase; moves that land outside it leave no sample.
  bool measuring = false;
  std::chrono::milliseconds pace{0};
  std::vector<double> latencyUs;
  // Raised in SendMove and lowered when the opponent holds the result, so Phase can wait for zero
  // before it returns.
  std::int64_t inFlight = 0;
};
// Points at RunOnce's local Run. It is set before the first player starts and cleared after the
// players are gone, so the handlers use it without a null check.
Run* gRun = nullptr;

// Runs connect, TLS handshake, WebSocket handshake and STOMP CONNECT in turn, each started from
// the previous one's handler. The captured self keeps the player alive throughout; OnFrame carries
// on once the server answers.
void Player::Start(std::uint16_t port, const std::string& source, std::int64_t sessionId) {
  sessionId_ = sessionId;
  auto& socket = beast::get_lowest_layer(ws_).socket();
  // The socket is opened by hand because bind needs an open one; the later connect then uses it
  // and keeps the chosen source address. Port 0 lets the system pick a free port.
  socket.open(tcp::v4());
  socket.bind(tcp::endpoint(net::ip::make_address(source), 0));
  SSL_set_tlsext_host_name(ws_.next_layer().native_handle(), "localhost");
  ws_.next_layer().set_verify_callback(ssl::host_name_verification("localhost"));
  tcp::endpoint server(net::ip::make_address("127.0.0.1"), port);
  beast::get_lowest_layer(ws_).async_connect(server, [self = shared_from_this()](
                                                         beast::error_code ec) {
    if (ec) return self->Fail("connect", ec);
    beast::error_code ignored;
    // Without this, Nagle's algorithm could hold back a small frame until earlier data is
    // acknowledged, and that wait would show up as move latency.
    beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), ignored);
    self->ws_.next_layer().async_handshake(ssl::stream_base::client, [self](beast::error_code tls) {
      if (tls) return self->Fail("TLS handshake", tls);
      self->ws_.async_handshake(
          "localhost", "/quorvantis/ws-connect/websocket", [self](beast::error_code upgrade) {
            if (upgrade) return self->Fail("WebSocket handshake", upgrade);
            self->ws_.text(true);
            // A STOMP frame ends with a NUL byte. It is appended as a one-character string because
            // appending the literal "\0" would add nothing.
            self->Write("CONNECT\naccept-version:1.2\nhost:localhost\nAuthorization:Bearer " +
                        self->token_ + "\n\n" + std::string(1, '\0'));
            self->Read();
          });
    });
  });
}

void Player::WriteNext() {
  // The buffer refers to the string inside the queue, so the frame stays at the front until its
  // write completes. Frames pushed meanwhile are harmless: a deque's push_back does not move its
  // elements.
  ws_.async_write(net::buffer(queue_.front()),
                  [self = shared_from_this()](beast::error_code ec, std::size_t) {
                    // A write that fails during setup ends quietly here; the client then stays out
                    // of the ready count that RunOnce waits for.
                    if (ec && !gRun->moving) return;
                    if (ec) return self->Fail("write", ec);
                    self->queue_.pop_front();
                    if (!self->queue_.empty()) self->WriteNext();
                  });
}

void Player::Read() {
  ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
    if (ec) {
      // The first two codes are what closing our own socket produces. Other errors count as
      // failures while matches are moving.
      if (ec != net::error::operation_aborted && ec != net::error::bad_descriptor && gRun->moving)
        self->Fail("read", ec);
      return;
    }
    auto data = self->buffer_.cdata();
    // The frame is copied out before consume, which gives up the buffer's bytes, and the copy
    // outlives the view that OnFrame works on.
    std::string frame(static_cast<const char*>(data.data()), data.size());
    self->buffer_.consume(self->buffer_.size());
    self->OnFrame(frame);
    self->Read();
  });
}

// Must be called on the player whose turn it is. The clock is read before the frame is queued, so
// the latency includes the client's own queueing and encryption.
void Player::SendMove(std::int64_t seq) {
  std::string body = R"({"sessionId":)" + std::to_string(sessionId_) + R"(,"userId":)" +
                     std::to_string(userId_) + R"(,"position":0,"symbol":")" +
                     (seat_ == 0 ? "O" : "X") + R"("})";
  match_.seq = seq;
  match_.sentAt = Clock::now();
  ++gRun->inFlight;
  // The content-length counts the JSON body alone, without the closing NUL.
  Write("SEND\ndestination:/app/game/" + std::to_string(sessionId_) +
        "/move\ncontent-type:application/json\ncontent-length:" + std::to_string(body.size()) +
        "\n\n" + body + std::string(1, '\0'));
}

// Steps the client through the protocol: CONNECTED is answered with SUBSCRIBE, the first MESSAGE
// makes the player ready, and later ones may complete a move and trigger the next.
void Player::OnFrame(std::string_view frame) {
  std::string_view command = frame.substr(0, frame.find('\n'));
  if (command == "CONNECTED") {
    Write("SUBSCRIBE\nid:s\ndestination:/topic/game/" + std::to_string(sessionId_) + "\n\n" +
          std::string(1, '\0'));
    return;
  }
  if (command == "ERROR") {
    std::fprintf(stderr, "player %lld: ERROR %.*s\n", static_cast<long long>(userId_),
                 static_cast<int>(frame.size()), frame.data());
    std::exit(1);
  }
  if (command != "MESSAGE") return;
  if (!subscribed_) {
    // The session's current state comes first on subscribing.
    subscribed_ = true;
    ++gRun->ready;
    return;
  }
  // The mover's own copy tells nothing; the other player's copy, which puts it on move,
  // completes the move. Matches alternate, so that is the move sent last.
  std::size_t start = frame.find("\n\n");
  // The search starts at the blank line, so headers cannot match. Say seat 0 has moved and onMove
  // is 0: the new state names index 1, so player 0 finds no match and returns, while player 1
  // completes the move and sets onMove to 1. A repeat of that state then stops at the onMove test
  // and is not counted twice.
  if (frame.find("\"activePlayerIndex\":" + std::to_string(seat_), start) ==
          std::string_view::npos ||
      match_.onMove == seat_)
    return;
  match_.onMove = seat_;
  const std::int64_t seq = match_.seq;
  double us = std::chrono::duration<double, std::micro>(Clock::now() - match_.sentAt).count();
  // Lowered before the moving test, so moves that land after the phase has ended still count
  // towards the drain.
  --gRun->inFlight;
  if (gRun->measuring) gRun->latencyUs.push_back(us);
  if (!gRun->moving) return;
  if (gRun->pace.count() == 0) return SendMove(seq + 1);
  std::int64_t next = seq + 1;
  // The interval runs from send to send, not from arrival. With a pace of 250 ms and a latency of
  // 10 ms the timer waits another 240 ms; if the latency exceeds the pace, it fires at once.
  match_.pace->expires_at(match_.sentAt + gRun->pace);
  match_.pace->async_wait([self = shared_from_this(), next](beast::error_code ec) {
    if (!ec && gRun->moving) self->SendMove(next);
  });
}

// The router, driven directly before the server thread starts.
Json Call(backend::Backend& app, const std::string& method, const std::string& path,
          const Json& body, const std::string& token = "") {
  backend::Request r;
  r.method = method;
  r.target = "/quorvantis/api/" + path;
  r.headers.emplace_back("Authorization", "Bearer " + token);
  r.headers.emplace_back("Content-Type", "application/json");
  // A null body, as the GET for the contests passes, becomes an empty request body rather than the
  // text "null".
  r.body = body.is_null() ? "" : body.dump();
  backend::Response response = app.Handle(r);
  return Json::parse(response.body, nullptr, false);
}

struct User {
  std::int64_t id = 0;
  std::string token;
};

// Requests the codes for all users first, then reads them back from the outbox file in one pass.
// The result keeps the order of the numbers, so users[i] belongs to 917000000000 + i.
std::vector<User> SignIn(backend::Backend& app, const std::string& outbox, int count) {
  for (int i = 0; i < count; ++i)
    Call(app, "POST", "auth/send-otp",
         {{"mobileNumber", std::to_string(917000000000LL + i)}, {"deviceUID", "bench"}});
  std::map<std::string, std::string> codes;
  std::ifstream in(outbox);
  for (std::string line; std::getline(in, line);) {
    // The number lies between the first and the last space, and the code follows the last one. If
    // a number appears on several lines, the latest code wins.
    std::size_t a = line.find(' '), b = line.rfind(' ');
    codes[line.substr(a + 1, b - a - 1)] = line.substr(b + 1);
  }
  std::vector<User> users;
  for (int i = 0; i < count; ++i) {
    std::string mobile = std::to_string(917000000000LL + i);
    Json r = Call(app, "POST", "auth/verify-otp",
                  {{"mobileNumber", mobile}, {"otp", codes[mobile]}, {"firebaseToken", "bench"}});
    if (!r.value("status", false)) {
      std::fprintf(stderr, "sign-in failed: %s\n", r.dump().c_str());
      std::exit(1);
    }
    users.push_back({r["data"]["id"].get<std::int64_t>(), r["data"]["token"].get<std::string>()});
  }
  return users;
}

// Takes the sample at the rounded-down rank: with 150 samples, p = 0.99 gives 0.99 * 149 = 147.51,
// so index 147. It reorders v, which does not disturb later calls because they need no particular
// order.
double Percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  std::size_t k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

struct Figures {
  double movesPerSecond = 0, p50Us = 0, p99Us = 0, maxUs = 0;
  std::size_t moves = 0;
};

// Runs the moving phase for `seconds` (after a short warm-up) and returns its figures.
Figures Phase(net::io_context& ioc, std::vector<Match>& matches, std::chrono::milliseconds pace,
              double seconds) {
  Run& run = *gRun;
  run.pace = pace;
  run.latencyUs.clear();
  run.moving = true;
  // Paced matches start spread over one interval, as real matches are: started together
  // they would stay in step and the server would see bursts, not a rate.
  for (std::size_t i = 0; i < matches.size(); ++i) {
    Match& m = matches[i];
    if (pace.count() == 0) {
      // onMove and seq carry over from the previous phase, because the server's session still
      // expects the same player to move.
      m.players[m.onMove]->SendMove(m.seq + 1);
      continue;
    }
    // With a 250 ms pace and 50 matches, match 10 starts after 250 * 10 / 50 = 50 ms.
    m.pace->expires_after(pace * static_cast<long>(i) / static_cast<long>(matches.size()));
    m.pace->async_wait([player = m.players[m.onMove], next = m.seq + 1](beast::error_code ec) {
      if (!ec && gRun->moving) player->SendMove(next);
    });
  }
  // The 5 ms cap on each wait makes the loop look at the clock again even when no handler is
  // ready.
  auto until = [&ioc](Clock::time_point end) {
    while (Clock::now() < end) ioc.run_one_for(std::chrono::milliseconds(5));
  };
  until(Clock::now() + std::chrono::milliseconds(500));
  // A move is counted by when it lands: one sent during the warm-up may give a sample, and one
  // still in flight when the window closes does not.
  run.measuring = true;
  auto begin = Clock::now();
  until(begin +
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
  run.measuring = false;
  // The rate uses the measured time, not the requested one, since the last wait or handler can run
  // past the end.
  double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
  run.moving = false;
  // Let the moves in flight land, so the next phase starts clean.
  auto drain = Clock::now() + std::chrono::seconds(10);
  while (run.inFlight > 0 && Clock::now() < drain) ioc.run_one_for(std::chrono::milliseconds(5));
  // A paced timer may still be waiting to send. Cancelling it and then polling runs such handlers
  // while moving is false; one left over would add a second move to its match in the next phase.
  for (Match& m : matches) m.pace->cancel();
  ioc.poll();
  Figures f;
  f.moves = run.latencyUs.size();
  f.movesPerSecond = static_cast<double>(f.moves) / elapsed;
  f.p50Us = Percentile(run.latencyUs, 0.50);
  f.p99Us = Percentile(run.latencyUs, 0.99);
  f.maxUs =
      run.latencyUs.empty() ? 0 : *std::max_element(run.latencyUs.begin(), run.latencyUs.end());
  return f;
}

void RaiseFileLimit(int clients) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  // Both ends of a connection are in this process, so each client takes two descriptors: 1000
  // clients ask for 2256.
  rlim_t wanted = static_cast<rlim_t>(clients) * 2 + 256;
  if (limit.rlim_cur < wanted) {
    limit.rlim_cur = std::min(limit.rlim_max, std::max(wanted, limit.rlim_cur));
    setrlimit(RLIMIT_NOFILE, &limit);
    // Read back because the request is capped at the hard limit and may be refused; the warning
    // then shows the limit really in force.
    getrlimit(RLIMIT_NOFILE, &limit);
  }
  if (limit.rlim_cur < wanted)
    std::fprintf(stderr, "warning: open-file limit %llu is below the %llu this run needs\n",
                 static_cast<unsigned long long>(limit.rlim_cur),
                 static_cast<unsigned long long>(wanted));
}

// Signs in and seats the users through the router, starts the server on its own thread, connects
// the players from this one, runs both phases and tears everything down. The directory name
// includes the client count, so each count in the list starts from an empty database.
void RunOnce(int clients, double seconds, std::chrono::milliseconds pace) {
  RaiseFileLimit(clients);
  std::string dir =
      std::filesystem::temp_directory_path() /
      ("qv-capacity-bench-" + std::to_string(::getpid()) + "-" + std::to_string(clients));
  std::filesystem::remove_all(dir);
  backend::Settings settings;
  settings.dataDir = dir;
  settings.dbPath = dir + "/backend.sqlite3";
  settings.outboxPath = dir + "/sms-outbox.txt";
  // Only the sign-in of the bench's own users needs more than the default cap.
  settings.signIn.sendsPerMinute = clients + 10;
  backend::TlsFiles tls = backend::EnsureCertificates(dir);
  backend::Backend app(settings, backend::SystemClock());

  std::vector<User> users = SignIn(app, settings.outboxPath, clients);
  Json contests = Call(app, "GET", "games/" + std::to_string(kPoolGameId) + "/contests", nullptr,
                       users[0].token);
  std::int64_t contestId = contests["data"]["contestsList"][0]["contestId"].get<std::int64_t>();
  std::vector<Match> matches(static_cast<std::size_t>(clients / 2));
  for (std::size_t m = 0; m < matches.size(); ++m)
    for (int seat = 0; seat < 2; ++seat) {
      // Users 2m and 2m + 1 join one after the other, and the bench relies on the server pairing
      // them in one session with the first joiner in seat 0. Both joins store the session id, so
      // the second overwrites the first.
      const User& u = users[2 * m + static_cast<std::size_t>(seat)];
      Json r = Call(app, "POST", "contests/" + std::to_string(contestId) + "/join",
                    {{"userId", std::to_string(u.id)}}, u.token);
      if (!r.value("status", false)) {
        std::fprintf(stderr, "join failed: %s\n", r.dump().c_str());
        std::exit(1);
      }
      matches[m].sessionId = r["data"]["sessionId"].get<std::int64_t>();
    }

  backend::Server server(app, tls);
  std::uint16_t port = server.Listen(0);
  std::thread serverThread([&server] { server.Run(); });

  net::io_context ioc(1);
  ssl::context clientTls(ssl::context::tls_client);
  // The client trusts the CA written to this run's directory, so verification stays on without
  // touching the system's certificates.
  clientTls.load_verify_file(tls.caCert);
  clientTls.set_verify_mode(ssl::verify_peer);
  Run run;
  gRun = &run;
  for (std::size_t m = 0; m < matches.size(); ++m) {
    matches[m].pace = std::make_unique<net::steady_timer>(ioc);
    for (int seat = 0; seat < 2; ++seat) {
      std::size_t i = 2 * m + static_cast<std::size_t>(seat);
      matches[m].players[seat] =
          std::make_shared<Player>(ioc, clientTls, users[i].id, users[i].token, matches[m], seat);
      std::size_t group = i / kClientsPerAddress;
      std::string source =
          "127.1." + std::to_string(group / 250) + "." + std::to_string(group % 250 + 1);
      matches[m].players[seat]->Start(port, source, matches[m].sessionId);
    }
  }
  auto setupEnd = Clock::now() + std::chrono::seconds(120);
  while (run.ready < static_cast<int>(2 * matches.size()) && Clock::now() < setupEnd)
    ioc.run_one_for(std::chrono::milliseconds(5));
  if (run.ready < static_cast<int>(2 * matches.size())) {
    std::fprintf(stderr, "only %d of %zu clients subscribed\n", run.ready, 2 * matches.size());
    std::exit(1);
  }

  Figures flat = Phase(ioc, matches, std::chrono::milliseconds(0), seconds);
  Figures paced = Phase(ioc, matches, pace, seconds);
  rusage usage{};
  // The peak belongs to the whole process and does not fall again, so a later run's figure also
  // reflects earlier, larger ones. Linux gives it in KiB, hence the division.
  getrusage(RUSAGE_SELF, &usage);
  auto row = [&](const char* mode, const Figures& f) {
    std::printf(
        "%6d clients  %-22s %9.0f moves/s  p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms  "
        "(%zu moves)\n",
        clients, mode, f.movesPerSecond, f.p50Us / 1000, f.p99Us / 1000, f.maxUs / 1000, f.moves);
  };
  row("flat out", flat);
  std::string pacedName = "paced, 1 move/" + std::to_string(pace.count()) + " ms";
  row(pacedName.c_str(), paced);
  std::printf("%6d clients  peak memory of bench and server together: %ld MiB\n", clients,
              usage.ru_maxrss / 1024);
  std::fflush(stdout);

  for (Match& m : matches) {
    m.pace->cancel();
    for (auto& p : m.players) p->Stop();
  }
  // The handlers of the closed sockets end before the matches they point at go.
  ioc.run_for(std::chrono::milliseconds(200));
  // The server thread is joined before the server and the app it uses go out of scope.
  server.Stop();
  serverThread.join();
  // Cleared by hand because ioc is declared after matches and so is destroyed first, while the
  // timers and sockets in the matches still need it.
  matches.clear();
  gRun = nullptr;
  std::filesystem::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts = {10, 100, 1000};
  double seconds = 5;
  std::chrono::milliseconds pace(250);
  // Flags are read in pairs; an unknown flag is skipped with its value, and a lone last argument
  // is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--clients") {
      counts.clear();
      for (std::size_t at = 0; at < value.size();) {
        std::size_t comma = value.find(',', at);
        // For "10,100" the first comma is at 2, giving 10 and moving on to 3. No further comma is
        // found then, so the substring runs to the end and gives 100.
        counts.push_back(std::atoi(value.substr(at, comma - at).c_str()));
        at = comma == std::string::npos ? value.size() : comma + 1;
      }
    } else if (flag == "--seconds") {
      seconds = std::atof(value.c_str());
    } else if (flag == "--pace-ms") {
      pace = std::chrono::milliseconds(std::atoi(value.c_str()));
    }
  }
  // The server's own log would drown the figures.
  backend::SetLogSink([](backend::LogLevel level, std::string_view line) {
    if (level == backend::LogLevel::Error)
      std::fprintf(stderr, "server: %.*s\n", static_cast<int>(line.size()), line.data());
  });
  // Matches need two players, so an odd count is lowered by one, with 2 as the minimum: 7 becomes
  // 6 and 1 becomes 2.
  for (int n : counts) RunOnce(std::max(2, n - n % 2), seconds, pace);
  return 0;
}
