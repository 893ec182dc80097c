// Scratch files as a neighbour who knows the duplicate index's hash would plant them:
// records whose keys all differ, yet whose first slots all lie in the lowest sixteenth
// of the index's tables, so that a table's probe sequences run into one another and a
// plain hash table would take time in the square of the number of records.  Beside
// them, records of random bytes of the same number, whose keys spread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "search/combination_record.h"

// `count` records of `topology`, one Deviation for all.  Topologies 0 and 1 crowd the
// table of pairs (X2 differs from record to record, X3 is one placeholder); 2 to 5
// crowd the table of sorted triples (X3, the largest of the three, differs).
std::vector<CombinationRecord> CrowdingRecords(std::size_t count, std::uint16_t topology);

// `count` records of topologies 0 to 5 whose values and deviations are any bytes but
// for their exponents, and whose decades are the search's, which keeps them within
// what a page can show.
std::vector<CombinationRecord> SpreadRecords(std::size_t count, std::mt19937& random);
