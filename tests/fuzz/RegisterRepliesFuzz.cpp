// The cash register's messages as the library reads them: every record
// reply parser, the PLU records of the dumps with the lines written from
// them, report lines, error numbers and the number fields inside them.
#include "ecrlink/Commands.h"
#include "ecrlink/LinkCore.h"
#include "ecrlink/NumberText.h"
#include "ecrlink/RegisterText.h"
#include "ecrlink/UnlockKey.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte picks the record number the reply is read for, as the
    // exports pass the host's number on.
    if (size == 0)
        return 0;
    const int number = data[0];
    const std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);

    using namespace ecr;
    ParseDepartmentReply(number, reply);
    ParseCurrencyReply(number, reply);
    ParseVatReply(reply);
    ParseGroupReply(number, reply);
    ParseOperatorReply(number, reply);
    ParseTenderReply(number, reply);
    ParseModifierReply(number, reply);
    ParseHeaderHalf(reply);
    ParsePluCountReply(reply);
    ParseKeyPositionReply(reply);
    if (const auto record = ParsePluRecord(reply)) {
        SalesLine(*record, 0);
        SalesLine(*record, 1);
        PluLine(*record);
    }
    ReportLine(reply, false);
    ReportLine(reply, true);
    RegisterErrorNumber(reply);
    IsRecoverableError(reply);
    DecodeRegisterText(reply);
    ParseReal(reply);
    ParseCurrency(reply);
    ParseWhole(reply);
    ParseRealPrefix(reply);
    ParseUnlockConstants(reply);
    return 0;
}
