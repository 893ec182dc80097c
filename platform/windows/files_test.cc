// What the files do on Windows that differs from other systems: the system's own error
// codes, a directory that does not open as a file, a file with a second name, and the
// claim, a lock of one byte of the scratch file.
#include "platform/windows/files.h"

#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <fstream>
#include <string>

#include "platform/files.h"
#include "platform/machine_files.h"
#include "testing/working_directory.h"

namespace {

TEST(WindowsFiles, SystemErrorCodesMapToTheirNumbers) {
  // clang-format off
  const struct {
    DWORD Error;
    int Number;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, 2},       {ERROR_PATH_NOT_FOUND, 3},  {ERROR_INVALID_NAME, 3},
      {ERROR_FILENAME_EXCED_RANGE, 3}, {ERROR_INVALID_DRIVE, 3},   {ERROR_TOO_MANY_OPEN_FILES, 4},
      {ERROR_ACCESS_DENIED, 5},        {ERROR_SHARING_VIOLATION, 5}, {ERROR_WRITE_PROTECT, 5},
      {ERROR_DISK_FULL, 101},          {ERROR_HANDLE_DISK_FULL, 101},
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(ErrorNumberOfSystemError(static_cast<int>(c.Error)), c.Number) << c.Error;
}

// Unlike on Linux, a directory does not even open for reading as a file.
TEST(WindowsFiles, TentativeOpeningsOfADirectoryAreDenied) {
  WorkingDirectory directory{"/tmp/kombinace-files-XXXXXX"};
  RecordFile records;
  TextFile text;
  BindRecordFile(records, "records", 4);
  BindTextFile(text, "page.html");
  EXPECT_EQ(TryOpenRecordFile(records), 2);
  EXPECT_EQ(TryOpenTextFileForReading(text), 2);
  ASSERT_TRUE(CreateDirectoryW(L"records", nullptr));
  ASSERT_TRUE(CreateDirectoryW(L"page.html", nullptr));
  EXPECT_EQ(TryOpenRecordFile(records), 5);
  EXPECT_EQ(TryOpenTextFileForReading(text), 5);
  EXPECT_EQ(records.Descriptor, -1);
  EXPECT_EQ(text.Descriptor, -1);
}

// A file with a second hard link is not the program's own: the tentative opening
// refuses it, a creation stops with 5, and the other name's file keeps every byte.
TEST(WindowsFilesDeathTest, AHardLinkedFileIsNotTheProgramsOwn) {
  WorkingDirectory directory{"/tmp/kombinace-files-XXXXXX"};
  const HANDLE thesis =
      CreateFileW(L"thesis", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(thesis, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(thesis, "own text", 8, &written, nullptr));
  CloseHandle(thesis);
  if (!CreateHardLinkW(L"records", L"thesis", nullptr)) GTEST_SKIP() << "no hard links here";
  RecordFile records;
  BindRecordFile(records, "records", 4);
  EXPECT_EQ(TryOpenRecordFile(records), 5);
  EXPECT_EQ(records.Descriptor, -1);
  EXPECT_EXIT(
      {
        _dup2(2, 1);
        CreateRecordFile(records);
      },
      testing::ExitedWithCode(5), "^Runtime error 005 at ");
  WIN32_FILE_ATTRIBUTE_DATA about{};
  ASSERT_TRUE(GetFileAttributesExW(L"thesis", GetFileExInfoStandard, &about));
  EXPECT_EQ(about.nFileSizeLow, 8u);
}

// Another handle's lock of the claimed byte, as a second copy would take it: 0 when it
// is had, else the system's error.
DWORD LockClaimedByte(HANDLE file, DWORD flags) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(ClaimedByte);
  at.OffsetHigh = static_cast<DWORD>(ClaimedByte >> 32);
  return LockFileEx(file, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) ? 0 : GetLastError();
}

HANDLE OpenByHand(const wchar_t* name, DWORD access = GENERIC_READ | GENERIC_WRITE) {
  return CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void PutByHand(const char* name, const std::string& contents) {
  std::ofstream(name, std::ios::binary) << contents;
}

constexpr DWORD Exclusive = LOCKFILE_EXCLUSIVE_LOCK;
constexpr DWORD Shared = 0;

// The claim locks one byte far beyond the records and keeps it when the stage closes
// the file.  The system refuses a locked range to every other handle, so the records
// must lie outside it: other handles, the stages' own among them, read and write them.
TEST(WindowsFiles, TheClaimLocksAByteFarBeyondTheRecords) {
  WorkingDirectory directory{"/tmp/kombinace-claim-XXXXXX"};
  RecordFile records;
  BindRecordFile(records, "records", 4);
  ReserveForThisCopy(records);
  CreateRecordFile(records);
  WriteRecords(records, reinterpret_cast<const unsigned char*>("abcdefgh"), 2);
  CloseRecordFile(records);

  const HANDLE other = OpenByHand(L"records");
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  EXPECT_EQ(LockClaimedByte(other, Exclusive), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
  EXPECT_EQ(LockClaimedByte(other, Shared), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
  char got[8] = {};
  DWORD done = 0;
  OVERLAPPED at{};
  EXPECT_TRUE(ReadFile(other, got, 8, &done, &at));
  EXPECT_EQ(std::string(got, done), "abcdefgh");
  at.Offset = 8;
  EXPECT_TRUE(WriteFile(other, "ijkl", 4, &done, &at));
  CloseHandle(other);

  OpenRecordFile(records);
  unsigned char record[4];
  std::string read;
  for (int i = 0; i < 3; ++i) {
    ReadRecord(records, record);
    read.append(reinterpret_cast<const char*>(record), 4);
  }
  EXPECT_EQ(read, "abcdefghijkl");
  WriteRecord(records, reinterpret_cast<const unsigned char*>("mnop"));
  CloseRecordFile(records);
  EXPECT_EQ(FileContents("records"), "abcdefghijklmnop");

  // Let go, the byte is free to another handle.
  ReleaseSystemReservation();
  const HANDLE after = OpenByHand(L"records");
  EXPECT_EQ(LockClaimedByte(after, Exclusive), 0u);
  CloseHandle(after);
}

// The claim is taken on the tentative opening of a file left from before, and moves to
// a file that a creation makes anew once that one has gone: to another name, where it
// is seen to be let go, or erased by another program, which leaves the file there
// until the claim's handle is closed too.
TEST(WindowsFiles, TheClaimFollowsTheScratchFile) {
  WorkingDirectory directory{"/tmp/kombinace-claim-XXXXXX"};
  PutByHand("records", "left");
  RecordFile records;
  BindRecordFile(records, "records", 4);
  ReserveForThisCopy(records);
  ASSERT_EQ(TryOpenRecordFile(records), 0);
  CloseRecordFile(records);
  ASSERT_TRUE(MoveFileW(L"records", L"moved"));
  CreateRecordFile(records);
  CloseRecordFile(records);

  const HANDLE made = OpenByHand(L"records");
  const HANDLE moved = OpenByHand(L"moved");
  EXPECT_EQ(LockClaimedByte(made, Exclusive), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
  EXPECT_EQ(LockClaimedByte(moved, Exclusive), 0u);
  CloseHandle(made);
  CloseHandle(moved);

  ASSERT_TRUE(DeleteFileW(L"records"));
  CreateRecordFile(records);
  WriteRecord(records, reinterpret_cast<const unsigned char*>("made"));
  CloseRecordFile(records);
  const HANDLE again = OpenByHand(L"records");
  EXPECT_EQ(LockClaimedByte(again, Exclusive), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
  CloseHandle(again);
  EraseFile(records);
  EXPECT_EQ(GetFileAttributesW(L"records"), INVALID_FILE_ATTRIBUTES);
}

// Anyone who may read the file may lock the byte for reading, which refuses the claim's
// exclusive lock; that keeps no copy out: a reader is no copy of the program.
TEST(WindowsFiles, AReadersSharedLockKeepsNoCopyOut) {
  WorkingDirectory directory{"/tmp/kombinace-claim-XXXXXX"};
  PutByHand("records", "left");
  const HANDLE reader = OpenByHand(L"records", GENERIC_READ);
  ASSERT_EQ(LockClaimedByte(reader, Shared), 0u);
  RecordFile records;
  BindRecordFile(records, "records", 4);
  ReserveForThisCopy(records);
  EXPECT_EQ(TryOpenRecordFile(records), 0);
  CreateRecordFile(records);
  CloseRecordFile(records);
  CloseHandle(reader);
  ReleaseSystemReservation();
}

// A second copy, a process of its own, started in the folder where this one holds the
// claim stops with 5 before its creation empties the file.  A death test's child on
// Windows is a fresh run of the test in a folder of its own, so it is sent to this
// one by name.
TEST(WindowsFilesDeathTest, ASecondCopyStopsWith5BeforeItEmptiesTheFile) {
  WorkingDirectory directory{"/tmp/kombinace-claim-XXXXXX"};
  RecordFile records;
  BindRecordFile(records, "records", 4);
  ReserveForThisCopy(records);
  CreateRecordFile(records);
  WriteRecord(records, reinterpret_cast<const unsigned char*>("abcd"));
  CloseRecordFile(records);
  wchar_t folder[MAX_PATH];
  if (GetEnvironmentVariableW(L"KOMBINACE_FIRST_COPY", folder, MAX_PATH) == 0) {
    ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, folder), 0u);
    SetEnvironmentVariableW(L"KOMBINACE_FIRST_COPY", folder);
  }
  EXPECT_EXIT(
      {
        _dup2(2, 1);
        SetCurrentDirectoryW(folder);
        RecordFile second;
        BindRecordFile(second, "records", 4);
        ReserveForThisCopy(second);
        CreateRecordFile(second);
      },
      testing::ExitedWithCode(5), "^Runtime error 005 at ");
  SetEnvironmentVariableW(L"KOMBINACE_FIRST_COPY", nullptr);
  EXPECT_EQ(FileContents("records"), "abcd");
  ReleaseSystemReservation();
}

// The system's names are alike in any case: a file whose name differs from the bound
// one only so is the program's own.
TEST(WindowsFiles, TheFileOfTheNameInOtherCaseIsTheProgramsOwn) {
  WorkingDirectory directory{"/tmp/kombinace-files-XXXXXX"};
  PutByHand("RECORDS", "left");
  RecordFile records;
  BindRecordFile(records, "records", 4);
  EXPECT_EQ(TryOpenRecordFile(records), 0);
  EXPECT_EQ(RecordCount(records), 1);
  CloseRecordFile(records);
}

// Each failure stops the program with its number: here the system's own code for a
// failed open, create or erase.
TEST(WindowsFilesDeathTest, FailuresStopWithTheSystemsNumbers) {
  WorkingDirectory directory{"/tmp/kombinace-files-XXXXXX"};
  RecordFile records;
  TextFile text;
  BindRecordFile(records, "records", 4);
  BindTextFile(text, "page.html");
  const auto reported = [](auto step) {
    _dup2(2, 1);
    step();
  };
  EXPECT_EXIT(reported([&] { OpenRecordFile(records); }), testing::ExitedWithCode(2),
              "^Runtime error 002 at ");
  EXPECT_EXIT(reported([&] { EraseFile(records); }), testing::ExitedWithCode(2),
              "Runtime error 002 at ");
  EXPECT_EXIT(reported([&] { AppendToTextFile(text); }), testing::ExitedWithCode(2),
              "Runtime error 002 at ");
  // Through a folder that is not there, and through a file as if it were a folder.
  EXPECT_EXIT(reported([&] {
                BindRecordFile(records, "missing\\records", 4);
                CreateRecordFile(records);
              }),
              testing::ExitedWithCode(3), "Runtime error 003 at ");
  EXPECT_EXIT(reported([&] {
                CreateTextFile(text);
                CloseTextFile(text);
                BindRecordFile(records, "page.html\\records", 4);
                CreateRecordFile(records);
              }),
              testing::ExitedWithCode(3), "Runtime error 003 at ");
  // A folder of the file's name.  (A read-only file would be one too, but not to root,
  // whom wine lets write it.)
  EXPECT_EXIT(reported([&] {
                CreateDirectoryW(L"records", nullptr);
                CreateRecordFile(records);
              }),
              testing::ExitedWithCode(5), "Runtime error 005 at ");
  // A record cut short, and a file that is not open.
  EXPECT_EXIT(reported([&] {
                CreateTextFile(text);
                WriteFileText(text, "abc");
                CloseTextFile(text);
                BindRecordFile(records, "page.html", 4);
                OpenRecordFile(records);
                unsigned char record[4];
                ReadRecord(records, record);
              }),
              testing::ExitedWithCode(100), "Runtime error 100 at ");
  EXPECT_EXIT(reported([&] { RecordCount(records); }), testing::ExitedWithCode(103),
              "Runtime error 103 at ");
  EXPECT_EXIT(reported([&] { WriteFileText(text, "x"); }), testing::ExitedWithCode(103),
              "Runtime error 103 at ");
}

}  // namespace
