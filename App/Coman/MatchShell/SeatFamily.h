#pragma once
// The two families of match screens and what each needs of its match-state record. A game
// names its family when it derives from the shell; a record that lacks a field its family
// needs is refused at compile time with a message naming the field, rather than the shell
// guessing the family from the record's shape.
//
//   two seats  (chess, tic-tac-toe, pool): players with userSkipCount and
//              isUserLeaveTheContest.
//   four seats (Ludo, snakes and ladders): players with playerSkipCount and
//              isPlayerLeaveTheContest; the state carries the strike flag isJustSkipCountUpdate,
//              the roll flag isJustUpdateDiceData and the roll numberOfStepsToMove.
#include <concepts>
#include <cstddef>
#include <string>

enum class SeatFamily { TwoSeats, FourSeats };

namespace match_shell_detail {

template <class M>
using PlayerOf = typename decltype(M::players)::value_type;

// What the shell reads of every match state and its players, in both families.
template <class M>
concept MatchStateRecord = requires(M& m, const M& c) {
  { m.sessionId } -> std::same_as<int&>;
  { m.activePlayerIndex } -> std::same_as<int&>;
  { m.isContestCompleted } -> std::same_as<bool&>;
  { m.players.size() } -> std::convertible_to<std::size_t>;
  { c.DeepCopy() } -> std::same_as<M>;
};

template <class P>
concept MatchPlayerRecord = requires(P& p) {
  { p.name } -> std::same_as<std::string&>;
  { p.userId } -> std::same_as<int&>;
};

template <class M>
concept HasStrikeFlag = requires(M& m) {
  { m.isJustSkipCountUpdate } -> std::same_as<bool&>;
};
template <class M>
concept HasRollFlag = requires(M& m) {
  { m.isJustUpdateDiceData } -> std::same_as<bool&>;
};
template <class M>
concept HasRoll = requires(M& m) {
  { m.numberOfStepsToMove } -> std::same_as<int&>;
};

template <class P>
concept TwoSeatPlayer = MatchPlayerRecord<P> && requires(P& p) {
  { p.userSkipCount } -> std::same_as<int&>;
  { p.isUserLeaveTheContest } -> std::same_as<bool&>;
};
template <class P>
concept FourSeatPlayer = MatchPlayerRecord<P> && requires(P& p) {
  { p.playerSkipCount } -> std::same_as<int&>;
  { p.isPlayerLeaveTheContest } -> std::same_as<bool&>;
};

template <class M>
concept TwoSeatState = MatchStateRecord<M> && TwoSeatPlayer<PlayerOf<M>>;
template <class M>
concept FourSeatState = MatchStateRecord<M> && FourSeatPlayer<PlayerOf<M>> && HasStrikeFlag<M> &&
    HasRollFlag<M> && HasRoll<M>;

}  // namespace match_shell_detail

// Whether a match-state record carries everything its family's shell needs.
template <SeatFamily Family, class M>
concept FitsSeatFamily = (Family == SeatFamily::TwoSeats && match_shell_detail::TwoSeatState<M>) ||
                         (Family == SeatFamily::FourSeats && match_shell_detail::FourSeatState<M>);

namespace match_shell_detail {

// The checks behind FitsSeatFamily, one message per missing field, for the shell's class body.
template <SeatFamily Family, class M>
constexpr bool CheckSeatFamily() {
  static_assert(MatchStateRecord<M>,
                "a match state needs sessionId, activePlayerIndex, isContestCompleted, players "
                "and DeepCopy()");
  static_assert(MatchPlayerRecord<PlayerOf<M>>, "a match state's players need name and userId");
  if constexpr (Family == SeatFamily::TwoSeats) {
    static_assert(TwoSeatPlayer<PlayerOf<M>>,
                  "a two-seat match state's players need userSkipCount and "
                  "isUserLeaveTheContest");
  } else {
    static_assert(FourSeatPlayer<PlayerOf<M>>,
                  "a four-seat match state's players need playerSkipCount and "
                  "isPlayerLeaveTheContest");
    static_assert(HasStrikeFlag<M>,
                  "a four-seat match state needs the strike flag isJustSkipCountUpdate");
    static_assert(HasRollFlag<M>,
                  "a four-seat match state needs the roll flag isJustUpdateDiceData");
    static_assert(HasRoll<M>, "a four-seat match state needs the roll numberOfStepsToMove");
  }
  return FitsSeatFamily<Family, M>;
}

}  // namespace match_shell_detail
