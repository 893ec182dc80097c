// The two questions a command-line user asks, answered without a terminal and without
// touching a working file: `kombinace --help` (or -h) prints what the program does and
// how to use it, `kombinace --version` its name and version, both on standard output
// with exit code 0.  Any other argument, or a second one, gets one line on standard
// error and exit code 2.
// Without arguments the program runs.
#pragma once

#include <string_view>

// TooMany: a question asked right, with more arguments after it.
enum class CommandLineRequest { Run, Help, Version, Refused, TooMany };

struct CommandLine {
  CommandLineRequest Request;
  std::string_view Refused;  // the first argument not understood, or the second one
};

// What the arguments after the program's name ask for: only one argument is taken.
CommandLine ReadCommandLine(int argumentCount, const char* const* arguments);

// Answers a request other than Run and returns the exit code to end with.
int AnswerCommandLine(const CommandLine& line);
