// The limit on game connections per user: one user cannot take every slot of the broker.
#include "BrokerFixture.h"

namespace backend_test {
namespace {

using BrokerLimitsTest = BrokerTest;

TEST_F(BrokerLimitsTest, AUserHoldingItsGameConnectionsDoesNotStopAnother) {
  settings_.connections.gameConnectionsPerUser = 2;
  SignedIn a = SignIn("919000000001"), b = SignIn("919000000002");
  auto first = Connected(a);
  auto second = Connected(a);

  auto third = Open();
  Feed(*third, ConnectFrame(a.token));
  EXPECT_EQ(ErrorMessage(third->connection.Take()), "Too many game connections for this user");
  EXPECT_TRUE(third->connection.closed);
  EXPECT_FALSE(broker().IsConnected(third->id));

  auto other = Connected(b);
  EXPECT_TRUE(broker().IsConnected(other->id));

  // A slot freed by a connection that ends is free again.
  broker().Detach(first->id);
  auto again = Connected(a);
  EXPECT_TRUE(broker().IsConnected(again->id));

  // The refusal is not a line of its own but one count in the minute's report.
  EXPECT_FALSE(Logged("Too many game connections"));
  broker().Tick();
  EXPECT_FALSE(Logged("broker in the last minute"));
  now_ += 60'000;
  broker().Tick();
  EXPECT_TRUE(
      Logged("broker in the last minute: 1 CONNECTs refused over the limit of 2 game "
             "connections per user"));
}

}  // namespace
}  // namespace backend_test
