/*
 * Prepares each host test by making a temporary folder, moving the working directory into it,
 * pointing port 1 at the simulated register through RAVELINK_PORT1, and loading the library with
 * each export resolved into api. TearDown closes port 1 and unloads only while the library is
 * still loaded. It then returns to the old directory before deleting the folder. The other helpers
 * check buffer reads, dump files and the process's thread count.
 */
#include "HostFixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace host {

void HostTest::SetUp()
{
    char templ[] = "/tmp/ecrhost-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir = templ;
    oldCwd = std::filesystem::current_path();
    // Moving here before Load keeps files that the library writes by relative name inside the
    // temporary folder.
    std::filesystem::current_path(dir);
    setenv("RAVELINK_PORT1", reg.SlavePath().c_str(), 1);
    Load();
}

void HostTest::TearDown()
{
    if (lib) {
        api.CloseCom(1);
        Unload();
    }
    // Leaving the folder first keeps remove_all from deleting the current directory, and the
    // error_code overload keeps a failed removal from throwing.
    std::filesystem::current_path(oldCwd);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

void HostTest::Load()
{
    lib = dlopen(RAVELINK_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
#define RAVELINK_RESOLVE(name)                                         \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(lib, #name)); \
    ASSERT_NE(api.name, nullptr) << "export missing: " #name;
    // Applies RAVELINK_RESOLVE to each export name, and the ASSERT ends Load at the first missing
    // one.
    RAVELINK_EXPORTS(RAVELINK_RESOLVE)
#undef RAVELINK_RESOLVE
}

void HostTest::Unload()
{
    if (lib) dlclose(lib);
    lib = nullptr;
    api = Api{};
}

void HostTest::Ready()
{
    reg.SendReady(3);
    reg.WaitIdle(std::chrono::seconds(1));
}

void ExpectReads(const Api& api, std::span<const BufferRead> reads, int code)
{
    for (const BufferRead& r : reads) {
        HostBuffer buf;
        EXPECT_EQ(r.call(api, buf.data()), code) << r.what;
        EXPECT_EQ(buf.text(), r.left) << r.what;
    }
}

std::string HostTest::ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void HostTest::ExpectDumps(const std::string& salesLines, const std::string& pluLines)
{
    const std::string sales = Path("sales.txt");
    const std::string plu = Path("plu.txt");
    EXPECT_EQ(api.GetSales(sales.c_str(), 0), 0);
    EXPECT_EQ(ReadFile(sales), salesLines);
    EXPECT_EQ(api.GetPlu(plu.c_str()), 0);
    EXPECT_EQ(ReadFile(plu), pluLines);
}

void HostTest::WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool HostTest::Exists(const std::string& path) { return std::filesystem::exists(path); }

int HostTest::ThreadCount()
{
    int count = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++count;
        closedir(d);
    }
    return count;
}

HostBuffer::HostBuffer(const char* initial)
{
    bytes.fill('\x5A');
    std::strcpy(bytes.data(), initial);
    initialLength = std::strlen(initial);
}

bool HostBuffer::tailUntouched() const
{
    const std::size_t end = std::strlen(bytes.data());
    if (end >= 256) return false;
    // Bytes up to the longer text's zero may hold either text, so for "untouched" (9) and a
    // written "1,ALI" (5) the check starts at index 10.
    for (std::size_t i = std::max(end, initialLength) + 1; i < bytes.size(); ++i)
        if (bytes[i] != '\x5A') return false;
    return true;
}

}  // namespace host
