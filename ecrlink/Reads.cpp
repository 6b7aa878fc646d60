// Record reads: one DUMP per record (two for a header line), the RDUM answer
// cut into its fields and handed to the host as a comma-separated text.
#include "ecrlink/Commands.h"
#include "ecrlink/Exports.h"

#include <functional>
#include <optional>

namespace ecr {

namespace {

using Parser = std::function<std::optional<std::string>(std::string_view)>;

// Dumps one record; the answer must be the RDUM of the record asked for.
int Dump(Link& link, char table, int record, std::string& reply, Variant variant = Variant::Dump)
{
    // Exchange sends the DUMP and expects the RDUM prefix of the same table and record, so an
    // answer for another record is not taken.
    return link.Exchange(DumpCommand(table, record), DumpReplyPrefix(table, record), variant, reply);
}

// Order of steps: open check, one exchange, then the parser. A parser that returns nothing gives
// kBadReply; otherwise PutBuffer's result is returned.
int ReadRecord(Link& link, char table, int number, char* buffer, const Parser& parse)
{
    if (!link.IsOpen())
        return kNotOpen;
    std::string reply;
    if (const int rc = Dump(link, table, number, reply); rc != kOk)
        return rc;
    const auto text = parse(reply);
    if (!text)
        return kBadReply;
    return PutBuffer(buffer, *text);
}

// Clears the caller's text so that a read that fails afterwards leaves it empty.
void MakeEmpty(char* buffer) { buffer[0] = '\0'; }

using NumberedParser = std::optional<std::string> (*)(int number, std::string_view reply);

// Reads record `number` of a numbered table, its reply parsed for that
// number; kBadNumber, before anything is sent, when the table has no such
// record.
int ReadNumbered(Link& link, char table, int number, bool numberExists, char* buffer,
                 NumberedParser parse)
{
    if (!numberExists)
        return kBadNumber;
    // The lambda keeps the record number so the parser can check the reply against it.
    return ReadRecord(link, table, number, buffer,
                      [number, parse](std::string_view r) { return parse(number, r); });
}

// Record numbers start at 1; departments, for example, run from 1 to 10.
bool InRange(int number, int last) { return number >= 1 && number <= last; }

} // namespace

int GetDepartment(Link& link, int number, char* buffer)
{
    if (!buffer)
        return kBadText;
    return ReadNumbered(link, 'R', number, InRange(number, 10), buffer, ParseDepartmentReply);
}

int GetCurrency(Link& link, int number, char* buffer)
{
    if (!buffer)
        return kBadText;
    return ReadNumbered(link, 'V', number, InRange(number, 10), buffer, ParseCurrencyReply);
}

int GetVat(Link& link, char* buffer)
{
    if (!buffer)
        return kBadText;
    return ReadRecord(link, '6', 1, buffer, [](std::string_view r) { return ParseVatReply(r); });
}

int GetGroup(Link& link, int number, char* buffer)
{
    if (!buffer)
        return kBadText;
    return ReadNumbered(link, '7', number, InRange(number, 5), buffer, ParseGroupReply);
}

int GetOperator(Link& link, int number, char* buffer)
{
    if (!buffer)
        return kBadText;
    // Operator, tender and modifier reads clear the buffer first, so any failure below leaves an
    // empty text.
    MakeEmpty(buffer);
    return ReadNumbered(link, 'O', number, InRange(number, 15), buffer, ParseOperatorReply);
}

int GetTender(Link& link, int number, char* buffer)
{
    if (!buffer)
        return kBadText;
    MakeEmpty(buffer);
    return ReadNumbered(link, 'T', number, InRange(number, 15), buffer, ParseTenderReply);
}

int GetModifier(Link& link, int number, char* buffer)
{
    if (!buffer)
        return kBadText;
    MakeEmpty(buffer);
    // Whether a modifier number exists is decided by ModifierName, not by a plain range.
    return ReadNumbered(link, 'M', number, ModifierName(number).has_value(), buffer,
                        ParseModifierReply);
}

int GetHeader(Link& link, int line, char* buffer)
{
    if (!buffer)
        return kBadText;
    if (!InRange(line, 9))
        return kBadNumber;
    if (!link.IsOpen())
        return kNotOpen;
    std::string text = std::to_string(line) + ",";
    for (int half = 0; half < 2; ++half) {
        std::string reply;
        if (const int rc = Dump(link, '3', 2 * line - 1 + half, reply); rc != kOk)
            return rc;
        const auto part = ParseHeaderHalf(reply);
        if (!part)
            return kBadReply;
        text += *part;
    }
    return PutBuffer(buffer, text);
}

int GetPluNumber(Link& link)
{
    if (!link.IsOpen())
        return kNotOpen;
    std::string reply;
    // Record 5 of table 'Z' is read with the PluNumber variant instead of the usual dump variant.
    if (const int rc = Dump(link, 'Z', 5, reply, Variant::PluNumber); rc != kOk)
        return rc;
    const auto count = ParsePluCountReply(reply);
    if (!count)
        return kBadReply;
    // A count of 29999 or more is reported as 0.
    return *count < 29999 ? static_cast<int>(*count) : 0;
}

} // namespace ecr
