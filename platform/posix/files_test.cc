// The POSIX files' own tests (Unix and the browser build's WASI), on a real folder: what
// may stand under a working file's name, a neighbour's swap, permissions, and the
// system's own error numbers.
#include "platform/files.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "numbers/run_time_error.h"
#include "testing/files_fixture.h"
#include "testing/record_positions.h"
#include "testing/working_directory.h"

#ifdef __linux__
// What a neighbour does between an opening and the look at the file it opened: a step a
// test sets, run at the next look (the files look with fstat, which the program's code
// takes from this binary before the C library).
std::function<void()> BeforeNextLook;

extern "C" int fstat(int descriptor, struct stat* status) noexcept {
  if (BeforeNextLook) {
    const std::function<void()> step = std::move(BeforeNextLook);
    BeforeNextLook = nullptr;
    step();
  }
  return fstatat(descriptor, "", status, AT_EMPTY_PATH);
}
#endif

namespace {

// Each test works in a fresh directory of its own.
class PosixFilesTest : public FilesFixture {
 protected:
  WorkingDirectory Directory{"/tmp/kombinace-files-XXXXXX"};
};

// Run in a death test's child, in a directory of its own (a child's files stay behind):
// the report goes to stdout, which the check reads.
template <typename Step>
void Reported(Step step) {
  char directory[] = "childXXXXXX";
  dup2(STDERR_FILENO, STDOUT_FILENO);
  if (mkdtemp(directory) == nullptr || chdir(directory) != 0) std::abort();
  step();
}

// What may stand under a working file's name, made by each case in the directory.  The
// links lead to a file of a user's elsewhere, "thesis" beside the working files here
// (a hard link must stay on one file system), which must never change.
enum class NameHolder {
  Nothing,
  RegularFile,
  Directory,
  Fifo,
  LinkToFile,
  LinkToNothing,
  HardLinkedFile,
  LinkToDevice,
  Device,
};

const std::string Thesis = "a user's own text\n";

void Make(NameHolder holder, const char* name) {
  switch (holder) {
    case NameHolder::Nothing:
      return;
    case NameHolder::RegularFile:
      ASSERT_TRUE(std::ofstream(name).good());
      return;
    case NameHolder::Directory:
      ASSERT_EQ(mkdir(name, 0777), 0);
      return;
    case NameHolder::Fifo:
      ASSERT_EQ(mkfifo(name, 0666), 0);
      return;
    case NameHolder::LinkToFile:
      std::ofstream("thesis", std::ios::binary) << Thesis;
      ASSERT_EQ(symlink("thesis", name), 0);
      return;
    case NameHolder::LinkToNothing:
      ASSERT_EQ(symlink("nowhere", name), 0);
      return;
    case NameHolder::HardLinkedFile:
      std::ofstream("thesis", std::ios::binary) << Thesis;
      ASSERT_EQ(link("thesis", name), 0);
      return;
    case NameHolder::LinkToDevice:
      ASSERT_EQ(symlink("/dev/null", name), 0);
      return;
    case NameHolder::Device:  // the null device itself, where this user may make one
      ASSERT_EQ(mknod(name, S_IFCHR | 0666, makedev(1, 3)), 0);
      return;
  }
}

// Devices can be made only by a user with the right to; elsewhere that case is left out.
bool CanMake(NameHolder holder) {
  if (holder != NameHolder::Device) return true;
  const bool made = mknod("probe", S_IFCHR | 0666, makedev(1, 3)) == 0;
  unlink("probe");
  return made;
}

// Ends the test binary if an opening waits, where a FIFO would hold it for good.
struct HangGuard {
  HangGuard() { alarm(60); }
  ~HangGuard() { alarm(0); }
};

// Only a regular file with no other name, left by an earlier run, counts as opened;
// nothing else blocks, is followed or is taken for one.
TEST_F(PosixFilesTest, TentativeOpeningsTakeOnlyRegularFilesAndNeverWait) {
  const struct {
    NameHolder Holder;
    int Error;
  } cases[] = {
      {NameHolder::Nothing, 2},        {NameHolder::RegularFile, 0},
      {NameHolder::Directory, 5},      {NameHolder::Fifo, 5},
      {NameHolder::LinkToFile, 5},     {NameHolder::LinkToNothing, 5},
      {NameHolder::HardLinkedFile, 5}, {NameHolder::LinkToDevice, 5},
      {NameHolder::Device, 5},
  };
  HangGuard guard;
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Holder));
    if (!CanMake(c.Holder)) continue;
    Make(c.Holder, "records");
    EXPECT_EQ(TryOpenRecordFile(Records), c.Error);
    EXPECT_EQ(Records.Descriptor >= 0, c.Error == 0);
    std::filesystem::remove_all("thesis");
    Make(c.Holder, "page.html");
    EXPECT_EQ(TryOpenTextFileForReading(Text), c.Error);
    EXPECT_EQ(Text.Descriptor >= 0, c.Error == 0);
    TearDown();
    for (const char* name : {"records", "page.html", "thesis"}) std::filesystem::remove_all(name);
  }
}

// A creation over anything but the program's own file stops with 5 at once, and the
// file a link leads to keeps every byte.  The child says what "thesis" holds as it stops.
TEST_F(PosixFilesTest, CreatingOverWhatIsNotTheProgramsFileStopsWith5) {
  const struct {
    const char* Name;
    std::function<void()> Create;
  } creations[] = {
      {"records", [this] { CreateRecordFile(Records); }},
      {"page.html", [this] { CreateTextFile(Text); }},
  };
  for (NameHolder holder :
       {NameHolder::Directory, NameHolder::Fifo, NameHolder::LinkToFile, NameHolder::LinkToNothing,
        NameHolder::HardLinkedFile, NameHolder::LinkToDevice, NameHolder::Device}) {
    if (!CanMake(holder)) continue;
    for (const auto& creation : creations) {
      SCOPED_TRACE(testing::Message() << creation.Name << " over " << static_cast<int>(holder));
      EXPECT_EXIT(Reported([&] {
                    alarm(60);
                    std::ofstream("thesis", std::ios::binary) << Thesis;
                    Make(holder, creation.Name);
                    SetBeforeRunTimeErrorReport([] {
                      std::printf("thesis: %s", FileContents("thesis").c_str());
                      std::fflush(stdout);
                    });
                    creation.Create();
                  }),
                  testing::ExitedWithCode(5), "^thesis: " + Thesis + "Runtime error 005 at ");
    }
  }
}

// A link planted after the file was made, between two passes, is refused as well: the
// next creation does not write through it.
TEST_F(PosixFilesTest, ALinkPlantedLaterIsNotWrittenThrough) {
  CreateRecordFile(Records);
  WriteNumbers(3);
  CloseRecordFile(Records);
  ASSERT_EQ(unlink("records"), 0);
  Make(NameHolder::LinkToFile, "records");
  const auto here = [](auto step) {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    step();
  };
  EXPECT_EXIT(here([this] { CreateRecordFile(Records); }), testing::ExitedWithCode(5),
              "Runtime error 005 at ");
  EXPECT_EXIT(here([this] { OpenRecordFile(Records); }), testing::ExitedWithCode(5),
              "Runtime error 005 at ");
  EXPECT_EQ(FileContents("thesis"), Thesis);
}

#ifdef __linux__
// In a folder others may write without the sticky bit, a neighbour puts a hard link to
// a file elsewhere in place of the working file and, once it is opened, renames a file
// of his own over the name, so that the file elsewhere has one name again when the
// opened file is looked at.  The creation stops with 5 all the same, and the file
// elsewhere keeps every byte.  The child says that the swap was made, and what
// "thesis" holds as it stops.
TEST_F(PosixFilesTest, AHardLinkSwappedOutUnderAnOpeningIsRefused) {
  const struct {
    const char* Name;
    std::function<void()> Create;
  } creations[] = {
      {"records", [this] { CreateRecordFile(Records); }},
      {"page.html", [this] { CreateTextFile(Text); }},
  };
  for (const auto& creation : creations) {
    SCOPED_TRACE(creation.Name);
    EXPECT_EXIT(Reported([&] {
                  std::ofstream("thesis", std::ios::binary) << Thesis;
                  std::ofstream("own", std::ios::binary) << "the neighbour's own\n";
                  if (link("thesis", creation.Name) != 0) std::abort();
                  BeforeNextLook = [&] {
                    if (rename("own", creation.Name) != 0) std::abort();
                    std::printf("swapped\n");
                    std::fflush(stdout);
                  };
                  SetBeforeRunTimeErrorReport([] {
                    std::printf("thesis: %s", FileContents("thesis").c_str());
                    std::fflush(stdout);
                  });
                  creation.Create();
                }),
                testing::ExitedWithCode(5),
                "^swapped\nthesis: " + Thesis + "Runtime error 005 at ");
  }
}
// A start refused at the page, in a folder others may write: a neighbour renames a file
// of his own over the record file the start has just made, while the page is being
// opened (a hard link to a file elsewhere, refused).  The erase that the refusal owes
// leaves the neighbour's file as it is.  The child says that the swap was made, and
// what "records" holds as it stops.
TEST_F(PosixFilesTest, ARefusedCreationErasesOnlyTheFileItMade) {
  EXPECT_EXIT(Reported([this] {
                std::ofstream("thesis", std::ios::binary) << Thesis;
                std::ofstream("own", std::ios::binary) << "the neighbour's own\n";
                if (link("thesis", "page.html") != 0) std::abort();
                // The first look is at the record file just made, the next at the page.
                BeforeNextLook = [] {
                  BeforeNextLook = [] {
                    if (rename("own", "records") != 0) std::abort();
                    std::printf("swapped\n");
                    std::fflush(stdout);
                  };
                };
                SetBeforeRunTimeErrorReport([] {
                  std::printf("records: %s", FileContents("records").c_str());
                  std::fflush(stdout);
                });
                CreateRecordAndTextFile(Records, Text);
              }),
              testing::ExitedWithCode(5),
              "^swapped\nrecords: the neighbour's own\nRuntime error 005 at ");
}
#endif

#ifdef __linux__  // WASI has no modes
// The record file, which only the program reads back, is made for its user alone,
// whatever the umask lets through; the page gets the mode the umask gives any new file.
TEST_F(PosixFilesTest, TheRecordFileIsMadeForItsUserAlone) {
  const struct {
    mode_t Umask;
    mode_t Records;
    mode_t Page;
  } cases[] = {{022, 0600, 0644}, {0, 0600, 0666}, {077, 0600, 0600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.Umask);
    const mode_t before = umask(c.Umask);
    CreateRecordFile(Records);
    CreateTextFile(Text);
    umask(before);
    struct stat records;
    struct stat page;
    ASSERT_EQ(stat("records", &records), 0);
    ASSERT_EQ(stat("page.html", &page), 0);
    EXPECT_EQ(records.st_mode & 07777, c.Records);
    EXPECT_EQ(page.st_mode & 07777, c.Page);
    TearDown();
    for (const char* name : {"records", "page.html"}) ASSERT_EQ(unlink(name), 0);
  }
}
#endif

// In a death test's child: the rest runs as an ordinary user, since root may write
// any file.  False when there is no such user to become.
bool BecomeOrdinaryUser() {
  if (geteuid() != 0) return true;
  const passwd* nobody = getpwnam("nobody");
  return nobody != nullptr && setgroups(0, nullptr) == 0 && setgid(nobody->pw_gid) == 0 &&
         setuid(nobody->pw_uid) == 0;
}

// Unix would let the file go from a writable directory; it stays, and the erase fails.
TEST_F(PosixFilesTest, AReadOnlyFileIsNotErased) {
  if (geteuid() == 0 && getpwnam("nobody") == nullptr) GTEST_SKIP() << "no user to run as but root";
  CreateRecordFile(Records);
  CloseRecordFile(Records);
  ASSERT_EQ(chmod("records", 0444), 0);
  ASSERT_EQ(chmod(".", 0777), 0);
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        if (!BecomeOrdinaryUser()) std::abort();
        EraseFile(Records);
      },
      testing::ExitedWithCode(5), "Runtime error 005 at ");
  EXPECT_EQ(access("records", F_OK), 0);
}

TEST_F(PosixFilesTest, SystemErrorsMapToTheirNumbers) {
  const struct {
    int Error;
    int Number;
  } cases[] = {{ENOENT, 2}, {ENOTDIR, 3}, {EMFILE, 4}, {ENFILE, 4},  {EACCES, 5},
               {EISDIR, 5}, {EROFS, 5},   {EPERM, 5},  {ENOSPC, 101}};
  for (const auto& c : cases) EXPECT_EQ(ErrorNumberOfSystemError(c.Error), c.Number) << c.Error;
}

// Failures the system itself gives: a path through something that is not a folder,
// and a file grown past the limit on file sizes, which would end the program with a
// signal if the files were not set up.
TEST_F(PosixFilesTest, SystemFailuresStopWithTheirErrorNumbers) {
  const FileFailure failures[] = {
      {"creating under a file",
       [this] {
         CreateTextFile(Text);
         CloseTextFile(Text);
         BindRecordFile(Records, "page.html/x", 4);
         CreateRecordFile(Records);
       },
       3, "Runtime error 003 at "},
      {"writing records past the size limit",
       [this] {
         SetUpFiles();
         LimitFileSizes(4096);
         CreateRecordFile(Records);
         WriteNumbers(2000);
       },
       101, "Runtime error 101 at "},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.What);
    EXPECT_EXIT(Reported(failure.Step), testing::ExitedWithCode(failure.Code), failure.Report);
  }
}

}  // namespace
