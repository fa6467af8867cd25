/*
 * Generates and applies chess moves on a plain list of 64 square codes and picks the computer's
 * move. GetRawMoves chooses the generator for a piece's kind; the attack and check tests, the list
 * of a side's moves and the computer's choice are all built on it. The functions keep no state
 * between calls: the board, the en passant square and the random source come in as arguments. The
 * value returned by ApplyMove must be passed as the en passant square to the calls for the next
 * move.
 */
#include "Chess/ChessRules.h"

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>

namespace ChessRules {

namespace {

// Indexed by column and used for both colours, so the queens face each other on column 3 and the
// kings on column 4.
constexpr std::array<const char*, 8> kBackRow{"Rook", "Knight", "Bishop", "Queen",
                                              "King", "Bishop", "Knight", "Rook"};

// A change of row and column. The rook and bishop steps are repeated until something stops them;
// the knight's are taken once.
struct Step {
  int dr;
  int dc;
};
constexpr std::array<Step, 4> kRookSteps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
constexpr std::array<Step, 4> kBishopSteps{{{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};
constexpr std::array<Step, 8> kKnightSteps{
    {{2, 1}, {2, -1}, {-2, 1}, {-2, -1}, {1, 2}, {1, -2}, {-1, 2}, {-1, -2}}};

// The colour is the last letter of a square code. An empty code has none, so it is neither white
// nor black.
bool EndsWith(std::string_view code, char colour) {
  return !code.empty() && code.back() == colour;
}

// Walks each direction until the edge or the first piece. An enemy piece is included as a capture,
// an own piece is not, and both end the walk, so nothing is jumped over.
template <std::size_t N>
void Slide(const Board& board, int index, bool isWhite, const std::array<Step, N>& steps,
           MoveList& out) {
  for (const Step& s : steps) {
    int r = Row(index) + s.dr;
    int c = Col(index) + s.dc;
    while (IsInside(r, c)) {
      const int to = ToIndex(r, c);
      if (IsEmptySquare(board, to)) {
        out.push_back(to);
      } else {
        if (IsEnemy(board, to, isWhite)) out.push_back(to);
        break;
      }
      r += s.dr;
      c += s.dc;
    }
  }
}

// Takes a row and column instead of an index so that the edge can be tested first: row 1, column 8
// would otherwise turn into square 16 on the next row.
void AddIfFreeOrEnemy(const Board& board, int r, int c, bool isWhite, MoveList& out) {
  if (!IsInside(r, c)) return;
  const int to = ToIndex(r, c);
  if (IsEmptySquare(board, to) || IsEnemy(board, to, isWhite)) out.push_back(to);
}

// The en passant square is live: it holds a pawn of the other colour than `isWhite`.
bool IsEnemyPawnAt(const Board& board, int index, bool isWhite) {
  return index >= 0 && index < kSquares && IsKind(SquareAt(board, index), "Pawn") &&
         IsEnemy(board, index, isWhite);
}

}  // namespace

// Out-of-range squares read as empty instead of failing. The view points into the board's own
// string, so copy it before changing that square.
std::string_view SquareAt(const Board& board, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= board.size()) return {};
  return board[static_cast<std::size_t>(index)];
}

// Also true for a square off the board, so move generators test IsInside before asking.
bool IsEmptySquare(const Board& board, int index) {
  return SquareAt(board, index).empty();
}
bool IsWhiteCode(std::string_view code) {
  return EndsWith(code, 'W');
}
bool IsBlackCode(std::string_view code) {
  return EndsWith(code, 'B');
}
bool IsKind(std::string_view code, std::string_view kind) {
  return code.starts_with(kind);
}

bool IsEnemy(const Board& board, int index, bool isWhite) {
  const std::string_view code = SquareAt(board, index);
  if (code.empty()) return false;
  return isWhite ? IsBlackCode(code) : IsWhiteCode(code);
}

// Row 0 starts at 0 and row 1 at 8 for White; row 6 starts at 48 and row 7 at 56 for Black.
Board StartBoard() {
  Board board(kSquares);
  for (std::size_t c = 0; c < kBackRow.size(); ++c) {
    board[c] = std::string(kBackRow[c]) + "W";
    board[8 + c] = "PawnW";
    board[48 + c] = "PawnB";
    board[56 + c] = std::string(kBackRow[c]) + "B";
  }
  return board;
}

MoveList GetPawnMoves(const Board& board, int index, bool isWhite, int enPassant) {
  MoveList out;
  const int r = Row(index);
  const int c = Col(index);
  // White moves towards higher rows and Black towards lower ones. A white pawn on 12 has 20 and 28
  // ahead and captures on 19 and 21.
  const int d = isWhite ? 1 : -1;
  const int f = r + d;
  if (IsInside(f, c) && IsEmptySquare(board, ToIndex(f, c))) {
    out.push_back(ToIndex(f, c));
    // The double step passes over the square just tested, so both must be empty.
    const int startRow = isWhite ? 1 : 6;
    if (r == startRow && IsEmptySquare(board, ToIndex(r + 2 * d, c))) {
      out.push_back(ToIndex(r + 2 * d, c));
    }
  }
  // The diagonals need an enemy piece; a diagonal move to an empty square comes solely from the en
  // passant case below.
  for (const int col : {c - 1, c + 1}) {
    if (IsInside(f, col) && IsEnemy(board, ToIndex(f, col), isWhite))
      out.push_back(ToIndex(f, col));
  }
  // enPassant is the square where the double-stepping pawn landed, not the one it skipped. With a
  // white pawn on 36 and a black pawn gone from 51 to 35, enPassant is 35 and the added target is
  // 43.
  if (enPassant != -1 && Row(enPassant) == r &&
      (Col(enPassant) - c == 1 || c - Col(enPassant) == 1) && IsInside(f, Col(enPassant)) &&
      IsEnemyPawnAt(board, enPassant, isWhite) &&
      IsEmptySquare(board, ToIndex(f, Col(enPassant)))) {
    out.push_back(ToIndex(f, Col(enPassant)));
  }
  return out;
}

MoveList GetRookMoves(const Board& board, int index, bool isWhite) {
  MoveList out;
  Slide(board, index, isWhite, kRookSteps, out);
  return out;
}

MoveList GetBishopMoves(const Board& board, int index, bool isWhite) {
  MoveList out;
  Slide(board, index, isWhite, kBishopSteps, out);
  return out;
}

MoveList GetKnightMoves(const Board& board, int index, bool isWhite) {
  MoveList out;
  for (const Step& s : kKnightSteps) {
    AddIfFreeOrEnemy(board, Row(index) + s.dr, Col(index) + s.dc, isWhite, out);
  }
  return out;
}

MoveList GetQueenMoves(const Board& board, int index, bool isWhite) {
  MoveList out = GetRookMoves(board, index, isWhite);
  const MoveList diagonal = GetBishopMoves(board, index, isWhite);
  out.insert(out.end(), diagonal.begin(), diagonal.end());
  return out;
}

MoveList GetKingMoves(const Board& board, int index, bool isWhite) {
  MoveList out;
  for (int dr = -1; dr <= 1; ++dr) {
    for (int dc = -1; dc <= 1; ++dc) {
      if (dr == 0 && dc == 0) continue;
      AddIfFreeOrEnemy(board, Row(index) + dr, Col(index) + dc, isWhite, out);
    }
  }
  return out;
}

// The kind is read from the board but the colour comes from isWhite, so the caller must pass the
// colour of the piece on that square. An empty square or an unknown kind has no moves.
MoveList GetRawMoves(const Board& board, int index, bool isWhite, int enPassant) {
  const std::string_view code = SquareAt(board, index);
  if (code.empty()) return {};
  if (IsKind(code, "Pawn")) return GetPawnMoves(board, index, isWhite, enPassant);
  if (IsKind(code, "Rook")) return GetRookMoves(board, index, isWhite);
  if (IsKind(code, "Knight")) return GetKnightMoves(board, index, isWhite);
  if (IsKind(code, "Bishop")) return GetBishopMoves(board, index, isWhite);
  if (IsKind(code, "Queen")) return GetQueenMoves(board, index, isWhite);
  if (IsKind(code, "King")) return GetKingMoves(board, index, isWhite);
  return {};
}

int FindKingIndex(const Board& board, bool isWhite) {
  const std::string_view king = isWhite ? "KingW" : "KingB";
  for (int i = 0; i < kSquares; ++i) {
    if (SquareAt(board, i) == king) return i;
  }
  return -1;
}

// Asks whether a piece of the other colour has squareIndex among its raw moves. On an occupied
// square a pawn counts only through its diagonals, because its forward step needs an empty target.
bool IsSquareUnderAttack(const Board& board, int squareIndex, bool isWhiteKing, int enPassant) {
  for (int i = 0; i < kSquares; ++i) {
    const std::string_view code = SquareAt(board, i);
    if (code.empty() || IsWhiteCode(code) == isWhiteKing) continue;
    for (const int to : GetRawMoves(board, i, IsWhiteCode(code), enPassant)) {
      if (to == squareIndex) return true;
    }
  }
  return false;
}

bool IsKingInCheck(const Board& board, bool isWhite, int enPassant) {
  const int king = FindKingIndex(board, isWhite);
  // A board without that king is reported as not in check.
  return king != -1 && IsSquareUnderAttack(board, king, isWhite, enPassant);
}

bool IsCheckmate(const Board& board, bool isWhite, int activeSeat, int enPassant,
                 const std::function<void(int square)>& onRefused) {
  // Leaves before the loop when the king is not attacked, so onRefused is not called in that case.
  if (!IsKingInCheck(board, isWhite, enPassant)) return false;
  // A seat number other than 1 or 2 counts both colours as on move.
  const bool onMove = (activeSeat == 1 && isWhite) || (activeSeat == 2 && !isWhite) ||
                      (activeSeat != 1 && activeSeat != 2);
  for (int i = 0; i < kSquares; ++i) {
    const std::string_view code = SquareAt(board, i);
    if (code.empty() || (isWhite ? !IsWhiteCode(code) : !IsBlackCode(code))) continue;
    if (!onMove) {
      if (onRefused) onRefused(i);
      continue;
    }
    if (!GetRawMoves(board, i, isWhite, enPassant).empty()) return false;
  }
  return true;
}

// Needs the board as it is before the move, with the pawn still on from. The range tests keep a
// target off the board from passing on its row alone.
bool IsPawnPromotionMove(const Board& board, int from, int to) {
  const std::string_view code = SquareAt(board, from);
  return (code == "PawnW" && Row(to) == 7 && to < kSquares) ||
         (code == "PawnB" && to >= 0 && Row(to) == 0);
}

// Carries out the move without checking that the piece may make it. A bad index leaves the pieces
// alone and returns -1; otherwise the result is the next en passant square.
int ApplyMove(Board& board, int from, int to, int enPassant) {
  if (board.size() < static_cast<std::size_t>(kSquares)) board.resize(kSquares);
  if (from < 0 || from >= kSquares || to < 0 || to >= kSquares) return -1;
  const std::string piece = board[static_cast<std::size_t>(from)];
  const bool pawn = IsKind(piece, "Pawn");
  const bool white = IsWhiteCode(piece);
  const int colDiff = Col(from) - Col(to);
  // A pawn that changes column onto an empty square can only be taking en passant. This must be
  // tested before the target is written.
  if (pawn && (colDiff == 1 || colDiff == -1) && IsEmptySquare(board, to) && enPassant != -1) {
    // The captured pawn stands one row behind the target: a white pawn going from 36 to 43 removes
    // the pawn on 35.
    const int passed = white ? to - 8 : to + 8;
    // Only the pawn that has just made its two-row move is taken, and only an enemy one.
    if (passed == enPassant && IsEnemyPawnAt(board, passed, white)) {
      board[static_cast<std::size_t>(passed)].clear();
    }
  }
  board[static_cast<std::size_t>(to)] = piece;
  board[static_cast<std::size_t>(from)].clear();
  const int rows = Row(from) - Row(to);
  // A pawn going from 12 to 28 returns 28; a single step or another piece's move returns -1, which
  // ends the en passant chance after one reply.
  return pawn && (rows == 2 || rows == -2) ? to : -1;
}

MoveListPairs GetAllMoves(const Board& board, bool isWhite, int enPassant) {
  MoveListPairs out;
  for (int i = 0; i < kSquares; ++i) {
    const std::string_view code = SquareAt(board, i);
    if (code.empty() || (isWhite ? !IsWhiteCode(code) : !IsBlackCode(code))) continue;
    for (const int to : GetRawMoves(board, i, isWhite, enPassant)) out.emplace_back(i, to);
  }
  return out;
}

// Relative weights for the computer's scoring; an empty or unknown code is worth 0.
int GetPieceValue(std::string_view piece) {
  if (IsKind(piece, "Pawn")) return 1;
  if (IsKind(piece, "Knight") || IsKind(piece, "Bishop")) return 3;
  if (IsKind(piece, "Rook")) return 5;
  if (IsKind(piece, "Queen")) return 9;
  if (IsKind(piece, "King")) return 100;
  return 0;
}

// Scores every black raw move by trying it on a copy of the board, then picks at random among the
// good ones. Without a move it returns kNoMove.
Move GetBestAIMove(const Board& original, int enPassant, const RandomRange& random) {
  const MoveListPairs moves = GetAllMoves(original, false, enPassant);
  if (moves.empty()) return kNoMove;
  Board board = original;
  if (board.size() < static_cast<std::size_t>(kSquares)) board.resize(kSquares);
  // Wide enough that "the lowest score minus 10" needs no wrap-around.
  std::int64_t best = INT_MIN;
  std::int64_t threshold = best - 10;
  MoveListPairs candidates;
  for (const auto& [from, to] : moves) {
    // Both squares are copied because the trial overwrites them, and the copies put the board back
    // before the next move is tried.
    const std::string piece = board[static_cast<std::size_t>(from)];
    const std::string captured = board[static_cast<std::size_t>(to)];
    // A pawn taking a queen on an attacked central square scores 108 for the capture, minus 6 for
    // the risk and plus 8 for the centre, so 110 before the check bonus and the random part.
    std::int64_t score = captured.empty() ? 0 : 12 * GetPieceValue(captured);
    board[static_cast<std::size_t>(to)] = piece;
    board[static_cast<std::size_t>(from)].clear();
    if (IsKingInCheck(board, true, enPassant)) score += 40;
    if (IsSquareUnderAttack(board, to, false, enPassant)) score -= 6 * GetPieceValue(piece);
    const int r = random(0, 6);
    board[static_cast<std::size_t>(from)] = piece;
    board[static_cast<std::size_t>(to)] = captured;
    score += r;
    // The centre is columns 2 to 5 on rows 2 to 5, which are the squares from 16 to 47.
    if (Col(to) >= 2 && Col(to) <= 5 && to >= 16 && to <= 47) score += 8;
    // A new best score restarts the list, and later scores down to ten below it join. Scores of
    // 20, 25 and 16 leave the moves scored 25 and 16.
    if (score > best) {
      candidates.assign(1, Move{from, to});
      best = score;
      threshold = best - 10;
    } else if (score >= threshold) {
      candidates.emplace_back(from, to);
    }
  }
  const int pick = random(0, static_cast<int>(candidates.size()));
  // Covers a random source that returns its upper bound. The list is not empty here, since the
  // first score beats the starting value.
  if (pick < 0 || static_cast<std::size_t>(pick) >= candidates.size()) return candidates.front();
  return candidates[static_cast<std::size_t>(pick)];
}

// A mated White is a win for Black and the other way round; White is tested first.
int CheckGameResult(const Board& board, int activeSeat, int enPassant,
                    const std::function<void(int square)>& onRefused) {
  if (IsCheckmate(board, true, activeSeat, enPassant, onRefused)) return kBlackWin;
  if (IsCheckmate(board, false, activeSeat, enPassant, onRefused)) return kWhiteWin;
  return kNone;
}

}  // namespace ChessRules
