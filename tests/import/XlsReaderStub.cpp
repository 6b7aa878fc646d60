// A stand-in for the workbook reader that misbehaves on demand, chosen by
// the workbook's file name: "hang" blocks until killed, "crash" aborts,
// "garbage" writes what is no cell stream, "truncated" stops in the middle
// of a cell, "flood" writes cells without end, "exit7" ends with an
// unknown code. The file is never opened.
#include "import/SheetCellsFormat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return sheetcells::kExitUsage;
    const char* slash = std::strrchr(argv[1], '/');
    const std::string name = slash ? slash + 1 : argv[1];
    auto starts = [&](const char* mode) { return name.rfind(mode, 0) == 0; };
    if (starts("hang")) {
        std::fputs("QEL51", stdout);
        std::fflush(stdout);
        for (;;)
            pause();
    }
    if (starts("crash"))
        std::abort();
    if (starts("garbage")) {
        std::fputs("#!/bin/sh\nrm -rf /\n", stdout);
        return sheetcells::kExitOk;
    }
    if (starts("truncated")) {
        std::string out;
        sheetcells::AppendHeader(out, 2, 3);
        sheetcells::AppendCell(out, 0, 0, "PLU No.");
        out.resize(out.size() - 3);
        std::fwrite(out.data(), 1, out.size(), stdout);
        return sheetcells::kExitOk;
    }
    if (starts("flood")) {
        std::string out;
        sheetcells::AppendHeader(out, sheetcells::kMaxRows, sheetcells::kMaxCols);
        std::fwrite(out.data(), 1, out.size(), stdout);
        const std::string cell(4096, 'x');
        for (unsigned row = 0;; row = (row + 1) % sheetcells::kMaxRows) {
            out.clear();
            sheetcells::AppendCell(out, row, 0, cell);
            if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size())
                return 1; // the program has gone
        }
    }
    return 7;
}
