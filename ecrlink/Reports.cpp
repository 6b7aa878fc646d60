// Reports: the register prints a report and the printed lines come back to
// the host as one text, each line ended by a carriage return.
#include "ecrlink/Commands.h"
#include "ecrlink/Exports.h"

namespace ecr {

namespace {

// Key positions as ReceiveKeyPos reports them: 5 for X, 2 for Z.
constexpr int kKeyX = 5;
constexpr int kKeyZ = 2;

// Collects the printed lines until SYNA; -1 when an ERR message ends the
// report, -20 when the register falls silent.
int CollectReport(Link& link, bool fiscal, std::string& text)
{
    text.clear();
    std::string message;
    // The timer restarts on each message received, so only a gap longer than reportSilenceMs ends
    // the report with kBusy, however long the whole report runs.
    SilenceTimer silence(link.Times().reportSilenceMs);
    for (;;) {
        if (link.ReadRaw(message) != 0) {
            if (silence.Expired())
                return kBusy;
            // A nonzero ReadRaw means nothing arrived, so the loop pauses and polls again.
            link.IdlePause();
            continue;
        }
        silence.Reset();
        if (StartsWith(message, "PRNO")) {
            // ReportLine may drop a PRNO message; each line kept is followed by '\r'.
            if (const auto line = ReportLine(message, fiscal)) {
                text += *line;
                text.push_back('\r');
            }
        } else if (StartsWith(message, "ERR")) {
            return kBadReply;
        } else if (StartsWith(message, "SYNA")) {
            return kOk;
        }
    }
}

int StoreReport(ReportStore& store, std::string text, char** report)
{
    store.push_back(std::move(text));
    *report = store.back().data();
    return kOk;
}

int CollectInto(Link& link, ReportStore& store, bool fiscal, char** report)
{
    std::string text;
    if (const int rc = CollectReport(link, fiscal, text); rc != kOk)
        return rc;
    return StoreReport(store, std::move(text), report);
}

// Waits for the register, then sends (no result looked at).
int WaitAndSend(Link& link, const std::string& command)
{
    if (link.WaitReady() != kOk)
        return kBusy;
    link.Send(command);
    return kOk;
}

// Waits for the register, then sends until the send succeeds.
int WaitAndSendRepeated(Link& link, const std::string& command)
{
    if (link.WaitReady() != kOk)
        return kBusy;
    const int rc = link.SendRepeated(command);
    // The pause runs after every send, whether it succeeded or not.
    link.Pause(link.Times().pauseMs);
    return rc;
}

// The key position, or nothing when it cannot be read.
std::optional<int> KeyPosition(Link& link)
{
    std::int32_t position = 0;
    if (ReceiveKeyPos(link, &position) != kOk)
        return std::nullopt;
    return position;
}

int FiscalReport(Link& link, ReportStore& store, int zMode, char** report, const std::string& functionCommand,
                 const std::string& first, const std::string& last)
{
    const auto key = KeyPosition(link);
    // Fiscal reports need the Z key when zMode is nonzero and the X key otherwise. A wrong or
    // unreadable key gives kBadReply here, not kWrongKey.
    if (!key || *key != (zMode != 0 ? kKeyZ : kKeyX))
        return kBadReply;
    // Sends the function command, then the first bound, then the last, each after waiting for the
    // register. The first failure stops the rest, and nothing is collected.
    for (const std::string* command : {&functionCommand, &first, &last})
        if (const int rc = WaitAndSendRepeated(link, *command); rc != kOk)
            return rc;
    // fiscal is true only here, so ReportLine treats these lines in fiscal form.
    return CollectInto(link, store, true, report);
}

} // namespace

int GetZRep(Link& link)
{
    const auto key = KeyPosition(link);
    if (!key)
        return kBadReply;
    if (*key != kKeyZ)
        return kWrongKey;
    if (link.WaitReady() != kOk)
        return kBusy;
    // Function 1 in the Z position starts the Z report; only the send result is returned, and the
    // printed lines are not collected.
    return link.Send(FunctionCommand(1));
}

int GetXRep(Link& link, ReportStore& store, char** report)
{
    if (!report)
        return kBadText;
    const auto key = KeyPosition(link);
    if (!key)
        return kBadReply;
    if (*key != kKeyX)
        return kWrongKey;
    // The same function 1 in the X position gives the X report, which is collected.
    if (const int rc = WaitAndSend(link, FunctionCommand(1)); rc != kOk)
        return rc;
    return CollectInto(link, store, false, report);
}

int GetModeReport(Link& link, ReportStore& store, ModeReport which, int zMode, char** report)
{
    if (!report)
        return kBadText;
    int function = 0;
    switch (which) {
    case ModeReport::SCasiyer: function = 4; break;
    case ModeReport::TCasiyer: function = 7; break;
    case ModeReport::Finance: function = 3; break;
    case ModeReport::Hourly: function = 8; break;
    }
    // For SCasiyer, *report already points at an empty stored text before the key check, so an
    // early return still leaves it set.
    if (which == ModeReport::SCasiyer)
        StoreReport(store, std::string(), report);

    const auto key = KeyPosition(link);
    if (!key)
        return kBadReply;
    // In Z mode a wrong key gives kWrongKey, while in X mode a wrong key gives kBadReply.
    if (zMode != 0 && *key != kKeyZ)
        return kWrongKey;
    if (zMode == 0 && *key != kKeyX)
        return kBadReply;
    if (const int rc = WaitAndSend(link, FunctionCommand(function)); rc != kOk)
        return rc;
    return CollectInto(link, store, false, report);
}

int GetFiscalRepWithNo(Link& link, ReportStore& store, int zMode, char** report, int first, int last)
{
    if (!report)
        return kBadText;
    // Report numbers must be 1 to 9999, with first not after last.
    if (first > last || first == 0 || last == 0 || first > 9999 || last > 9999)
        return kBadNumber;
    return FiscalReport(link, store, zMode, report, FunctionCommand(193), FiscalNumberCommand(first),
                        FiscalNumberCommand(last));
}

int GetFiscalRepWithDate(Link& link, ReportStore& store, int zMode, char** report, int firstDay, int firstMonth,
                         int firstYear, int lastDay, int lastMonth, int lastYear)
{
    if (!report)
        return kBadText;
    if (!IsValidDate(firstDay, firstMonth, firstYear) || !IsValidDate(lastDay, lastMonth, lastYear))
        return kBadNumber;
    // Each date becomes year*10000 + month*100 + day, so one comparison orders by year, then
    // month, then day.
    const long firstKey = firstYear * 10000L + firstMonth * 100L + firstDay;
    const long lastKey = lastYear * 10000L + lastMonth * 100L + lastDay;
    if (firstKey > lastKey)
        return kBadNumber;
    // Function 194 selects a date range, and each bound is sent as "FUNC,N" followed by its date
    // digits.
    return FiscalReport(link, store, zMode, report, FunctionCommand(194),
                        "FUNC,N" + FiscalDateDigits(firstDay, firstMonth, firstYear),
                        "FUNC,N" + FiscalDateDigits(lastDay, lastMonth, lastYear));
}

} // namespace ecr
