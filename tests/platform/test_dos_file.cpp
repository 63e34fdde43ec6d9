// Text and data files the DOS way: number and string rules, the end mark, the pending result.
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <vector>

#include "dos_fixture.h"
#include "platform/files/data_file.h"
#include "platform/files/file_services.h"
#include "platform/files/text_file.h"

namespace {

// Opens D:\IN.TXT holding text for reading.
class TextRead : public DosDrive {
 protected:
  // Every table case in a test goes through the one `in`, so the file of the previous case is
  // closed before IN.TXT is written anew. ASSERT_EQ takes any code left by Reset; as a fatal check
  // inside a helper it leaves only Open, and the calling test goes on.
  void Open(const std::string& text) {
    // Closing a file that is not open leaves code 103, which would make the Reset below do
    // nothing, hence the question first.
    if (in.IsOpen()) in.Close();
    dir.Write("in.txt", text);
    in.Assign("D:\\IN.TXT");
    in.Reset();
    ASSERT_EQ(IoResult(), 0);
  }
  TextFile in;
};

}  // namespace

// Numbers are decimal or, after "$", hexadecimal: $1F reads as 31. The result must fit 32 bits
// signed after the sign is applied, so -$80000000 is taken while $80000000, which is 2147483648,
// gives 106. A refused number reads as 0.
TEST_F(TextRead, Integers) {
  const struct {
    std::string text;
    // Values past the last number in the text stand for reads at the end: in the first case the
    // five numbers are followed by two zeros with no error.
    std::vector<int64_t> values;  // read one after the other
    int code;                     // pending after the last read
  } cases[] = {
      {"12 -7\t+3\r\n\r\n  $1F\n42", {12, -7, 3, 31, 42, 0, 0}, 0},
      {"2147483647 -2147483648", {2147483647, -2147483648LL}, 0},
      {"   \r\n\t", {0}, 0},            // only blanks: the end, no error
      {"7\x1A" "8", {7, 0}, 0},         // nothing after the end mark counts
      {"12x 5", {0}, 106},
      {"2147483648", {0}, 106},
      {"-$80000000 $7FFFFFFF", {-2147483648LL, 2147483647}, 0},
      {"$80000000", {0}, 106},
      {"- 5", {0}, 106},
      {"0x10", {0}, 106},
      {"1.5", {0}, 106},
      {"\f5", {0}, 106},                // a control character where the number should be
      {"9" + std::string(400, '9'), {0}, 106},
  };
  for (const auto& c : cases) {
    Open(c.text);
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(in.ReadInteger(), c.values[i]) << c.text << " #" << i;
    // Taking the code also clears it; left pending, it would fail the check in Open for the next
    // case.
    EXPECT_EQ(IoResult(), c.code) << c.text;
  }
}

// Too large and too small differ: 1e999 is refused with 106, while 1e-400 becomes 0 without an
// error. The "$" form belongs to integers alone, and an empty text gives 0 with no code, as at any
// end of text.
TEST_F(TextRead, Reals) {
  const struct {
    std::string text;
    double value;
    int code;
  } cases[] = {
      {"1.5E3", 1500, 0}, {"-0.25", -0.25, 0}, {"+7", 7, 0},      {"362496", 362496, 0},
      {"1e", 0, 106},     {"inf", 0, 106},     {"1e999", 0, 106}, {"1,5", 0, 106},
      {".", 0, 106},      {"", 0, 0},
      {".5", 0.5, 0},     {"5.", 5, 0},        {"$5", 0, 106},    {"1e-400", 0, 0},  // too small: zero
      {"12345678901234567", 12345678901234567.0, 0},
  };
  for (const auto& c : cases) {
    Open(c.text);
    EXPECT_DOUBLE_EQ(in.ReadReal(), c.value) << c.text;
    EXPECT_EQ(IoResult(), c.code) << c.text;
  }
}

TEST_F(TextRead, NumberLeavesItsTerminatorForTheNextRead) {
  Open("12 NONE      TFFname\r\nnext");
  EXPECT_EQ(in.ReadInteger(), 12);
  // ReadInteger stopped before this blank. It has to be taken by itself, or the ten-character
  // field after it would start one column early and the fields behind it would shift too.
  EXPECT_EQ(in.ReadChar(), ' ');
  EXPECT_EQ(in.ReadString(10), "NONE      ");
  EXPECT_EQ(in.ReadString(3), "TFF");
  // ReadLine takes what is left of the line and its CR LF, so the next read starts at "next".
  EXPECT_EQ(in.ReadLine(12), "name");
  EXPECT_EQ(in.ReadLine(12), "next");
  EXPECT_TRUE(in.Eof());
  EXPECT_EQ(IoResult(), 0);
}

TEST_F(TextRead, LinesEndInCrLfLfOrCrAndTheLastMayLackAnEnd) {
  Open("one\r\ntwo\nthree\rfour is long\r\n\r\nlast");
  EXPECT_EQ(in.ReadLine(80), "one");
  EXPECT_EQ(in.ReadLine(80), "two");
  EXPECT_EQ(in.ReadLine(80), "three");
  EXPECT_EQ(in.ReadLine(4), "four");  // the rest of the line is skipped
  // The previous ReadLine went past its own CR LF although it returned only four characters, so
  // the position is now at the empty line's end. Eoln looks without moving, and the ReadLine after
  // it still returns that empty line.
  EXPECT_TRUE(in.Eoln());
  EXPECT_EQ(in.ReadLine(80), "");
  EXPECT_FALSE(in.Eof());
  EXPECT_EQ(in.ReadLine(80), "last");
  EXPECT_TRUE(in.Eof());
  // At the end: empty text, 0 and the character 26, without an error.
  EXPECT_EQ(in.ReadLine(80), "");
  EXPECT_EQ(in.ReadInteger(), 0);
  EXPECT_EQ(in.ReadChar(), 26);
  EXPECT_EQ(IoResult(), 0);
}

TEST_F(TextRead, ReadStringStopsBeforeTheLineEndAndCharsSeeIt) {
  Open("abcdef\r\nx");
  // The limit of 4 leaves "ef" for the next call. ReadString never crosses a line end, so
  // repeating it there yields empty text for ever; ReadChar gets past, taking CR and LF as two
  // characters.
  EXPECT_EQ(in.ReadString(4), "abcd");
  EXPECT_EQ(in.ReadString(80), "ef");
  EXPECT_EQ(in.ReadString(80), "");  // still at the line end
  EXPECT_EQ(in.ReadChar(), '\r');
  EXPECT_EQ(in.ReadChar(), '\n');
  EXPECT_EQ(in.ReadChar(), 'x');
  EXPECT_EQ(in.ReadChar(), 26);
}

TEST_F(TextRead, EndMarkEndsTheText) {
  // The literal is split because "c" and "d" are hexadecimal digits, which the \x escape would
  // otherwise swallow.
  Open("ab\x1A" "cd\r\nmore");
  EXPECT_EQ(in.ReadLine(80), "ab");
  EXPECT_TRUE(in.Eof());
  EXPECT_EQ(in.ReadChar(), 26);
  EXPECT_EQ(in.ReadLine(80), "");
  EXPECT_EQ(IoResult(), 0);
}

TEST_F(TextRead, APendingCodeBlocksEveryReadUntilTaken) {
  Open("x 5 word\r\n6");
  // The failed read uses up the "x", which is why the first read after the code is taken finds 5
  // and not the same bad text again.
  EXPECT_EQ(in.ReadInteger(), 0);
  // PendingIoResult looks at the code and leaves it in place; IoResult returns it and sets it back
  // to 0, as the two calls in a row further down show.
  EXPECT_EQ(PendingIoResult(), 106);
  EXPECT_EQ(in.ReadInteger(), 0);
  EXPECT_EQ(in.ReadString(80), "");
  EXPECT_EQ(in.ReadChar(), 26);
  // Eof answers true while a code is pending, although text remains, so a loop that reads until
  // Eof ends after a failure.
  EXPECT_TRUE(in.Eof());
  EXPECT_EQ(IoResult(), 106);
  EXPECT_EQ(IoResult(), 0);
  // Taken: reading goes on where it stopped.
  EXPECT_EQ(in.ReadInteger(), 5);
  EXPECT_EQ(in.ReadLine(80), " word");
  EXPECT_EQ(in.ReadInteger(), 6);
}

TEST_F(DosDrive, WritingTextEndsLinesInCrLfAndAppendDropsTheEndMark) {
  TextFile out;
  out.Assign("D:\\OUT.TXT");
  out.Rewrite();
  out.Write("a");
  out.WriteLine("b");
  out.WriteLine("");
  out.Close();
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(dir.Read("OUT.TXT"), "ab\r\n\r\n");

  // Both end marks must go: text added behind one would never be read back, since reading stops at
  // the first.
  dir.Write("old.txt", "old\r\n\x1A\x1A");
  out.Assign("OLD.TXT");
  out.Append();
  out.WriteLine("new");
  out.Close();
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(dir.Read("old.txt"), "old\r\nnew\r\n");
}

TEST_F(DosDrive, APendingCodeMakesFileOperationsDoNothing) {
  dir.Write("keep.txt", "keep");
  std::filesystem::create_directory(dir / "sub");
  // The code is set before anything else runs, so each call below starts with it pending and must
  // leave the disk, the current directory and the code as they are.
  SetIoResult(5);
  TextFile out;
  out.Assign("D:\\NEW.TXT");
  out.Rewrite();
  EXPECT_FALSE(out.IsOpen());
  EraseFile("KEEP.TXT");
  RenameFile("KEEP.TXT", "MOVED.TXT");
  ChangeDirectory("SUB");
  EXPECT_EQ(CurrentDirectory(), "D:\\");
  EXPECT_FALSE(WriteDriveLabel('D', "LABEL"));
  DataFile data;
  data.Assign("KEEP.TXT");
  data.ResetReadOnly();
  EXPECT_FALSE(data.IsOpen());
  EXPECT_TRUE(FileExists("KEEP.TXT"));  // a question, not an operation
  EXPECT_EQ(IoResult(), 5);             // the first code, untouched
  EXPECT_FALSE(std::filesystem::exists(dir / "NEW.TXT"));
  EXPECT_EQ(dir.Read("keep.txt"), "keep");
  EXPECT_FALSE(std::filesystem::exists(dir / ".DVLABEL"));

  // The name given to `out` while the code was pending still holds, so Rewrite needs no new Assign
  // once the code is taken.
  out.Rewrite();
  out.WriteLine("now");
  SetIoResult(101);
  out.WriteLine("lost");
  out.Close();  // closes, and what was written before the code stays
  EXPECT_EQ(IoResult(), 101);
  EXPECT_EQ(dir.Read("NEW.TXT"), "now\r\n");
}

TEST_F(DosDrive, WriteFaultFailsTheNthWrite) {
  TextFile out;
  out.Assign("T.TXT");
  out.Rewrite();
  // The count starts here, so opening the file is not part of it. A WriteLine counts as one write,
  // text and line end together: "one" is the first and "two" the second, which fails whole.
  // "three" is then held back by the pending code.
  SetWriteFault(2, 101);
  out.WriteLine("one");
  EXPECT_EQ(PendingIoResult(), 0);
  out.WriteLine("two");
  EXPECT_EQ(PendingIoResult(), 101);
  out.WriteLine("three");
  out.Close();
  EXPECT_EQ(IoResult(), 101);
  EXPECT_EQ(dir.Read("T.TXT"), "one\r\n");

  DataFile data;
  data.Assign("B.DAT");
  data.Rewrite();
  SetWriteFault(1, 150);
  EXPECT_EQ(data.BlockWrite("xyz", 3), 0u);
  EXPECT_EQ(IoResult(), 150);
  // The fault strikes once: with its code taken, the same write goes through.
  EXPECT_EQ(data.BlockWrite("xyz", 3), 3u);
  data.Close();
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(dir.Read("B.DAT"), "xyz");
}

TEST_F(DosDrive, HostFailuresAsDosCodes) {
  dir.Write("locked.txt", "x");
  chmod(Host("locked.txt").c_str(), 0444);
  std::filesystem::create_directory(dir / "sub");
  ASSERT_EQ(mkfifo(Host("pipe").c_str(), 0644), 0);
  // E: is mapped to a host directory that does not exist, which gives 152, unlike Q:, which has no
  // mapping and gives 15. F: is a real directory, so the rename across drives fails for crossing
  // and not for a missing target.
  MapDrive('E', Host("not-mounted"));
  MapDrive('F', Host("sub"));
  const struct {
    const char* what;
    std::function<void()> operation;
    int code;
  } cases[] = {
      {"read a missing file", [] { TextFile f; f.Assign("NONE.TXT"); f.Reset(); }, 2},
      {"read in a missing directory", [] { TextFile f; f.Assign("NODIR\\A.TXT"); f.Reset(); }, 3},
      {"read on an unmapped drive", [] { TextFile f; f.Assign("Q:\\A.TXT"); f.Reset(); }, 15},
      {"read on a drive not there", [] { TextFile f; f.Assign("E:\\A.TXT"); f.Reset(); }, 152},
      {"read a directory", [] { TextFile f; f.Assign("SUB"); f.Reset(); }, 5},
      {"read a FIFO (never hangs)", [] { TextFile f; f.Assign("PIPE"); f.Reset(); }, 5},
      {"append to a missing file", [] { TextFile f; f.Assign("NONE.TXT"); f.Append(); }, 2},
      {"rewrite a read-only file", [] { TextFile f; f.Assign("LOCKED.TXT"); f.Rewrite(); }, 5},
      {"open a read-only file for writing", [] { DataFile f; f.Assign("LOCKED.TXT"); f.Reset(); }, 5},
      {"erase a read-only file", [] { EraseFile("LOCKED.TXT"); }, 5},
      {"erase a missing file", [] { EraseFile("NONE.TXT"); }, 2},
      {"erase a directory", [] { EraseFile("SUB"); }, 5},
      {"rename a missing file", [] { RenameFile("NONE.TXT", "X.TXT"); }, 2},
      {"rename across drives", [] { RenameFile("LOCKED.TXT", "F:\\X.TXT"); }, 5},
      {"close a file never opened", [] { TextFile f; f.Close(); }, 103},
      {"read a file open for writing", [] { TextFile f; f.Assign("W.TXT"); f.Rewrite(); f.ReadLine(5); }, 104},
      {"write a file open for reading", [] { TextFile f; f.Assign("LOCKED.TXT"); f.Reset(); f.Write("x"); }, 105},
      {"write a data file opened read-only", [] { DataFile f; f.Assign("LOCKED.TXT"); f.ResetReadOnly(); f.BlockWrite("x", 1); }, 5},
      {"create with a wildcard", [] { TextFile f; f.Assign("A*.TXT"); f.Rewrite(); }, 3},
      {"change to a missing directory", [] { ChangeDirectory("NODIR"); }, 3},
      {"change to a file", [] { ChangeDirectory("LOCKED.TXT"); }, 3},
  };
  for (const auto& c : cases) {
    c.operation();
    // IoResult must be called after every case: a code left pending would turn the next operation
    // into nothing and be reported as its result.
    EXPECT_EQ(IoResult(), c.code) << c.what;
  }
  EXPECT_EQ(dir.Read("locked.txt"), "x");
  EXPECT_EQ(CurrentDirectory(), "D:\\");
}

TEST_F(DosDrive, DataFileReadsShortAtTheEnd) {
  dir.Write("ten.bin", "0123456789");
  DataFile f;
  f.Assign("TEN.BIN");
  f.ResetReadOnly();
  ASSERT_EQ(IoResult(), 0);
  EXPECT_EQ(f.FileSize(), 10);
  char buffer[8];
  EXPECT_EQ(f.BlockRead(buffer, 8), 8u);
  EXPECT_EQ(f.BlockRead(buffer, 8), 2u);
  // Only the first two bytes belong to this short read, so no more of the buffer is compared.
  EXPECT_EQ(std::string(buffer, 2), "89");
  EXPECT_EQ(f.BlockRead(buffer, 8), 0u);
  EXPECT_EQ(f.FilePos(), 10);
  // Seek works back from the end: position 3 holds '3', and two bytes on the position is 5.
  f.Seek(3);
  EXPECT_EQ(f.BlockRead(buffer, 2), 2u);
  EXPECT_EQ(std::string(buffer, 2), "34");
  EXPECT_EQ(f.FilePos(), 5);
  f.Close();
  EXPECT_EQ(IoResult(), 0);
}

TEST_F(DosDrive, RewriteCreatesAsWrittenAndReusesAnExistingName) {
  TextFile f;
  f.Assign("Cat.Dat");  // a new name is created as typed
  f.Rewrite();
  f.WriteLine("1");
  f.Close();
  EXPECT_TRUE(std::filesystem::exists(dir / "Cat.Dat"));
  f.Assign("CAT.DAT");  // and found again in any case, not made twice
  f.Rewrite();
  f.WriteLine("2");
  f.Close();
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(dir.Read("Cat.Dat"), "2\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST_F(DosDrive, RenameReplacesTheTargetAndEraseRemoves) {
  dir.Write("catalog.tmp", "new");
  dir.Write("dvlog.cat", "old");
  RenameFile("CATALOG.TMP", "DVLOG.CAT");
  EXPECT_EQ(IoResult(), 0);
  // The target was named in capitals, yet the content is found under the host's own spelling, so
  // the existing name is reused.
  EXPECT_EQ(dir.Read("dvlog.cat"), "new");
  EXPECT_FALSE(std::filesystem::exists(dir / "catalog.tmp"));
  EraseFile("dvlog.CAT");
  EXPECT_EQ(IoResult(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "dvlog.cat"));
}

TEST_F(DosDrive, FileExistsForFilesOnly) {
  dir.Write("a.txt", "");
  std::filesystem::create_directory(dir / "sub");
  EXPECT_TRUE(FileExists("A.TXT"));
  EXPECT_TRUE(FileExists("D:\\a.txt"));
  EXPECT_FALSE(FileExists("SUB"));
  EXPECT_FALSE(FileExists("B.TXT"));
  EXPECT_FALSE(FileExists("Q:\\A.TXT"));
  // Questions about a missing file or an unmapped drive answer false and leave no code.
  EXPECT_EQ(IoResult(), 0);
}

TEST_F(DosDrive, BlocksWrittenBehindArriveWholeAndInOrder) {
  // Blocks of every byte value, of different lengths, handed over faster than they are written.
  std::string expected;
  DataFile out;
  const std::string scratch = out.RewriteScratch("D:\\CAT.DAT");
  ASSERT_EQ(IoResult(), 0);
  ASSERT_TRUE(out.IsOpen());
  EXPECT_EQ(scratch.substr(0, 5), "D:\\DV");
  // The longest block is 1000 + 39 * 7000 = 274000 bytes, so each one fits this capacity.
  WriteBlock block(300000);
  for (int b = 0; b < 40; ++b) {
    const size_t length = 1000 + static_cast<size_t>(b) * 7000;
    // As 31 is odd, any 256 bytes in a row hold every value once, and adding b makes each block
    // start with a different byte, so blocks written out of order would show.
    for (size_t i = 0; i < length; ++i) block.data[i] = static_cast<char>((i * 31 + static_cast<size_t>(b)) % 256);
    block.used = length;
    // The copy for comparison is taken before the handover, which sets `used` to 0 and leaves the
    // block to be filled again.
    expected.append(block.data.get(), length);
    out.BlockWriteBehind(block);
    ASSERT_EQ(block.used, 0u);
    ASSERT_GE(block.capacity, 300000u) << "the block comes back with its room";
  }
  // The position counts all bytes handed over, 5500000 in the end, even before the flush.
  EXPECT_EQ(out.FilePos(), static_cast<int64_t>(expected.size()));
  out.Flush();
  out.Close();
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(dir.Read(scratch.substr(3)), expected);

  // A failure stops everything after it and is told at the flush.
  DataFile failing;
  const std::string other = failing.RewriteScratch("D:\\CAT.DAT");
  ASSERT_EQ(IoResult(), 0);
  // Blocks of 'a' and 'b' are written, 'c' meets the fault, and 'd' and 'e' must not follow it, or
  // the file would have a gap in the middle.
  SetWriteFault(3, 101);
  for (int b = 0; b < 5; ++b) {
    std::memset(block.data.get(), 'a' + b, 100);
    block.used = 100;
    failing.BlockWriteBehind(block);
  }
  EXPECT_EQ(PendingIoResult(), 101);
  failing.Flush();
  failing.Close();
  EXPECT_EQ(IoResult(), 101);
  EXPECT_EQ(dir.Read(other.substr(3)), std::string(100, 'a') + std::string(100, 'b'));
}
