// The program's pass loop: one value per pass (entry, search, report), then the
// closing prompt; K or k ends, any other key starts the next pass.
#pragma once

// Runs passes until the user answers the closing prompt with K.
void RunPasses();
// Erases "primar" and gives the terminal back; the page of the last pass stays.
void EndProgram();
