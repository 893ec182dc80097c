// The vocabulary of the working files' own tests: a record file "records" of 4-byte
// records numbered in their first byte, and a text file "page.html", both bound and
// closed again after each test.  Where the files live is the deriving fixture's choice:
// a folder in memory, or a real one for a system's own tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/files.h"

// A step that stops the program: what it is, its exit code and how its report begins.
struct FileFailure {
  const char* What;
  std::function<void()> Step;
  int Code;
  const char* Report;
};

class FilesFixture : public testing::Test {
 protected:
  void SetUp() override {
    BindRecordFile(Records, "records", 4);
    BindTextFile(Text, "page.html");
  }
  void TearDown() override {
    if (Records.Descriptor >= 0) CloseRecordFile(Records);
    if (Text.Descriptor >= 0) CloseTextFile(Text);
  }
  // Records 0 to count - 1 at the position.
  void WriteNumbers(int count) {
    for (int i = 0; i < count; ++i) {
      const unsigned char record[4] = {static_cast<unsigned char>(i), 0, 0, 0xAA};
      WriteRecord(Records, record);
    }
  }
  int ReadNumber() {
    unsigned char record[4];
    ReadRecord(Records, record);
    return record[0];
  }
  RecordFile Records;
  TextFile Text;
};
