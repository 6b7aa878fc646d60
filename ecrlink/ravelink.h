/*
 * ravelink.h - public interface of libravelink.so, the cash register link
 * library. It programs and reads one fiscal cash register on a serial line.
 *
 * Calling order: OpenCom first, then any of the others, CloseCom last with
 * the same port number. Unloading the library with the port open closes it.
 * Calls may come from any thread; the library serves them one at a time.
 * While the port is open a thread of the library answers the register's own
 * requests every 100 ms, between calls.
 *
 * Results (int32_t): 0 success; -1 reply not as expected (record absent,
 * report ended by an error, wrong bitmap size, empty logo line, file error,
 * unreadable number in a reply, result longer than a host buffer);
 * -2 port not open; -3 port already open; -16 text too long, empty, holding
 * a comma or a control byte, or a null pointer; -17 number, range, date or
 * choice out of range (also a number that is not finite); -20 register busy,
 * a retry limit reached, or no message from the register for 5 s (30 s while
 * a report is collected); -21 PLU to delete unknown; -22 key switch not in
 * the position the report needs; -23 register busy (ConnectionTest);
 * -24 no connection (ConnectionTest); 130 unlock step failed; -101..-109 a
 * failure of the serial-link layer (RAVELINK_LINK_* below); -10 nothing
 * arrived from the register; any other value, always positive: the
 * register's error number from an ERRO message. The three sets never meet,
 * so a host can tell a failing line from a register that refused.
 *
 * Texts are zero-terminated 8-bit texts in Windows code page 1254 (Turkish);
 * numbers use '.' as the decimal point whatever the locale. The library
 * never writes into texts it is given and keeps no pointer to them.
 * Buffers: the host passes at least 256 bytes; a buffer is filled only on
 * success (GetOperator, GetTender, GetModifier first make it empty); a
 * result that would not fit in 256 bytes with its zero returns -1.
 * Report texts (char** out) are owned by the library and stay valid until it
 * is unloaded; lines end with a carriage return (13), no line feed.
 *
 * Types: "byte" arguments are uint8_t, "word" arguments uint16_t; the
 * Booleans of PosBusy/PosBusy1 come back as 0 (ready) or 1 (busy).
 *
 * The exports in the order of their ordinals 1 to 44.
 */
#ifndef RAVELINK_H
#define RAVELINK_H

#include <stdint.h>

#if defined(__GNUC__)
#define RAVELINK_API __attribute__((visibility("default")))
#else
#define RAVELINK_API
#endif

/* Failures of the serial-link layer, passed through by the exports. */
#define RAVELINK_LINK_BAD_PORT        (-101) /* port number out of range (1..255) */
#define RAVELINK_LINK_BAD_SETTINGS    (-102) /* speed, parity, data or stop bits not supported */
#define RAVELINK_LINK_CANNOT_OPEN     (-103) /* the device cannot be opened */
#define RAVELINK_LINK_NOT_SERIAL      (-104) /* the device is not a serial line (not a terminal) */
#define RAVELINK_LINK_NOT_INITIALISED (-105) /* the port was not set up before it was opened */
#define RAVELINK_LINK_NOT_OPEN        (-106) /* the port is not open */
#define RAVELINK_LINK_BAD_MESSAGE     (-107) /* empty, over 99 bytes, a control byte, or a null pointer */
#define RAVELINK_LINK_WRITE_FAILED    (-108) /* writing to the device failed or timed out */
#define RAVELINK_LINK_READ_FAILED     (-109) /* reading from the device failed (e.g. the line hung up) */

#ifdef __cplusplus
extern "C" {
#endif

/* closes the port: 0, -2, or the layer's close code (the port then stays open) */
/*  1 */ RAVELINK_API int32_t CloseCom(int32_t port);
/* after 100 ms reads one message: 0 when it is SYNA, else 1 (also when closed) */
/*  2 */ RAVELINK_API int32_t PosBusy(void);
/* unlock step, then the key position (1 SET, 2 Z, 4 REG, 5 X, 6 MGR): 0, 130, -16, -20 */
/*  3 */ RAVELINK_API int32_t ReceiveKeyPos(int32_t* keyPosition);
/* moves the key switch, then the unlock step: 0, -2, -20, 130 */
/*  4 */ RAVELINK_API int32_t SetKeyPos(int32_t keyPosition);
/* sends the fixed answer record once the register is ready: send result or -20 */
/*  5 */ RAVELINK_API int32_t SetTurkish(void);
/* barcode up to 14, name 1..16, price rounded >= 1, department 1..10 */
/*  6 */ RAVELINK_API int32_t LoadPLU(const char* barcode, const char* name, double price, uint8_t department);
/* name 1..15, number 1..10, g 1..5, f 0/1, b 0/1, v 0..5, m >= 0 */
/*  7 */ RAVELINK_API int32_t LoadDepartment(uint8_t number, const char* name, double price, uint8_t g, uint8_t f,
                                             uint8_t b, uint8_t v, int32_t m);
/* five names of 1..10; loaded one by one, the first failure ends */
/*  8 */ RAVELINK_API int32_t LoadGroup(const char* name1, const char* name2, const char* name3, const char* name4,
                                        const char* name5);
/* name 1..10, number 1..10, m and r rounded >= 1 */
/*  9 */ RAVELINK_API int32_t LoadTender(uint8_t number, const char* name, double m, double r);
/* rates >= 0, h not 99, no two equal unless both 99 */
/* 10 */ RAVELINK_API int32_t LoadVat(int32_t h, int32_t j, int32_t k, int32_t l, int32_t m, int32_t o);
/* line 1..9, text up to 32, centred and sent as two half lines */
/* 11 */ RAVELINK_API int32_t LoadMessage(uint8_t line, const char* text);
/* name 1..10, number 1..15 */
/* 12 */ RAVELINK_API int32_t LoadOperator(uint8_t number, const char* name);
/* barcode up to 14: 0, -21 when unknown */
/* 13 */ RAVELINK_API int32_t DeletePLU(const char* barcode);
/* PLU sales into a new file (filter != 0: sold items only) */
/* 14 */ RAVELINK_API int32_t GetSales(const char* fileName, uint8_t filter);
/* clears the PLU sales */
/* 15 */ RAVELINK_API int32_t ClearSales(void);
/* number 1..8, 11, 12; o, g 0/1; 0 <= f <= m <= 999999999 */
/* 16 */ RAVELINK_API int32_t LoadModifier(uint8_t number, uint8_t o, uint8_t g, double f, double m);
/* number 1..10: "n,name,price,g,f,b,v,m" */
/* 17 */ RAVELINK_API int32_t GetDepartment(uint8_t number, char* buffer);
/* "h,j,k,l,m,o" */
/* 18 */ RAVELINK_API int32_t GetVat(char* buffer);
/* number 1..5: "n,name" */
/* 19 */ RAVELINK_API int32_t GetGroup(uint8_t number, char* buffer);
/* number 1..15: "n,name" */
/* 20 */ RAVELINK_API int32_t GetOperator(uint8_t number, char* buffer);
/* line 1..9: "n," and the 32 characters of the line */
/* 21 */ RAVELINK_API int32_t GetHeader(uint8_t line, char* buffer);
/* text up to 93 bytes on the register's display */
/* 22 */ RAVELINK_API int32_t DisplayMsg(const char* text);
/* 384 x 200 BMP -> Logo.txt in the current folder -> loaded row by row */
/* 23 */ RAVELINK_API int32_t LoadLogo(const char* bitmapFileName);
/* starts the Z report (key at Z): send result, -1, -20, -22 */
/* 24 */ RAVELINK_API int32_t GetZRep(void);
/* X report (key at X) */
/* 25 */ RAVELINK_API int32_t GetXRep(char** report);
/* cashier report; zMode 0: key at X, else at Z */
/* 26 */ RAVELINK_API int32_t GetSCasiyerRep(uint8_t zMode, char** report);
/* cashier report; zMode 0: key at X, else at Z */
/* 27 */ RAVELINK_API int32_t GetTCasiyerRep(uint8_t zMode, char** report);
/* finance report; zMode 0: key at X, else at Z */
/* 28 */ RAVELINK_API int32_t GetFinanceRep(uint8_t zMode, char** report);
/* hourly report; zMode 0: key at X, else at Z */
/* 29 */ RAVELINK_API int32_t GetHourlyRep(uint8_t zMode, char** report);
/* name 1..10, number 1..10, p 0..3 */
/* 30 */ RAVELINK_API int32_t LoadCurrency(uint8_t number, const char* name, uint8_t p, double v, double l);
/* number 1..10: "n,name,p,v,l" */
/* 31 */ RAVELINK_API int32_t GetCurrency(uint8_t number, char* buffer);
/* fiscal memory report, numbers 1..9999, first <= last */
/* 32 */ RAVELINK_API int32_t GetFiscalRepWithNo(uint8_t zMode, char** report, uint16_t firstNumber,
                                                 uint16_t lastNumber);
/* fiscal memory report, valid dates, first <= last */
/* 33 */ RAVELINK_API int32_t GetFiscalRepWithDate(uint8_t zMode, char** report, uint16_t firstDay,
                                                   uint16_t firstMonth, uint16_t firstYear, uint16_t lastDay,
                                                   uint16_t lastMonth, uint16_t lastYear);
/* loads a logo text file row by row (-1 at an empty line) */
/* 34 */ RAVELINK_API int32_t LoadLogoFromCode(const char* logoFileName);
/* appends the PLU master data to the file */
/* 35 */ RAVELINK_API int32_t GetPlu(const char* fileName);
/* "1.0.1.738", a constant text */
/* 36 */ RAVELINK_API const char* GetVersion(void);
/* PosBusy without the leading pause */
/* 37 */ RAVELINK_API int32_t PosBusy1(void);
/* number 1..15: "n,name,m,r" */
/* 38 */ RAVELINK_API int32_t GetTender(uint8_t number, char* buffer);
/* number 1..8, 11, 12: "n,name,o,g,f,m" */
/* 39 */ RAVELINK_API int32_t GetModifier(uint8_t number, char* buffer);
/* clears a register error and shows the wait text: 0 or -20 */
/* 40 */ RAVELINK_API int32_t ClearError(void);
/* the number of PLU records (0 from 29999 on), or a result code */
/* 41 */ RAVELINK_API int32_t GetPLUNumber(void);
/* 0 ready, -23 busy, -24 no connection, or a read code */
/* 42 */ RAVELINK_API int32_t ConnectionTest(void);
/* as GetSales; primes with record 30000 only for filter 1 */
/* 43 */ RAVELINK_API int32_t Getsales1(const char* fileName, uint8_t filter);
/* opens port N (/dev/ttyS<N-1> or $RAVELINK_PORT<N>): 0, -3, or the layer's code */
/* 44 */ RAVELINK_API int32_t OpenCom(int32_t port);

#ifdef __cplusplus
}
#endif

#endif /* RAVELINK_H */
