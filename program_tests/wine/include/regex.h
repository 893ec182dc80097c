// POSIX regular expressions for GoogleTest in the Windows build, whose C library has
// none: without them GoogleTest falls back to a simple dialect without brackets or
// counts, in which the death tests' expected messages cannot be written.  The three
// calls GoogleTest makes, on std::regex with the POSIX extended grammar; a match is
// searched for anywhere in the text, as regexec does.  Tests only, never the program.
#pragma once

#include <cstddef>
#include <regex>

struct regex_t {
  std::regex* Compiled;
};

struct regmatch_t {
  std::ptrdiff_t rm_so;
  std::ptrdiff_t rm_eo;
};

inline constexpr int REG_EXTENDED = 1;
inline constexpr int REG_NOMATCH = 1;
inline constexpr int REG_BADPAT = 2;

inline int regcomp(regex_t* expression, const char* pattern, int) {
  try {
    expression->Compiled = new std::regex(pattern, std::regex::extended);
    return 0;
  } catch (const std::regex_error&) {
    expression->Compiled = nullptr;
    return REG_BADPAT;
  }
}

inline int regexec(const regex_t* expression, const char* text, std::size_t count,
                   regmatch_t* matches, int) {
  std::cmatch found;
  if (expression->Compiled == nullptr || !std::regex_search(text, found, *expression->Compiled))
    return REG_NOMATCH;
  if (count > 0) matches[0] = {found.position(0), found.position(0) + found.length(0)};
  return 0;
}

inline void regfree(regex_t* expression) {
  delete expression->Compiled;
  expression->Compiled = nullptr;
}
