#pragma once
// Fixture of the host-program tests: a simulated register on a pty, the
// library loaded with dlopen and port 1 pointed at the register through
// RAVELINK_PORT1, and a temporary working folder (the logo text file goes
// to the current folder).
#include "RavelinkApi.h"
#include "simreg/SimRegister.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace host {

// Library codes that are never a serial-link code.
inline constexpr int kLibraryCodes[] = {0, -1, -2, -3, -16, -17, -20, -21, -22, -23, -24, 130};

class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void Load();
    void Unload();
    void Open() { ASSERT_EQ(api.OpenCom(1), 0); }

    // Three SYNA from the register, for exports that first wait for it to be
    // ready (the poll thread may drop one of them before the export runs).
    void Ready();

    std::vector<std::string> Sent() const { return reg.Commands(); }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    static std::string ReadFile(const std::string& path);
    // The sales export of every record and the PLU export into sales.txt and
    // plu.txt of the test folder: both succeed and write exactly these lines.
    void ExpectDumps(const std::string& salesLines, const std::string& pluLines);
    static void WriteFile(const std::string& path, const std::string& bytes);
    static bool Exists(const std::string& path);
    static int ThreadCount();

    simreg::SimRegister reg;
    Api api;
    void* lib = nullptr;
    std::string dir;
    std::string oldCwd;
};

// A host buffer of 256 bytes, pre-filled so a test sees what was written.
struct HostBuffer {
    std::array<char, 512> bytes;
    std::size_t initialLength;
    explicit HostBuffer(const char* initial = "untouched");
    char* data() { return bytes.data(); }
    std::string text() const { return std::string(bytes.data()); }
    // True when nothing beyond the text's zero (and nothing past 256 bytes) was written.
    bool tailUntouched() const;
};

// A read into a host buffer, and what that buffer holds after it.
struct BufferRead {
    const char* what;
    std::function<int(const Api&, char*)> call;
    const char* left;
};

// Each read, into a fresh host buffer, returns `code` and leaves the buffer
// holding its `left`.
void ExpectReads(const Api& api, std::span<const BufferRead> reads, int code);

}  // namespace host
