// The library's operations behind the C exports of ravelink.h. Each takes
// the link (and, for reports, the store of report texts); the C wrappers in
// ravelink.cpp hold the library lock and catch every exception.
//
// Byte and word arguments arrive already cut to their low 8 or 16 bits.
#pragma once

#include "ecrlink/LinkCore.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace ecr {

// Host buffers hold at most this many bytes, the terminating zero included.
inline constexpr std::size_t kHostBufferSize = 256;

// -16 for a null text, a length outside min..max bytes, or a comma or
// control byte inside; 0 otherwise.
int CheckText(const char* text, std::size_t minLength, std::size_t maxLength);
// Copies the text with its zero into the host's buffer; -1 (buffer left
// untouched) when it would not fit in kHostBufferSize bytes.
int PutBuffer(char* buffer, const std::string& text);

// Core exports with argument checks.
int DisplayMsgExport(Link& link, const char* text);

// Record loads.
int LoadPlu(Link& link, const char* barcode, const char* name, double price, int department);
int LoadDepartment(Link& link, int number, const char* name, double price, int g, int f, int b, int v,
                   std::int32_t m);
int LoadGroup(Link& link, const char* const names[5]);
int LoadTender(Link& link, int number, const char* name, double m, double r);
int LoadVat(Link& link, const std::int32_t rates[6]);
int LoadMessage(Link& link, int line, const char* text);
int LoadOperator(Link& link, int number, const char* name);
int LoadCurrency(Link& link, int number, const char* name, int p, double v, double l);
int LoadModifier(Link& link, int number, int o, int g, double f, double m);
int DeletePlu(Link& link, const char* barcode);

// Record reads.
int GetDepartment(Link& link, int number, char* buffer);
int GetCurrency(Link& link, int number, char* buffer);
int GetVat(Link& link, char* buffer);
int GetGroup(Link& link, int number, char* buffer);
int GetOperator(Link& link, int number, char* buffer);
int GetTender(Link& link, int number, char* buffer);
int GetHeader(Link& link, int line, char* buffer);
int GetModifier(Link& link, int number, char* buffer);
int GetPluNumber(Link& link);

// Sales and PLU dumps.
enum class SalesExport { GetSales, Getsales1 };
int GetSales(Link& link, SalesExport which, const char* fileName, int filter);
int GetPlu(Link& link, const char* fileName);
int ClearSales(Link& link);

// Logo, key switch, country.
int LoadLogo(Link& link, const char* bitmapFileName);
int LoadLogoFromCode(Link& link, const char* fileName);
int SetKeyPos(Link& link, std::int32_t position);
int ReceiveKeyPos(Link& link, std::int32_t* position);
int SetTurkish(Link& link);

// Reports. Report texts stay valid for the life of the loaded library.
using ReportStore = std::deque<std::string>;
int GetZRep(Link& link);
int GetXRep(Link& link, ReportStore& store, char** report);
enum class ModeReport { SCasiyer, TCasiyer, Finance, Hourly };
int GetModeReport(Link& link, ReportStore& store, ModeReport which, int zMode, char** report);
int GetFiscalRepWithNo(Link& link, ReportStore& store, int zMode, char** report, int first, int last);
int GetFiscalRepWithDate(Link& link, ReportStore& store, int zMode, char** report, int firstDay, int firstMonth,
                         int firstYear, int lastDay, int lastMonth, int lastYear);

} // namespace ecr
