#pragma once
// What the window benchmarks share: a shop's database filled with made-up
// records, and a main() that runs the benchmarks headless.
#include <QString>

// How much of each kind of record FillShop stores.
struct ShopSize {
    int items = 0;
    int keys = 0; // on key sheet 01
    int groups = 0;
    int operators = 0;
};

// Stores items 1 to size.items (all marked for sending), the keys, groups
// and operators, and the store name in the open database.
void FillShop(const ShopSize& size);

// The benchmarks' main(): a QApplication named like the program, offscreen
// unless a platform is chosen.
int RunWindowBenchmarks(int argc, char** argv);
