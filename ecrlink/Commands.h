// Command texts the library sends and the parsers of the register's
// replies. Pure functions: texts in, texts out.
//
// Names and texts given to the builders are host texts (code page 1254);
// the builders upper-case and encode them. The callers have checked them.
#pragma once

#include "ecrlink/NumberText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ecr {

// ---- record loads
std::string LoadPluCommand(std::int64_t price, std::string_view name, std::string_view barcode, int department);
std::string LoadDepartmentCommand(int number, std::string_view name, std::int64_t price, int g, int f, int b,
                                  int v, std::int64_t m);
std::string LoadGroupCommand(int number, std::string_view name);
std::string LoadTenderCommand(int number, std::string_view name, std::int64_t m, std::int64_t r);
std::string LoadVatCommand(std::int64_t h, std::int64_t j, std::int64_t k, std::int64_t l, std::int64_t m,
                           std::int64_t o);
// The two half lines of a message line: centred in 32 columns, cut in two
// halves of 16, each upper-cased and encoded.
std::pair<std::string, std::string> MessageHalves(std::string_view text);
std::string LoadMessageCommand(int record, std::string_view encodedHalf);
std::string LoadOperatorCommand(int number, std::string_view name);
std::string LoadCurrencyCommand(int number, std::string_view name, int p, double v, std::int64_t l);
// The fixed name of a modifier number (host text); nothing for a number the
// register has no modifier for.
std::optional<std::string_view> ModifierName(int number);
std::string LoadModifierCommand(int number, int o, int g, double f, double m);
std::string DeletePluCommand(std::string_view barcode);
std::string LoadLogoCommand(int row, std::string_view line);

// ---- DUMP requests and the start of the RDUM message that answers them
std::string DumpCommand(char table, std::int64_t record);
std::string DumpReplyPrefix(char table, std::int64_t record);

// ---- key switch and report functions
std::string_view KeySwitchWord(std::int32_t position);
std::string FunctionCommand(int number);
// "FUNC,N" + the number as four digits with leading zeros.
std::string FiscalNumberCommand(int number);
// Day, month and year as two digits each (the year's last two digits).
std::string FiscalDateDigits(int day, int month, int year);
bool IsValidDate(int day, int month, int year);

// ---- RDUM parsers: the comma-separated text for the host's buffer, or
// nothing when the reply does not hold the fields.
std::optional<std::string> ParseDepartmentReply(int number, std::string_view reply);
std::optional<std::string> ParseCurrencyReply(int number, std::string_view reply);
std::optional<std::string> ParseVatReply(std::string_view reply);
std::optional<std::string> ParseGroupReply(int number, std::string_view reply);
std::optional<std::string> ParseOperatorReply(int number, std::string_view reply);
std::optional<std::string> ParseTenderReply(int number, std::string_view reply);
std::optional<std::string> ParseModifierReply(int number, std::string_view reply);
// One half line of a header: everything after the colon, decoded.
std::optional<std::string> ParseHeaderHalf(std::string_view reply);
std::optional<std::int64_t> ParsePluCountReply(std::string_view reply);
// The key position digit (14th character) of the answer to "DUMP,@Z,N11".
std::optional<int> ParseKeyPositionReply(std::string_view reply);

// ---- PLU records of the dumps
struct PluRecord {
    std::string name;   // as the register sent it
    double code = 0;
    Currency price = 0;
    Currency amount = 0;
    double quantity = 0;
    int department = 1;
};
std::optional<PluRecord> ParsePluRecord(std::string_view reply);
// The sales line (no line end); empty when the filter leaves the record out.
std::string SalesLine(const PluRecord& record, int filter);
std::string PluLine(const PluRecord& record);

// ---- reports: the line of a "PRNO,:" message, decoded; nothing when the
// message is no printed line (or, in fiscal reports, one left out).
std::optional<std::string> ReportLine(std::string_view message, bool fiscal);

} // namespace ecr
