// Compile-time checks of the seat families: each game's match state fits its own family and
// not the other one, so a game deriving from the wrong shell does not build.
#include "Coman/API/Models.h"
#include "Coman/MatchShell/SeatFamily.h"

static_assert(FitsSeatFamily<SeatFamily::FourSeats, LudoDataModel>);
static_assert(FitsSeatFamily<SeatFamily::FourSeats, SALDataModel>);
static_assert(FitsSeatFamily<SeatFamily::TwoSeats, ChessDataModel>);
static_assert(FitsSeatFamily<SeatFamily::TwoSeats, TicTacToeDataModel>);
static_assert(FitsSeatFamily<SeatFamily::TwoSeats, PoolDataModel>);

static_assert(!FitsSeatFamily<SeatFamily::FourSeats, TicTacToeDataModel>);
static_assert(!FitsSeatFamily<SeatFamily::FourSeats, ChessDataModel>);
static_assert(!FitsSeatFamily<SeatFamily::TwoSeats, LudoDataModel>);
static_assert(!FitsSeatFamily<SeatFamily::TwoSeats, SALDataModel>);
static_assert(!FitsSeatFamily<SeatFamily::TwoSeats, UserDataModel>);
