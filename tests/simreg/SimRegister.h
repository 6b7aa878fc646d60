#pragma once
// A simulated fiscal cash register on a pseudo-terminal.
//
// The register runs on a thread of its own that reads the pty master. The
// host library opens the slave (SlavePath()) as its serial port. Commands
// arrive in the line framing of LineFrame.h; every one is recorded with its
// exact text and answered as a register does:
//
//   LOAD,@t,N<n>,...    RLOA (then SYNA); table G checks the unlock answer,
//                       table B stores a PLU by its barcode (K1 deletes it,
//                       ERRO,C300 when unknown)
//   DUMP,@t,N<n>        RDUM,@t,N<n>,<fields>,Z0 + trailer (then SYNA), or
//                       ERRO,C302 when the record is absent; B 30000/30001
//                       are the sales priming requests (ERRO,C301/ERRO,C302);
//                       Z 5 is the PLU count, Z 11 the key position, G 1 the
//                       unlock challenge
//   BLKC,@B             clears the PLU sales, SYNA
//   CLEA, key words     SYNA twice (the host waits for ready twice after them)
//   DISP,:text          shows the text, no answer
//   FUNC,N<n>           prints report n as PRNO,:line + trailer, then SYNA;
//                       193/194 take their two range values as FUNC commands
//   PLUA...             the host's answer record to PLUE: recorded only
//
// Every register message ends in a six-character trailer (",X" and four
// digits) that no field uses. Records render their text field first.
//
// Misbehaviour on demand: silence, busy (SYNB to everything), a heartbeat of
// status messages, and rules that replace or surround the answer to matching
// commands (ERRO, SYNB, SYNA, garbage, a dropped command, late messages).
#include "simreg/LineFrame.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace simreg {

struct Field {
    char tag;            // ':' for the text field
    std::string value;
    bool operator==(const Field&) const = default;
};
using Record = std::vector<Field>;

// Parses "T1,:NAME,P2.5" (tag + value, comma separated) into fields.
Record ParseFields(std::string_view text);

// Something the register sends: bytes already in line form, after a pause
// counted from the previous output.
struct Out {
    std::string bytes;
    int delayMs = 0;
};
Out Msg(std::string_view message, int delayMs = 0);   // one good frame
Out Raw(std::string_view bytes, int delayMs = 0);     // bytes as they stand
std::string Garbage();  // noise, a bad checksum, a too-long frame, a control byte

// A scripted reaction to the next `times` commands starting with `prefix`.
struct Rule {
    std::string prefix;          // "" matches every command; "...$" only that whole command
    int times = 1;
    std::vector<Out> before;     // sent first
    bool answer = false;         // then the normal answer (and ready status)?
    std::vector<Out> after;      // sent last
};

// Common rules.
Rule AnswerWith(std::string prefix, std::vector<std::string> messages, int times = 1);
Rule ErrorReply(std::string prefix, int errorNumber, int times = 1);  // ERRO,C<n> only
Rule Dropped(std::string prefix, int times = 1);  // lost on the line; SYNA after 50 ms

class SimRegister {
public:
    SimRegister();
    ~SimRegister();
    SimRegister(const SimRegister&) = delete;
    SimRegister& operator=(const SimRegister&) = delete;

    const std::string& SlavePath() const { return slavePath_; }
    // Descriptors of this process open on the slave, besides the register's own.
    int SlaveOpenCount() const;

    // ---- the register's data ----
    void SetRecord(char table, int number, Record record);
    void SetRecord(char table, int number, std::string_view fields) { SetRecord(table, number, ParseFields(fields)); }
    std::optional<Record> GetRecord(char table, int number) const;
    void AddPlu(std::string_view fields);                 // e.g. ":SjT,C123,P2.5,R3,V25,Q10"
    std::vector<Record> Plus() const;                     // in dump order
    void SetPluCount(std::optional<long> count);          // overrides the count DUMP,@Z,N5 reports
    void SetKeyPosition(int position);
    int KeyPosition() const;
    void SetChallenge(long challenge);
    // Decides whether "LOAD,@G,N1,S<answer>" unlocks; the default takes any
    // non-empty decimal answer. A refused answer is "ERRO,C<error>".
    void SetUnlockCheck(std::function<bool(long challenge, const std::string& answer)> check, int error = 50);
    void SetReport(int function, std::vector<std::string> lines);
    std::vector<std::string> DisplayTexts() const;
    // Range values given to the last fiscal report (FUNC,N193 / N194).
    std::vector<std::string> FiscalRange() const;

    // ---- behaviour ----
    void SetSilent(bool silent);                           // records, never answers
    void SetBusy(bool busy);                               // SYNB to every command
    void SetHeartbeat(int intervalMs, std::string word = "SYNA");  // status after a quiet line; 0 = off
    void SetReadyAfterAnswer(int count);                   // SYNA sent after each answer (default 1)
    void AddRule(Rule rule);

    // ---- talking on its own ----
    void Send(std::string_view message, int delayMs = 0);
    void SendRaw(std::string_view bytes, int delayMs = 0);
    void SendReady(int count = 3);                         // that many SYNA now

    // ---- what it received ----
    std::vector<std::string> Commands() const;
    void ClearCommands();
    int BadFrames() const;
    bool WaitForCommands(std::size_t count, std::chrono::milliseconds timeout) const;
    bool WaitForCommand(const std::function<bool(const std::string&)>& match,
                        std::chrono::milliseconds timeout) const;
    // Waits until everything queued for sending has gone out.
    bool WaitIdle(std::chrono::milliseconds timeout) const;

private:
    using Clock = std::chrono::steady_clock;

    void Run();
    void Handle(const std::string& command);
    std::vector<std::string> Answer(const std::string& command);
    std::vector<std::string> AnswerLoad(char table, int number, const Record& fields);
    std::vector<std::string> AnswerDump(char table, long number);
    std::vector<std::string> AnswerFunction(const std::string& digits);
    std::string Trailer();
    std::string RenderRecord(char table, long number, const Record& record);
    void Queue(const Out& out);
    void Flush();
    void Wake();

    int master_ = -1;
    int slave_ = -1;      // kept open so the master never hangs up
    int wake_[2] = {-1, -1};
    std::string slavePath_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    FrameReader reader_;
    std::deque<std::pair<Clock::time_point, std::string>> pending_;
    Clock::time_point lastDue_{};
    Clock::time_point lastActivity_{};
    std::vector<std::string> commands_;
    std::map<std::pair<char, int>, Record> records_;
    std::vector<Record> plus_;
    std::optional<long> pluCount_;
    int keyPosition_ = 4;
    long challenge_ = 4711;
    std::function<bool(long, const std::string&)> unlockCheck_;
    int unlockError_ = 50;
    std::map<int, std::vector<std::string>> reports_;
    std::vector<std::string> display_;
    int fiscalValuesDue_ = 0;
    int fiscalFunction_ = 0;
    std::vector<std::string> fiscalRange_;
    bool silent_ = false;
    bool busy_ = false;
    int heartbeatMs_ = 0;
    std::string heartbeatWord_ = "SYNA";
    int readyAfter_ = 1;
    std::vector<Rule> rules_;
    int sequence_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace simreg
