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
 * -24 no connection (ConnectionTest); 130 unlock step failed; any other
 * value: the register's error number from an ERRO message, or a result code
 * of the serial-link layer passed through (-10, 1001..1009; see slw32).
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

#ifdef __cplusplus
extern "C" {
#endif

/*  1 */ RAVELINK_API int32_t CloseCom(int32_t port);
/*  2 */ RAVELINK_API int32_t PosBusy(void);
/*  3 */ RAVELINK_API int32_t ReceiveKeyPos(int32_t* keyPosition);
/*  4 */ RAVELINK_API int32_t SetKeyPos(int32_t keyPosition);
/*  5 */ RAVELINK_API int32_t SetTurkish(void);
/*  6 */ RAVELINK_API int32_t LoadPLU(const char* barcode, const char* name, double price, uint8_t department);
/*  7 */ RAVELINK_API int32_t LoadDepartment(uint8_t number, const char* name, double price, uint8_t g, uint8_t f,
                                             uint8_t b, uint8_t v, int32_t m);
/*  8 */ RAVELINK_API int32_t LoadGroup(const char* name1, const char* name2, const char* name3, const char* name4,
                                        const char* name5);
/*  9 */ RAVELINK_API int32_t LoadTender(uint8_t number, const char* name, double m, double r);
/* 10 */ RAVELINK_API int32_t LoadVat(int32_t h, int32_t j, int32_t k, int32_t l, int32_t m, int32_t o);
/* 11 */ RAVELINK_API int32_t LoadMessage(uint8_t line, const char* text);
/* 12 */ RAVELINK_API int32_t LoadOperator(uint8_t number, const char* name);
/* 13 */ RAVELINK_API int32_t DeletePLU(const char* barcode);
/* 14 */ RAVELINK_API int32_t GetSales(const char* fileName, uint8_t filter);
/* 15 */ RAVELINK_API int32_t ClearSales(void);
/* 16 */ RAVELINK_API int32_t LoadModifier(uint8_t number, uint8_t o, uint8_t g, double f, double m);
/* 17 */ RAVELINK_API int32_t GetDepartment(uint8_t number, char* buffer);
/* 18 */ RAVELINK_API int32_t GetVat(char* buffer);
/* 19 */ RAVELINK_API int32_t GetGroup(uint8_t number, char* buffer);
/* 20 */ RAVELINK_API int32_t GetOperator(uint8_t number, char* buffer);
/* 21 */ RAVELINK_API int32_t GetHeader(uint8_t line, char* buffer);
/* 22 */ RAVELINK_API int32_t DisplayMsg(const char* text);
/* 23 */ RAVELINK_API int32_t LoadLogo(const char* bitmapFileName);
/* 24 */ RAVELINK_API int32_t GetZRep(void);
/* 25 */ RAVELINK_API int32_t GetXRep(char** report);
/* 26 */ RAVELINK_API int32_t GetSCasiyerRep(uint8_t zMode, char** report);
/* 27 */ RAVELINK_API int32_t GetTCasiyerRep(uint8_t zMode, char** report);
/* 28 */ RAVELINK_API int32_t GetFinanceRep(uint8_t zMode, char** report);
/* 29 */ RAVELINK_API int32_t GetHourlyRep(uint8_t zMode, char** report);
/* 30 */ RAVELINK_API int32_t LoadCurrency(uint8_t number, const char* name, uint8_t p, double v, double l);
/* 31 */ RAVELINK_API int32_t GetCurrency(uint8_t number, char* buffer);
/* 32 */ RAVELINK_API int32_t GetFiscalRepWithNo(uint8_t zMode, char** report, uint16_t firstNumber,
                                                 uint16_t lastNumber);
/* 33 */ RAVELINK_API int32_t GetFiscalRepWithDate(uint8_t zMode, char** report, uint16_t firstDay,
                                                   uint16_t firstMonth, uint16_t firstYear, uint16_t lastDay,
                                                   uint16_t lastMonth, uint16_t lastYear);
/* 34 */ RAVELINK_API int32_t LoadLogoFromCode(const char* logoFileName);
/* 35 */ RAVELINK_API int32_t GetPlu(const char* fileName);
/* 36 */ RAVELINK_API const char* GetVersion(void);
/* 37 */ RAVELINK_API int32_t PosBusy1(void);
/* 38 */ RAVELINK_API int32_t GetTender(uint8_t number, char* buffer);
/* 39 */ RAVELINK_API int32_t GetModifier(uint8_t number, char* buffer);
/* 40 */ RAVELINK_API int32_t ClearError(void);
/* 41 */ RAVELINK_API int32_t GetPLUNumber(void);
/* 42 */ RAVELINK_API int32_t ConnectionTest(void);
/* 43 */ RAVELINK_API int32_t Getsales1(const char* fileName, uint8_t filter);
/* 44 */ RAVELINK_API int32_t OpenCom(int32_t port);

#ifdef __cplusplus
}
#endif

#endif /* RAVELINK_H */
