#pragma once
// What every fuzz target shares: a private settings store and program
// folder (the parsers read the code page setting; nothing may reach the
// user's own), a temporary file for the readers that take a path, and the
// check of a promise of the code under test.
#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

// A broken promise names itself before the abort, so a finding reads at once.
#define Check(ok)                                                                         \
    do {                                                                                  \
        if (!(ok)) {                                                                      \
            std::fprintf(stderr, "broken: %s (line %d)\n", #ok, __LINE__);                \
            std::abort();                                                                 \
        }                                                                                 \
    } while (false)

namespace fuzz {

// Call once from LLVMFuzzerInitialize.
void InitEnvironment();
// Writes bytes to the target's one scratch file and returns its path.
QString WriteScratchFile(const QByteArray& bytes);

} // namespace fuzz
