/*
 * Maps texts byte by byte through three 256-entry tables built at compile time: one upper-cases a
 * to z, one encodes Turkish letters to the register's Latin letters, and one decodes them.
 * Decoding is not the inverse of encoding. Both cases of a Turkish letter encode to one Latin
 * letter, and decoding always gives the capital. Plain 'b', 'c', 'd', 'e', 'f' and 'j' coming from
 * the register also decode to Turkish capitals.
 */
#include "ecrlink/RegisterText.h"

#include <array>

namespace ecr {

namespace {

// Code page 1254 byte values of the Turkish letters.
constexpr unsigned char kCcedilla = 0xC7, kcCedilla = 0xE7;
constexpr unsigned char kGbreve = 0xD0, kgBreve = 0xF0;
constexpr unsigned char kOuml = 0xD6, koUml = 0xF6;
constexpr unsigned char kUuml = 0xDC, kuUml = 0xFC;
constexpr unsigned char kIdot = 0xDD, kiDotless = 0xFD;
constexpr unsigned char kScedilla = 0xDE, ksCedilla = 0xFE;

using Table = std::array<unsigned char, 256>;

// Every table starts from this, so each byte maps to itself except the entries set afterwards.
constexpr Table Identity()
{
    Table t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<unsigned char>(i);
    return t;
}

constexpr Table MakeUpper()
{
    Table t = Identity();
    for (int c = 'a'; c <= 'z'; ++c)
        t[c] = static_cast<unsigned char>(c - 'a' + 'A');
    return t;
}

constexpr Table MakeEncode()
{
    Table t = Identity();
    // A comma would add a field to a command, so it is sent as a blank.
    t[','] = ' ';
    t[kCcedilla] = t[kcCedilla] = 'c';
    t[kGbreve] = t[kgBreve] = 'd';
    t[kOuml] = t[koUml] = 'b';
    t[kUuml] = t[kuUml] = 'j';
    t[kIdot] = t[kiDotless] = 'e';
    t[kScedilla] = t[ksCedilla] = 'f';
    return t;
}

constexpr Table MakeDecode()
{
    Table t = Identity();
    // ':' arriving from the register becomes a blank; encoding never produces ':', so this is not
    // the reverse of the comma rule.
    t[':'] = ' ';
    t['b'] = kOuml;
    t['c'] = kCcedilla;
    t['d'] = kGbreve;
    t['e'] = kIdot;
    t['f'] = kScedilla;
    t['j'] = kUuml;
    return t;
}

constexpr Table kUpper = MakeUpper();
constexpr Table kEncode = MakeEncode();
constexpr Table kDecode = MakeDecode();

std::string Map(std::string_view text, const Table& table)
{
    std::string out(text);
    // Indexing through unsigned char keeps bytes of 0x80 and up from turning into negative
    // indices.
    for (char& c : out)
        c = static_cast<char>(table[static_cast<unsigned char>(c)]);
    return out;
}

} // namespace

std::string UpperAscii(std::string_view text) { return Map(text, kUpper); }
std::string EncodeRegisterText(std::string_view text) { return Map(text, kEncode); }
std::string DecodeRegisterText(std::string_view text) { return Map(text, kDecode); }

bool HasFieldBreaker(std::string_view text)
{
    // Bytes are read as unsigned, so code page letters above 0x7F are not taken for control bytes.
    for (unsigned char c : text)
        if (c == ',' || c < 0x20)
            return true;
    return false;
}

} // namespace ecr
