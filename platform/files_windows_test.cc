// What the files do on Windows that differs from other systems: the system's own error
// codes, a directory that does not open as a file, and the claim on the working folder.
#include "platform/files_windows.h"

#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include "platform/files.h"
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

// The claim is one mutex per folder, the same by any path to the folder; while it is
// held, a mutex of that name exists, which is what a second copy finds.
TEST(WindowsFiles, WorkingFolderClaimIsTheFoldersMutex) {
  WorkingDirectory first{"/tmp/kombinace-claim-XXXXXX"};
  const std::wstring name = WorkingDirectoryClaimName();
  ASSERT_FALSE(name.empty());
  ASSERT_TRUE(CreateDirectoryW(L"inner", nullptr));
  ASSERT_TRUE(SetCurrentDirectoryW(L"inner"));
  EXPECT_NE(WorkingDirectoryClaimName(), name);
  ASSERT_TRUE(SetCurrentDirectoryW(L".\\..\\inner\\.."));
  EXPECT_EQ(WorkingDirectoryClaimName(), name);

  RecordFile records;
  BindRecordFile(records, "records", 4);
  ReserveForThisCopy(records);
  ReserveForThisCopy(records);  // the first claim goes before the second is made
  const HANDLE probe = CreateMutexW(nullptr, FALSE, name.c_str());
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CloseHandle(probe);
}

// A copy that finds the folder's mutex held by another stops with 5.  (A death test's
// child on Windows is a fresh run in a folder of its own, so the other copy's claim is
// made there by hand.)
TEST(WindowsFilesDeathTest, ASecondCopyInTheFolderStopsWith5) {
  WorkingDirectory directory{"/tmp/kombinace-claim-XXXXXX"};
  EXPECT_EXIT(
      {
        _dup2(2, 1);
        CreateMutexW(nullptr, FALSE, WorkingDirectoryClaimName().c_str());
        RecordFile records;
        BindRecordFile(records, "records", 4);
        ReserveForThisCopy(records);
      },
      testing::ExitedWithCode(5), "^Runtime error 005 at ");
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
