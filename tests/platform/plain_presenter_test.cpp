// The plain-line presenter: what a log or a pipe receives from the console.
#include "platform/plain_presenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "platform/console.h"
#include "platform/console_internal.h"
#include "platform/keyboard.h"
#include "platform/platform.h"

namespace platform {
namespace {

const std::string kBoxLine = [] {
  std::string line;
  for (int i = 0; i < 80; ++i) line += "\u2500";
  return line;
}();

// A headless console whose text goes through a plain presenter into a string.
class PlainPresenterTest : public ::testing::Test {
 protected:
  void Start(std::string_view keys = {}) {
    StartHeadless(keys);
    detail::SetPresenter(detail::PresenterKind::kPlain, std::make_unique<PlainPresenter>(out_));
  }
  // The program ends: the last flush.
  std::string Finish() {
    detail::TakePresenter()->Finish(ConsoleScreen());
    return out_.str();
  }
  void TearDown() override { StartHeadless(); }

  static void Banner() {
    TextColor(9);
    Write("MIRVAL v3.0" + std::string(69, ' '));
    WriteLn("MIRVAL AutoStereogram");
    for (int i = 0; i < 80; ++i) WriteChar(196);
    TextColor(15);
  }

  std::ostringstream out_;
};

TEST_F(PlainPresenterTest, BannerScreenBecomesPlainLines) {
  Start();
  ClrScr();
  Banner();
  WriteLn("Hiding: TORUS.BMP w/ PT1.BMP");
  WriteLn();
  TextColor(140);
  Write("Necessary File Missing");  // no line end: shown when the key is awaited
  ReadKey();
  EXPECT_EQ(out_.str(),
            "MIRVAL v3.0\n"  // trailing blanks dropped
            "MIRVAL AutoStereogram\n" +
                kBoxLine + "\n"  // code page 437 as UTF-8
                "Hiding: TORUS.BMP w/ PT1.BMP\n"
                "\n"  // an empty line stays
                "Necessary File Missing");
  EXPECT_EQ(Finish(), out_.str() + "\n");
}

TEST_F(PlainPresenterTest, APromptIsShownBeforeTheLineIsRead) {
  Start();
  Write("Press a key ");
  ReadKey();
  EXPECT_EQ(out_.str(), "Press a key");  // no line end while waiting
  WriteLn("x");
  EXPECT_EQ(out_.str(), "Press a key x\n");  // the rest when the line completes

  AddHeadlessKeys("2.5\r");
  Write("Z-Scale: ");
  EXPECT_EQ(ReadLn(), "2.5");
  WriteLn("next");
  EXPECT_EQ(Finish(), "Press a key x\nZ-Scale: 2.5\nnext\n");
}

TEST_F(PlainPresenterTest, ARowCounterRewrittenAThousandTimesGivesOneLine) {
  Start();
  ClrScr();
  Banner();
  WriteLn("Hiding: TORUS.BMP w/ PT1.BMP --> HIDDEN.BMP <-- MIR1.MAP");
  WriteLn("      Lines to Process");
  for (int rowsLeft = 1000; rowsLeft >= 0; --rowsLeft) {
    GotoXY(1, 5);
    WriteInt(rowsLeft, 5);
    KeyPressed();
  }
  RestoreStartTextMode();
  WriteLn();
  WriteLn("Back in the System...");
  EXPECT_EQ(Finish(),
            "MIRVAL v3.0\n"
            "MIRVAL AutoStereogram\n" +
                kBoxLine +
                "\n"
                "Hiding: TORUS.BMP w/ PT1.BMP --> HIDDEN.BMP <-- MIR1.MAP\n"
                "      Lines to Process\n"
                "    0 Lines to Process\n"  // once, when the screen is cleared
                "\n"
                "Back in the System...\n");
}

TEST_F(PlainPresenterTest, OverwrittenRowsAreShownOnceAtEachFlushPoint) {
  Start();
  WriteLn("Count: 1");
  GotoXY(8, 1);
  Write("2");
  GotoXY(8, 1);
  Write("3");
  EXPECT_EQ(out_.str(), "Count: 1\n");  // overwrites print nothing by themselves
  GotoXY(1, 2);
  ReadKey();
  EXPECT_EQ(out_.str(), "Count: 1\nCount: 3\n");
  ReadKey();  // unchanged since: nothing again
  EXPECT_EQ(out_.str(), "Count: 1\nCount: 3\n");
  GotoXY(1, 1);
  WriteLn(std::string(20, ' '));  // erased: not worth a line
  EXPECT_EQ(Finish(), "Count: 1\nCount: 3\n");
}

TEST_F(PlainPresenterTest, RowsNeverLeftAreShownTopDownWithThePromptLast) {
  Start();
  GotoXY(5, 3);
  Write("third");
  GotoXY(5, 1);
  Write("first");
  GotoXY(1, 2);
  Write("Choice: ");
  ReadKey();
  EXPECT_EQ(out_.str(), "    first\n    third\nChoice:");
}

TEST_F(PlainPresenterTest, AScrollingLogLosesAndRepeatsNothing) {
  Start();
  std::string expected;
  for (int line = 1; line <= 60; ++line) {
    WriteLn("line " + std::to_string(line));
    expected += "line " + std::to_string(line) + "\n";
  }
  Write(std::string(100, 'w'));  // wraps: two rows
  WriteLn();
  expected += std::string(80, 'w') + "\n" + std::string(20, 'w') + "\n";
  // Row 1 now holds "line 39". Text overwritten there is shown before the
  // row scrolls away; the blank rows left at the bottom are empty lines.
  GotoXY(1, 1);
  Write("top");
  for (int i = 0; i < 30; ++i) WriteLn();
  EXPECT_EQ(Finish(), expected + "\n" + "tope 39\n" + std::string(5, '\n'));
}

TEST_F(PlainPresenterTest, TheFinalFlushShowsARowWithoutLineEnd) {
  Start();
  Write("no line end");
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(Finish(), "no line end\n");
}

TEST(PlainPresenterScreenTest, PrintScreenShowsTheRowsThatHoldText) {
  StartHeadless();
  GotoXY(3, 4);
  Write("a");
  GotoXY(1, 6);
  Write("\xdb b");
  std::ostringstream out;
  PlainPresenter(out).PrintScreen(ConsoleScreen());
  EXPECT_EQ(out.str(), "  a\n\n\u2588 b\n");
}

}  // namespace
}  // namespace platform
