// Never built: the test run_time_error_without_a_number (numbers/CMakeLists.txt) compiles
// it and expects the compiler to refuse it, naming the missing number, as it refuses any
// source of the program that makes a check without a number in source_file_numbers.h.
#include "numbers/run_time_error.h"

#line 1 "report/without_a_number.cc"
void Check() { RunTimeErrorReport(DiskWriteError); }
