#pragma once
// The 44 exports of libravelink.so as a host program sees them, by name,
// with C signatures. Byte and word arguments travel in a 32-bit slot of
// which only the low 8 or 16 bits count, so they are passed here as 32-bit
// integers (that lets a test hand over 266 for a byte). The Boolean results
// of PosBusy and PosBusy1 are defined in their low byte only.
#include <cstdint>
#include <type_traits>

namespace host {

using i32 = std::int32_t;
using Slot = std::int32_t;       // byte or word argument
using Text = const char*;        // zero-terminated, code page 1254
using Buffer = char*;            // at least 256 bytes
using TextOut = char**;          // report text, owned by the library

#define RAVELINK_EXPORTS(X)                                                  \
    X(CloseCom, i32 (*)(i32))                                                \
    X(PosBusy, i32 (*)())                                                    \
    X(ReceiveKeyPos, i32 (*)(i32*))                                          \
    X(SetKeyPos, i32 (*)(i32))                                               \
    X(SetTurkish, i32 (*)())                                                 \
    X(LoadPLU, i32 (*)(Text, Text, double, Slot))                            \
    X(LoadDepartment, i32 (*)(Slot, Text, double, Slot, Slot, Slot, Slot, i32)) \
    X(LoadGroup, i32 (*)(Text, Text, Text, Text, Text))                      \
    X(LoadTender, i32 (*)(Slot, Text, double, double))                       \
    X(LoadVat, i32 (*)(i32, i32, i32, i32, i32, i32))                        \
    X(LoadMessage, i32 (*)(Slot, Text))                                      \
    X(LoadOperator, i32 (*)(Slot, Text))                                     \
    X(DeletePLU, i32 (*)(Text))                                              \
    X(GetSales, i32 (*)(Text, Slot))                                         \
    X(ClearSales, i32 (*)())                                                 \
    X(LoadModifier, i32 (*)(Slot, Slot, Slot, double, double))               \
    X(GetDepartment, i32 (*)(Slot, Buffer))                                  \
    X(GetVat, i32 (*)(Buffer))                                               \
    X(GetGroup, i32 (*)(Slot, Buffer))                                       \
    X(GetOperator, i32 (*)(Slot, Buffer))                                    \
    X(GetHeader, i32 (*)(Slot, Buffer))                                      \
    X(DisplayMsg, i32 (*)(Text))                                             \
    X(LoadLogo, i32 (*)(Text))                                               \
    X(GetZRep, i32 (*)())                                                    \
    X(GetXRep, i32 (*)(TextOut))                                             \
    X(GetSCasiyerRep, i32 (*)(Slot, TextOut))                                \
    X(GetTCasiyerRep, i32 (*)(Slot, TextOut))                                \
    X(GetFinanceRep, i32 (*)(Slot, TextOut))                                 \
    X(GetHourlyRep, i32 (*)(Slot, TextOut))                                  \
    X(LoadCurrency, i32 (*)(Slot, Text, Slot, double, double))               \
    X(GetCurrency, i32 (*)(Slot, Buffer))                                    \
    X(GetFiscalRepWithNo, i32 (*)(Slot, TextOut, Slot, Slot))                \
    X(GetFiscalRepWithDate, i32 (*)(Slot, TextOut, Slot, Slot, Slot, Slot, Slot, Slot)) \
    X(LoadLogoFromCode, i32 (*)(Text))                                       \
    X(GetPlu, i32 (*)(Text))                                                 \
    X(GetVersion, const char* (*)())                                         \
    X(PosBusy1, i32 (*)())                                                   \
    X(GetTender, i32 (*)(Slot, Buffer))                                      \
    X(GetModifier, i32 (*)(Slot, Buffer))                                    \
    X(ClearError, i32 (*)())                                                 \
    X(GetPLUNumber, i32 (*)())                                               \
    X(ConnectionTest, i32 (*)())                                             \
    X(Getsales1, i32 (*)(Text, Slot))                                        \
    X(OpenCom, i32 (*)(i32))

struct Api {
#define RAVELINK_MEMBER(name, type) std::type_identity_t<type> name = nullptr;
    RAVELINK_EXPORTS(RAVELINK_MEMBER)
#undef RAVELINK_MEMBER
};

// The export names in ordinal order (1 to 44).
inline constexpr const char* kExportNames[] = {
#define RAVELINK_NAME(name, type) #name,
    RAVELINK_EXPORTS(RAVELINK_NAME)
#undef RAVELINK_NAME
};

}  // namespace host
