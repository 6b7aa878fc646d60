#pragma once
// How the master data editors read the numbers typed into their boxes and
// write the stored forms of the tables: right-aligned digit text of the
// column's width, prices in hundredths and tares in thousandths.
#include <QString>
#include <optional>

// The number in a box: blanks anywhere are skipped, then an optional sign
// and digits; 0 when there is none.
long long DigitsValue(const QString& text);
// The text right-aligned in width characters, blank-padded on the left (the
// last width characters when it is longer).
QString RightAligned(const QString& text, int width);
// A whole number right-aligned in width characters.
QString StoredNumber(long long number, int width);

// A decimal number typed with "." (blanks skipped) times 10^decimals,
// rounded half to even, exactly (no binary fractions on the way).
// Nothing when the text holds no number at all is not an error: it is 0.
long long ScaledDecimal(const QString& text, int decimals);
// A stored whole number of hundredths/thousandths shown as the shortest
// decimal text: 1250 / 100 is "12.5", 1200 / 100 is "12", 0 is "0".
QString ShortDecimal(long long scaled, int decimals);

// A decimal amount as typed into a price or tare box, in the form that
// ScaledDecimal reads: blanks skipped, an optional sign, digits with at most
// one decimal point, "." or "," (the numeric keypad of a Turkish keyboard
// types a comma); a blank text is 0. Nothing for any other text ("1e3",
// "abc", "12a", "1.2.3"), which would otherwise be read as another number.
std::optional<QString> PlainDecimal(const QString& text);

// The stored form of a scaled number in a column of width characters; no
// value when it is negative or needs more characters than the column has.
std::optional<QString> ScaledField(const QString& text, int decimals, int width);

// A name or text line as stored: one blank when it is empty or blanks only.
QString StoredLine(const QString& text);
// True for a dotted IPv4 address: four numbers 0..255.
bool IsDottedIPv4(const QString& text);
