#pragma once
// Reading what the player typed into a text entry. The entry control shows its text followed
// by one invisible end character (U+200B, three bytes in UTF-8), so the screens drop one whole
// character, never a byte, before they check a length, and they count characters, not bytes.
// Every function takes any bytes: an empty text, or one that is not valid UTF-8, still gives a
// result and never reads outside the text.
#include <cstddef>
#include <string>
#include <string_view>

struct EntryText {
  // The text without its last character ("" stays ""). A broken sequence at the end counts as
  // one character per stray byte.
  static std::string DropLastCharacter(std::string_view text);
  // The text without white space at both ends: ASCII blanks, tabs and line breaks and the
  // Unicode space characters (no-break space, the typographic spaces, ideographic space...).
  // The invisible end character is no white space, so blanks typed before it stay.
  static std::string TrimWhiteSpace(std::string_view text);
  // Characters (code points); each stray byte of a broken sequence counts as one.
  static std::size_t CharacterCount(std::string_view text);
};
