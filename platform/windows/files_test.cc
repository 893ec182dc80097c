// What the files do on Windows that differs from other systems: the system's own error
// codes, a directory that does not open as a file, a file with a second name, a
// neighbour's swap under an opening, the erase, and the claim, a lock of one byte of the
// scratch file.
#include "platform/windows/files.h"

#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/machine_files.h"
#include "testing/working_directory.h"

namespace {

// What a neighbour does between an opening and the look at the file it opened: a step
// a test sets for a name, run right after the next opening of that name for its data.
// The files open with CreateFileW, which the code reaches through its import slot; this
// binary fills that slot itself, with the system's call followed by the step.
std::wstring SteppedName;
std::function<void()> AfterNextOpening;

using CreateFileCall = HANDLE(WINAPI*)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD,
                                       HANDLE);

HANDLE WINAPI OpenThenStep(LPCWSTR name, DWORD access, DWORD sharing,
                           LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                           HANDLE model) {
  static const auto system = reinterpret_cast<CreateFileCall>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateFileW")));
  const HANDLE handle = system(name, access, sharing, security, disposition, flags, model);
  const bool forData = (access & (GENERIC_READ | GENERIC_WRITE)) != 0;
  if (AfterNextOpening && forData && SteppedName == name) {
    const DWORD error = GetLastError();
    const std::function<void()> step = std::exchange(AfterNextOpening, nullptr);
    step();
    SetLastError(error);
  }
  return handle;
}

}  // namespace

extern "C" {
CreateFileCall __imp_CreateFileW = OpenThenStep;
}

namespace {

void AfterNextOpeningOf(const wchar_t* name, std::function<void()> step) {
  SteppedName = name;
  AfterNextOpening = std::move(step);
}

// The neighbour is a Unix process, as he is under wine: wine lets no Windows program
// rename a file over one that is open, and Unix lets anyone who may write the folder.
// Wine starts a Unix program but gives no word of its end: the rename is done once the
// name it moved the file from has gone.  False when it cannot be done here.
bool NeighbourRenames(const std::wstring& from, const std::wstring& to) {
  std::wstring command = L"mv -f " + from + L" " + to;
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(L"/bin/mv", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &start, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  constexpr ULONGLONG MostMilliseconds = 30000;
  const ULONGLONG deadline = GetTickCount64() + MostMilliseconds;
  while (GetFileAttributesW(from.c_str()) != INVALID_FILE_ATTRIBUTES) {
    if (GetTickCount64() > deadline) return false;
    Sleep(1);
  }
  return true;
}

// The neighbour's rename in the middle of an opening, which has no way to fail the
// test but to end it.
void NeighbourRenamesOrEnd(const std::wstring& from, const std::wstring& to) {
  if (NeighbourRenames(from, to)) return;
  std::fprintf(stderr, "the neighbour could not rename %ls\n", from.c_str());
  std::_Exit(99);
}

bool NeighbourCanRename() {
  std::ofstream("probe") << "probe";
  const bool renamed = NeighbourRenames(L"probe", L"probed");
  DeleteFileW(renamed ? L"probed" : L"probe");
  return renamed;
}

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

void PutByHand(const char* name, const std::string& contents) {
  std::ofstream(name, std::ios::binary) << contents;
}

// The neighbour's swap: a hard link to a user's file "thesis" put under the working
// file's name beforehand, and a file of his own renamed over the name once the program
// has opened it, so that "thesis" has one name again when the program looks.  Every
// opening must see that the name no longer leads to what it opened: 5, before a byte
// of "thesis" is written or emptied.  A creation's child says what "thesis" holds as
// it stops.
struct SwapCase {
  const char* What;
  const wchar_t* Swapped;
  std::function<int(RecordFile&, TextFile&)> Tentative;  // or null
  std::function<void(RecordFile&, TextFile&)> Stopping;  // or null
};

void SayWhatTheThesisHolds() {
  std::printf("thesis holds \"%s\"\n", FileContents("thesis").c_str());
  std::fflush(stdout);
}

TEST(WindowsFilesDeathTest, ANameSwappedUnderAnOpeningIsRefused) {
  const std::string thesis = "a thesis, kept elsewhere";
  const SwapCase cases[] = {
      {"a tentative opening of records", L"records",
       [](RecordFile& records, TextFile&) { return TryOpenRecordFile(records); }, nullptr},
      {"a tentative opening of the page", L"page.html",
       [](RecordFile&, TextFile& text) { return TryOpenTextFileForReading(text); }, nullptr},
      {"opening records", L"records", nullptr,
       [](RecordFile& records, TextFile&) { OpenRecordFile(records); }},
      {"creating records", L"records", nullptr,
       [](RecordFile& records, TextFile&) { CreateRecordFile(records); }},
      {"creating the page", L"page.html", nullptr,
       [](RecordFile&, TextFile& text) { CreateTextFile(text); }},
      {"appending to the page", L"page.html", nullptr,
       [](RecordFile&, TextFile& text) { AppendToTextFile(text); }},
      {"creating both, records swapped", L"records", nullptr,
       [](RecordFile& records, TextFile& text) { CreateRecordAndTextFile(records, text); }},
      {"creating both, the page swapped", L"page.html", nullptr,
       [](RecordFile& records, TextFile& text) { CreateRecordAndTextFile(records, text); }},
  };
  for (const SwapCase& c : cases) {
    SCOPED_TRACE(c.What);
    WorkingDirectory directory{"/tmp/kombinace-swap-XXXXXX"};
    PutByHand("thesis", thesis);
    PutByHand("own", "the neighbour's own");
    PutByHand("records", "left");
    PutByHand("page.html", "left");
    ASSERT_TRUE(DeleteFileW(c.Swapped));
    if (!CreateHardLinkW(c.Swapped, L"thesis", nullptr)) GTEST_SKIP() << "no hard links here";
    if (!NeighbourCanRename()) GTEST_SKIP() << "no Unix program to play the neighbour";
    const auto swap = [&c] {
      AfterNextOpeningOf(c.Swapped, [&c] { NeighbourRenamesOrEnd(L"own", c.Swapped); });
    };
    RecordFile records;
    TextFile text;
    BindRecordFile(records, "records", 4);
    BindTextFile(text, "page.html");
    if (c.Tentative) {
      swap();
      EXPECT_EQ(c.Tentative(records, text), 5);
      EXPECT_FALSE(AfterNextOpening) << "the opening was not made";
      EXPECT_EQ(records.Descriptor, -1);
      EXPECT_EQ(text.Descriptor, -1);
    } else {
      EXPECT_EXIT(
          {
            _dup2(2, 1);
            SetBeforeRunTimeErrorReport(SayWhatTheThesisHolds);
            swap();
            c.Stopping(records, text);
          },
          testing::ExitedWithCode(5),
          "thesis holds \"" + thesis + "\"[[:space:]]+Runtime error 005 at ");
    }
    EXPECT_EQ(FileContents("thesis"), thesis);
  }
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

// Anyone who may read the file may lock the byte, for reading or even exclusively, and
// such a lock cannot be told from another copy's: it refuses the claim with 5, on the
// tentative opening and before a creation empties the file, so that two copies never
// run side by side on a reader's lock.
TEST(WindowsFilesDeathTest, AReadersLockKeepsThisCopyOut) {
  const struct {
    const char* What;
    DWORD Lock;
    void (*Step)(RecordFile&);
  } cases[] = {
      {"a shared lock, the tentative opening", Shared,
       [](RecordFile& records) { TryOpenRecordFile(records); }},
      {"a shared lock, a creation", Shared, [](RecordFile& records) { CreateRecordFile(records); }},
      {"an exclusive lock, a creation", Exclusive,
       [](RecordFile& records) { CreateRecordFile(records); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    WorkingDirectory directory{"/tmp/kombinace-claim-XXXXXX"};
    PutByHand("records", "left");
    const HANDLE reader = OpenByHand(L"records", GENERIC_READ);
    ASSERT_EQ(LockClaimedByte(reader, c.Lock), 0u);
    EXPECT_EXIT(
        {
          _dup2(2, 1);
          RecordFile records;
          BindRecordFile(records, "records", 4);
          ReserveForThisCopy(records);
          c.Step(records);
        },
        testing::ExitedWithCode(5), "^Runtime error 005 at ");
    EXPECT_EQ(FileContents("records"), "left");
    CloseHandle(reader);
  }
}

// An erase takes only the file that the name led to when it was last opened, through
// a handle of that very file: a file a neighbour has renamed over the name meanwhile
// stays, also when a refused start erases the scratch file it has just made.  The
// child says what "records" holds as it stops.
void SayWhatRecordsHold() {
  std::printf("records hold \"%s\"\n", FileContents("records").c_str());
  std::fflush(stdout);
}

TEST(WindowsFilesDeathTest, TheEraseTakesOnlyTheFileTheProgramOpened) {
  const std::string own = "the neighbour's own";
  WorkingDirectory directory{"/tmp/kombinace-erase-XXXXXX"};
  if (!NeighbourCanRename()) GTEST_SKIP() << "no Unix program to play the neighbour";
  RecordFile records;
  TextFile text;
  BindRecordFile(records, "records", 4);
  BindTextFile(text, "page.html");
  CreateRecordFile(records);
  CloseRecordFile(records);
  EraseFile(records);
  EXPECT_EQ(GetFileAttributesW(L"records"), INVALID_FILE_ATTRIBUTES);

  // The page cannot be had (a folder of its name), and while its opening is made the
  // neighbour renames his file over the records just made.
  EXPECT_EXIT(
      {
        _dup2(2, 1);
        SetBeforeRunTimeErrorReport(SayWhatRecordsHold);
        PutByHand("own", own);
        ASSERT_TRUE(CreateDirectoryW(L"page.html", nullptr));
        AfterNextOpeningOf(L"page.html", [] { NeighbourRenamesOrEnd(L"own", L"records"); });
        CreateRecordAndTextFile(records, text);
      },
      testing::ExitedWithCode(5), "records hold \"" + own + "\"[[:space:]]+Runtime error 005 at ");

  // Renamed over the closed file before the end.
  EXPECT_EXIT(
      {
        _dup2(2, 1);
        SetBeforeRunTimeErrorReport(SayWhatRecordsHold);
        CreateRecordFile(records);
        CloseRecordFile(records);
        PutByHand("own", own);
        NeighbourRenamesOrEnd(L"own", L"records");
        EraseFile(records);
      },
      testing::ExitedWithCode(5), "records hold \"" + own + "\"[[:space:]]+Runtime error 005 at ");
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
