// Sales and PLU dumps into host files, and clearing the PLU sales.
#include "ecrlink/Commands.h"
#include "ecrlink/Exports.h"
#include "ecrlink/OutFile.h"

namespace ecr {

namespace {

constexpr int kSalesHigh = 30000;
constexpr int kSalesLow = 30001;

// Sends the request for one PLU record and reads until its RDUM arrives.
// Returns kOk with the record in reply, kBusy on SYNB or a silent register,
// or kBadReply when the register reports the end of the records.
int DumpPluRecord(Link& link, int record, std::string& reply, int* sendResult)
{
    const std::string command = DumpCommand('B', record);
    const std::string prefix = DumpReplyPrefix('B', record);
    const int sent = link.Send(command);
    if (sendResult)
        *sendResult = sent;
    bool resendDue = false;
    int readyResends = 0;
    SilenceTimer silence(link.Times().silenceMs);
    for (;;) {
        bool gotMessage = false;
        if (link.WaitForReply(prefix, reply, &gotMessage))
            return kOk;
        if (gotMessage) {
            if (StartsWith(reply, "SYNB"))
                return kBusy;
            if (StartsWith(reply, "ERRO,C302"))
                return kBadReply;
            // A ready status sends the request again, once nothing more is
            // waiting: the record may already be right behind it.
            if (StartsWith(reply, "SYNA"))
                resendDue = true;
            silence.Reset();
        } else if (resendDue) {
            if (readyResends++ == kMaxReadyResends)
                return kBusy;
            link.Resend(command);
            resendDue = false;
        } else {
            if (silence.Expired())
                return kBusy;
            link.IdlePause();
        }
    }
}

// Whether a request that went out makes an export without records a success
// (the sales export) or not (the PLU export).
enum class SentCounts { No, Yes };

// Dumps the PLU records from number 1 on into file, handing each parsed one
// to writeRecord (kOk to go on), until the register reports the end of the
// records; the result then depends on whether the file was closed cleanly.
template <class WriteRecord>
int DumpPluRecords(Link& link, OutFile& file, SentCounts sentCounts, WriteRecord writeRecord)
{
    int result = kBadReply;
    for (int record = 1;; ++record) {
        std::string reply;
        int sent = 0;
        const int rc = DumpPluRecord(link, record, reply, &sent);
        if (sentCounts == SentCounts::Yes && sent == 0)
            result = kOk;
        if (rc == kBadReply) // the end of the records
            return file.Close() ? result : kBadReply;
        if (rc != kOk)
            return rc;
        const auto parsed = ParsePluRecord(reply);
        if (!parsed)
            return kBadReply;
        if (const int written = writeRecord(*parsed); written != kOk)
            return written;
        result = kOk;
    }
}

// Reads the answers to the priming request (see GetSales).
int PrimeSales(Link& link, const std::string& priming, int filter)
{
    const std::string_view ends = filter == 0 ? "ERRO,C302" : "ERRO,C301";
    const std::string_view other = filter == 0 ? "ERRO,C301" : "ERRO,C302";
    link.Send(priming);
    std::string reply;
    for (;;) {
        bool gotMessage = false;
        link.WaitForReply("SYNA", reply, &gotMessage);
        if (!gotMessage || StartsWith(reply, "RDUM,ERRO,C3") || StartsWith(reply, ends))
            return kOk;
        if (StartsWith(reply, "SYNB"))
            return kBusy;
        if (StartsWith(reply, "SYNA")) {
            link.Resend(priming);
            return kOk;
        }
        if (!StartsWith(reply, other))
            return kOk;
    }
}

} // namespace

int GetSales(Link& link, SalesExport which, const char* fileName, int filter)
{
    if (!fileName || !*fileName)
        return kBadText;
    if (!link.IsOpen())
        return kNotOpen;

    const bool high = which == SalesExport::GetSales ? filter != 0 : filter == 1;
    if (PrimeSales(link, DumpCommand('B', high ? kSalesHigh : kSalesLow), filter) != kOk)
        return kBusy;
    if (link.WaitNotBusy() != kOk)
        return kBusy;

    OutFile file(fileName, "wb");
    if (!file.IsOpen())
        return kBadReply;
    // The host's message loop cannot run inside the library here; the poll
    // thread waits for the end of the export.
    return DumpPluRecords(link, file, SentCounts::Yes, [&](const PluRecord& record) {
        const std::string line = SalesLine(record, filter);
        if (!line.empty() && !file.WriteLine(line))
            return kBadReply;
        return kOk;
    });
}

int GetPlu(Link& link, const char* fileName)
{
    if (!fileName || !*fileName)
        return kBadText;
    if (!link.IsOpen())
        return kNotOpen;

    OutFile file(fileName, "ab");
    if (!file.IsOpen())
        return kBadReply;
    return DumpPluRecords(link, file, SentCounts::No, [&](const PluRecord& record) {
        if (!file.WriteLine(PluLine(record)))
            return kBadReply;

        // The register reports ready after each record; without it the dump
        // is cut short.
        bool ready = false;
        std::string status;
        for (int i = 0; i < 50 && !ready; ++i) {
            ready = link.WaitForReply("SYNA", status);
            if (!ready)
                link.Pause(link.Times().pluSynaPauseMs);
        }
        return ready ? kOk : kBusy;
    });
}

int ClearSales(Link& link)
{
    if (!link.IsOpen())
        return kNotOpen;
    std::string reply;
    return link.Exchange("BLKC,@B", "SYNA", Variant::ClearSales, reply);
}

} // namespace ecr
