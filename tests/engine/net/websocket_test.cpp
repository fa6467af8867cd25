// The WebSocket client against the scriptable WSS test server, with real frames on the system
// clock. Lifetime cases keep their callback state on the heap and free it with the socket, so a
// callback that ran afterwards would be a use-after-free under AddressSanitizer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/WebSocket.h"
#include "support/EngineTest.h"
#include "support/Ports.h"
#include "support/TestCerts.h"
#include "support/WssTestServer.h"

using namespace engine;
using testing_support::TestCerts;
using testing_support::WsStep;
using testing_support::WssTestServer;

namespace {

// What a socket's callbacks reported.
struct Recorder {
  // A count rather than a flag, so that a second open would show.
  int opened = 0;
  std::vector<std::string> errors;
  std::vector<std::pair<int, std::string>> closes;
  // Each delivery as it came, with its end-of-message mark; the tests on piece sizes and on work
  // per frame read this list instead of the joined messages.
  std::vector<std::pair<std::string, bool>> pieces;
  std::vector<std::string> messages;  // pieces joined up to each end-of-message mark
  std::string partial;
  // An extra step for a single test, run after the piece has been recorded.
  std::function<void(std::string_view, bool)> alsoOnReceive;

  // The callbacks hold a pointer to this recorder, so it has to outlive the socket. The tests
  // therefore declare the recorder before the socket, since locals are destroyed in reverse order,
  // or reset the socket first.
  void Attach(WebSocket& socket) {
    socket.OnOpen([this] { ++opened; });
    socket.OnError([this](std::string_view why) { errors.emplace_back(why); });
    socket.OnClose([this](int code, std::string_view reason) {
      closes.emplace_back(code, std::string(reason));
    });
    socket.OnReceive([this](std::string_view bytes, bool end) {
      pieces.emplace_back(std::string(bytes), end);
      partial.append(bytes);
      // exchange moves the finished text out and leaves partial empty for the next message. An
      // empty message still adds an entry, because its one empty piece carries the mark.
      if (end) messages.push_back(std::exchange(partial, {}));
      // Comes last because the hook may throw or destroy the socket; by then the piece is fully
      // recorded.
      if (alsoOnReceive) alsoOnReceive(bytes, end);
    });
  }
  // Errors and closes together. A connection ends once, by one or the other, so the tests run
  // extra frames and expect this to stay at 1.
  int endings() const { return static_cast<int>(errors.size() + closes.size()); }
};

using testing_support::ClosedPort;

// Text that differs from byte to byte, so a lost, doubled or reordered piece shows.
std::string Pattern(std::size_t bytes, int seed) {
  std::string s(bytes, ' ');
  for (std::size_t i = 0; i < bytes; ++i) {
    // With seed 1, byte 0 is 13, 'n', and byte 1 is 7 + 13 = 20, 'u'. The i / 26 term shifts each
    // run of 26 by one letter, so byte 26 gives 196 % 26 = 14, 'o'. Without it the text would
    // repeat every 26 bytes, and a lost run of that length could pass.
    s[i] = static_cast<char>('a' + (i * 7 + static_cast<std::size_t>(seed) * 13 + i / 26) % 26);
  }
  return s;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class WebSocketTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Time::SetClock(nullptr);  // the sockets keep real time; let the frames follow it too
    Time::Reset();
    ASSERT_TRUE(TestCerts::Shared().ok()) << TestCerts::Shared().error();
    Settings::Set("http.caFile", TestCerts::Shared().caFile());
  }
  void TearDown() override {
    EXPECT_TRUE(log().Errors().empty());
    EngineTest::TearDown();  // Engine::Shutdown drops the network with the pumps
    // Checked after the base class has shut the engine down, so each test of the fixture also
    // shows that no connection outlives it.
    EXPECT_EQ(net::ActiveConnections(), 0u);
    // The settings are not part of the fixture, so each one that a test may have changed is
    // cleared before the next test connects.
    Settings::Clear("http.caFile");
    Settings::Clear("websocket.allowPlain");
    Settings::Clear("websocket.timeoutSeconds");
    Settings::Clear("websocket.pingSeconds");
    Settings::Clear("websocket.pingTimeoutSeconds");
  }

  // Runs real frames until `done` holds. The bound only turns a hang into a failure.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 20000) {
    return RunFramesUntil(done, kClockStanding, maxFrames);
  }
  void RunFrames(int n) { RunRealFrames(n, kClockStanding); }

  // Connects `socket` to `url` and runs frames until it opened (or ended).
  bool Open(WebSocket& socket, Recorder& rec, const std::string& url) {
    rec.Attach(socket);
    if (!socket.Connect(url)) return false;
    // Stops on an ending as well, so that a failed connect returns at once instead of using up the
    // frame limit.
    RunUntil([&] { return rec.opened > 0 || rec.endings() > 0; });
    // True only if the socket opened exactly once and is still open now, so a test may send
    // straight after it.
    return rec.opened == 1 && socket.state() == WebSocketState::Open;
  }
};

TEST_F(WebSocketTest, OpensWithAVerifiedPeerAndExchangesMessages) {
  WssTestServer::Options options;
  options.echo = true;
  WssTestServer server(options);
  ASSERT_TRUE(server.ok()) << server.error();
  const std::string port = std::to_string(server.port());
  // By name the server name goes out in the handshake; an IP literal carries none and is
  // checked against the certificate's IP entry.
  struct Case {
    // An empty serverName means that none was sent. The second URL has no path and must be
    // requested as "/", and the host header carries the port in both rows.
    std::string url, serverName, target, host;
  };
  const Case cases[] = {
      {"wss://localhost:" + port + "/quorvantis/ws?session=7", "localhost",
       "/quorvantis/ws?session=7", "localhost:" + port},
      {"wss://127.0.0.1:" + port, "", "/", "127.0.0.1:" + port},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Recorder rec;
    WebSocket socket;
    rec.Attach(socket);
    ASSERT_TRUE(socket.Connect(c.url));
    // No frame has run since Connect, so nothing can have been reported yet.
    EXPECT_EQ(socket.state(), WebSocketState::Connecting);
    EXPECT_EQ(rec.opened, 0);  // never inside Connect
    ASSERT_TRUE(RunUntil([&] { return rec.opened > 0 || rec.endings() > 0; }));
    ASSERT_EQ(rec.opened, 1) << (rec.errors.empty() ? "" : rec.errors[0]);
    EXPECT_EQ(socket.state(), WebSocketState::Open);
    EXPECT_EQ(server.LastServerName(), c.serverName);
    EXPECT_EQ(server.LastTarget(), c.target);
    EXPECT_EQ(server.LastHost(), c.host);
    // The socket must not hold small messages back to join them with later ones, which would delay
    // short moves.
    EXPECT_TRUE(socket.noDelay());

    // The three escaped bytes are one character in UTF-8, so the echo also shows that text beyond
    // ASCII comes back unchanged.
    const std::string text = "{\"move\":\"e4\",\"prize\":\"\xE2\x82\xB9 100\"}";
    ASSERT_TRUE(socket.Send(text));
    ASSERT_TRUE(RunUntil([&] { return !rec.messages.empty(); }));
    // A text smaller than the receive buffer comes as a single piece that already carries the end
    // mark.
    ASSERT_EQ(rec.pieces.size(), 1u);
    EXPECT_EQ(rec.pieces[0], std::make_pair(text, true));
    EXPECT_TRUE(rec.errors.empty());
    // Message contents stay out of the log.
    EXPECT_FALSE(log().Contains("e4"));
  }
}

TEST_F(WebSocketTest, UntrustedPeersFailWithAnErrorAndNoSession) {
  TestCerts otherAuthority;
  // Its own CA is the trusted one in that row, so the chain is good and the name alone makes the
  // handshake fail.
  TestCerts otherName({"other.example"});
  ASSERT_TRUE(otherAuthority.ok() && otherName.ok());
  struct Case {
    const char* name;
    const TestCerts* serverCerts;
    std::string caFile;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"CA the client does not trust",
       &TestCerts::Shared(),
       otherAuthority.caFile(),
       {"TLS handshake failed", "certificate verify failed"}},
      {"certificate for another host",
       &otherName,
       otherName.caFile(),
       {"TLS handshake failed", "hostname mismatch"}},
      {"CA file that cannot be read", &TestCerts::Shared(), "/nonexistent/ca.pem", {"CA file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WssTestServer::Options options;
    options.certs = c.serverCerts;
    WssTestServer server(options);
    ASSERT_TRUE(server.ok()) << server.error();
    Settings::Set("http.caFile", c.caFile);
    Recorder rec;
    WebSocket socket;
    rec.Attach(socket);
    // Connect accepts the attempt even when the CA file cannot be read; the failure arrives
    // through OnError in a later frame, like those of the network.
    ASSERT_TRUE(socket.Connect(server.Url()));
    ASSERT_TRUE(RunUntil([&] { return rec.endings() > 0; }));
    ASSERT_EQ(rec.errors.size(), 1u);
    // Every listed part must be in the one error text: the step that failed and the cause behind
    // it.
    for (const std::string& part : c.expected) {
      EXPECT_TRUE(Contains(rec.errors[0], part)) << rec.errors[0];
    }
    EXPECT_EQ(rec.opened, 0);
    EXPECT_TRUE(rec.closes.empty());
    EXPECT_EQ(socket.state(), WebSocketState::Closed);
    EXPECT_FALSE(socket.Send("x"));
    // The server runs and may see the TCP connection, but no WebSocket session may come of a peer
    // that failed the check.
    EXPECT_EQ(server.OpenSessions(), 0u);
    EXPECT_TRUE(log().Contains(LogLevel::Warning, "WebSocket failed"));
  }
}

// Connect returns true even for an URL it cannot use, and the reason follows through OnError. A
// caller thus has a single place for failures and is not called back from inside Connect.
TEST_F(WebSocketTest, ConnectProblemsAreReportedInALaterFrame) {
  struct Case {
    std::string url;
    const char* expected;
  };
  const Case cases[] = {
      {"localhost:443/ws", "no scheme"},
      {"ftp://localhost/", "unsupported URL scheme"},
      {"wss://", "no host"},
      {"wss://localhost:0/", "bad port"},
      {"wss://localhost:70000/", "bad port"},
      {"wss://user@localhost/", "user names"},
      {"wss://local host/", "bad character in host"},
      {"wss://localhost/a b", "bad character in path"},
      {"wss://localhost/a#frag", "fragments"},
      {"wss://[::1/", "unclosed"},
      {"ws://localhost:1/", "plain ws:// is not allowed"},
      {"http://localhost:1/", "plain ws:// is not allowed"},
      {"wss://127.0.0.1:" + std::to_string(ClosedPort()) + "/", "could not connect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Recorder rec;
    WebSocket socket;
    rec.Attach(socket);
    ASSERT_TRUE(socket.Connect(c.url));
    EXPECT_EQ(rec.endings(), 0);
    ASSERT_TRUE(RunUntil([&] { return rec.endings() > 0; }));
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_TRUE(Contains(rec.errors[0], c.expected)) << rec.errors[0];
    EXPECT_EQ(socket.state(), WebSocketState::Closed);
    // A socket connects once.
    EXPECT_FALSE(socket.Connect(c.url));
    // More frames, so that a second report for the same failure would be seen.
    RunFrames(3);
    EXPECT_EQ(rec.endings(), 1);
  }
}

TEST_F(WebSocketTest, QueuedSendsArriveInOrderAsWholeMessages) {
  WssTestServer server;
  ASSERT_TRUE(server.ok()) << server.error();
  Recorder rec;
  WebSocket socket;
  ASSERT_TRUE(Open(socket, rec, server.Url()));

  // Many at once, of very different sizes (empty, tiny, several times a socket buffer): each
  // must wait for the one before it.
  std::vector<std::string> sent;
  for (int i = 0; i < 300; ++i) {
    // Every third message has no pattern and is just its prefix, such as "3:". The others jump in
    // size: 7919 for i = 1, 15838 for i = 2, and 79190 % 70000 = 9190 for i = 10. The number in
    // front keeps each message distinct, so a swap shows.
    std::size_t size = (i % 3 == 0) ? 0 : static_cast<std::size_t>((i * 7919) % 70000);
    sent.push_back(std::to_string(i) + ":" + Pattern(size, i));
  }
  // The only message without a single byte, as the others have at least their prefix. It makes 301
  // in all.
  sent.push_back("");
  for (const std::string& s : sent) ASSERT_TRUE(socket.Send(s));
  // No frame has run since the sends, so messages must still be waiting; otherwise the test would
  // not reach the queue at all.
  EXPECT_GT(socket.queuedMessages(), 0u);

  ASSERT_TRUE(RunUntil([&] { return server.ReceivedCount() >= sent.size(); }));
  EXPECT_EQ(server.Received(), sent);
  EXPECT_EQ(socket.queuedMessages(), 0u);
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(WebSocketTest, SendIsRefusedWhenItCannotGoOut) {
  WssTestServer server;
  ASSERT_TRUE(server.ok()) << server.error();
  Recorder rec;
  WebSocket socket;
  // Refused in turn before Connect, while connecting, for bad text and for size. None of these may
  // be kept and sent later, which the comparison with the single "after" shows at the end.
  EXPECT_FALSE(socket.Send("before connect"));
  rec.Attach(socket);
  ASSERT_TRUE(socket.Connect(server.Url()));
  EXPECT_FALSE(socket.Send("while connecting"));
  ASSERT_TRUE(RunUntil([&] { return rec.opened > 0 || rec.endings() > 0; }));
  ASSERT_EQ(socket.state(), WebSocketState::Open);

  // Text that is not UTF-8 would make the peer fail the connection: it is refused and the
  // connection goes on.
  EXPECT_FALSE(socket.Send(std::string("bad \xC3\x28 text")));
  // These bytes have the right shape but stand for D800, a surrogate, which UTF-8 forbids. A check
  // that looked only at lead and following bytes would let them through.
  EXPECT_FALSE(socket.Send(std::string("\xED\xA0\x80")));
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "not valid UTF-8"));
  // More than the queue may hold.
  EXPECT_FALSE(socket.Send(std::string(WebSocket::kMaxQueuedBytes + 1, 'x')));
  ASSERT_TRUE(socket.Send("after"));
  ASSERT_TRUE(RunUntil([&] { return server.ReceivedCount() >= 1; }));
  EXPECT_EQ(server.Received(), std::vector<std::string>{"after"});
  EXPECT_EQ(socket.state(), WebSocketState::Open);
}

TEST_F(WebSocketTest, MessagesArriveInPiecesOfTheReceiveBuffer) {
  constexpr std::size_t kBuffer = WebSocket::kReceiveBufferBytes;
  const std::vector<std::string> messages = {
      Pattern(20000, 1),        // one frame, three pieces
      Pattern(20000, 2),        // many frames of 3000 bytes
      Pattern(kBuffer, 3),      // exactly one buffer
      Pattern(kBuffer + 1, 4),  // one byte over
      "",                       // empty message: one empty, ending piece
      "x",
      "caf\xC3\xA9 \xE2\x82\xB9",  // UTF-8 text split in frames inside a character
      Pattern(300000, 5),
  };
  WssTestServer server;
  ASSERT_TRUE(server.ok()) << server.error();
  // The second argument is the size of a frame: 20000 bytes in frames of 3000 make six full ones
  // and one of 2000. The UTF-8 text has 9 bytes, and frames of 4 cut both of its longer
  // characters, so the text can be judged only as a whole and not frame by frame.
  server.Script({WsStep::Text(messages[0]), WsStep::Text(messages[1], 3000),
                 WsStep::Text(messages[2]), WsStep::Text(messages[3]), WsStep::Text(messages[4]),
                 WsStep::Text(messages[5]), WsStep::Text(messages[6], 4),
                 WsStep::Text(messages[7], 50000)});
  Recorder rec;
  WebSocket socket;
  ASSERT_TRUE(Open(socket, rec, server.Url()));
  ASSERT_TRUE(RunUntil([&] { return rec.messages.size() >= messages.size(); }));

  // Joined up to each mark, the pieces must give back the same messages in the same order, however
  // they were framed.
  EXPECT_EQ(rec.messages, messages);
  for (const auto& [bytes, end] : rec.pieces) EXPECT_LE(bytes.size(), kBuffer);
  // Only the last piece of each message carries the mark.
  const auto ends = static_cast<std::size_t>(
      std::count_if(rec.pieces.begin(), rec.pieces.end(), [](const auto& p) { return p.second; }));
  EXPECT_EQ(ends, messages.size());
  EXPECT_TRUE(rec.pieces.back().second);
  // The first message needed at least three reads of the buffer.
  ASSERT_GE(rec.pieces.size(), 3u);
  EXPECT_FALSE(rec.pieces[0].second);
  // The first piece fills the buffer completely and is not marked as the end, since more of the
  // 20000 bytes follow.
  EXPECT_EQ(rec.pieces[0].first.size(), kBuffer);
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(WebSocketTest, TheServerClosingEndsReceiving) {
  WssTestServer server;
  ASSERT_TRUE(server.ok()) << server.error();
  // The text goes out right before the close frame, so the client has to deliver it before it
  // reports the end. Codes from 4000 to 4999 are left to applications.
  server.Script({WsStep::Text("last words"), WsStep::Close(4000, "match over")});
  Recorder rec;
  WebSocket socket;
  ASSERT_TRUE(Open(socket, rec, server.Url()));
  ASSERT_TRUE(RunUntil([&] { return rec.endings() > 0; }));

  EXPECT_EQ(rec.messages, std::vector<std::string>{"last words"});
  ASSERT_EQ(rec.closes.size(), 1u);
  EXPECT_EQ(rec.closes[0], std::make_pair(4000, std::string("match over")));
  // A close frame from the peer is an orderly end: it comes through OnClose with code and reason,
  // and not through OnError.
  EXPECT_TRUE(rec.errors.empty());
  EXPECT_EQ(socket.state(), WebSocketState::Closed);
  EXPECT_FALSE(socket.Send("too late"));
  RunFrames(5);
  EXPECT_EQ(rec.endings(), 1);
  // The peer's reason is its own text: it is not logged.
  EXPECT_FALSE(log().Contains("match over"));
}

TEST_F(WebSocketTest, BrokenConnectionsEndWithOneError) {
  struct Case {
    const char* name;
    std::vector<WsStep> script;
    // Zero keeps the default limit, as the third row shows. In the last row each frame has 1000
    // bytes and stays below 4096, but the fifth brings the message to 5000, so the limit must be
    // held against the sum of the fragments.
    std::size_t maxMessageBytes;
    const char* expected;
  };
  const Case cases[] = {
      {"dropped without a close frame", {WsStep::Text("hi"), WsStep::Drop()}, 0, "connection lost"},
      {"bytes that are no frame", {WsStep::Text("hi"), WsStep::Garbage()}, 0, "connection lost"},
      {"message over the default limit",
       {WsStep::Text("hi"), WsStep::Text(Pattern(WebSocket::kDefaultMaxMessageBytes + 1, 1))},
       0,
       "message too big"},
      {"fragments adding up past a lowered limit",
       {WsStep::Text("hi"), WsStep::Text(Pattern(5000, 2), 1000)},
       4096,
       "message too big"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WssTestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    server.Script(c.script);
    Recorder rec;
    WebSocket socket;
    socket.SetMaxMessageBytes(c.maxMessageBytes);
    // Attached by hand and not through Open(), so a row does not depend on the socket still being
    // open when the wait ends.
    rec.Attach(socket);
    ASSERT_TRUE(socket.Connect(server.Url()));
    ASSERT_TRUE(RunUntil([&] { return rec.endings() > 0; }));
    EXPECT_EQ(rec.opened, 1);
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_TRUE(Contains(rec.errors[0], c.expected)) << rec.errors[0];
    EXPECT_TRUE(rec.closes.empty());
    // The message before the break is delivered, and the one over the limit is never completed.
    EXPECT_EQ(rec.messages, std::vector<std::string>{"hi"});
    EXPECT_EQ(socket.state(), WebSocketState::Closed);
    RunFrames(5);
    EXPECT_EQ(rec.endings(), 1);
  }
}

TEST_F(WebSocketTest, CloseWritesWhatWasQueuedThenRunsTheCloseHandshake) {
  WssTestServer server;
  ASSERT_TRUE(server.ok()) << server.error();
  Recorder rec;
  WebSocket socket;
  ASSERT_TRUE(Open(socket, rec, server.Url()));
  // Large enough that it is likely still on its way when Close is called, which is what puts the
  // order of writes to the test.
  const std::string big = Pattern(200000, 9);
  ASSERT_TRUE(socket.Send("first"));
  ASSERT_TRUE(socket.Send(big));
  socket.Close(4001, "bye");
  // Closing lasts until the queue is written and the peer has answered. New sends are refused from
  // here on, though those already accepted still go out.
  EXPECT_EQ(socket.state(), WebSocketState::Closing);
  EXPECT_FALSE(socket.Send("after close"));
  // Called without arguments. The server must still receive 4001, so the code of the first call
  // stands.
  socket.Close();  // a second close changes nothing
  ASSERT_TRUE(RunUntil([&] { return rec.endings() > 0; }));

  ASSERT_EQ(rec.closes.size(), 1u);
  EXPECT_TRUE(rec.errors.empty());
  EXPECT_EQ(socket.state(), WebSocketState::Closed);
  EXPECT_EQ(server.Received(), (std::vector<std::string>{"first", big}));
  // Client and server see the end at different moments, so the server's record is waited for and
  // not read at once.
  ASSERT_TRUE(RunUntil([&] { return !server.ClientCloseCodes().empty(); }));
  EXPECT_EQ(server.ClientCloseCodes(), std::vector<int>{4001});
}

TEST_F(WebSocketTest, ACloseCodeThatMayNotBeSentGoesOutAsNormal) {
  WssTestServer server;
  ASSERT_TRUE(server.ok()) << server.error();
  Recorder rec;
  WebSocket socket;
  ASSERT_TRUE(Open(socket, rec, server.Url()));
  // 1006 is reserved for "no close frame"; a reason over 123 bytes does not fit a close frame,
  // and the cut must not split the two-byte characters.
  std::string longReason;
  // 100 characters of two bytes make 200 bytes. A cut at 123 would fall inside the 62nd character,
  // so at most 61 whole ones, 122 bytes, can be sent.
  for (int i = 0; i < 100; ++i) longReason += "\xC3\xA9";
  socket.Close(1006, longReason);
  ASSERT_TRUE(RunUntil([&] { return rec.endings() > 0; }));
  EXPECT_EQ(rec.closes.size(), 1u);
  ASSERT_TRUE(RunUntil([&] { return !server.ClientCloseCodes().empty(); }));
  // 1000 is the code for a normal close, which takes the place of the reserved one.
  EXPECT_EQ(server.ClientCloseCodes(), std::vector<int>{1000});
}

TEST_F(WebSocketTest, AnIdleConnectionPingsAndStaysOpenWhileAnswered) {
  Settings::Set("websocket.pingSeconds", "0.05");
  // Far longer than the interval between pings, so that a slow machine cannot turn a late answer
  // into a failure.
  Settings::Set("websocket.pingTimeoutSeconds", "30");
  WssTestServer server;
  ASSERT_TRUE(server.ok()) << server.error();
  Recorder rec;
  WebSocket socket;
  ASSERT_TRUE(Open(socket, rec, server.Url()));
  // Each answer restarts the silence: the pings keep coming, one at a time.
  ASSERT_TRUE(RunUntil([&] { return server.PingsReceived() >= 3; }));
  EXPECT_GE(socket.pingsSent(), 3u);
  // A message sent meanwhile still goes out whole.
  ASSERT_TRUE(socket.Send("after the pings"));
  ASSERT_TRUE(RunUntil([&] { return server.ReceivedCount() == 1; }));
  EXPECT_EQ(server.Received()[0], "after the pings");
  EXPECT_EQ(socket.state(), WebSocketState::Open);
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(WebSocketTest, AnUnansweredPingEndsTheConnectionWithAnError) {
  Settings::Set("websocket.pingSeconds", "0.05");
  Settings::Set("websocket.pingTimeoutSeconds", "0.2");
  WssTestServer::Options options;
  // A server that leaves pings unanswered. With these settings the client pings after 0.05 seconds
  // of silence and gives up 0.2 seconds later.
  options.deaf = true;
  WssTestServer server(options);
  ASSERT_TRUE(server.ok()) << server.error();
  Recorder rec;
  WebSocket socket;
  ASSERT_TRUE(Open(socket, rec, server.Url()));
  ASSERT_TRUE(RunUntil([&] { return rec.endings() > 0; }));
  ASSERT_EQ(rec.errors.size(), 1u);
  EXPECT_TRUE(Contains(rec.errors[0], "no answer to a ping")) << rec.errors[0];
  EXPECT_EQ(socket.state(), WebSocketState::Closed);
  EXPECT_FALSE(socket.Send("too late"));
}

TEST_F(WebSocketTest, AnUnansweredConnectTimesOut) {
  WssTestServer::Options options;
  // The server accepts the connection but leaves the handshake hanging, so nothing except the
  // client's own limit can end the attempt.
  options.neverAnswer = true;
  WssTestServer server(options);
  ASSERT_TRUE(server.ok()) << server.error();
  // Long enough for the connection to reach the server on a busy machine before it ends, so
  // the time-out is the server's silence and not a slow connect.
  Settings::Set("websocket.timeoutSeconds", "1");
  Recorder rec;
  WebSocket socket;
  rec.Attach(socket);
  ASSERT_TRUE(socket.Connect(server.Url()));
  // Shows that the TCP connection was made, so the time-out that follows belongs to the handshake.
  EXPECT_TRUE(RunUntil([&] { return server.Connections() == 1u; }));
  ASSERT_TRUE(RunUntil([&] { return rec.endings() > 0; }));
  ASSERT_EQ(rec.errors.size(), 1u);
  EXPECT_EQ(rec.errors[0], "connection timed out");
  EXPECT_EQ(socket.state(), WebSocketState::Closed);
}

TEST_F(WebSocketTest, PlainWebSocketNeedsTheSetting) {
  WssTestServer::Options options;
  options.tls = false;
  options.echo = true;
  WssTestServer server(options);
  ASSERT_TRUE(server.ok()) << server.error();
  {
    // A scope of its own, so the refused socket and its recorder are gone before the setting
    // changes and the names are used again.
    Recorder rec;
    WebSocket socket;
    rec.Attach(socket);
    ASSERT_TRUE(socket.Connect(server.Url()));
    ASSERT_TRUE(RunUntil([&] { return rec.endings() > 0; }));
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_TRUE(Contains(rec.errors[0], "not allowed")) << rec.errors[0];
    // Refused by its scheme alone: the client did not even open a TCP connection.
    EXPECT_EQ(server.Connections(), 0u);
  }
  // Set between two connects with no restart, so the second attempt has to take the new value into
  // account.
  Settings::Set("websocket.allowPlain", "true");
  Recorder rec;
  WebSocket socket;
  ASSERT_TRUE(Open(socket, rec, server.Url()));
  ASSERT_TRUE(socket.Send("plain"));
  ASSERT_TRUE(RunUntil([&] { return !rec.messages.empty(); }));
  EXPECT_EQ(rec.messages, std::vector<std::string>{"plain"});
}

TEST_F(WebSocketTest, AFrameRunsABoundedNumberOfCompletions) {
  WssTestServer server;
  ASSERT_TRUE(server.ok()) << server.error();
  std::vector<WsStep> flood;
  for (int i = 0; i < 1000; ++i) flood.push_back(WsStep::Text(std::to_string(i)));
  server.Script(std::move(flood));
  Recorder rec;
  WebSocket socket;
  ASSERT_TRUE(Open(socket, rec, server.Url()));
  // Let the flood pile up unread, then count what each frame delivers.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::size_t most = 0;
  // Runs frames one by one instead of using RunUntil, because the pieces have to be counted around
  // each single frame. The limit of 20000 only keeps a hang from lasting forever.
  for (int i = 0; i < 20000 && rec.messages.size() < 1000; ++i) {
    std::size_t before = rec.pieces.size();
    Engine::RunFrame();
    most = std::max(most, rec.pieces.size() - before);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(rec.messages.size(), 1000u);
  EXPECT_EQ(rec.messages.front(), "0");
  EXPECT_EQ(rec.messages.back(), "999");
  // Without this the upper limit below would hold trivially if all messages had arrived before the
  // loop.
  EXPECT_GT(most, 0u);
  // Every piece comes from a completed read, so the pieces of a frame cannot outnumber the
  // completions it may run. This keeps a flooding peer from holding up a frame.
  EXPECT_LE(most, static_cast<std::size_t>(net::kMaxCompletionsPerFrame));
}

TEST_F(WebSocketTest, AThrowingCallbackIsLoggedAndReceivingGoesOn) {
  WssTestServer server;
  ASSERT_TRUE(server.ok()) << server.error();
  Recorder rec;
  WebSocket socket;
  ASSERT_TRUE(Open(socket, rec, server.Url()));
  rec.alsoOnReceive = [](std::string_view bytes, bool) {
    // Thrown out of the socket's own callback, after the recorder has stored "one". The socket
    // must catch it and go on reading, or "two" would never arrive.
    if (bytes == "one") throw std::runtime_error("handler broke");
  };
  server.SendToAll({WsStep::Text("one"), WsStep::Text("two")});
  ASSERT_TRUE(RunUntil([&] { return rec.messages.size() >= 2; }));
  EXPECT_EQ(rec.messages, (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(log().Contains(LogLevel::Error, "WebSocket callback failed: handler broke"));
  EXPECT_EQ(socket.state(), WebSocketState::Open);
  // The error line is expected here, but TearDown fails on any that is left.
  log().Clear();
}

// --- Lifetime -------------------------------------------------------------------------------

TEST_F(WebSocketTest, DestroyingMidConnectIsSafe) {
  WssTestServer::Options options;
  options.neverAnswer = true;
  WssTestServer server(options);
  ASSERT_TRUE(server.ok()) << server.error();
  // Destroyed at once (name lookup pending), after the TCP connect (TLS handshake pending), and
  // by an explicit Close first.
  struct Case {
    const char* name;
    // Without the wait no frame runs between Connect and the destruction, so the attempt is
    // dropped at its earliest stage.
    bool waitForTcp;
    bool closeFirst;
  };
  const Case cases[] = {
      {"before the lookup ended", false, false},
      {"during the TLS handshake", true, false},
      {"after Close while connecting", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows use the same server, so a new connection shows only against the count from before.
    std::size_t connectionsBefore = server.Connections();
    auto rec = std::make_unique<Recorder>();
    auto socket = std::make_unique<WebSocket>();
    rec->Attach(*socket);
    ASSERT_TRUE(socket->Connect(server.Url()));
    if (c.waitForTcp) {
      ASSERT_TRUE(RunUntil([&] { return server.Connections() > connectionsBefore; }));
      RunFrames(3);
    }
    if (c.closeFirst) {
      socket->Close();
      // With no session open there is no close handshake to run, so Close leads straight to Closed
      // and skips Closing. It reports nothing either, as the next check shows.
      EXPECT_EQ(socket->state(), WebSocketState::Closed);
    }
    EXPECT_EQ(rec->endings() + rec->opened, 0);
    // The socket goes first, as its callbacks point into the recorder.
    socket.reset();
    rec.reset();  // a late callback would now write into freed memory
    // The network layer may need more frames to finish the operations it had begun, so the count
    // is awaited and not expected to be zero at once.
    EXPECT_TRUE(RunUntil([] { return net::ActiveConnections() == 0; }));
  }
}

TEST_F(WebSocketTest, DestroyingMidReceiveIsSafe) {
  const std::string big = Pattern(600000, 3);
  // Destroyed from inside its own receive callback, and between frames while a long message
  // streams in.
  for (bool fromCallback : {true, false}) {
    SCOPED_TRACE(fromCallback ? "inside onReceive" : "between frames");
    WssTestServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    // Each message takes 147 frames, 600000 / 4096 rounded up, and there are two, so plenty is
    // still to come when the socket is destroyed.
    server.Script({WsStep::Text(big, 4096), WsStep::Text(big, 4096)});
    auto rec = std::make_unique<Recorder>();
    auto socket = std::make_unique<WebSocket>();
    ASSERT_TRUE(Open(*socket, *rec, server.Url()));
    int piecesAtDestroy = -1;
    if (fromCallback) {
      rec->alsoOnReceive = [&](std::string_view, bool) {
        piecesAtDestroy = static_cast<int>(rec->pieces.size());
        // Destroys the socket while its receive callback is still running. The client must not
        // touch the object, or the callback it held, once the call returns.
        socket.reset();
      };
      ASSERT_TRUE(RunUntil([&] { return socket == nullptr; }));
      RunFrames(5);
      // No piece was added after the one that destroyed the socket, even though the server had
      // more to send.
      EXPECT_EQ(rec->pieces.size(), static_cast<std::size_t>(piecesAtDestroy));
    } else {
      ASSERT_TRUE(RunUntil([&] { return rec->pieces.size() >= 5; }));
      // Five pieces in, the first message is still incomplete, so the object goes away between two
      // reads of it.
      socket.reset();
    }
    rec.reset();
    EXPECT_TRUE(RunUntil([] { return net::ActiveConnections() == 0; }));
    // The server heard a close frame ("going away"), not a dropped connection.
    ASSERT_TRUE(RunUntil([&] { return server.OpenSessions() == 0; }));
    EXPECT_EQ(server.ClientCloseCodes(), std::vector<int>{1001});
  }
}

TEST_F(WebSocketTest, EngineShutdownDropsOpenConnections) {
  WssTestServer::Options options;
  options.echo = true;
  WssTestServer server(options);
  ASSERT_TRUE(server.ok()) << server.error();
  Recorder rec;
  auto socket = std::make_unique<WebSocket>();
  ASSERT_TRUE(Open(*socket, rec, server.Url()));
  // Its echo is still outstanding when the engine shuts down and must never be delivered.
  ASSERT_TRUE(socket->Send("pending echo"));

  Engine::Shutdown();
  // The state changes although neither OnClose nor OnError runs, so after a shutdown the state is
  // the only sign that the connection has ended.
  EXPECT_EQ(socket->state(), WebSocketState::Closed);
  EXPECT_FALSE(socket->Send("after shutdown"));
  // Nothing of the old connection is left waiting in the network layer: only the object holds
  // its state now.
  socket.reset();
  EXPECT_EQ(net::ActiveConnections(), 0u);
  // Frames run after the shutdown would deliver anything still waiting, be it the echo or a late
  // ending.
  RunFrames(10);
  EXPECT_EQ(rec.endings(), 0);
  EXPECT_TRUE(rec.messages.empty());

  // The network works again for the next session.
  Recorder again;
  // A new object, because a socket connects only once.
  WebSocket next;
  ASSERT_TRUE(Open(next, again, server.Url()));
  ASSERT_TRUE(next.Send("again"));
  ASSERT_TRUE(RunUntil([&] { return !again.messages.empty(); }));
  EXPECT_EQ(again.messages, std::vector<std::string>{"again"});
}

}  // namespace
