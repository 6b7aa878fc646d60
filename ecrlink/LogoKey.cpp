// The receipt logo, the key switch and the country selection.
#include "ecrlink/Commands.h"
#include "ecrlink/Exports.h"
#include "ecrlink/LogoCode.h"
#include "ecrlink/OutFile.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace ecr {

namespace {

// "LOAD,@f,N" + row (up to 5 digits) + ",:" must leave room for the line in
// one message of the line layer.
constexpr std::size_t kMaxLogoLine = 99 - 16;

// Waits for the register's next message of a key switch exchange, pausing
// before each read; false once the register has been silent for longer than
// the silence limit, or with its 50th busy status counted in busyCount.
bool NextKeySwitchMessage(Link& link, SilenceTimer& silence, int& busyCount, std::string& message)
{
    for (;;) {
        link.Pause(link.Times().pauseMs);
        if (link.ReadRaw(message) == 0) {
            silence.Reset();
            return !(StartsWith(message, "SYNB") && ++busyCount == 50);
        }
        if (silence.Expired())
            return false;
    }
}

// Reads the whole file and closes it; nothing when it cannot be read.
std::optional<std::vector<std::string>> ReadLines(const char* fileName)
{
    std::FILE* file = std::fopen(fileName, "rb");
    if (!file)
        return std::nullopt;
    std::string data;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        data.append(chunk, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return std::nullopt;

    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        const std::size_t next = end == std::string::npos ? data.size() : end + 1;
        if (end == std::string::npos)
            end = data.size();
        std::string line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = next;
    }
    return lines;
}

bool WriteLogoFile(const std::string& text)
{
    OutFile file(kLogoFileName, "wb");
    if (!file.IsOpen())
        return false;
    file.Write(text);
    return file.Close();
}

int LoadLogoLines(Link& link, const char* fileName)
{
    const auto lines = ReadLines(fileName);
    if (!lines)
        return kBadReply;
    // Every line is checked before the first is sent: a refused line must
    // not leave the register holding the top of a logo.
    for (const std::string& line : *lines) {
        if (line.empty())
            break;
        if (CheckText(line.c_str(), 1, kMaxLogoLine) != kOk)
            return kBadText;
    }
    bool resentOnError = false;
    int row = 1;
    for (const std::string& line : *lines) {
        if (line.empty())
            return resentOnError ? kBusy : kBadReply;
        std::string reply;
        const int rc = link.Exchange(LoadLogoCommand(row, line), "RLOA", Variant::Load, reply);
        resentOnError = resentOnError || link.LastExchangeResentOnError();
        if (rc != kOk)
            return rc;
        ++row;
    }
    return kOk;
}

} // namespace

int LoadLogo(Link& link, const char* bitmapFileName)
{
    if (!bitmapFileName || !*bitmapFileName)
        return kBadText;
    const auto bmp = ReadWholeFile(bitmapFileName);
    const auto text = bmp ? LogoText(*bmp) : std::nullopt;
    if (!text || !WriteLogoFile(*text))
        return kBadReply;
    if (!link.IsOpen())
        return kNotOpen;
    return LoadLogoLines(link, kLogoFileName);
}

int LoadLogoFromCode(Link& link, const char* fileName)
{
    if (!fileName || !*fileName)
        return kBadText;
    if (!link.IsOpen())
        return kNotOpen;
    return LoadLogoLines(link, fileName);
}

int SetKeyPos(Link& link, std::int32_t position)
{
    const std::string word(KeySwitchWord(position));
    if (!link.IsOpen())
        return kNotOpen;
    link.Send(word);

    int busyCount = 0;
    std::string message;
    SilenceTimer silence(link.Times().silenceMs);
    for (;;) {
        if (!NextKeySwitchMessage(link, silence, busyCount, message))
            return kBusy;
        if (StartsWith(message, "SYNA"))
            break;
    }
    if (link.WaitReady() != kOk)
        return kBusy;
    return link.Unlock() == kOk ? kOk : kUnlockFailed;
}

int ReceiveKeyPos(Link& link, std::int32_t* position)
{
    if (!position)
        return kBadText;
    if (link.Unlock() != kOk)
        return kUnlockFailed;
    *position = 0;
    const std::string request = DumpCommand('Z', 11);
    const std::string prefix = DumpReplyPrefix('Z', 11);
    link.Send(request);

    int busyCount = 0;
    std::string message;
    SilenceTimer silence(link.Times().silenceMs);
    for (;;) {
        if (!NextKeySwitchMessage(link, silence, busyCount, message))
            return kBusy;
        if (StartsWith(message, "SYNA")) {
            // Reads here are 100 ms apart: an answer already waiting behind
            // the status goes with the discard, so the request is answered
            // once and leaves no second answer for the report that follows.
            link.Send(request);
            busyCount = 0;
        }
        link.Pause(link.Times().pauseMs);
        if (StartsWith(message, prefix)) {
            const auto digit = ParseKeyPositionReply(message);
            if (!digit)
                return kBadReply;
            *position = *digit;
            return kOk;
        }
    }
}

int SetTurkish(Link& link)
{
    link.Api().SetCountry(1);
    if (link.WaitReady() != kOk)
        return kBusy;
    return link.Send(std::string(kPlueAnswer));
}

} // namespace ecr
