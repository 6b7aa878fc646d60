// The link core of the register link library: the one open port, one
// register message at a time, status replies, error recovery, the command
// exchange every LOAD and DUMP uses, the unlock step and the answer to the
// register's own PLUE requests.
//
// A Link is not thread-safe by itself: the library serialises every use
// under one lock (see ravelink.cpp).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace ecr {

// Result codes of the library.
enum ResultCode : int {
    kOk = 0,
    kBadReply = -1,      // reply not as expected, record absent, file error, ...
    kNotOpen = -2,
    kAlreadyOpen = -3,
    kBadText = -16,      // text too long, empty, holds a comma or control byte; null pointer
    kBadNumber = -17,    // number, range, date or choice out of range; not finite
    kBusy = -20,         // register busy (SYNB), a retry limit, or a silent register
    kUnknownPlu = -21,
    kWrongKey = -22,
    kConnectionBusy = -23,
    kNoConnection = -24,
    kUnlockFailed = 130,
};

// What the core needs of the serial-link layer (slw32 in production).
class PortApi {
public:
    virtual ~PortApi() = default;
    // Sets the port to 9600 baud, no parity, 8 data bits, 1 stop bit.
    virtual int InitCom(int port) = 0;
    virtual int Open(int port) = 0;
    virtual int Close(int port) = 0;
    virtual int Write(int port, const std::string& command) = 0;
    // 0 with the next message, kNothingWaiting, or a failure code.
    virtual int Read(int port, std::string& message) = 0;
    virtual void SetCountry(int country) = 0;

    static constexpr int kNothingWaiting = -10;
};

// The production port: the slw32 functions.
PortApi& Slw32Port();

// Pauses and limits of the waits (tests shorten them).
struct Timing {
    int pauseMs = 100;            // ready-waits, PosBusy, key-switch reads
    int connectionPauseMs = 50;   // ConnectionTest
    int idleReadMs = 1;           // after an empty read in loops that read back to back
    int pluSynaPauseMs = 5;       // GetPlu's wait for SYNA after a record
    int silenceMs = 5000;         // a wait ends after this long without any message
    int reportSilenceMs = 30000;  // the same for a report collection
};

// The exchange variants.
enum class Variant { Load, LoadPlu, DeletePlu, Dump, PluNumber, ClearSales, Unlock };

// Counts down a time without register messages.
class SilenceTimer {
public:
    explicit SilenceTimer(int limitMs) : m_limit(limitMs) { Reset(); }
    void Reset() { m_start = std::chrono::steady_clock::now(); }
    bool Expired() const
    {
        return std::chrono::steady_clock::now() - m_start >= std::chrono::milliseconds(m_limit);
    }

private:
    std::chrono::milliseconds m_limit;
    std::chrono::steady_clock::time_point m_start;
};

// Re-sends of one command on a ready status, at most: a register that
// answers every command with its ready status ends the export with kBusy
// instead of holding it for ever.
inline constexpr int kMaxReadyResends = 50;

bool StartsWith(std::string_view text, std::string_view prefix);

// The register's error number in an "ERRO,C<n>,..." message; -1 when it is
// missing, not a number, or 0.
int RegisterErrorNumber(std::string_view message);

// True for the ERRO messages that the core clears with ClearError.
bool IsRecoverableError(std::string_view message);

// The fixed record answering the register's PLUE request (also SetTurkish).
inline constexpr std::string_view kPlueAnswer = "PLUA,N1,P0001,:RAVELINKTURKISH;";

// The text ClearError shows on the register's display ("LÜTFEN BEKLEYİN").
inline constexpr std::string_view kWaitText = "L\xDCTFEN BEKLEY\xDDN";

class Link {
public:
    explicit Link(PortApi& port, Timing timing = {}) : m_portApi(port), m_timing(timing) {}

    bool IsOpen() const { return m_open; }
    int Port() const { return m_port; }
    const Timing& Times() const { return m_timing; }
    PortApi& Api() { return m_portApi; }

    int OpenCom(int port);
    int CloseCom(int port);

    // True when busy, not ready or not open.
    bool PosBusy(bool leadingPause);
    int ConnectionTest();
    int ClearError();
    // Shows a host text (already checked) on the register's display.
    int DisplayMsg(std::string_view hostText);

    // Reads one message; true when it starts with the expected word (SYNA
    // when empty). A message of the recovery list runs ClearError first.
    // gotMessage tells whether a message was read at all.
    bool WaitForReply(std::string_view expected, std::string& reply, bool* gotMessage = nullptr);
    // One read with no interpretation: 0, PortApi::kNothingWaiting or a failure.
    int ReadRaw(std::string& message);
    // Discards unread input, then writes the command.
    int Send(const std::string& command);
    // Writes the command again in answer to the register (SYNA, ERRO) while
    // its answer is awaited. Unread input stays: it may already hold that
    // answer, which a discard would throw away, leaving the command to be
    // re-sent for as long as a stale status keeps arriving with each answer.
    int Resend(const std::string& command);
    // Sends a command and waits for its answer with re-sends (see Variant).
    int Exchange(const std::string& command, std::string_view expected, Variant variant, std::string& reply);
    // Whether the last exchange re-sent its command after an ERRO message.
    bool LastExchangeResentOnError() const { return m_resentOnError; }

    // Up to 50 WaitForReply for SYNA, a pause after each failed one; -20.
    int WaitReady();
    // Up to 50 PosBusy calls until ready; -20.
    int WaitNotBusy();
    // Sends, and while the send fails pauses and sends again, until the
    // silence limit; -20 then.
    int SendRepeated(const std::string& command);

    int Unlock();

    // One tick of the poll thread: answers PLUE, drops anything else.
    void PollTick();

    void Pause(int ms) const;
    void IdlePause() const { Pause(m_timing.idleReadMs); }

private:
    PortApi& m_portApi;
    Timing m_timing;
    bool m_open = false;
    int m_port = 0;
    bool m_recovering = false;
    bool m_resentOnError = false;
};

} // namespace ecr
