// Record loads: PLU items, departments, groups, tenders, VAT rates, message
// lines, operators, currencies, modifiers; deleting a PLU.
#include "ecrlink/Commands.h"
#include "ecrlink/Exports.h"
#include "ecrlink/RegisterText.h"

#include <cmath>
#include <cstring>

namespace ecr {

namespace {

constexpr std::size_t kMaxBarcode = 14;

// Every load expects an answer starting with RLOA; the default Load variant re-sends on SYNA and
// ERRO and stops with kBusy on SYNB.
int Run(Link& link, const std::string& command, Variant variant = Variant::Load)
{
    std::string reply;
    return link.Exchange(command, "RLOA", variant, reply);
}

bool Finite(double v) { return std::isfinite(v); }

} // namespace

int CheckText(const char* text, std::size_t minLength, std::size_t maxLength)
{
    // Null, a length outside minLength to maxLength, or a text that HasFieldBreaker flags gives
    // kBadText; a minLength of 0 accepts an empty text.
    if (!text)
        return kBadText;
    const std::size_t length = std::strlen(text);
    if (length < minLength || length > maxLength || HasFieldBreaker(text))
        return kBadText;
    return kOk;
}

// Display and receipt message texts go out with every comma turned into a
// blank, so only a control byte (which cannot travel on the line) refuses them.
static int CheckMessageText(const char* text, std::size_t maxLength)
{
    if (!text)
        return kBadText;
    const std::size_t length = std::strlen(text);
    if (length > maxLength)
        return kBadText;
    for (std::size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) < 0x20)
            return kBadText;
    return kOk;
}

int PutBuffer(char* buffer, const std::string& text)
{
    // The text and its terminator must fit kHostBufferSize, so a text of exactly kHostBufferSize
    // bytes is refused; buffer must hold kHostBufferSize bytes.
    if (text.size() + 1 > kHostBufferSize)
        return kBadReply;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return kOk;
}

int DisplayMsgExport(Link& link, const char* text)
{
    // "DISP,:" and the text must fit one message of the line (99 bytes).
    if (const int rc = CheckMessageText(text, 93); rc != kOk)
        return rc;
    return link.DisplayMsg(text);
}

int LoadPlu(Link& link, const char* barcode, const char* name, double price, int department)
{
    if (!barcode || !name)
        return kBadText;
    // A price that RoundHalfEven refuses, or one that rounds below 1, gives kBadNumber; the
    // department must be 1 to 10.
    const auto rounded = RoundHalfEven(price);
    if (!rounded)
        return kBadNumber;
    if (department < 1 || department > 10 || *rounded < 1)
        return kBadNumber;
    // The barcode may be empty and up to 14 characters long; the name needs 1 to 16.
    if (const int rc = CheckText(barcode, 0, kMaxBarcode); rc != kOk)
        return rc;
    if (const int rc = CheckText(name, 1, 16); rc != kOk)
        return rc;
    // Every argument is checked before the open check, so a bad argument reports its own code even
    // on a closed link.
    if (!link.IsOpen())
        return kNotOpen;
    return Run(link, LoadPluCommand(*rounded, name, barcode, department), Variant::LoadPlu);
}

int LoadDepartment(Link& link, int number, const char* name, double price, int g, int f, int b, int v,
                   std::int32_t m)
{
    if (const int rc = CheckText(name, 1, 15); rc != kOk)
        return rc;
    // number must be 1 to 10 and g 1 to 5.
    if (number < 1 || number > 10 || g < 1 || g > 5 || f > 1 || b > 1 || v > 5 || m < 0)
        return kBadNumber;
    const auto rounded = RoundHalfEven(price);
    if (!rounded)
        return kBadNumber;
    if (!link.IsOpen())
        return kNotOpen;
    return Run(link, LoadDepartmentCommand(number, name, *rounded, g, f, b, v, m));
}

int LoadGroup(Link& link, const char* const names[5])
{
    // All five names are checked before any is sent; they then go out as groups 1 to 5, one
    // exchange each, and the first failure stops the rest, leaving the earlier groups loaded.
    for (int i = 0; i < 5; ++i)
        if (const int rc = CheckText(names[i], 1, 10); rc != kOk)
            return rc;
    if (!link.IsOpen())
        return kNotOpen;
    for (int i = 0; i < 5; ++i)
        if (const int rc = Run(link, LoadGroupCommand(i + 1, names[i])); rc != kOk)
            return rc;
    return kOk;
}

int LoadTender(Link& link, int number, const char* name, double m, double r)
{
    if (const int rc = CheckText(name, 1, 10); rc != kOk)
        return rc;
    const auto roundedM = RoundHalfEven(m);
    const auto roundedR = RoundHalfEven(r);
    if (number < 1 || number > 10 || !roundedM || !roundedR || *roundedM < 1 || *roundedR < 1)
        return kBadNumber;
    if (!link.IsOpen())
        return kNotOpen;
    return Run(link, LoadTenderCommand(number, name, *roundedM, *roundedR));
}

int LoadVat(Link& link, const std::int32_t rates[6])
{
    // Rates must be non-negative and distinct, except 99, which may repeat but cannot be the
    // first. Example: {18, 8, 1, 99, 99, 99} passes; {8, 8, 1, 2, 3, 4} gives kBadNumber.
    for (int i = 0; i < 6; ++i) {
        if (rates[i] < 0)
            return kBadNumber;
        for (int j = i + 1; j < 6; ++j)
            if (rates[i] == rates[j] && rates[i] != 99)
                return kBadNumber;
    }
    if (rates[0] == 99)
        return kBadNumber;
    if (!link.IsOpen())
        return kNotOpen;
    return Run(link, LoadVatCommand(rates[0], rates[1], rates[2], rates[3], rates[4], rates[5]));
}

int LoadMessage(Link& link, int line, const char* text)
{
    if (const int rc = CheckMessageText(text, 32); rc != kOk)
        return rc;
    if (line < 1 || line > 9)
        return kBadNumber;
    if (!link.IsOpen())
        return kNotOpen;
    const auto halves = MessageHalves(text);
    const std::string* parts[2] = {&halves.first, &halves.second};
    for (int half = 0; half < 2; ++half) {
        if (link.WaitNotBusy() != kOk)
            return kBusy;
        if (const int rc = Run(link, LoadMessageCommand(2 * line - 1 + half, *parts[half])); rc != kOk)
            return rc;
    }
    return kOk;
}

int LoadOperator(Link& link, int number, const char* name)
{
    if (const int rc = CheckText(name, 1, 10); rc != kOk)
        return rc;
    if (number < 1 || number > 15)
        return kBadNumber;
    if (!link.IsOpen())
        return kNotOpen;
    return Run(link, LoadOperatorCommand(number, name));
}

int LoadCurrency(Link& link, int number, const char* name, int p, double v, double l)
{
    if (const int rc = CheckText(name, 1, 10); rc != kOk)
        return rc;
    // number must be 1 to 10; p is bounded only above, and v need only be finite.
    if (number < 1 || number > 10 || p > 3 || !Finite(v))
        return kBadNumber;
    const auto roundedL = RoundHalfEven(l);
    if (!roundedL)
        return kBadNumber;
    if (!link.IsOpen())
        return kNotOpen;
    return Run(link, LoadCurrencyCommand(number, name, p, v, *roundedL));
}

int LoadModifier(Link& link, int number, int o, int g, double f, double m)
{
    constexpr double kMax = 999999999.0;
    // f and m must be finite and between 0 and 999999999, with f not above m; the number must be
    // one that ModifierName accepts.
    if (o > 1 || g > 1 || !Finite(f) || !Finite(m) || f < 0 || f > kMax || m < 0 || m > kMax || f > m
        || !ModifierName(number))
        return kBadNumber;
    if (!link.IsOpen())
        return kNotOpen;
    return Run(link, LoadModifierCommand(number, o, g, f, m));
}

int DeletePlu(Link& link, const char* barcode)
{
    if (const int rc = CheckText(barcode, 0, kMaxBarcode); rc != kOk)
        return rc;
    if (!link.IsOpen())
        return kNotOpen;
    // The DeletePlu variant turns an "ERRO,C300" reply into kUnknownPlu.
    return Run(link, DeletePluCommand(barcode), Variant::DeletePlu);
}

} // namespace ecr
