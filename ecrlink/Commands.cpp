/*
 * Builds the command texts sent to the register and turns its RDUM and PRNO replies into
 * comma-separated host texts. Builders join a fixed "LOAD,@table,N..." head with tagged fields and
 * pass names through RegisterName. Parsers first cut a body out of the reply, either after the
 * first colon or from the 13th character, and in both cases drop the last six characters. They
 * then split the body into tagged fields and re-format each value with the number helpers,
 * returning nothing as soon as one field fails. No state is shared: every function depends only on
 * its arguments.
 */
#include "ecrlink/Commands.h"

#include "ecrlink/RegisterText.h"

#include <vector>

namespace ecr {

namespace {

constexpr std::size_t kTrailer = 6; // characters at the end of RDUM/PRNO messages that no field uses

std::string W(std::int64_t value) { return FormatWhole(value); }

bool StartsWith(std::string_view text, std::string_view prefix)
{
    // substr clamps to the text's length, so a text shorter than the prefix compares unequal
    // instead of throwing.
    return text.substr(0, prefix.size()) == prefix;
}

// The text after the message's first colon, without its last six characters.
std::optional<std::string_view> AfterColon(std::string_view reply)
{
    const std::size_t colon = reply.find(':');
    // The guards require a colon, a reply of at least six characters, and a colon that lies before
    // the trailer. For "X:AB123456" (size 10, colon at 1), the result is substr(2, 2) = "AB". A
    // colon seven characters from the end gives an empty body.
    if (colon == std::string_view::npos || reply.size() < kTrailer || reply.size() - kTrailer < colon + 1)
        return std::nullopt;
    return reply.substr(colon + 1, reply.size() - kTrailer - colon - 1);
}

// The text from the message's 13th character, without its last six.
std::optional<std::string_view> From13th(std::string_view reply)
{
    // A reply of exactly 18 characters gives an empty body; anything shorter gives nothing.
    if (reply.size() < 12 + kTrailer)
        return std::nullopt;
    return reply.substr(12, reply.size() - kTrailer - 12);
}

// Fields of a body: the first runs up to the first comma; each next one
// starts after a comma and its tag character and runs up to the next comma
// (the last one to the end of the body).
std::vector<std::string_view> TaggedFields(std::string_view body)
{
    std::vector<std::string_view> fields;
    std::size_t comma = body.find(',');
    // The first field is never tag-stripped, so there is always at least one field, even for an
    // empty body.
    fields.push_back(body.substr(0, comma));
    while (comma != std::string_view::npos) {
        const std::size_t start = comma + 1;
        comma = body.find(',', start);
        const std::string_view segment = body.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                                           : comma - start);
        // Worked example: "ABC,P12,V3" gives {"ABC", "12", "3"}, and ",," gives three empty
        // fields. An empty segment has no tag to strip, so it stays empty.
        fields.push_back(segment.empty() ? segment : segment.substr(1));
    }
    return fields;
}

std::optional<std::string> RealText(std::string_view value)
{
    // Re-formatting through ParseReal and FormatReal normalises the register's number text; text
    // that does not parse rejects the whole reply.
    const auto real = ParseReal(value);
    if (!real)
        return std::nullopt;
    return FormatReal(*real);
}

std::optional<std::string> ByteText(std::string_view value)
{
    const auto whole = ParseWhole(value);
    if (!whole)
        return std::nullopt;
    // The whole number goes through ToByte before it is formatted.
    return W(ToByte(*whole));
}

std::optional<std::string> CurrencyText(std::string_view value)
{
    const auto currency = ParseCurrency(value);
    if (!currency)
        return std::nullopt;
    return FormatCurrency(*currency);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The name of a record: up to the first comma, empty when there is none.
std::string_view NameUpToComma(std::string_view body)
{
    const std::size_t comma = body.find(',');
    // A body without a comma yields an empty name rather than the whole body.
    return comma == std::string_view::npos ? std::string_view{} : body.substr(0, comma);
}

// "number,name" of a record that holds only its name; nothing without a body.
std::optional<std::string> NumberAndName(int number, std::optional<std::string_view> body)
{
    if (!body)
        return std::nullopt;
    // The joined "number,name" text as a whole passes through DecodeRegisterText, not just the
    // name.
    return DecodeRegisterText(W(number) + "," + std::string(NameUpToComma(*body)));
}

} // namespace

std::string LoadPluCommand(std::int64_t price, std::string_view name, std::string_view barcode, int department)
{
    // A PLU load always targets record N1 and is keyed by its barcode. The barcode is inserted as
    // given; only the name is encoded.
    return "LOAD,@B,N1,P" + W(price) + ",:" + RegisterName(name) + ",C" + std::string(barcode) + ",R"
           + W(department);
}

std::string LoadDepartmentCommand(int number, std::string_view name, std::int64_t price, int g, int f, int b,
                                  int v, std::int64_t m)
{
    // The tags are fixed as P, :, G, F, B, V, M in this order; ParseDepartmentReply reads the same
    // order back.
    return "LOAD,@R,N" + W(number) + ",P" + W(price) + ",:" + RegisterName(name) + ",G" + W(g) + ",F" + W(f)
           + ",B" + W(b) + ",V" + W(v) + ",M" + W(m);
}

std::string LoadGroupCommand(int number, std::string_view name)
{
    return "LOAD,@7,N" + W(number) + ",:" + RegisterName(name);
}

std::string LoadTenderCommand(int number, std::string_view name, std::int64_t m, std::int64_t r)
{
    return "LOAD,@T,N" + W(number) + ",:" + RegisterName(name) + ",M" + W(m) + ",R" + W(r);
}

std::string LoadVatCommand(std::int64_t h, std::int64_t j, std::int64_t k, std::int64_t l, std::int64_t m,
                           std::int64_t o)
{
    // The VAT table is always record N1, and its six rates go in the tags H, J, K, L, M and O.
    return "LOAD,@6,N1,H" + W(h) + ",J" + W(j) + ",K" + W(k) + ",L" + W(l) + ",M" + W(m) + ",O" + W(o);
}

std::pair<std::string, std::string> MessageHalves(std::string_view text)
{
    constexpr std::size_t kWidth = 32;
    const std::size_t length = text.size() > kWidth ? kWidth : text.size();
    // The left padding is (32 - length) / 2, so an odd spare column falls on the right. For "ABC":
    // 14 spaces, then "ABC", then 15 spaces. The first half is 14 spaces plus "AB"; the second is
    // "C" plus 15 spaces.
    std::string line((kWidth - length) / 2, ' ');
    // Text longer than 32 characters is cut to its first 32, with no padding.
    line.append(text.substr(0, length));
    line.append(kWidth - line.size(), ' ');
    return {RegisterName(line.substr(0, 16)), RegisterName(line.substr(16, 16))};
}

std::string LoadMessageCommand(int record, std::string_view encodedHalf)
{
    // encodedHalf is sent as given; it is expected to come from MessageHalves, which has already
    // encoded it.
    return "LOAD,@3,N" + W(record) + ",:" + std::string(encodedHalf);
}

std::string LoadOperatorCommand(int number, std::string_view name)
{
    return "LOAD,@O,N" + W(number) + ",:" + RegisterName(name);
}

std::string LoadCurrencyCommand(int number, std::string_view name, int p, double v, std::int64_t l)
{
    // v is written as a real and l as a whole number; ParseCurrencyReply reads both back as reals.
    return "LOAD,@V,N" + W(number) + ",:" + RegisterName(name) + ",P" + W(p) + ",V" + FormatReal(v) + ",L"
           + W(l);
}

std::optional<std::string_view> ModifierName(int number)
{
    // Several numbers share one name. Any number other than 1 to 8, 11 and 12 has none.
    switch (number) {
    case 1:
    case 7: return "\xDDPTAL";                         // İPTAL
    case 2:
    case 3:
    case 4:
    case 5: return "\xDDND\xDDR\xDDM";                 // İNDİRİM
    case 6: return "ARTIRIM";
    case 8: return "SAB\xDDTF\xDDYAT";                 // SABİTFİYAT
    case 11: return "AVANS";
    case 12: return "\xC7" "EKME";                     // ÇEKME
    default: return std::nullopt;
    }
}

std::string LoadModifierCommand(int number, int o, int g, double f, double m)
{
    const auto name = ModifierName(number);
    // An unknown number still builds a command, with an empty encoded name.
    return "LOAD,@M,N" + W(number) + ",:" + RegisterName(name.value_or("")) + ",O" + W(o) + ",G" + W(g) + ",F"
           + FormatReal(f) + ",M" + FormatReal(m);
}

std::string DeletePluCommand(std::string_view barcode)
{
    // A deletion uses the PLU load head with the barcode and a K1 field, and carries no name or
    // price.
    return "LOAD,@B,N1,C" + std::string(barcode) + ",K1";
}

std::string LoadLogoCommand(int row, std::string_view line)
{
    // The line is sent as given, without upper-casing or encoding.
    return "LOAD,@f,N" + W(row) + ",:" + std::string(line);
}

std::string DumpCommand(char table, std::int64_t record)
{
    return std::string("DUMP,@") + table + ",N" + W(record);
}

std::string DumpReplyPrefix(char table, std::int64_t record)
{
    // The trailing comma keeps record 1's prefix "RDUM,@B,N1," from matching the reply for record
    // 10, "RDUM,@B,N10,".
    return std::string("RDUM,@") + table + ",N" + W(record) + ",";
}

std::string_view KeySwitchWord(std::int32_t position)
{
    switch (position) {
    case 1: return "SETKEY";
    case 2: return "ZKEY";
    case 4: return "REGKEY";
    case 5: return "XKEY";
    case 6: return "MGRKEY";
    // Positions 0, 3 and every other value not listed fall back to OFFKEY.
    default: return "OFFKEY";
    }
}

std::string FunctionCommand(int number)
{
    return "FUNC,N" + W(number);
}

std::string FiscalNumberCommand(int number)
{
    std::string digits = W(number);
    // Example: 7 becomes "0007". Numbers with four or more digits are left unchanged.
    if (digits.size() < 4)
        digits.insert(0, 4 - digits.size(), '0');
    return "FUNC,N" + digits;
}

std::string FiscalDateDigits(int day, int month, int year)
{
    auto two = [](int v) {
        // Only the last two digits are kept, and one digit is zero-padded: year 2024 becomes "24"
        // and day 5 becomes "05".
        std::string s = W(v % 100);
        return s.size() < 2 ? "0" + s : s;
    };
    return two(day) + two(month) + two(year);
}

bool IsValidDate(int day, int month, int year)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2000 is a leap year but 1900 is not, so 29 February 1900 is rejected.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= last;
}

std::optional<std::string> ParseDepartmentReply(int number, std::string_view reply)
{
    const auto body = AfterColon(reply);
    if (!body)
        return std::nullopt;
    const std::size_t nameEnd = body->find(',');
    // Both the comma and the tag character after the name must exist before substr skips them.
    if (nameEnd == std::string_view::npos || nameEnd + 2 > body->size())
        return std::nullopt;
    const std::string_view name = body->substr(0, nameEnd);
    const std::string_view afterName = body->substr(nameEnd + 2); // comma and tag
    const std::size_t priceEnd = afterName.find(',');
    if (priceEnd == std::string_view::npos || priceEnd + 2 > afterName.size())
        return std::nullopt;
    const auto price = CurrencyText(afterName.substr(0, priceEnd));
    const std::string_view rest = afterName.substr(priceEnd + 2);
    // After the price, the fields have fixed positions: single digits at 0, 3, 6 and 9, each
    // followed by a comma and the next tag. The M value starts at 12, so at least 13 characters
    // are needed.
    if (!price || rest.size() < 13)
        return std::nullopt;
    const char g = rest[0], f = rest[3], b = rest[6], v = rest[9];
    if (!IsDigit(g) || !IsDigit(f) || !IsDigit(b) || !IsDigit(v))
        return std::nullopt;
    const std::string_view mText = rest.substr(12);
    // M runs to the next comma or to the end of the body.
    const auto m = CurrencyText(mText.substr(0, mText.find(',')));
    if (!m)
        return std::nullopt;
    // g, f, b and v are appended as their raw digit characters.
    return W(number) + "," + DecodeRegisterText(name) + "," + *price + "," + g + "," + f + "," + b + "," + v
           + "," + *m;
}

std::optional<std::string> ParseCurrencyReply(int number, std::string_view reply)
{
    const auto body = AfterColon(reply);
    if (!body)
        return std::nullopt;
    const auto fields = TaggedFields(*body);
    if (fields.size() < 4)
        return std::nullopt;
    // The fields are the name, then P as a byte, then V and L as reals; fields beyond four are
    // ignored.
    const auto p = ByteText(fields[1]);
    const auto v = RealText(fields[2]);
    const auto l = RealText(fields[3]);
    if (!p || !v || !l)
        return std::nullopt;
    return W(number) + "," + DecodeRegisterText(fields[0]) + "," + *p + "," + *v + "," + *l;
}

std::optional<std::string> ParseVatReply(std::string_view reply)
{
    const auto body = From13th(reply);
    if (!body)
        return std::nullopt;
    // The first field is taken without tag stripping, so the body must start at the first rate's
    // value. Fields beyond six are ignored.
    const auto fields = TaggedFields(*body);
    if (fields.size() < 6)
        return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < 6; ++i) {
        const auto rate = ByteText(fields[i]);
        if (!rate)
            return std::nullopt;
        if (i)
            out.push_back(',');
        out.append(*rate);
    }
    return out;
}

std::optional<std::string> ParseGroupReply(int number, std::string_view reply)
{
    // Group replies carry their body from the 13th character, while operator replies carry it
    // after the colon.
    return NumberAndName(number, From13th(reply));
}

std::optional<std::string> ParseOperatorReply(int number, std::string_view reply)
{
    return NumberAndName(number, AfterColon(reply));
}

std::optional<std::string> ParseTenderReply(int number, std::string_view reply)
{
    const auto body = AfterColon(reply);
    if (!body)
        return std::nullopt;
    const auto fields = TaggedFields(*body);
    if (fields.size() < 3)
        return std::nullopt;
    const auto m = RealText(fields[1]);
    const auto r = RealText(fields[2]);
    if (!m || !r)
        return std::nullopt;
    return W(number) + "," + DecodeRegisterText(fields[0]) + "," + *m + "," + *r;
}

std::optional<std::string> ParseModifierReply(int number, std::string_view reply)
{
    const auto body = AfterColon(reply);
    if (!body)
        return std::nullopt;
    const auto fields = TaggedFields(*body);
    // G must start with a digit; only that first character is kept in the output.
    if (fields.size() < 5 || fields[2].empty() || !IsDigit(fields[2][0]))
        return std::nullopt;
    const auto o = ByteText(fields[1]);
    const auto f = RealText(fields[3]);
    const auto m = RealText(fields[4]);
    if (!o || !f || !m)
        return std::nullopt;
    return W(number) + "," + DecodeRegisterText(fields[0]) + "," + *o + "," + fields[2][0] + "," + *f + ","
           + *m;
}

std::optional<std::string> ParseHeaderHalf(std::string_view reply)
{
    const auto body = AfterColon(reply);
    if (!body)
        return std::nullopt;
    // The whole body is decoded, commas included.
    return DecodeRegisterText(*body);
}

std::optional<std::int64_t> ParsePluCountReply(std::string_view reply)
{
    const auto body = From13th(reply);
    if (!body)
        return std::nullopt;
    // Only the text before the first comma counts; a negative count is rejected.
    const auto count = ParseWhole(body->substr(0, body->find(',')));
    if (!count || *count < 0)
        return std::nullopt;
    return count;
}

std::optional<int> ParseKeyPositionReply(std::string_view reply)
{
    // Index 13 is the 14th character, which must be a single digit from 0 to 9.
    if (reply.size() < 14 || !IsDigit(reply[13]))
        return std::nullopt;
    return reply[13] - '0';
}

std::optional<PluRecord> ParsePluRecord(std::string_view reply)
{
    PluRecord record;
    // The text before the first comma (the message head) is skipped. Tags the switch does not
    // know, such as "@B" or "N1", fall to the default and are ignored.
    std::size_t comma = reply.find(',');
    while (comma != std::string_view::npos) {
        const std::size_t next = reply.find(',', comma + 1);
        // Example: in "RDUM,@B,N1,:ELMA,C869,P150,R2,x", the trailing "x" is never read.
        if (next == std::string_view::npos)
            break; // text after the last comma is never a field
        const std::string_view segment = reply.substr(comma + 1, next - comma - 1);
        comma = next;
        if (segment.empty())
            continue;
        // A later duplicate tag overwrites the earlier value. Fields that are absent keep their
        // defaults: department 1, everything else 0.
        const std::string_view value = segment.substr(1);
        switch (segment[0]) {
        case ':':
            record.name = std::string(value);
            break;
        case 'C':
            // ParseRealPrefix tolerates text after the number, so a malformed code never rejects
            // the record. P, V, Q and R failures do reject it.
            record.code = ParseRealPrefix(value);
            break;
        case 'P':
        case 'V': {
            const auto currency = ParseCurrency(value);
            if (!currency)
                return std::nullopt;
            (segment[0] == 'P' ? record.price : record.amount) = *currency;
            break;
        }
        case 'Q': {
            const auto quantity = ParseReal(value);
            if (!quantity)
                return std::nullopt;
            record.quantity = *quantity;
            break;
        }
        case 'R': {
            const auto department = ParseWhole(value);
            if (!department)
                return std::nullopt;
            record.department = ToByte(*department);
            break;
        }
        default:
            break;
        }
    }
    return record;
}

std::string SalesLine(const PluRecord& record, int filter)
{
    // With a non-zero filter, records whose quantity is zero, negative or NaN are left out, since
    // !(q > 0) holds for all three.
    if (filter != 0 && !(record.quantity > 0))
        return {};
    return FormatReal(record.code) + "," + DecodeRegisterText(record.name) + "," + W(record.department) + ","
           + FormatCurrency(record.price) + "," + FormatCurrency(record.amount) + "," + FormatReal(record.quantity);
}

std::string PluLine(const PluRecord& record)
{
    // The head "@1, " includes a space; SalesLine has no head.
    return "@1, " + FormatReal(record.code) + "," + DecodeRegisterText(record.name) + "," + W(record.department)
           + "," + FormatCurrency(record.price);
}

std::optional<std::string> ReportLine(std::string_view message, bool fiscal)
{
    if (!StartsWith(message, "PRNO"))
        return std::nullopt;
    // In fiscal reports, lines that begin with either of these two texts are left out.
    if (fiscal && (StartsWith(message, "PRNO,:Fef NO") || StartsWith(message, "PRNO,:MALe OLMAYAN Fef NO")))
        return std::nullopt;
    const std::string decoded = DecodeRegisterText(message);
    // A decoded text of 12 characters or fewer yields an empty line rather than nothing.
    if (decoded.size() <= 12)
        return std::string{};
    // This drops the six-character "PRNO,:" head and the six-character trailer from the decoded
    // text.
    return decoded.substr(6, decoded.size() - 12);
}

} // namespace ecr
