// Host text files written line by line, as the exports and the logo file are.
#pragma once

#include <cstdio>
#include <string>

namespace ecr {

// A text file of CR LF lines that is closed on every path; Close() tells
// whether every write reached it.
class OutFile {
public:
    OutFile(const char* name, const char* mode) : m_file(std::fopen(name, mode)) {}
    ~OutFile() { Close(); }
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    bool WriteLine(const std::string& line) { return Write(line + "\r\n"); }
    bool Write(const std::string& bytes)
    {
        if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size())
            m_ok = false;
        return m_ok;
    }
    bool Close()
    {
        if (m_file) {
            if (std::fclose(m_file) != 0)
                m_ok = false;
            m_file = nullptr;
        }
        return m_ok;
    }

private:
    std::FILE* m_file;
    bool m_ok = true;
};

} // namespace ecr
