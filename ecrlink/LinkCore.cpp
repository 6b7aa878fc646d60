/*
 * Drives one serial link to a register. Link opens the port through a PortApi, reads one message
 * at a time, and discards stale input before each command. Exchange is the central loop: it sends
 * a command, reads replies, re-sends on a ready status or an ERRO message, and ends on the
 * expected answer, a retry limit or a silence timeout. WaitForReply runs ClearError when a
 * recoverable ERRO message arrives, and ClearError sets m_recovering through RecoveryGuard so its
 * own waits cannot start it again. Unlock reads a challenge with a DUMP exchange and loads the
 * computed answer back, and PollTick answers PLUE requests between commands.
 */
#include "ecrlink/LinkCore.h"

#include "ecrlink/NumberText.h"
#include "ecrlink/RegisterText.h"
#include "ecrlink/Slw32.h"
#include "ecrlink/UnlockKey.h"

#include <array>
#include <thread>

namespace ecr {

namespace {

// Production PortApi that forwards each call to the slw32 functions; InitCom fixes the line at
// 9600 baud, no parity, 8 data bits, 1 stop bit.
class Slw32PortApi final : public PortApi {
public:
    int InitCom(int port) override { return SLW32InitCom(port, 9600, 'N', 8, 1); }
    int Open(int port) override { return SLW32Open(port); }
    int Close(int port) override { return SLW32Close(port); }
    int Write(int port, const std::string& command) override { return SLW32Write(port, command.c_str()); }
    // Reads into a zeroed fixed buffer and assigns the text up to its first NUL only when the read
    // returns 0; on any other code message is left untouched here.
    int Read(int port, std::string& message) override
    {
        char buffer[kSlwReadBuffer] = {};
        const int rc = SLW32Read(port, buffer);
        if (rc == 0)
            message.assign(buffer);
        return rc;
    }
    void SetCountry(int country) override { SLW32SetCountry(country); }
};

// Guards against ClearError starting itself again through its own waits.
class RecoveryGuard {
public:
    // Saves the flag's previous value and restores it on destruction, so every return path of
    // ClearError puts m_recovering back, and a nested guard leaves it set.
    explicit RecoveryGuard(bool& flag) : m_flag(flag), m_saved(flag) { m_flag = true; }
    ~RecoveryGuard() { m_flag = m_saved; }
    RecoveryGuard(const RecoveryGuard&) = delete;
    RecoveryGuard& operator=(const RecoveryGuard&) = delete;

private:
    bool& m_flag;
    bool m_saved;
};

constexpr int kReadyTries = 50;
// Unread messages discarded before a command, at most (a chattering line
// must not hold the command back for ever).
constexpr int kMaxDiscard = 1000;

} // namespace

// Function-local static: one Slw32PortApi, built on first use, is shared by every caller.
PortApi& Slw32Port()
{
    static Slw32PortApi api;
    return api;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    // substr clamps to the text's length, so a text shorter than the prefix compares unequal
    // instead of throwing; an empty prefix always matches.
    return text.substr(0, prefix.size()) == prefix;
}

int RegisterErrorNumber(std::string_view message)
{
    constexpr std::string_view head = "ERRO,C";
    if (!StartsWith(message, head))
        return kBadReply;
    // Only 10 characters after "ERRO,C" are searched for the closing comma, so a number of more
    // than 9 digits gives kBadReply. Example: "ERRO,C302,x" gives rest "302,x", comma 3, result
    // 302.
    const std::string_view rest = message.substr(head.size(), 10);
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos || comma == 0)
        return kBadReply;
    for (char c : rest.substr(0, comma))
        if (c < '0' || c > '9')
            return kBadReply;
    const auto value = ParseWhole(rest.substr(0, comma));
    // Zero or a value above INT_MAX gives kBadReply, so the result is always a positive int or -1.
    if (!value || *value <= 0 || *value > 2147483647)
        return kBadReply;
    return static_cast<int>(*value);
}

bool IsRecoverableError(std::string_view message)
{
    static constexpr std::array<std::string_view, 12> kList = {
        "ERRO,C10,", "ERRO,C13,", "ERRO,C25,", "ERRO,C27,", "ERRO,C29,", "ERRO,C30,",
        "ERRO,C32,", "ERRO,C41,", "ERRO,C45,", "ERRO,C55,", "ERRO,C74,", "ERRO,C92,",
    };
    // The trailing comma in every pattern keeps a short number from matching a longer one:
    // "ERRO,C3," does not match "ERRO,C302,".
    if (StartsWith(message, "ERRO,C3,"))
        return true;
    for (std::string_view entry : kList)
        if (StartsWith(message, entry))
            return true;
    return false;
}

void Link::Pause(int ms) const
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// InitCom and Open must both return 0 before the link counts as open; a failure code from either
// is returned unchanged and leaves m_open false. The stored port is used by every later read and
// write.
int Link::OpenCom(int port)
{
    if (m_open)
        return kAlreadyOpen;
    if (const int rc = m_portApi.InitCom(port); rc != 0)
        return rc;
    if (const int rc = m_portApi.Open(port); rc != 0)
        return rc;
    m_open = true;
    m_port = port;
    return kOk;
}

int Link::CloseCom(int port)
{
    if (!m_open)
        return kNotOpen;
    // m_open drops only when Close succeeds, so after a failed close the link stays open and
    // CloseCom can be tried again.
    const int rc = m_portApi.Close(port);
    if (rc == 0)
        m_open = false;
    return rc;
}

int Link::ReadRaw(std::string& message)
{
    // Cleared before the read and again on failure, so a caller never sees text left from an
    // earlier read.
    message.clear();
    const int rc = m_portApi.Read(m_port, message);
    if (rc != 0)
        message.clear();
    return rc;
}

int Link::Send(const std::string& command)
{
    std::string stale;
    // Reads until nothing is waiting or a read fails, at most kMaxDiscard times, so an answer to
    // an earlier command cannot be taken for the answer to this one.
    for (int i = 0; i < kMaxDiscard && ReadRaw(stale) == 0; ++i) {
    }
    return m_portApi.Write(m_port, command);
}

int Link::Resend(const std::string& command)
{
    return m_portApi.Write(m_port, command);
}

bool Link::WaitForReply(std::string_view expected, std::string& reply, bool* gotMessage)
{
    if (gotMessage)
        *gotMessage = false;
    if (!m_open)
        return false;
    if (expected.empty())
        expected = "SYNA";
    // A closed port or a failed read (including nothing waiting) returns false with gotMessage
    // still false, which Exchange uses to tell silence from a wrong reply.
    if (ReadRaw(reply) != 0)
        return false;
    if (gotMessage)
        *gotMessage = true;
    // A recoverable ERRO runs ClearError first unless one is already running; a failed clear
    // returns false, and otherwise the ERRO reply is still compared with expected.
    if (!m_recovering && IsRecoverableError(reply) && ClearError() != kOk)
        return false;
    return StartsWith(reply, expected);
}

bool Link::PosBusy(bool leadingPause)
{
    if (leadingPause)
        Pause(m_timing.pauseMs);
    if (!m_open)
        return true;
    std::string message;
    // Not busy only when a message was read and it starts with SYNA; nothing waiting, a failure or
    // any other message counts as busy. Each call consumes one message.
    return !(ReadRaw(message) == 0 && StartsWith(message, "SYNA"));
}

int Link::WaitNotBusy()
{
    // 50 tries, each after a pause of pauseMs: with the default 100 ms, about 5 s before kBusy.
    for (int i = 0; i < kReadyTries; ++i)
        if (!PosBusy(true))
            return kOk;
    return kBusy;
}

int Link::WaitReady()
{
    std::string reply;
    for (int i = 0; i < kReadyTries; ++i) {
        if (WaitForReply("SYNA", reply))
            return kOk;
        Pause(m_timing.pauseMs);
    }
    return kBusy;
}

int Link::SendRepeated(const std::string& command)
{
    // Reset is never called, so the silence limit bounds the whole retry time: with the defaults,
    // sends 100 ms apart for about 5 s.
    SilenceTimer limit(m_timing.silenceMs);
    while (Send(command) != 0) {
        if (limit.Expired())
            return kBusy;
        Pause(m_timing.pauseMs);
    }
    return kOk;
}

int Link::ConnectionTest()
{
    Pause(m_timing.pauseMs);
    if (!m_open)
        return kNoConnection;
    // Counts empty reads; the 11th ends the test. Example: with no answer and default timing,
    // kNoConnection comes after about 100 + 11 × 50 = 650 ms. The first real message alone decides
    // the result.
    int empty = 0;
    std::string message;
    for (;;) {
        const int rc = ReadRaw(message);
        Pause(m_timing.connectionPauseMs);
        if (rc == PortApi::kNothingWaiting) {
            if (++empty == 11)
                return kNoConnection;
            continue;
        }
        if (rc != 0)
            return rc;
        if (StartsWith(message, "SYNB"))
            return kConnectionBusy;
        if (StartsWith(message, "SYNA"))
            return kOk;
        return kNoConnection;
    }
}

int Link::ClearError()
{
    // Set before the first wait: the DisplayMsg at the end reaches WaitForReply through WaitReady,
    // which would otherwise start ClearError again on another recoverable message.
    RecoveryGuard guard(m_recovering);
    if (WaitNotBusy() != kOk)
        return kBusy;
    int rc = Send("CLEA");
    // The first send plus up to 50 more, pauseMs apart, before kBusy.
    for (int resends = 0; rc != 0; ++resends) {
        if (resends == 50)
            return kBusy;
        Pause(m_timing.pauseMs);
        rc = Send("CLEA");
    }
    if (WaitNotBusy() != kOk)
        return kBusy;
    // The display result is ignored: the error counts as cleared once the register is no longer
    // busy.
    DisplayMsg(kWaitText);
    return kOk;
}

int Link::DisplayMsg(std::string_view hostText)
{
    const std::string command = "DISP,:" + RegisterName(hostText);
    if (!m_open)
        return kNotOpen;
    if (WaitReady() != kOk)
        return kBusy;
    // Each round sends twice, the second time without a pause; the fifth round stops after its
    // first failed send, so at most 9 sends before kBusy.
    for (int failedRounds = 0;; ++failedRounds) {
        Pause(m_timing.pauseMs);
        if (Send(command) == 0)
            return kOk;
        if (failedRounds == 4)
            return kBusy;
        if (Send(command) == 0)
            return kOk;
    }
}

int Link::Exchange(const std::string& command, std::string_view expected, Variant variant, std::string& reply)
{
    // LoadPlu and Unlock stop on a failed first send. Dump and PluNumber keep waiting even when
    // the link is not open; the other variants then return the last send result.
    const bool stopOnSendFailure = variant == Variant::LoadPlu || variant == Variant::Unlock;
    const bool checksPort = variant != Variant::Dump && variant != Variant::PluNumber;

    m_resentOnError = false;
    int lastSend = Send(command);
    if (stopOnSendFailure && lastSend != 0)
        return lastSend;

    // erroCount counts re-sends after ERRO, readyResends those after SYNA; resendDue holds a ready
    // re-send back until a read finds nothing waiting.
    int erroCount = 0;
    int readyResends = 0;
    bool resendDue = false;
    SilenceTimer silence(m_timing.silenceMs);
    for (;;) {
        bool gotMessage = false;
        if (WaitForReply(expected, reply, &gotMessage))
            return kOk;
        // An empty read clears reply, so the checks below see nothing and only the silence
        // handling acts; the 51st due ready re-send ends the exchange with kBusy.
        if (!gotMessage) {
            reply.clear();
            if (resendDue) {
                if (readyResends++ == kMaxReadyResends)
                    return kBusy;
                lastSend = Resend(command);
                resendDue = false;
            }
        }
        if (variant == Variant::Unlock)
            Pause(m_timing.pauseMs);

        // SYNB: LoadPlu waits for the register to become ready and goes on, ClearSales keeps
        // waiting, and every other variant stops with kBusy.
        if (StartsWith(reply, "SYNB")) {
            if (variant == Variant::LoadPlu) {
                if (WaitNotBusy() != kOk)
                    return kBusy;
            } else if (variant != Variant::ClearSales) {
                return kBusy;
            }
        }
        if (variant == Variant::Dump && StartsWith(reply, "ERRO,C302"))
            return kBadReply;
        if (checksPort && !m_open)
            return lastSend;
        if (StartsWith(reply, "SYNA")) {
            // Sent again once nothing more is waiting: a ready status that
            // arrives just before the answer must not draw a second answer.
            resendDue = true;
        } else if (variant == Variant::DeletePlu && StartsWith(reply, "ERRO,C300")) {
            return kUnknownPlu;
        } else if (StartsWith(reply, "ERRO")) {
            // The fifth ERRO message ends the exchange with the register's error number (-1 if
            // unreadable); each of the first four re-sends the command and marks
            // LastExchangeResentOnError.
            if (erroCount >= 4)
                return RegisterErrorNumber(reply);
            ++erroCount;
            m_resentOnError = true;
            lastSend = Resend(command);
        }

        // A register that only ever reports busy while the sales are
        // cleared counts as silent: it ends the wait like silence does.
        const bool busyOnly = variant == Variant::ClearSales && StartsWith(reply, "SYNB");
        // Any message except ClearSales's SYNB restarts the silence timer; an empty read or such a
        // SYNB pauses idleReadMs, and kBusy follows once silenceMs (default 5 s) passes without a
        // message.
        if (gotMessage && !busyOnly) {
            silence.Reset();
        } else {
            if (silence.Expired())
                return kBusy;
            IdlePause();
        }
    }
}

int Link::Unlock()
{
    if (!m_open)
        return kNotOpen;
    std::string reply;
    if (const int rc = Exchange("DUMP,@G,N1", "RDUM,@G,N1,", Variant::Unlock, reply); rc != kOk)
        return rc;

    // The challenge digits run from the first 'S' in the reply to the next comma or the end.
    // Example: "RDUM,@G,N1,S1234,x" gives "1234".
    const std::size_t s = reply.find('S');
    if (s == std::string::npos)
        return kBadReply;
    const std::size_t comma = reply.find(',', s + 1);
    const std::string digits = reply.substr(s + 1, comma == std::string::npos ? std::string::npos : comma - s - 1);
    const auto answer = ComputeUnlockAnswer(digits, CurrentUnlockConstants());
    if (!answer)
        return kBadReply;

    // The register must report ready before the LOAD; the second exchange's result is returned as
    // it is.
    if (WaitReady() != kOk)
        return kBusy;
    return Exchange("LOAD,@G,N1,S" + FormatWhole(*answer), "RLOA", Variant::Unlock, reply);
}

void Link::PollTick()
{
    if (!m_open)
        return;
    std::string message;
    // Any other message is dropped, and the result of the Write is ignored.
    if (ReadRaw(message) == 0 && StartsWith(message, "PLUE"))
        m_portApi.Write(m_port, std::string(kPlueAnswer));
}

} // namespace ecr
