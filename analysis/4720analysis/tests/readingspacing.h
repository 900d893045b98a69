#pragma once
// How far apart the board's pressure readings came, by the status replies in the board emulator's
// frame log: the premise of a test on a slow board, checked on what the board really sent.

#include "boardemulator.h"

// The median time in seconds between consecutive status replies the board sent from dFromMs (its
// frame log's clock) on; 0 with fewer than two.
double MedianReadingGapSec(const NTest::CBoardEmulator &cBoard, double dFromMs);
