/*
 * Signed-in requests fetch the contest lists of games 1 to 5 and check every record, then try game
 * values that must be refused. One id set spans all five lists, so the games are checked together
 * as well as one by one.
 */
#include <set>

#include "BackendFixture.h"

namespace backend_test {
namespace {

using ContestsTest = BackendTest;

TEST_F(ContestsTest, EveryGameHasContestsInTheWireLayout) {
  SignedIn u = SignIn("919876543210");
  // Declared outside the loop so that an id from game 1 that turns up again in game 5 fails the
  // insert.
  std::set<std::int64_t> ids;
  for (int game = 1; game <= 5; ++game) {
    SCOPED_TRACE(game);
    Reply r = Send("GET", "games/" + std::to_string(game) + "/contests", "", u.token);
    ASSERT_TRUE(r.status()) << r.message();
    Json list = r.data()["contestsList"];
    ASSERT_TRUE(list.is_array());
    ASSERT_FALSE(list.empty());
    bool hasFourSeats = false;
    for (const Json& c : list) {
      std::vector<std::string> keys;
      for (auto& [key, value] : c.items()) keys.push_back(key);
      // Comparing vectors checks the order of the keys too, so moving a field fails here just like
      // renaming one.
      EXPECT_EQ(keys,
                (std::vector<std::string>{"contestId", "gameId", "contestName", "entryPrice",
                                          "contestSize", "contestTime", "winningPriceDetail"}));
      EXPECT_TRUE(ids.insert(c["contestId"].get<std::int64_t>()).second) << "contest ids repeat";
      EXPECT_EQ(c["gameId"], game);
      EXPECT_FALSE(c["contestName"].get<std::string>().empty());
      // A whole price must still be sent with a fraction: 10.0 passes, 10 does not.
      EXPECT_TRUE(c["entryPrice"].is_number_float());
      int size = c["contestSize"];
      EXPECT_TRUE(size == 2 || size == 4) << size;
      hasFourSeats = hasFourSeats || size == 4;
      EXPECT_GT(c["contestTime"].get<int>(), 0);
      ASSERT_FALSE(c["winningPriceDetail"].empty());
      EXPECT_TRUE(c["winningPriceDetail"][0].is_number_float());
      EXPECT_GT(c["winningPriceDetail"][0].get<double>(), 0.0);
    }
    // Four-player tables exist only where the board takes four: Ludo and snakes and ladders.
    EXPECT_EQ(hasFourSeats, game == 2 || game == 3);
  }
}

TEST_F(ContestsTest, AGameOutsideOneToFiveIsRefused) {
  SignedIn u = SignIn("919876543210");
  // 2147483647 still reads as a number, so it is refused as a game with HTTP 200, while "abc"
  // below fails as a path number with 400.
  for (const char* game : {"0", "6", "2147483647"}) {
    SCOPED_TRACE(game);
    Reply r = Send("GET", std::string("games/") + game + "/contests", "", u.token);
    EXPECT_EQ(r.http, 200);
    EXPECT_FALSE(r.status());
    EXPECT_EQ(r.message(), "Invalid game");
  }
  EXPECT_EQ(Send("GET", "games/abc/contests", "", u.token).http, 400);
}

}  // namespace
}  // namespace backend_test
