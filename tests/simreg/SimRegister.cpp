/*
 * Simulates the register. The constructor opens a pty pair, makes both ends raw and starts Run on
 * its own thread. Run polls the master and a wake pipe, feeds received bytes to the FrameReader,
 * passes each complete command to Handle, then calls Flush to write the queued output that is due.
 * Handle applies silence, busy and the first matching Rule, or else Answer, which dispatches to
 * AnswerLoad, AnswerDump and AnswerFunction over the records, PLU list and reports. mutex_ guards
 * all shared state: setters call Wake to interrupt poll, and changed_ is notified after input and
 * after writes so the Wait methods can recheck.
 */
#include "simreg/SimRegister.h"

#include "simreg/LineFrame.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace simreg {
namespace {

// Always returns at least one part: "a,,b" gives "a", "" and "b", and empty text gives one empty
// string, so parts[0] in Answer always exists.
std::vector<std::string> Split(std::string_view text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        parts.emplace_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return parts;
        start = comma + 1;
    }
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Decimal digits only; anything else (or nothing) is -1.
long Number(std::string_view digits)
{
    // At most nine digits keeps the value below 10^9, so it also fits the int casts made by
    // callers.
    if (digits.empty() || digits.size() > 9) return -1;
    long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A prefix ending in '$' must match the whole command.
bool RuleMatches(std::string_view prefix, std::string_view command)
{
    // "CLEA$" matches only "CLEA", while a plain "CLEA" also matches any longer command that
    // starts with it.
    if (!prefix.empty() && prefix.back() == '$') return command == prefix.substr(0, prefix.size() - 1);
    return StartsWith(command, prefix);
}

const std::string* FieldValue(const Record& record, char tag)
{
    for (const Field& f : record)
        if (f.tag == tag) return &f.value;
    return nullptr;
}

// Replaces the first field with this tag, or appends a new one at the end, so existing fields keep
// their order.
void SetField(Record& record, char tag, std::string value)
{
    for (Field& f : record)
        if (f.tag == tag) {
            f.value = std::move(value);
            return;
        }
    record.push_back({tag, std::move(value)});
}

// The numbers are what keyPosition_ stores and DUMP,@Z,N11 reports; -1 means the command is not a
// key word.
int KeyPositionOfWord(std::string_view word)
{
    if (word == "SETKEY") return 1;
    if (word == "ZKEY") return 2;
    if (word == "REGKEY") return 4;
    if (word == "XKEY") return 5;
    if (word == "MGRKEY") return 6;
    if (word == "OFFKEY") return 0;
    return -1;
}

void MakeRaw(int fd)
{
    termios tio{};
    // If tcgetattr fails, the descriptor is left unchanged. cfmakeraw turns off echo and line
    // editing, so frame bytes pass through untouched.
    if (tcgetattr(fd, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);
    }
}

}  // namespace

Record ParseFields(std::string_view text)
{
    Record record;
    if (text.empty()) return record;
    for (const std::string& part : Split(text)) {
        // Empty parts, such as from a trailing comma, are skipped. "P2.5" gives tag 'P' and value
        // "2.5".
        if (part.empty()) continue;
        record.push_back({part[0], part.substr(1)});
    }
    return record;
}

Out Msg(std::string_view message, int delayMs) { return {Frame(message), delayMs}; }
Out Raw(std::string_view bytes, int delayMs) { return {std::string(bytes), delayMs}; }

std::string Garbage()
{
    std::string g = "noise\x01\x7F\xFF";
    std::string badSum = Frame("SYNA");
    // Swaps the last checksum digit for a different digit, so this frame's checksum no longer
    // matches.
    badSum[badSum.size() - 1] = badSum.back() == '0' ? '1' : '0';
    g += badSum;
    // A 100-byte body, one more than kMaxMessage.
    g += Frame(std::string(kMaxMessage + 1, 'A'));
    g += Frame(std::string("RLOA\x01X"));
    g += std::string(1, kStx) + "RLOA" + kEtx + "zz";       // lower-case/not hex
    g += std::string(1, kEtx) + "9A";                       // stray end
    return g;
}

Rule AnswerWith(std::string prefix, std::vector<std::string> messages, int times)
{
    Rule rule{std::move(prefix), times, {}, false, {}};
    // Each message becomes a frame sent with no delay. answer stays false, so the normal answer
    // and its SYNA are replaced.
    for (auto& m : messages) rule.before.push_back(Msg(m));
    return rule;
}

Rule ErrorReply(std::string prefix, int errorNumber, int times)
{
    return AnswerWith(std::move(prefix), {"ERRO,C" + std::to_string(errorNumber) + ",X0000"}, times);
}

Rule Dropped(std::string prefix, int times)
{
    // answer is false, so the dropped command gets nothing but this late ready status.
    return Rule{std::move(prefix), times, {Msg("SYNA", 50)}, false, {}};
}

// ---------------------------------------------------------------------------

SimRegister::SimRegister()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal");
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) throw std::runtime_error("no pseudo-terminal name");
    slavePath_ = name;
    slave_ = open(name, O_RDWR | O_NOCTTY);
    if (slave_ < 0) throw std::runtime_error("cannot open the pseudo-terminal slave");
    MakeRaw(master_);
    MakeRaw(slave_);
    // Only the master is non-blocking, so a write in Flush returns instead of blocking when the
    // line is full.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Both pipe ends are non-blocking, so Wake never blocks and Run can drain the pipe until a
    // read fails.
    if (pipe2(wake_, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    unlockCheck_ = [](long, const std::string& answer) { return Number(answer) >= 0; };
    lastActivity_ = Clock::now();
    // Started last, once every descriptor and field that Run reads is in place.
    thread_ = std::thread([this] { Run(); });
}

SimRegister::~SimRegister()
{
    {
        std::lock_guard lock(mutex_);
        // stop_ is set under the lock before Wake, so Run sees it as soon as poll returns instead
        // of after its timeout. The join comes before the close calls because Run still uses these
        // descriptors.
        stop_ = true;
    }
    Wake();
    thread_.join();
    close(wake_[0]);
    close(wake_[1]);
    close(slave_);
    close(master_);
}

int SimRegister::SlaveOpenCount() const
{
    int count = 0;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return -1;
    while (dirent* entry = readdir(dir)) {
        const int fd = std::atoi(entry->d_name);
        // Skips ".", "..", the register's own slave descriptor and the descriptor opendir holds.
        if (entry->d_name[0] == '.' || fd == slave_ || fd == dirfd(dir)) continue;
        char target[PATH_MAX];
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        // readlink does not add a terminator, so only the first n bytes are compared with the name
        // from ptsname_r.
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string_view(target, static_cast<std::size_t>(n)) == slavePath_) ++count;
    }
    closedir(dir);
    return count;
}

void SimRegister::Wake()
{
    const char c = 1;
    // One byte is enough to end Run's poll. A failed write on a full pipe does no harm, because
    // the pipe is then already readable.
    [[maybe_unused]] auto n = write(wake_[1], &c, 1);
}

// ---- data ----

void SimRegister::SetRecord(char table, int number, Record record)
{
    std::lock_guard lock(mutex_);
    records_[{table, number}] = std::move(record);
}

std::optional<Record> SimRegister::GetRecord(char table, int number) const
{
    std::lock_guard lock(mutex_);
    auto it = records_.find({table, number});
    if (it == records_.end()) return std::nullopt;
    return it->second;
}

void SimRegister::AddPlu(std::string_view fields)
{
    std::lock_guard lock(mutex_);
    plus_.push_back(ParseFields(fields));
}

std::vector<Record> SimRegister::Plus() const
{
    std::lock_guard lock(mutex_);
    return plus_;
}

void SimRegister::SetPluCount(std::optional<long> count)
{
    std::lock_guard lock(mutex_);
    pluCount_ = count;
}

void SimRegister::SetKeyPosition(int position)
{
    std::lock_guard lock(mutex_);
    keyPosition_ = position;
}

int SimRegister::KeyPosition() const
{
    std::lock_guard lock(mutex_);
    return keyPosition_;
}

void SimRegister::SetChallenge(long challenge)
{
    std::lock_guard lock(mutex_);
    challenge_ = challenge;
}

void SimRegister::SetUnlockCheck(std::function<bool(long, const std::string&)> check, int error)
{
    std::lock_guard lock(mutex_);
    unlockCheck_ = std::move(check);
    unlockError_ = error;
}

void SimRegister::SetReport(int function, std::vector<std::string> lines)
{
    std::lock_guard lock(mutex_);
    reports_[function] = std::move(lines);
}

std::vector<std::string> SimRegister::DisplayTexts() const
{
    std::lock_guard lock(mutex_);
    return display_;
}

std::vector<std::string> SimRegister::FiscalRange() const
{
    std::lock_guard lock(mutex_);
    return fiscalRange_;
}

// ---- behaviour ----

void SimRegister::SetSilent(bool silent)
{
    std::lock_guard lock(mutex_);
    silent_ = silent;
}

void SimRegister::SetBusy(bool busy)
{
    std::lock_guard lock(mutex_);
    busy_ = busy;
}

void SimRegister::SetHeartbeat(int intervalMs, std::string word)
{
    {
        std::lock_guard lock(mutex_);
        heartbeatMs_ = intervalMs;
        heartbeatWord_ = std::move(word);
    }
    Wake();
}

void SimRegister::SetReadyAfterAnswer(int count)
{
    std::lock_guard lock(mutex_);
    readyAfter_ = count;
}

void SimRegister::AddRule(Rule rule)
{
    std::lock_guard lock(mutex_);
    rules_.push_back(std::move(rule));
}

// ---- talking ----

void SimRegister::Send(std::string_view message, int delayMs)
{
    SendRaw(Frame(message), delayMs);
}

void SimRegister::SendRaw(std::string_view bytes, int delayMs)
{
    {
        std::lock_guard lock(mutex_);
        Queue(Raw(bytes, delayMs));
    }
    Wake();
}

void SimRegister::SendReady(int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += Frame("SYNA");
    SendRaw(bytes);
}

// ---- what it received ----

std::vector<std::string> SimRegister::Commands() const
{
    std::lock_guard lock(mutex_);
    return commands_;
}

void SimRegister::ClearCommands()
{
    std::lock_guard lock(mutex_);
    commands_.clear();
}

int SimRegister::BadFrames() const
{
    std::lock_guard lock(mutex_);
    return reader_.BadFrames();
}

bool SimRegister::WaitForCommands(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return commands_.size() >= count; });
}

bool SimRegister::WaitForCommand(const std::function<bool(const std::string&)>& match,
                                 std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        for (const auto& c : commands_)
            if (match(c)) return true;
        return false;
    });
}

bool SimRegister::WaitIdle(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return pending_.empty(); });
}

// ---- the register's thread ----

void SimRegister::Queue(const Out& out)
{
    const auto now = Clock::now();
    const auto start = std::max(now, lastDue_);
    // Each output is due delayMs after the later of now and the previous due time, so delays add
    // up. Two 50 ms Outs queued together go out at +50 ms and +100 ms.
    lastDue_ = start + std::chrono::milliseconds(out.delayMs);
    pending_.emplace_back(lastDue_, out.bytes);
}

void SimRegister::Flush()
{
    // Everything due goes out in one write, as a register sends an answer
    // and its ready status in one burst.
    const auto now = Clock::now();
    std::string bytes;
    // pending_ is in due order because Queue never assigns a due time earlier than lastDue_.
    while (!pending_.empty() && pending_.front().first <= now) {
        bytes += pending_.front().second;
        pending_.pop_front();
    }
    if (!bytes.empty()) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                break;   // the line is full: a register talking to nobody loses its words
            }
        }
        // The write time counts as activity, so the heartbeat measures quiet time from the last
        // output.
        lastActivity_ = now;
        changed_.notify_all();
    }
}

void SimRegister::Run()
{
    char buffer[4096];
    while (true) {
        // With nothing pending and the heartbeat off, poll still returns once a second.
        int timeoutMs = 1000;
        {
            std::lock_guard lock(mutex_);
            if (stop_) return;
            const auto now = Clock::now();
            if (!pending_.empty()) {
                const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(pending_.front().first - now);
                // The +1 ms makes up for the truncated duration, so poll does not return just
                // before the item is due and spin.
                timeoutMs = std::max<int>(0, static_cast<int>(wait.count()) + 1);
            } else if (heartbeatMs_ > 0) {
                const auto due = lastActivity_ + std::chrono::milliseconds(heartbeatMs_);
                // A heartbeat is queued only when nothing else is pending. Timeout 0 lets this
                // pass's Flush send it at once.
                if (due <= now) {
                    Queue(Msg(heartbeatWord_));
                    timeoutMs = 0;
                } else {
                    timeoutMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count()) + 1;
                }
            }
        }
        pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        poll(fds, 2, timeoutMs);
        if (fds[1].revents & POLLIN) {
            // Drains every wake byte, so several Wake calls fold into one pass.
            while (read(wake_[0], buffer, sizeof buffer) > 0) {
            }
        }
        if (fds[0].revents & POLLIN) {
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n > 0) {
                std::lock_guard lock(mutex_);
                // Received bytes also count as activity and push the heartbeat back.
                lastActivity_ = Clock::now();
                for (const std::string& command : reader_.Feed(std::string_view(buffer, static_cast<std::size_t>(n))))
                    Handle(command);
                changed_.notify_all();
            }
        }
        std::lock_guard lock(mutex_);
        // Runs on every pass, so all zero-delay messages Handle queued for one burst of input go
        // out in a single write.
        Flush();
    }
}

// Called with the lock held.
void SimRegister::Handle(const std::string& command)
{
    // Recorded before the silent and busy checks, so those commands still appear in Commands().
    commands_.push_back(command);
    if (silent_) return;
    if (busy_) {
        Queue(Msg("SYNB"));
        return;
    }
    for (auto it = rules_.begin(); it != rules_.end(); ++it) {
        // Rules are tried in the order they were added; only the first live match fires.
        if (it->times <= 0 || !RuleMatches(it->prefix, command)) continue;
        --it->times;
        // Copied first because erase invalidates the iterator and the element.
        const Rule rule = *it;
        if (it->times <= 0) rules_.erase(it);
        for (const Out& out : rule.before) Queue(out);
        if (rule.answer)
            for (const std::string& m : Answer(command)) Queue(Msg(m));
        for (const Out& out : rule.after) Queue(out);
        return;
    }
    for (const std::string& m : Answer(command)) Queue(Msg(m));
}

std::string SimRegister::Trailer()
{
    char text[8];
    // The modulo keeps four digits: the 10001st call prints X0000 again. ",X" plus four digits
    // plus the terminator fits the eight bytes.
    std::snprintf(text, sizeof text, ",X%04d", sequence_++ % 10000);
    return text;
}

std::string SimRegister::RenderRecord(char table, long number, const Record& record)
{
    std::string out = "RDUM,@";
    out += table;
    out += ",N" + std::to_string(number);
    // The text field comes first, the others in the order they were stored.
    for (const Field& f : record)
        if (f.tag == ':') out += ",:" + f.value;
    for (const Field& f : record)
        if (f.tag != ':') out += std::string(",") + f.tag + f.value;
    if (table != '3') out += ",Z0";   // the register's own field after the record
    return out + Trailer();
}

std::vector<std::string> SimRegister::Answer(const std::string& command)
{
    std::vector<std::string> out;
    // ready starts at readyAfter_ and gains one for CLEA and key words, so with the default of 1
    // they send two SYNA.
    int ready = readyAfter_;
    const std::vector<std::string> parts = Split(command);
    const std::string& word = parts[0];
    // Needs exactly one table character after '@' and a part starting with N, as in "DUMP,@B,N3".
    const bool hasTable = parts.size() >= 3 && parts[1].size() == 2 && parts[1][0] == '@' && StartsWith(parts[2], "N");

    if ((word == "LOAD" || word == "DUMP") && hasTable) {
        const char table = parts[1][1];
        const long number = Number(std::string_view(parts[2]).substr(1));
        // A non-digit, empty or over-long number gives ERRO,C99, still followed by the ready
        // status.
        if (number < 0) {
            out.push_back("ERRO,C99" + Trailer());
        } else if (word == "LOAD") {
            Record fields;
            for (std::size_t i = 3; i < parts.size(); ++i)
                if (!parts[i].empty()) fields.push_back({parts[i][0], parts[i].substr(1)});
            // Number's nine-digit limit keeps the value inside int range.
            out = AnswerLoad(table, static_cast<int>(number), fields);
        } else {
            out = AnswerDump(table, number);
        }
    } else if (command == "BLKC,@B") {
        // Sets V and Q to "0" on every PLU, adding them if missing. out stays empty, so only the
        // ready status is sent.
        for (Record& plu : plus_) {
            SetField(plu, 'V', "0");
            SetField(plu, 'Q', "0");
        }
    } else if (command == "CLEA") {
        ++ready;
    } else if (StartsWith(command, "DISP,:")) {
        display_.push_back(command.substr(6));   // shown; the register says nothing
        // Returns before the ready loop, so no SYNA follows.
        return {};
    } else if (StartsWith(command, "FUNC,N")) {
        out = AnswerFunction(command.substr(6));
    } else if (KeyPositionOfWord(command) >= 0) {
        keyPosition_ = KeyPositionOfWord(command);
        ++ready;
    } else if (StartsWith(command, "PLUA")) {
        return {};
    } else {
        out.push_back("ERRO,C99" + Trailer());
    }
    for (int i = 0; i < ready; ++i) out.push_back("SYNA");
    return out;
}

std::vector<std::string> SimRegister::AnswerLoad(char table, int number, const Record& fields)
{
    // Trailer is taken here for every LOAD, so a refused G or a failed B delete uses two sequence
    // numbers.
    const std::string rloa = std::string("RLOA,@") + table + ",N" + std::to_string(number) + Trailer();
    if (table == 'G') {
        const std::string* answer = FieldValue(fields, 'S');
        // A LOAD without an S field is refused like a wrong answer.
        if (!answer || !unlockCheck_(challenge_, *answer))
            return {"ERRO,C" + std::to_string(unlockError_) + Trailer()};
        return {rloa};
    }
    if (table == 'B') {
        const std::string* code = FieldValue(fields, 'C');
        const std::string barcode = code ? *code : std::string();
        auto known = std::find_if(plus_.begin(), plus_.end(), [&](const Record& plu) {
            const std::string* c = FieldValue(plu, 'C');
            // A PLU with no C field matches a LOAD with no C field, since both compare as empty.
            return (c ? *c : std::string()) == barcode;
        });
        if (const std::string* k = FieldValue(fields, 'K'); k && *k == "1") {
            if (known == plus_.end()) return {"ERRO,C300" + Trailer()};
            plus_.erase(known);
            return {rloa};
        }
        // A new barcode is appended, so its dump number becomes the new list size.
        if (known == plus_.end()) {
            plus_.push_back({});
            known = plus_.end() - 1;
        }
        // Only the text, C, P and R fields are copied. Any other tag in the LOAD is ignored, and
        // existing V and Q values stay.
        for (char tag : {':', 'C', 'P', 'R'})
            if (const std::string* v = FieldValue(fields, tag)) SetField(*known, tag, *v);
        return {rloa};
    }
    // Other tables replace the whole record and keep the field order of the LOAD.
    records_[{table, number}] = fields;
    return {rloa};
}

std::vector<std::string> SimRegister::AnswerDump(char table, long number)
{
    // Built before the switch, so every DUMP advances sequence_, and a returned record's trailer
    // is one number further on.
    const std::string absent = "ERRO,C302" + Trailer();
    const std::string head = std::string("RDUM,@") + table + ",N" + std::to_string(number);
    switch (table) {
    case 'B':
        if (number == 30000) return {"ERRO,C301" + Trailer()};
        // Numbers are 1-based positions in plus_. Deleting a PLU shifts every later one down by
        // one.
        if (number >= 1 && number <= static_cast<long>(plus_.size()))
            return {RenderRecord('B', number, plus_[static_cast<std::size_t>(number - 1)])};
        return {absent};
    case 'Z':
        if (number == 5)
            return {head + ",N" + std::to_string(pluCount_.value_or(static_cast<long>(plus_.size()))) + ",Z0" + Trailer()};
        if (number == 11) return {head + ",K" + std::to_string(keyPosition_) + ",Z0" + Trailer()};
        return {absent};
    case 'G':
        if (number == 1) return {head + ",S" + std::to_string(challenge_) + ",Z0" + Trailer()};
        return {absent};
    default: {
        // Cast to int to match the key type of records_.
        auto it = records_.find({table, static_cast<int>(number)});
        if (it == records_.end()) return {absent};
        return {RenderRecord(table, number, it->second)};
    }
    }
}

std::vector<std::string> SimRegister::AnswerFunction(const std::string& digits)
{
    const long number = Number(digits);
    std::vector<std::string> out;
    int report = -1;
    // After N193 or N194, the next two FUNC commands are stored as raw digits, and the second
    // prints that report. For example, N193, N1, N5 records "1" and "5" and then prints report
    // 193.
    if (fiscalValuesDue_ > 0) {
        fiscalRange_.push_back(digits);
        if (--fiscalValuesDue_ == 0) report = fiscalFunction_;
    } else if (number == 193 || number == 194) {
        fiscalFunction_ = static_cast<int>(number);
        fiscalValuesDue_ = 2;
        fiscalRange_.clear();
    } else {
        // Input that is not decimal gives -1, so nothing is printed.
        report = static_cast<int>(number);
    }
    if (report >= 0) {
        auto it = reports_.find(report);
        // An unset report prints no lines; Answer still appends the ready status.
        if (it != reports_.end())
            for (const std::string& line : it->second) out.push_back("PRNO,:" + line + Trailer());
    }
    return out;
}

}  // namespace simreg
