#include "platform/key_decoder.h"

#include <algorithm>

#include "platform/cp437.h"

namespace platform {
namespace {

constexpr uint8_t kEsc = 0x1B;
// A longer parameter string is no key of ours; it is dropped at its end.
constexpr size_t kMaxParameterBytes = 16;
constexpr int kLargestParameter = 9999;  // beyond every key number

constexpr int kScanF1 = 59;
constexpr int kScanHome = 71;
constexpr int kScanUp = 72;
constexpr int kScanPgUp = 73;
constexpr int kScanLeft = 75;
constexpr int kScanRight = 77;
constexpr int kScanEnd = 79;
constexpr int kScanDown = 80;
constexpr int kScanPgDn = 81;
constexpr int kScanInsert = 82;
constexpr int kScanDelete = 83;
constexpr int kScanF11 = 133;
constexpr int kScanF12 = 134;
constexpr int kScanShiftTab = 15;

void Extended(int scan, std::vector<int>& keys) {
  keys.push_back(0);
  keys.push_back(scan);
}

// The scan code of a final letter shared by the CSI and SS3 forms, or 0.
int ScanOfLetter(uint8_t final) {
  switch (final) {
    case 'A': return kScanUp;
    case 'B': return kScanDown;
    case 'C': return kScanRight;
    case 'D': return kScanLeft;
    case 'H': return kScanHome;
    case 'F': return kScanEnd;
    case 'P': return kScanF1;
    case 'Q': return kScanF1 + 1;
    case 'R': return kScanF1 + 2;
    case 'S': return kScanF1 + 3;
    default: return 0;
  }
}

// The scan code of "ESC [ n ~", or 0.
int ScanOfTilde(int number) {
  switch (number) {
    case 1: case 7: return kScanHome;
    case 2: return kScanInsert;
    case 3: return kScanDelete;
    case 4: case 8: return kScanEnd;
    case 5: return kScanPgUp;
    case 6: return kScanPgDn;
    case 11: case 12: case 13: case 14: case 15: return kScanF1 + (number - 11);  // F1-F5
    case 17: case 18: case 19: case 20: case 21: return kScanF1 + 5 + (number - 17);  // F6-F10
    case 23: return kScanF11;
    case 24: return kScanF12;
    default: return 0;
  }
}

}  // namespace

void KeyDecoder::Feed(uint8_t byte, std::vector<int>& keys) {
  if (state_ != State::kGround) afterCarriageReturn_ = false;
  switch (state_) {
    case State::kGround:
      Ground(byte, keys);
      return;

    case State::kEscape:
      if (byte == '[') {
        state_ = State::kCsi;
        parameters_.clear();
      } else if (byte == 'O') {
        state_ = State::kSs3;
        parameters_.clear();
      } else {
        // Nothing starts with this byte: the ESC was a key of its own.
        keys.push_back(27);
        state_ = State::kGround;
        Ground(byte, keys);
      }
      return;

    case State::kCsi:
      if (byte == '[' && parameters_.empty()) {
        state_ = State::kLinuxFunction;  // "ESC [ [ A".."E": F1-F5 of the Linux console
      } else if (byte >= 0x20 && byte <= 0x3F) {
        if (parameters_.size() <= kMaxParameterBytes) parameters_ += static_cast<char>(byte);
      } else if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::kGround;
        FinishCsi(byte, keys);
      } else {
        // A control byte inside a sequence: the sequence was broken off.
        state_ = State::kGround;
        Ground(byte, keys);
      }
      return;

    case State::kLinuxFunction:
      state_ = State::kGround;
      if (byte >= 'A' && byte <= 'E') {
        Extended(kScanF1 + (byte - 'A'), keys);
      } else if (byte < 0x20 || byte >= 0x7F) {
        Ground(byte, keys);
      }
      return;

    case State::kSs3:
      if ((byte >= '0' && byte <= '9') || byte == ';') {
        if (parameters_.size() <= kMaxParameterBytes) parameters_ += static_cast<char>(byte);
      } else if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::kGround;
        FinishSs3(byte, keys);
      } else {
        state_ = State::kGround;
        Ground(byte, keys);
      }
      return;

    case State::kUtf8:
      if ((byte & 0xC0) != 0x80) {
        // A character cut short: drop it and start over with this byte.
        state_ = State::kGround;
        Ground(byte, keys);
        return;
      }
      utf8Value_ = (utf8Value_ << 6) | (byte & 0x3F);
      if (--utf8Remaining_ > 0) return;
      state_ = State::kGround;
      if (utf8Value_ >= 0x80) {  // below is an overlong form of ASCII
        int code = UnicodeToCp437(utf8Value_);
        if (code > 0) keys.push_back(code);
      }
      return;
  }
}

void KeyDecoder::Ground(uint8_t byte, std::vector<int>& keys) {
  if (byte == '\n' && afterCarriageReturn_) {
    afterCarriageReturn_ = false;  // the second half of a CR LF pair
    return;
  }
  afterCarriageReturn_ = byte == '\r';
  if (byte == kEsc) {
    state_ = State::kEscape;
  } else if (byte == '\r' || byte == '\n') {
    keys.push_back(13);
  } else if (byte == 127 || byte == 8) {
    keys.push_back(8);
  } else if (byte == 0) {
    // NUL would read as the first half of an extended key.
  } else if (byte < 0x80) {
    keys.push_back(byte);
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    state_ = State::kUtf8;
    utf8Value_ = byte & 0x1F;
    utf8Remaining_ = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    state_ = State::kUtf8;
    utf8Value_ = byte & 0x0F;
    utf8Remaining_ = 2;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    state_ = State::kUtf8;
    utf8Value_ = byte & 0x07;
    utf8Remaining_ = 3;
  }
  // Any other byte cannot start a UTF-8 character: dropped.
}

void KeyDecoder::FinishCsi(uint8_t final, std::vector<int>& keys) {
  if (parameters_.size() > kMaxParameterBytes) return;
  // Only digits and ';' make a key; a private marker ('<', '=', '>', '?': mouse
  // reports, terminal answers) or an intermediate byte makes something else.
  int firstNumber = 0;
  bool inFirst = true;
  for (char c : parameters_) {
    if (c == ';') {
      inFirst = false;
    } else if (c >= '0' && c <= '9') {
      // Key numbers have two digits; a longer one names no key, and the cap
      // keeps the value from overflowing.
      if (inFirst) firstNumber = std::min(firstNumber * 10 + (c - '0'), kLargestParameter);
    } else {
      return;
    }
  }
  int scan = final == '~' ? ScanOfTilde(firstNumber) : ScanOfLetter(final);
  if (final == 'Z') scan = kScanShiftTab;
  if (scan != 0) Extended(scan, keys);
}

void KeyDecoder::FinishSs3(uint8_t final, std::vector<int>& keys) {
  if (parameters_.size() > kMaxParameterBytes) return;
  if (int scan = ScanOfLetter(final); scan != 0) {
    Extended(scan, keys);
    return;
  }
  // The numeric keypad in application mode.
  if (final == 'M') {
    keys.push_back(13);
  } else if (final >= 'p' && final <= 'y') {
    keys.push_back('0' + (final - 'p'));
  } else if (final >= 'j' && final <= 'o') {
    keys.push_back("*+,-./"[final - 'j']);
  } else if (final == 'X') {
    keys.push_back('=');
  }
}

void KeyDecoder::Flush(std::vector<int>& keys) {
  switch (state_) {
    case State::kEscape:
      keys.push_back(27);
      break;
    case State::kCsi:
    case State::kSs3:
      // "ESC [" or "ESC O" alone are Esc and that letter; with parameters
      // they are the start of a sequence that never ended.
      if (parameters_.empty()) {
        keys.push_back(27);
        keys.push_back(state_ == State::kCsi ? '[' : 'O');
      }
      break;
    case State::kLinuxFunction:
    case State::kUtf8:
    case State::kGround:
      break;
  }
  state_ = State::kGround;
  afterCarriageReturn_ = false;
}

std::vector<int> DecodeKeys(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<int> keys;
  for (char byte : bytes) decoder.Feed(static_cast<uint8_t>(byte), keys);
  decoder.Flush(keys);
  return keys;
}

}  // namespace platform
