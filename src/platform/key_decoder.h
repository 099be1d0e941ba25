// Turns the bytes a terminal or a pipe delivers into the console's key codes.
// The same decoder serves the terminal, piped standard input and scripted
// test input; it holds no clock, so the caller says when a pause (or the end
// of the input) completes what is held back.
//
//   printable ASCII        itself
//   CR, LF, CR LF          Enter 13 (a CR LF pair is one Enter)
//   DEL 127, BS 8          Backspace 8
//   other control bytes    themselves (Tab 9, Ctrl-C 3, ...); NUL is dropped,
//                          as it could not be told from the extended-key prefix
//   ESC sequences          0 and a scan code (arrows, Home/End, Insert/Delete,
//                          PgUp/PgDn, F1-F12, Shift-Tab), from the CSI, SS3 and
//                          Linux-console forms; modifiers are ignored; any other
//                          complete sequence is dropped
//   ESC then a byte that   Esc 27, then that byte as a key of its own
//   starts no sequence
//   ESC, then a pause      Esc 27
//   UTF-8                  the code page 437 byte of the character, or nothing
//                          when the code page lacks it
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class KeyDecoder {
 public:
  // Decodes one byte; appends the key codes it completes to `keys` (an
  // extended key as two codes, 0 and the scan code).
  void Feed(uint8_t byte, std::vector<int>& keys);
  // Nothing more follows for now (the end of the input, or a pause on a
  // terminal): a held ESC becomes the Esc key, "ESC [" or "ESC O" become Esc
  // and that letter, a truncated sequence or UTF-8 character is dropped.
  void Flush(std::vector<int>& keys);
  // Whether bytes are held back waiting for the rest of a sequence.
  bool Holding() const { return state_ != State::kGround; }

 private:
  enum class State { kGround, kEscape, kCsi, kLinuxFunction, kSs3, kUtf8 };

  void Ground(uint8_t byte, std::vector<int>& keys);
  void FinishCsi(uint8_t final, std::vector<int>& keys);
  void FinishSs3(uint8_t final, std::vector<int>& keys);

  State state_ = State::kGround;
  std::string parameters_;  // bytes between "ESC [" or "ESC O" and the final byte
  bool afterCarriageReturn_ = false;
  char32_t utf8Value_ = 0;
  int utf8Remaining_ = 0;
};

// Decodes a whole input and flushes at its end (scripts and tests).
std::vector<int> DecodeKeys(std::string_view bytes);

}  // namespace platform
