#pragma once
// What every fuzz target shares: a private settings store and program
// folder (the parsers read the code page setting; nothing may reach the
// user's own), and a temporary file for the readers that take a path.
#include <QByteArray>
#include <QString>

namespace fuzz {

// Call once from LLVMFuzzerInitialize.
void InitEnvironment();
// Writes bytes to the target's one scratch file and returns its path.
QString WriteScratchFile(const QByteArray& bytes);

} // namespace fuzz
