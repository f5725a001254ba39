/*
 * Exercises the stream classes for positions, short reads, resizing and error messages. One shared
 * sequence runs on a memory, a string and a file stream, so the three must agree; the other tests
 * cover copying, loading and saving, open modes and read-only resources. Tests that touch the disk
 * create a TempFolder before any stream on it, so the streams are destroyed before the folder is
 * removed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Streams.h"
#include "TempFolder.h"

namespace {

// The same checks for every read-write stream kind.
void ExerciseStream(TStream& s) {
  // The stream must arrive empty and at position 0, because the sizes and positions below are
  // absolute.
  s.WriteBuffer("hello", 5);
  EXPECT_EQ(s.Position(), 5);
  EXPECT_EQ(s.Size(), 5);
  // An offset from the end is added to the size: 5 - 2 = 3, so the next write covers offsets 3 to
  // 5.
  EXPECT_EQ(s.Seek(-2, soFromEnd), 3);
  s.WriteBuffer("LOW", 3);  // overwrites two bytes and extends by one
  EXPECT_EQ(s.Size(), 6);
  s.SetPosition(0);
  char buf[16] = {};
  EXPECT_EQ(s.Read(buf, 16), 6);  // a short read is not an error for Read
  EXPECT_EQ(std::string(buf, 6), "helLOW");
  EXPECT_EQ(s.Read(buf, 1), 0);
  EXPECT_THROW(s.ReadBuffer(buf, 1), EReadError);
  s.SetPosition(4);
  // The try block is needed to check the message; ADD_FAILURE reports the case where nothing is
  // thrown.
  try {
    s.ReadBuffer(buf, 3);
    ADD_FAILURE() << "no error";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Stream read error");
  }
  EXPECT_EQ(s.Position(), 6);  // the failed ReadBuffer read the two bytes there were
  EXPECT_EQ(s.Seek(-1, soFromBeginning), -1);  // before the start: refused, position kept
  EXPECT_EQ(s.Position(), 6);
  // Moving beyond the end is allowed: 6 + 2 = 8 while the size stays 6 until something is written.
  EXPECT_EQ(s.Seek(2, soFromCurrent), 8);
  EXPECT_EQ(s.Position(), 8);
  s.SetSize(2);
  EXPECT_EQ(s.Size(), 2);
}

TEST(Streams, MemoryFileAndStringStreamsShareTheContract) {
  TMemoryStream m;
  ExerciseStream(m);
  TStringStream ss;
  ExerciseStream(ss);
  // SetSize(2) at the end of the sequence cut "helLOW" down to its first two bytes.
  EXPECT_EQ(ss.DataString(), "he");
  TempFolder tmp;
  TFileStream f(tmp / "поток.bin", fmCreate);
  ExerciseStream(f);
}

TEST(Streams, WritingPastTheEndFillsTheGapWithZeros) {
  TMemoryStream m;
  m.SetPosition(3);
  m.WriteBuffer("x", 1);
  ASSERT_EQ(m.Size(), 4);
  // The explicit length keeps the leading NULs; without it the expected string would be empty.
  EXPECT_EQ(std::string(static_cast<const char*>(m.Memory()), 4), std::string("\0\0\0x", 4));
  TStringStream s("ab");
  s.SetPosition(4);
  s.WriteString("z");
  EXPECT_EQ(s.DataString(), std::string("ab\0\0z", 5));
}

TEST(Streams, CopyFromZeroCopiesTheWholeSource) {
  TStringStream src("0123456789");
  src.SetPosition(7);
  TMemoryStream dst;
  // A count of 0 rewinds the source first, so all 10 bytes arrive although it stood at 7.
  EXPECT_EQ(dst.CopyFrom(&src, 0), 10);
  EXPECT_EQ(dst.Size(), 10);
  src.SetPosition(2);
  TStringStream part;
  // A non-zero count starts at the source's current position: offsets 2 to 4 hold "234".
  EXPECT_EQ(part.CopyFrom(&src, 3), 3);
  EXPECT_EQ(part.DataString(), "234");
  EXPECT_THROW(part.CopyFrom(&src, 100), EReadError);  // more than the source holds
}

TEST(Streams, MemoryStreamLoadsAndSavesFilesByteForByte) {
  TempFolder tmp;
  std::string bytes;
  // Every byte value is present, so a save or load that translated line ends or stopped at NUL
  // would show.
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  TStringStream src(bytes);
  TMemoryStream m;
  m.LoadFromStream(&src);
  AnsiString name = tmp / "Данные.bin"_a;
  m.SaveToFile(name);
  TMemoryStream back;
  back.LoadFromFile(name);
  ASSERT_EQ(back.Size(), 256);
  EXPECT_EQ(std::string(static_cast<const char*>(back.Memory()), 256), bytes);
  EXPECT_EQ(back.Position(), 0);
  back.Clear();
  EXPECT_EQ(back.Size(), 0);
}

TEST(Streams, FileStreamErrorsNameTheFile) {
  TempFolder tmp;
  AnsiString missing = tmp / "нет.txt"_a;
  try {
    TFileStream f(missing, fmOpenRead);
    ADD_FAILURE() << "opened a missing file";
  } catch (const EFOpenError& e) {
    // Only the first line of the message is compared; if there is no line break, find returns npos
    // and substr takes the whole message.
    EXPECT_EQ(e.Message().substr(0, e.Message().find('\n')), "Cannot open file \"" + missing + "\"");
  }
  AnsiString inMissingFolder = tmp / "нет/файл.txt"_a;
  try {
    TFileStream f(inMissingFolder, fmCreate);
    ADD_FAILURE() << "created a file in a missing folder";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message().substr(0, e.Message().find('\n')), "Cannot create file \"" + inMissingFolder + "\"");
  }
  // A read-only stream refuses writes through WriteBuffer.
  {
    // The inner scope destroys the writer before the same file is opened for reading.
    TFileStream w(tmp / "r.txt", fmCreate);
    w.WriteBuffer("abc", 3);
  }
  TFileStream r(tmp / "r.txt", fmOpenRead | fmShareDenyNone);
  EXPECT_EQ(r.Size(), 3);
  EXPECT_THROW(r.WriteBuffer("x", 1), EWriteError);
}

TEST(Streams, FileStreamOpenModes) {
  TempFolder tmp;
  AnsiString name = tmp / "m.txt";
  {
    TFileStream f(name, fmCreate);
    f.WriteBuffer("abcdef", 6);
  }
  {
    TFileStream f(name, fmOpenReadWrite);  // keeps the contents
    EXPECT_EQ(f.Size(), 6);
    f.Seek(0, soFromEnd);
    f.WriteBuffer("g", 1);
  }
  {
    TFileStream f(name, fmOpenWrite);
    char c;
    // Reading a write-only stream reports 0 bytes instead of throwing.
    EXPECT_EQ(f.Read(&c, 1), 0);  // not open for reading
  }
  {
    TFileStream f(name, fmCreate);  // empties an existing file
    EXPECT_EQ(f.Size(), 0);
  }
}

const unsigned char kBlob[] = {1, 2, 3, 0, 255};
RK4T_RESOURCE(kBlobResource, "TESTBLOB", RT_RCDATA, kBlob, sizeof kBlob);

TEST(Streams, ResourceStreamReadsRegisteredBytes) {
  TResourceStream r(HInstance, "TestBlob", "rcdata");  // names match without regard to case
  ASSERT_EQ(r.Size(), 5);
  unsigned char buf[5];
  r.ReadBuffer(buf, 5);
  EXPECT_EQ(std::memcmp(buf, kBlob, 5), 0);
  // EXPECT_THROW also accepts types derived from the named one, so this does not pin the exact
  // class.
  EXPECT_THROW(r.WriteBuffer("x", 1), EStreamError);
  try {
    TResourceStream missing(HInstance, "NOSUCH", RT_BITMAP);
    ADD_FAILURE() << "found a missing resource";
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), "Resource NOSUCH not found");
  }
}

}  // namespace
