/*
 * Runs the chess match screen: it turns taps into moves on the shown board, redraws the piece
 * images, plays the computer's turn and exchanges boards with the back end. A first tap stores a
 * selection and its target squares; a second tap on one of those targets applies the move through
 * ChessRules and hands the turn over with UpdateActivePlayer. A pawn reaching its last row holds
 * the turn until a piece is chosen. The board, the selection, the en passant square and the
 * pending promotion are shared by these steps, so a received state resets the last three together.
 */
#include "Chess/Chess.h"

#include <engine/GameObject.h>
#include <engine/Json.h>
#include <engine/Log.h>
#include <engine/Random.h>
#include <engine/Scene.h>

#include <algorithm>
#include <cstddef>

#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/UserDataManager.h"

using engine::Log;

QV_REGISTER_COMPONENT(Chess);
// The tap actions are registered under their method names, so renaming a method here also changes
// the name a button has to use.
QV_REGISTER_UI_ACTION(Chess, AllButtonTappedAction);
QV_REGISTER_UI_ACTIONS_NUMBERED(Chess, "Button", "Tapped", ChessRules::kSquares,
                                AllButtonTappedAction);
QV_REGISTER_UI_ACTION(Chess, PawnPromotedToQueenButtonTapped);
QV_REGISTER_UI_ACTION(Chess, PawnPromotedToRookButtonTapped);
QV_REGISTER_UI_ACTION(Chess, PawnPromotedToBishopButtonTapped);
QV_REGISTER_UI_ACTION(Chess, PawnPromotedToKnightButtonTapped);
QV_REGISTER_UI_ACTION(Chess, BackButtonTapped);
QV_REGISTER_UI_ACTION(Chess, BackButtonAction);

namespace {

constexpr engine::Color kInvisible{0, 0, 0, 0};
constexpr engine::Color kWhitePiece{1, 1, 1, 1};
constexpr engine::Color kBlackPiece{0, 0, 0, 1};
constexpr engine::Color kCaptureMark{1, 0, 0, 1};
// The board's squares (#EEEED2 and #769656) and the selected square on each.
constexpr engine::Color kLightSquare{0.933f, 0.933f, 0.824f, 1};
constexpr engine::Color kDarkSquare{0.463f, 0.588f, 0.337f, 1};
constexpr engine::Color kLightSelected{0.965f, 0.965f, 0.412f, 1};
constexpr engine::Color kDarkSelected{0.729f, 0.792f, 0.169f, 1};
constexpr const char* kWaitForTurn = "Wait for your turn";

// Square 0 is row 0, column 0, an even sum, so it is dark; square 1 sums to 1 and is light; square
// 9 (row 1, column 1) is dark again.
bool IsDark(int index) {
  return (ChessRules::Row(index) + ChessRules::Col(index)) % 2 == 0;
}

}  // namespace

Chess::Chess() {
  timerValueInSec = 60;
  // Seat 1 plays White and seat 2 Black, so the seat that leaves gives the win to the other
  // colour.
  shellValues.resultWhenSeat1Left = GameResultChess::BlackWin;
  shellValues.resultWhenSeat2Left = GameResultChess::WhiteWin;
}

void Chess::Serialize(engine::Fields& f) {
  MatchShellBase::Serialize(f);
  f("KingBlackImage", KingBlackImage);
  f("QueenBlackImage", QueenBlackImage);
  f("RookBlackImage", RookBlackImage);
  f("BishopBlackImage", BishopBlackImage);
  f("KnightBlackImage", KnightBlackImage);
  f("PawnBlackImage", PawnBlackImage);
  f("KingWhiteImage", KingWhiteImage);
  f("QueenWhiteImage", QueenWhiteImage);
  f("RookWhiteImage", RookWhiteImage);
  f("BishopWhiteImage", BishopWhiteImage);
  f("KnightWhiteImage", KnightWhiteImage);
  f("PawnWhiteImage", PawnWhiteImage);
  f("LeftImage", LeftImage);
  f("MovableIndexIndicatorImage", MovableIndexIndicatorImage);
  // Order matters in this array: entry i is drawn from board square i, and a tap reports the same
  // numbering.
  f("ChessBoardImagesArray", ChessBoardImagesArray);
  f("PawnPromotionView", PawnPromotionView);
}

void Chess::ChessInitialDataSetup() {
  selectedGameType = GlobalData::SelectedGameType;
  userId = UserDataManager::GetUserId();
  chessData.activePlayerIndex = 1;
  chessData.chessBoard = ChessRules::StartBoard();
  // Replaces whatever player entries were there with two fresh ones before SetUpPlayersByMode
  // works on the seats.
  chessData.players.assign(2, ChessPlayerDataModel{});
  SetUpPlayersByMode("Player White", "Player Black");
}

// ---- Rules on the shown board ----------------------------------------------------------------

std::vector<int> Chess::GetRawMoves(int index, bool isWhite) const {
  // The stored en passant square is passed along, so a pawn beside a pawn that has just made its
  // double step is offered that capture as well.
  return ChessRules::GetRawMoves(chessData.chessBoard, index, isWhite, enPassantTargetIndex);
}

// An index off the board or an empty square gives an empty list silently. A piece of the waiting
// side also gives an empty list, but with the sound and message: with seat 1 on move, a tap on the
// black pawn at square 52 is refused.
std::vector<int> Chess::GetValidMovesForIndex(int index) {
  if (index < 0 || index >= ChessRules::kSquares) return {};
  const std::string_view code = ChessRules::SquareAt(chessData.chessBoard, index);
  if (code.empty()) return {};
  const bool isWhite = ChessRules::IsWhiteCode(code);
  if ((chessData.activePlayerIndex == 1 && !isWhite) ||
      (chessData.activePlayerIndex == 2 && isWhite)) {
    ChessAudio::PlayAudio("WrongMove");
    StartRoutine(ShowMessage(kWaitForTurn));
    return {};
  }
  return GetRawMoves(index, isWhite);
}

int Chess::FindKingIndex(bool isWhite) const {
  return ChessRules::FindKingIndex(chessData.chessBoard, isWhite);
}

// isWhiteKing names the defending colour; the pieces examined as attackers are those of the other
// one.
bool Chess::IsSquareUnderAttack(int squareIndex, bool isWhiteKing) const {
  return ChessRules::IsSquareUnderAttack(chessData.chessBoard, squareIndex, isWhiteKing,
                                         enPassantTargetIndex);
}

bool Chess::IsKingInCheck(bool isWhite) const {
  return ChessRules::IsKingInCheck(chessData.chessBoard, isWhite, enPassantTargetIndex);
}

// isWhite is the side that would be mated, not the winner. The callback answers a refused piece
// just as RefuseTap answers a tap and ignores which square it was.
bool Chess::IsCheckmate(bool isWhite) {
  return ChessRules::IsCheckmate(chessData.chessBoard, isWhite, chessData.activePlayerIndex,
                                 enPassantTargetIndex, [this](int) {
                                   ChessAudio::PlayAudio("WrongMove");
                                   StartRoutine(ShowMessage(kWaitForTurn));
                                 });
}

// ---- Taps --------------------------------------------------------------------------------------

void Chess::RefuseTap() {
  ChessAudio::PlayAudio("WrongMove");
  StartRoutine(ShowMessage(kWaitForTurn));
}

// The guards run before anything is changed, so an ignored or refused tap leaves the selection and
// the board as they were.
void Chess::AllButtonTappedAction(int index) {
  if (index < 0 || index >= ChessRules::kSquares) {
    Log::Warning("AllButtonTappedAction: no square " + std::to_string(index));
    return;
  }
  // The board waits for the countdown, and the promotion panel must be answered first.
  if (!isGameAnimactionEnd) {
    Log::Info("AllButtonTappedAction: the match has not started; the tap is ignored");
    return;
  }
  if (PawnPromotionIndex >= 0) {
    Log::Info("AllButtonTappedAction: a promotion choice is pending; the tap is ignored");
    return;
  }
  if (chessData.isContestCompleted) return;
  // Against the computer, seat 2 is moved by MakeAIMove, so taps are refused until the turn is
  // back at seat 1.
  if (selectedGameType == ::SelectedGameType::PlayWithAI && chessData.activePlayerIndex == 2) {
    RefuseTap();
    return;
  }
  // Online nothing moves before the back end has told this screen which seat it holds.
  if (selectedGameType == ::SelectedGameType::PlayOnline && (!IsIAmActive || myIndex == 0)) {
    RefuseTap();
    return;
  }
  // Targets are tested before a new selection is tried. A marked enemy piece is therefore
  // captured; in the other order GetValidMovesForIndex would refuse it as a piece of the side not
  // on move.
  if (IsIndexInMovablePositionsAvalabel &&
      std::find(PlayerMovablePositions.begin(), PlayerMovablePositions.end(), index) !=
          PlayerMovablePositions.end()) {
    MoveSelectedTo(index);
    return;
  }
  // From the start board a tap on the white pawn at 12 selects it with targets 20 and 28. A tap on
  // the rook at 0, which is blocked by its own pieces, yields no moves and drops the current
  // selection.
  std::vector<int> list = GetValidMovesForIndex(index);
  PlayerMovablePositions = list;
  if (!list.empty()) {
    IsIndexInMovablePositionsAvalabel = true;
    selectedPieceIndex = index;
  } else {
    // selectedPieceIndex keeps its old value here; this flag is what tells the drawing and the
    // next tap that nothing is selected.
    IsIndexInMovablePositionsAvalabel = false;
  }
  // The redraw reads the flag and selectedPieceIndex for the highlight, so both have to be set
  // first.
  UpdatePlayerMovablePositions(list);
}

void Chess::MoveSelectedTo(int index) {
  Log::Info("Player tapped on movable position " + std::to_string(index));
  // Has to run before ApplyMove, because the test looks for the pawn on its starting square. It
  // also records the target in PawnPromotionIndex when it succeeds.
  const bool promotion = IsPawnPromotionMove(selectedPieceIndex, index);
  // A copy is needed: SquareAt returns a view into the board, and ApplyMove is about to change
  // that square.
  const std::string piece(ChessRules::SquareAt(chessData.chessBoard, selectedPieceIndex));
  Log::Info("movedPiece  " + piece);
  Log::Info("fromRow  " + std::to_string(ChessRules::Row(selectedPieceIndex)));
  Log::Info("toRow  " + std::to_string(ChessRules::Row(index)));
  // The old en passant square goes in to settle a capture on this move, and the returned one
  // replaces it for the reply. It is -1 unless this move was a pawn's double step.
  enPassantTargetIndex =
      ChessRules::ApplyMove(chessData.chessBoard, selectedPieceIndex, index, enPassantTargetIndex);
  Log::Info("movedPiece  " + piece);
  Log::Info("chessData.chessBoard[selectedPieceIndex]  " +
            chessData.chessBoard[static_cast<std::size_t>(selectedPieceIndex)]);
  Log::Info("enPassantTargetIndex  " + std::to_string(enPassantTargetIndex));
  // Cleared before the redraw so that no square stays highlighted, and before the turn passes so
  // that the next tap starts a new selection.
  selectedPieceIndex = -1;
  IsIndexInMovablePositionsAvalabel = false;
  PlayerMovablePositions.clear();
  // Online the local turn closes at once, so further board taps are refused. A pending promotion
  // can still be answered, since HandelPawnPromotion does not look at this flag.
  if (selectedGameType == ::SelectedGameType::PlayOnline) IsIAmActive = false;
  UpdatePlayerMovablePositions({});
  if (promotion) {
    // The turn stays with the mover here; HandelPawnPromotion passes it on once the pawn has been
    // replaced.
    ShowPawnPromotionView();
  } else {
    UpdateActivePlayer();
  }
}

// More than a query: a true result also stores toIndex as the pending promotion, which blocks
// board taps until it is reset to -1.
bool Chess::IsPawnPromotionMove(int fromIndex, int toIndex) {
  if (!ChessRules::IsPawnPromotionMove(chessData.chessBoard, fromIndex, toIndex)) return false;
  PawnPromotionIndex = toIndex;
  return true;
}

void Chess::ShowPawnPromotionView() {
  if (PawnPromotionView) PawnPromotionView->SetActive(true);
}

// Builds the new square code from the kind and the colour letter, for example "Queen" and "W" to
// "QueenW". The kind must be spelled as ChessRules and SpriteOf know it. Without a pending
// promotion the call does nothing.
void Chess::HandelPawnPromotion(const std::string& pieceType) {
  if (PawnPromotionIndex < 0 || PawnPromotionIndex >= ChessRules::kSquares) return;
  // The turn has not passed yet, so the active seat is still the owner of the pawn.
  const bool white = chessData.activePlayerIndex == 1;
  // Only a pawn of the side on move that stands on its last row is promoted.
  const std::string_view code = ChessRules::SquareAt(chessData.chessBoard, PawnPromotionIndex);
  // White promotes on row 7, squares 56 to 63, and Black on row 0, squares 0 to 7.
  const bool onLastRow = ChessRules::Row(PawnPromotionIndex) == (white ? 7 : 0);
  if (code != (white ? "PawnW" : "PawnB") || !onLastRow) {
    Log::Warning("HandelPawnPromotion: no pawn of the side on move waits on square " +
                 std::to_string(PawnPromotionIndex) + "; the choice is dropped");
    PawnPromotionIndex = -1;
    if (PawnPromotionView) PawnPromotionView->SetActive(false);
    return;
  }
  chessData.chessBoard[static_cast<std::size_t>(PawnPromotionIndex)] =
      pieceType + (white ? "W" : "B");
  if (PawnPromotionView) PawnPromotionView->SetActive(false);
  // Ends the pending state, which lets board taps through again, before the turn is handed over.
  PawnPromotionIndex = -1;
  UpdatePlayerMovablePositions({});
  UpdateActivePlayer();
}

// ---- Drawing -----------------------------------------------------------------------------------

const std::string* Chess::SpriteOf(const std::string& code) const {
  struct Kind {
    const char* code;
    const std::string* sprite;
  };
  const Kind kinds[] = {
      {"PawnW", &PawnWhiteImage},     {"RookW", &RookWhiteImage},   {"KnightW", &KnightWhiteImage},
      {"BishopW", &BishopWhiteImage}, {"QueenW", &QueenWhiteImage}, {"KingW", &KingWhiteImage},
      {"PawnB", &PawnBlackImage},     {"RookB", &RookBlackImage},   {"KnightB", &KnightBlackImage},
      {"BishopB", &BishopBlackImage}, {"QueenB", &QueenBlackImage}, {"KingB", &KingBlackImage},
  };
  for (const Kind& k : kinds) {
    if (code == k.code) return k.sprite;
  }
  return nullptr;
}

void Chess::DrawBoard() {
  UpdatePlayerMovablePositions({});
}

// Works in two passes: the first paints every available square from the board, the second lays the
// target marks on top. In the reverse order the first pass would wipe the marks.
void Chess::UpdatePlayerMovablePositions(const std::vector<int>& moves) {
  // Limits the loop to the images that exist, so a shorter array draws fewer squares and a longer
  // one is not read past the 64th entry.
  const std::size_t squares =
      std::min(ChessBoardImagesArray.size(), static_cast<std::size_t>(ChessRules::kSquares));
  for (std::size_t i = 0; i < squares; ++i) {
    engine::Image* image = ChessBoardImagesArray[i].get();
    if (image == nullptr) continue;
    const int index = static_cast<int>(i);
    // The highlight belongs to the square, which is the parent of the piece image, so selecting a
    // piece leaves the piece's own tint alone.
    if (engine::GameObject* square = image->gameObject().parent()) {
      if (auto* back = square->GetComponent<engine::Image>()) {
        const bool selected = IsIndexInMovablePositionsAvalabel && index == selectedPieceIndex;
        if (IsDark(index)) {
          back->color = selected ? kDarkSelected : kDarkSquare;
        } else {
          back->color = selected ? kLightSelected : kLightSquare;
        }
      }
    }
    if (i >= chessData.chessBoard.size()) {
      Log::Info("- - - - - - error ");
      continue;
    }
    const std::string& code = chessData.chessBoard[i];
    if (code.empty()) {
      // The sprite is cleared and the colour made fully transparent, which also removes a target
      // mark left on an empty square by the previous draw.
      image->sprite.clear();
      image->color = kInvisible;
    } else if (const std::string* sprite = SpriteOf(code)) {
      image->sprite = *sprite;
      image->color = ChessRules::IsWhiteCode(code) ? kWhitePiece : kBlackPiece;
    } else {
      // An unknown code leaves the image with whatever sprite and colour it had before.
      Log::Info("- - - - - - error ");
    }
  }
  for (const int move : moves) {
    if (move < 0 || static_cast<std::size_t>(move) >= squares) continue;
    engine::Image* image = ChessBoardImagesArray[static_cast<std::size_t>(move)].get();
    if (image == nullptr) continue;
    // An empty target shows the indicator picture; an occupied one keeps its piece picture and is
    // tinted red. An en passant target is empty, so it looks like an ordinary move.
    if (ChessRules::IsEmptySquare(chessData.chessBoard, move)) {
      image->sprite = MovableIndexIndicatorImage;
      image->color = kWhitePiece;
    } else {
      image->color = kCaptureMark;
    }
  }
}

// ---- Computer ----------------------------------------------------------------------------------

ChessRules::Move Chess::GetBestAIMove() const {
  return ChessRules::GetBestAIMove(
      chessData.chessBoard, enPassantTargetIndex,
      [](int low, int high) { return engine::Random::Range(low, high); });
}

engine::Routine Chess::MakeAIMove() {
  // The wait gives control back to the game, so the state has to be checked again afterwards.
  co_await engine::WaitForSeconds(2.0);
  // The match may have ended meanwhile (the player's third strike cannot, but a leave can).
  if (chessData.isContestCompleted || chessData.activePlayerIndex != 2) co_return;
  const auto [from, to] = GetBestAIMove();
  if (from == -1) co_return;
  // The same step as a tapped move, so en passant works both ways; the computer always takes
  // a queen for a pawn on its last row.
  const bool promotion = ChessRules::IsPawnPromotionMove(chessData.chessBoard, from, to);
  // The promotion test above needs the pawn still on its starting square, while the queen below
  // must be written after this call, which puts the pawn on the target.
  enPassantTargetIndex =
      ChessRules::ApplyMove(chessData.chessBoard, from, to, enPassantTargetIndex);
  if (promotion) chessData.chessBoard[static_cast<std::size_t>(to)] = "QueenB";
  UpdatePlayerMovablePositions({});
  UpdateActivePlayer();
}

// ---- Match -------------------------------------------------------------------------------------

int Chess::CheckGameResult() {
  if (IsCheckmate(true)) {
    Log::Info("Black wins by checkmate");
    ChessAudio::PlayAudio("checkmate");
    StartRoutine(ShowMessage("Black wins by checkmate."));
    return GameResultChess::BlackWin;
  }
  if (IsCheckmate(false)) {
    Log::Info("White wins by checkmate");
    ChessAudio::PlayAudio("checkmate");
    StartRoutine(ShowMessage("White wins by checkmate."));
    return GameResultChess::WhiteWin;
  }
  if (IsKingInCheck(true)) {
    Log::Info("White king is in check");
    StartRoutine(checkPopup("White king is in check!"));
  }
  if (IsKingInCheck(false)) {
    Log::Info("Black king is in check");
    StartRoutine(checkPopup("Black king is in check!"));
  }
  return GameResultChess::None;
}

// The message is taken by value because the routine continues after its caller has returned; a
// reference to the caller's temporary string would dangle after the first wait.
engine::Routine Chess::checkPopup(std::string message) {
  co_await engine::WaitForSeconds(2.5);
  ChessAudio::PlayAudio("check");
  // Any earlier check message is removed first, since checkMessageObj tracks a single copy.
  if (checkMessageObj) engine::Destroy(checkMessageObj);
  checkMessageObj.reset();
  if (engine::GameObject* copy = engine::Instantiate(MessagePrefab, &gameObject())) {
    copy->SetName("CheckMessage");
    checkMessageObj = copy->ref();
    // The path must match the template's hierarchy; if it does not, the message appears with the
    // template's own text.
    if (engine::GameObject* o = copy->FindByPath("0/0/0")) {
      if (auto* t = o->GetComponent<engine::Text>()) t->text = message;
    }
  } else {
    Log::Error("checkPopup: the message template is missing");
  }
  co_await engine::WaitForSeconds(3.0);
  if (checkMessageObj) engine::Destroy(checkMessageObj);
  checkMessageObj.reset();
}

void Chess::ShowResultScreen(int gameResultChess) {
  // Stored before the scene is loaded, because the result screen picks the outcome up from
  // GlobalData.
  GlobalData::GameResultChess = static_cast<::GameResultChess>(gameResultChess);
  engine::SceneManager::LoadScene("MatchComplite");
}

// ---- Online ------------------------------------------------------------------------------------

std::vector<std::string> Chess::GetMirroredBoard(const std::vector<std::string>& originalBoard) {
  std::vector<std::string> mirrored(ChessRules::kSquares);
  for (int i = 0; i < ChessRules::kSquares; ++i) {
    // A square beyond the end of a short board reads as empty, so the result has 64 entries
    // whatever the input size.
    std::string code(ChessRules::SquareAt(originalBoard, i));
    if (ChessRules::IsWhiteCode(code)) {
      code.back() = 'B';
    } else if (ChessRules::IsBlackCode(code)) {
      code.back() = 'W';
    }
    mirrored[static_cast<std::size_t>(
        ChessRules::ToIndex(7 - ChessRules::Row(i), ChessRules::Col(i)))] = code;
  }
  return mirrored;
}

void Chess::UpdateDataInSocket() {
  // The wire copy goes out in the back end's orientation; the shown board stays as it is
  // until the back end's state replaces it.
  ChessMovePayload payload;
  // Undoes TransformForSecondSeat for the second seat; the two have to stay a matching pair or the
  // sides would see different positions.
  payload.chessBoard = myIndex == 2 ? GetMirroredBoard(chessData.chessBoard) : chessData.chessBoard;
  payload.userId = userId;
  // Used for the descriptive text alone, not for the payload. Empty squares show up as adjacent
  // commas.
  std::string joined;
  for (std::size_t i = 0; i < payload.chessBoard.size(); ++i) {
    if (i > 0) joined += ",";
    joined += payload.chessBoard[i];
  }
  SendPayload(payload, "sessionId " + std::to_string(sessionId) + "  userId " +
                           std::to_string(userId) + "  chessBoard " + joined);
}

bool Chess::AcceptReceived(const ChessDataModel& state) {
  // Checked first because the user test below reads entries 0 and 1.
  if (state.players.size() < 2) {
    Log::Warning("HandleGameUpdate: the state names " + std::to_string(state.players.size()) +
                 " players; dropped");
    return false;
  }
  // Requires exactly 64 squares, as squares are addressed by their position in the list.
  if (state.chessBoard.size() != static_cast<std::size_t>(ChessRules::kSquares)) {
    Log::Warning("HandleGameUpdate: the board holds " + std::to_string(state.chessBoard.size()) +
                 " squares; dropped");
    return false;
  }
  if (state.players[0].userId != userId && state.players[1].userId != userId) {
    Log::Warning("HandleGameUpdate: the state names neither player as this user; dropped");
    return false;
  }
  return true;
}

void Chess::FixUpReceived(ChessDataModel& /*state*/) {
  // A new state is a new position: a pending promotion, the selection and the en passant
  // square all belonged to the old one.
  if (PawnPromotionIndex >= 0 && PawnPromotionView) PawnPromotionView->SetActive(false);
  PawnPromotionIndex = -1;
  selectedPieceIndex = -1;
  // The flag and the list are cleared together with the selection; otherwise a tap on an old
  // target would run MoveSelectedTo without a selected piece.
  IsIndexInMovablePositionsAvalabel = false;
  PlayerMovablePositions.clear();
  enPassantTargetIndex = -1;
}

void Chess::TransformForSecondSeat(ChessDataModel& state) {
  state.chessBoard = GetMirroredBoard(state.chessBoard);
}
