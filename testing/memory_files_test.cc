// The folder in memory against the machine's own files: the same calls on the same kinds
// of names give the same error numbers, so that what the tests of the stages find on
// memory holds on the disk.
#include "testing/memory_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "numbers/run_time_error.h"
#include "platform/file_system.h"
#include "testing/working_directory.h"

namespace {

// Replaced: a regular file that, once opened, a neighbour replaces by renaming a file
// of his own over its name.
enum class Situation {
  Missing,
  Regular,
  ReadOnly,
  Folder,
  Fifo,
  SymbolicLink,
  SecondHardLink,
  Replaced
};

// The error number of each call, 0 for success.
struct Outcomes {
  int ReadOpen, WriteOpen, MakingOpen, Erase;
};

// The erase comes after beforeErase.
Outcomes CallsOn(const FileSystem& files, const std::function<void()>& beforeErase) {
  Outcomes outcomes{};
  const auto open = [&](FileAccess access, bool make) {
    const SystemFileOpening opened = files.Open("name", access, make);
    if (opened.Handle >= 0) files.Close(opened.Handle);
    return opened.Error;
  };
  outcomes.ReadOpen = open(FileAccess::Read, false);
  outcomes.WriteOpen = open(FileAccess::Write, false);
  outcomes.MakingOpen = open(FileAccess::ReadWrite, true);
  beforeErase();
  outcomes.Erase = files.Erase("name");
  return outcomes;
}

bool Touch(const char* name) {
  std::FILE* made = std::fopen(name, "w");
  return made != nullptr && std::fclose(made) == 0;
}

// The situation on the disk, in the current folder.
bool MakeOnDisk(Situation situation) {
  switch (situation) {
    case Situation::Missing:
      return true;
    case Situation::Regular:
      return Touch("name");
    case Situation::Replaced:
      return Touch("name") && Touch("own");
    case Situation::ReadOnly:
      return Touch("name") && chmod("name", 0444) == 0;
    case Situation::Folder:
      return mkdir("name", 0777) == 0;
    case Situation::Fifo:
      return mkfifo("name", 0666) == 0;
    case Situation::SymbolicLink:
      return Touch("target") && symlink("target", "name") == 0;
    case Situation::SecondHardLink:
      return Touch("target") && link("target", "name") == 0;
  }
  return false;
}

void MakeInMemory(Situation situation, MemoryFiles& files) {
  switch (situation) {
    case Situation::Missing:
      break;
    case Situation::Regular:
    case Situation::Replaced:
      files.Put("name");
      break;
    case Situation::ReadOnly:
      files.Put("name");
      files.MakeReadOnly("name");
      break;
    case Situation::Folder:
      files.Put("name", "", MemoryKind::Folder);
      break;
    case Situation::Fifo:
      files.Put("name", "", MemoryKind::Fifo);
      break;
    case Situation::SymbolicLink:
      files.Put("name", "", MemoryKind::SymbolicLink);
      break;
    case Situation::SecondHardLink:
      files.Put("name", "", MemoryKind::SecondHardLink);
      break;
  }
}

TEST(MemoryFilesTest, GiveTheMachinesErrorNumbers) {
  const struct {
    Situation Made;
    const char* Name;
  } cases[] = {
      {Situation::Missing, "missing"},
      {Situation::Regular, "regular"},
      {Situation::ReadOnly, "read-only"},
      {Situation::Folder, "folder"},
      {Situation::Fifo, "FIFO"},
      {Situation::SymbolicLink, "symbolic link"},
      {Situation::SecondHardLink, "hard link"},
      {Situation::Replaced, "replaced once opened"},
  };
  // Whoever is root writes a read-only file all the same: its row cannot be compared
  // then, and the test says so once the other rows have been.
  const bool root = geteuid() == 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Made == Situation::ReadOnly && root) continue;
    Outcomes machine{};
    {
      const WorkingDirectory directory("/tmp/kombinace-memory-XXXXXX");
      ASSERT_TRUE(MakeOnDisk(c.Made));
      machine = CallsOn(MachineFileSystem(), [&] {
        if (c.Made == Situation::Replaced) {
          ASSERT_EQ(std::rename("own", "name"), 0);
        }
      });
    }
    MemoryFiles files;
    MakeInMemory(c.Made, files);
    const Outcomes memory = CallsOn(MemoryFileSystem(), [&] {
      if (c.Made == Situation::Replaced) {
        files.Replace("name");
      }
    });
    EXPECT_EQ(memory.ReadOpen, machine.ReadOpen);
    EXPECT_EQ(memory.WriteOpen, machine.WriteOpen);
    EXPECT_EQ(memory.MakingOpen, machine.MakingOpen);
    EXPECT_EQ(memory.Erase, machine.Erase);
  }
  if (root)
    GTEST_SKIP() << "run as root, which may write a read-only file: that row is not compared";
}

}  // namespace
