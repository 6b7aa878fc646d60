#pragma once
// The 44 exports of libravelink.so as a host program sees them: looked up
// by name, and called through the very types the library's header declares
// (a call through any other function type is undefined behaviour). The
// header's declarations are only read for their types; nothing is linked.
#include "ecrlink/ravelink.h"

#include <cstdint>

namespace host {

#define RAVELINK_EXPORTS(X) \
    X(CloseCom) \
    X(PosBusy) \
    X(ReceiveKeyPos) \
    X(SetKeyPos) \
    X(SetTurkish) \
    X(LoadPLU) \
    X(LoadDepartment) \
    X(LoadGroup) \
    X(LoadTender) \
    X(LoadVat) \
    X(LoadMessage) \
    X(LoadOperator) \
    X(DeletePLU) \
    X(GetSales) \
    X(ClearSales) \
    X(LoadModifier) \
    X(GetDepartment) \
    X(GetVat) \
    X(GetGroup) \
    X(GetOperator) \
    X(GetHeader) \
    X(DisplayMsg) \
    X(LoadLogo) \
    X(GetZRep) \
    X(GetXRep) \
    X(GetSCasiyerRep) \
    X(GetTCasiyerRep) \
    X(GetFinanceRep) \
    X(GetHourlyRep) \
    X(LoadCurrency) \
    X(GetCurrency) \
    X(GetFiscalRepWithNo) \
    X(GetFiscalRepWithDate) \
    X(LoadLogoFromCode) \
    X(GetPlu) \
    X(GetVersion) \
    X(PosBusy1) \
    X(GetTender) \
    X(GetModifier) \
    X(ClearError) \
    X(GetPLUNumber) \
    X(ConnectionTest) \
    X(Getsales1) \
    X(OpenCom)

struct Api {
#define RAVELINK_MEMBER(name) decltype(&::name) name = nullptr;
    RAVELINK_EXPORTS(RAVELINK_MEMBER)
#undef RAVELINK_MEMBER
};

// The export names in ordinal order (1 to 44).
inline constexpr const char* kExportNames[] = {
#define RAVELINK_NAME(name) #name,
    RAVELINK_EXPORTS(RAVELINK_NAME)
#undef RAVELINK_NAME
};

}  // namespace host
