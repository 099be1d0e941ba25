// The key decoder and the key queue, headless.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/keyboard_internal.h"
#include "platform/platform.h"

namespace platform {
namespace {

using Codes = std::vector<int>;

// Each case runs a whole byte string through DecodeKeys and compares the flat list of codes; an
// extended key shows as two codes, a 0 and then its scan code, so "\x1b[A" gives 0, 72.
TEST(KeyDecoderTest, BytesBecomeKeyCodes) {
  struct Case {
    std::string bytes;
    Codes codes;
    const char* why;
  };
  // A lone ESC at the very end becomes Esc (27), but an unfinished sequence such as "\x1b[12"
  // gives nothing at all.
  const Case cases[] = {
      {"aZ 9~", {'a', 'Z', ' ', '9', '~'}, "printable ASCII as itself"},
      {"\r", {13}, "CR is Enter"},
      {"\n", {13}, "LF is Enter"},
      {"\r\n", {13}, "a CR LF pair is one Enter"},
      {"\n\r\r\n\n", {13, 13, 13, 13}, "only LF right after CR is swallowed"},
      {"\x7f\b", {8, 8}, "DEL and BS are Backspace"},
      {"\t\x03\x1a", {9, 3, 26}, "other control bytes as themselves"},
      {std::string("a\0b", 3), {'a', 'b'}, "NUL dropped: it would read as an extended key"},
      {"\x1b", {27}, "ESC at the end of the input"},
      {"\x1b\x1b", {27, 27}, "two Esc keys"},
      {"\x1bx", {27, 'x'}, "ESC then a letter: Esc, then the letter"},
      {"\x1b\r", {27, 13}, "ESC then Enter"},
      {"\x1b[", {27, '['}, "ESC [ at the end: Esc and ["},
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {0, 72, 0, 80, 0, 77, 0, 75}, "CSI arrows"},
      {"\x1bOA\x1bOD", {0, 72, 0, 75}, "SS3 arrows"},
      {"\x1b[1;5A\x1b[1;2D", {0, 72, 0, 75}, "modifiers ignored"},
      {"\x1b[H\x1b[1~\x1b[7~\x1bOH", {0, 71, 0, 71, 0, 71, 0, 71}, "Home"},
      {"\x1b[F\x1b[4~\x1b[8~\x1bOF", {0, 79, 0, 79, 0, 79, 0, 79}, "End"},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {0, 82, 0, 83, 0, 73, 0, 81}, "Ins Del PgUp PgDn"},
      {"\x1b[5;5~", {0, 73}, "PgUp with a modifier"},
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", {0, 59, 0, 60, 0, 61, 0, 62}, "F1-F4, SS3"},
      {"\x1b[11~\x1b[14~", {0, 59, 0, 62}, "F1, F4, old xterm"},
      {"\x1b[[A\x1b[[E", {0, 59, 0, 63}, "F1, F5, Linux console"},
      {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {0, 63, 0, 64, 0, 65, 0, 66, 0, 67, 0, 68},
       "F5-F10"},
      {"\x1b[23~\x1b[24~", {0, 133, 0, 134}, "F11, F12"},
      {"\x1b[1;2P", {0, 59}, "Shift-F1, xterm"},
      {"\x1b[Z", {0, 15}, "Shift-Tab"},
      {"\x1b[200~hi\x1b[201~", {'h', 'i'}, "bracketed paste markers dropped"},
      {"\x1b[<0;12;5Mq", {'q'}, "a mouse report dropped"},
      {"\x1b[?1;2cq", {'q'}, "a terminal answer dropped"},
      {"\x1b[99~\x1b[Xq", {'q'}, "unknown complete sequences dropped"},
      {"\x1b[99999999999~\x1b[4294967299~q", {'q'}, "huge numbers dropped without overflowing"},
      {"\x1b[0000000000000003~", {0, 83}, "leading zeros are still Delete"},
      {"\x1b[12", {}, "a sequence cut off by the end is dropped"},
      {"\x1b[1\rq", {13, 'q'}, "a control byte breaks a sequence off"},
      {"\x1bOM\x1bOp\x1bOk", {13, '0', '+'}, "keypad in application mode"},
      {"\xc3\xa9\xe2\x94\x80\xe2\x96\x88", {130, 196, 219}, "UTF-8: e acute, box line, block"},
      {"\xe2\x82\xacx", {'x'}, "UTF-8 the code page lacks (euro) dropped"},
      {"\xc3x\x80y", {'x', 'y'}, "broken UTF-8 dropped, the rest kept"},
      {"\xe2\x94", {}, "UTF-8 cut off by the end"},
      {"\xe0\x81\x81", {}, "overlong UTF-8 for 'A' dropped"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeKeys(c.bytes), c.codes) << c.why;
  }
}

// Feed takes one byte at a time and appends any finished codes. Holding reports that an ESC is
// buffered and could still start a sequence.
TEST(KeyDecoderTest, APauseCompletesAHeldEscOnly) {
  KeyDecoder decoder;
  Codes codes;
  decoder.Feed(0x1b, codes);
  EXPECT_TRUE(decoder.Holding());
  EXPECT_TRUE(codes.empty());
  decoder.Flush(codes);  // a terminal pause: the Esc key
  EXPECT_EQ(codes, Codes({27}));
  EXPECT_FALSE(decoder.Holding());

  // A sequence arriving in pieces is still one key when no pause falls in it.
  codes.clear();
  // The bytes of a Ctrl-modified right arrow arrive one by one; nothing comes out until the final
  // 'C', and then the modifier is ignored, giving 0, 77.
  for (char byte : std::string("\x1b[1;5")) decoder.Feed(static_cast<uint8_t>(byte), codes);
  EXPECT_TRUE(codes.empty());
  decoder.Feed('C', codes);
  EXPECT_EQ(codes, Codes({0, 77}));
}

// Cp437ToUnicode maps a code page byte to its character. UnicodeToCp437 maps back and returns -1
// when there is no match.
TEST(Cp437Test, TheTableRoundTripsAndHasTheKnownGlyphs) {
  EXPECT_EQ(Cp437ToUnicode(196), U'\u2500');
  EXPECT_EQ(Cp437ToUnicode(219), U'\u2588');
  EXPECT_EQ(Cp437ToUnicode(205), U'\u2550');
  EXPECT_EQ(Cp437ToUnicode(176), U'\u2591');
  EXPECT_EQ(Cp437ToUnicode(130), U'\u00e9');
  EXPECT_EQ(Cp437ToUnicode(225), U'\u00df');
  EXPECT_EQ(Cp437ToUnicode(1), U'\u263a');
  EXPECT_EQ(Cp437ToUnicode(127), U'\u2302');
  EXPECT_EQ(Cp437ToUnicode('A'), U'A');
  // Every code but NUL (shown as a blank) has a character of its own.
  for (int code = 1; code < 256; ++code) {
    // Below 32, both the picture character and the raw control character map back to the same
    // code.
    if (code < 32) {
      EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(code)), code) << code;
      EXPECT_EQ(UnicodeToCp437(static_cast<char32_t>(code)), code) << code;
    } else {
      EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(code)), code) << code;
    }
  }
  // The three bytes are box corners and a double line, so each one turns into a multi-byte UTF-8
  // sequence.
  EXPECT_EQ(Cp437ToUtf8("\xc9\xcd\xbb"), "\u2554\u2550\u2557");
  EXPECT_EQ(UnicodeToCp437(U'\u20ac'), -1);
}

// --- The queue -------------------------------------------------------------------

TEST(KeyboardTest, KeyPressedNeverConsumesAndExtendedKeysComeInTwoReads) {
  // The script is decoded like terminal input. The two KeyPressed calls in a row show that asking
  // does not use up a key.
  StartHeadless("\x1b[Aq");
  EXPECT_TRUE(KeyPressed());
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_TRUE(KeyPressed());  // the scan code still waits
  EXPECT_EQ(ReadKey(), kScanUp);
  EXPECT_EQ(ReadKey(), 'q');
  EXPECT_FALSE(KeyPressed());
}

TEST(KeyboardTest, PushedKeysJoinTheSameQueue) {
  StartHeadless("a");
  detail::PushKeyCodes({0, kScanPgDn, 'b'});
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), kScanPgDn);
  EXPECT_EQ(ReadKey(), 'b');
  EXPECT_EQ(ReadKey(), 'a');  // the script is read at the first read, after the pushed keys

  // With break checking on, a 3 right after a 0 is read as a scan code. A lone 3 is Ctrl-C, and
  // KeyPressed then throws ProgramExit.
  SetBreakCheck(true);
  detail::PushKeyCodes({0, 3});  // scan code 3 is no Ctrl-C
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 3);
  detail::PushKeyCodes({3});
  EXPECT_THROW(KeyPressed(), ProgramExit);
}

// Standard input replaced by a pipe for the length of a test.
class PipedStdin {
 public:
  // The real stdin is kept with dup, and fd 0 becomes the pipe's read end. The original read end
  // is closed because fd 0 now holds it, and the write end is kept for Send.
  PipedStdin() {
    savedStdin_ = dup(STDIN_FILENO);
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    dup2(ends[0], STDIN_FILENO);
    close(ends[0]);
    writeEnd_ = ends[1];
  }
  // The writer is closed first, then fd 0 is restored and the saved copy closed. StartHeadless
  // resets the keyboard so later tests do not read from the dead pipe.
  ~PipedStdin() {
    CloseWriter();
    dup2(savedStdin_, STDIN_FILENO);
    close(savedStdin_);
    StartHeadless();
  }
  void Send(std::string_view bytes) {
    EXPECT_EQ(write(writeEnd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Setting the end to -1 lets this be called again, from the destructor too, without closing a
  // descriptor twice.
  void CloseWriter() {
    if (writeEnd_ >= 0) close(writeEnd_);
    writeEnd_ = -1;
  }

 private:
  int savedStdin_ = -1;
  int writeEnd_ = -1;
};

// UseStreamKeys makes the queue read and decode standard input, which here is the pipe, instead of
// a script.
TEST(KeyboardTest, PipedInputIsDecodedAndItsEndExhaustsTheInput) {
  PipedStdin input;
  StartHeadless();
  detail::UseStreamKeys();
  EXPECT_FALSE(KeyPressed());  // nothing yet, and no waiting either
  EXPECT_FALSE(InputExhausted());

  input.Send("a\x1b[A\x1b");
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), kScanUp);
  // An ESC with nothing after it yet may start a sequence: a pipe has no
  // pause that ends it, only its end.
  EXPECT_FALSE(KeyPressed());
  input.Send("x");
  EXPECT_EQ(ReadKey(), kKeyEsc);
  EXPECT_EQ(ReadKey(), 'x');

  // Closing the writer gives the pipe its end, which is the only thing that settles a trailing
  // ESC.
  input.Send("\x1b");
  input.CloseWriter();
  EXPECT_EQ(ReadKey(), kKeyEsc);  // the ESC at the end
  EXPECT_TRUE(InputExhausted());
  // Once the input is exhausted, every read still returns at once: ReadKey gives Esc and ReadLn
  // gives an empty line.
  EXPECT_EQ(ReadKey(), kKeyEsc);
  EXPECT_EQ(ReadLn(), "");
}

}  // namespace
}  // namespace platform
