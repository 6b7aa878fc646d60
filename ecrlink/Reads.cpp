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
    return link.Exchange(DumpCommand(table, record), DumpReplyPrefix(table, record), variant, reply);
}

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

void MakeEmpty(char* buffer) { buffer[0] = '\0'; }

} // namespace

int GetDepartment(Link& link, int number, char* buffer)
{
    if (!buffer)
        return kBadText;
    if (number < 1 || number > 10)
        return kBadNumber;
    return ReadRecord(link, 'R', number, buffer,
                      [number](std::string_view r) { return ParseDepartmentReply(number, r); });
}

int GetCurrency(Link& link, int number, char* buffer)
{
    if (!buffer)
        return kBadText;
    if (number < 1 || number > 10)
        return kBadNumber;
    return ReadRecord(link, 'V', number, buffer,
                      [number](std::string_view r) { return ParseCurrencyReply(number, r); });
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
    if (number < 1 || number > 5)
        return kBadNumber;
    return ReadRecord(link, '7', number, buffer,
                      [number](std::string_view r) { return ParseGroupReply(number, r); });
}

int GetOperator(Link& link, int number, char* buffer)
{
    if (!buffer)
        return kBadText;
    MakeEmpty(buffer);
    if (number < 1 || number > 15)
        return kBadNumber;
    return ReadRecord(link, 'O', number, buffer,
                      [number](std::string_view r) { return ParseOperatorReply(number, r); });
}

int GetTender(Link& link, int number, char* buffer)
{
    if (!buffer)
        return kBadText;
    MakeEmpty(buffer);
    if (number < 1 || number > 15)
        return kBadNumber;
    return ReadRecord(link, 'T', number, buffer,
                      [number](std::string_view r) { return ParseTenderReply(number, r); });
}

int GetModifier(Link& link, int number, char* buffer)
{
    if (!buffer)
        return kBadText;
    MakeEmpty(buffer);
    if (!ModifierName(number))
        return kBadNumber;
    return ReadRecord(link, 'M', number, buffer,
                      [number](std::string_view r) { return ParseModifierReply(number, r); });
}

int GetHeader(Link& link, int line, char* buffer)
{
    if (!buffer)
        return kBadText;
    if (line < 1 || line > 9)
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
    if (const int rc = Dump(link, 'Z', 5, reply, Variant::PluNumber); rc != kOk)
        return rc;
    const auto count = ParsePluCountReply(reply);
    if (!count)
        return kBadReply;
    return *count < 29999 ? static_cast<int>(*count) : 0;
}

} // namespace ecr
