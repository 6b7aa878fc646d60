// slw32: our serial-link layer over POSIX termios.
//
// It offers the six functions the register link library calls, with the
// results it relies on: a 16-bit signed result, 0 on success. Messages travel
// in the line framing of SlwFrame.h.
//
// Ports: port N (N >= 1) is the device named by the environment variable
// RAVELINK_PORT<N> (e.g. RAVELINK_PORT1=/dev/pts/5) when it is set and not
// empty, otherwise /dev/ttyS<N-1>. SLW32InitCom opens the device and sets it
// up with termios (raw, the given speed, data bits, parity and stop bits,
// no flow control); SLW32Open makes it usable and discards stale input.
// A device that does not keep a setting it cannot do (a pseudo-terminal
// ignores the parity and speed) is no failure.
//
// SLW32Read never blocks: it returns one whole message, zero-terminated, in
// the caller's 100-byte buffer, or kSlwNothingWaiting when no whole message
// has arrived (the buffer is then left untouched).
//
// Result codes of our own are -101 to -109, apart from the -10 the register
// link library expects for "nothing waiting". The library passes them on to
// its host, whose other results are the library's own small codes and the
// register's error numbers (always positive), so they are chosen to meet
// neither; ravelink.h lists them for the host:
//   -101 port number out of range (1..255)
//   -102 line settings not supported (speed, parity, data or stop bits)
//   -103 the device cannot be opened
//   -104 the device cannot be set up as a serial line (not a terminal)
//   -105 the port was not initialised by SLW32InitCom
//   -106 the port is not open
//   -107 the message cannot travel: empty, longer than 99 bytes, a byte
//        below 0x20, or a null pointer
//   -108 writing to the device failed or timed out
//   -109 reading from the device failed (e.g. the line hung up)
//
// All functions are thread-safe; every port has its own state.
#pragma once

#include <cstdint>

inline constexpr std::int16_t kSlwNothingWaiting = -10;
// The failures are the library's own link result codes (ravelink.h), which
// the library checks against these; the link layer stands below it.
inline constexpr std::int16_t kSlwBadPort = -101;
inline constexpr std::int16_t kSlwBadSettings = -102;
inline constexpr std::int16_t kSlwCannotOpen = -103;
inline constexpr std::int16_t kSlwNotSerial = -104;
inline constexpr std::int16_t kSlwNotInitialised = -105;
inline constexpr std::int16_t kSlwNotOpen = -106;
inline constexpr std::int16_t kSlwBadMessage = -107;
inline constexpr std::int16_t kSlwWriteFailed = -108;
inline constexpr std::int16_t kSlwReadFailed = -109;

// Size of the buffer SLW32Read fills (a message of at most 99 bytes and its
// terminating zero).
inline constexpr int kSlwReadBuffer = 100;

extern "C" {

// Sets the port up: parity is the letter 'N' (78), 'E' or 'O'.
std::int16_t SLW32InitCom(std::int32_t port, std::int32_t baud, std::int32_t parity,
                          std::int32_t dataBits, std::int32_t stopBits);
std::int16_t SLW32Open(std::int32_t port);
std::int16_t SLW32Close(std::int32_t port);
// Writes one zero-terminated message as one frame.
std::int16_t SLW32Write(std::int32_t port, const char* message);
// Takes the next whole message off the port's queue into buffer[100].
std::int16_t SLW32Read(std::int32_t port, char* buffer);
// Country selection of the line layer; nothing depends on it here.
std::int16_t SLW32SetCountry(std::int32_t country);

}
