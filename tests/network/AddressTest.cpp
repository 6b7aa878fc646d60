// The address and port of a scale row, checked before anything connects.
#include "network/NetLink.h"

#include <gtest/gtest.h>

namespace {

// One row: ip and port as stored, whether they are accepted, and on refusal the exact problem
// text.
struct AddressCase {
    const char* ip;
    const char* port;
    bool ok;
    const char* problem;
};

class AddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressTest, IsTakenOrNamed)
{
    ScaleAddress address;
    QString problem;
    EXPECT_EQ(ParseScaleAddress(GetParam().ip, GetParam().port, address, problem), GetParam().ok);
    if (GetParam().ok) {
        EXPECT_EQ(address.host.toString(), QString(GetParam().ip).trimmed());
        EXPECT_EQ(address.port, QString(GetParam().port).trimmed().toUInt());
    } else {
        EXPECT_EQ(problem, GetParam().problem);
    }
}

// Ports 1 through 9999 pass, while 0, 10000, empty, signed and mixed texts fail. Only four dotted
// parts of 0 to 255 pass, so "10.0.1", a host name and an empty text fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddressTest,
    ::testing::Values(AddressCase{"192.168.0.10", "5000", true, ""},
                      AddressCase{" 10.0.0.1 ", "  1", true, ""},   // the blanks of a stored text
                      AddressCase{"10.0.0.1", "9999", true, ""},
                      AddressCase{"10.0.0.1", "0", false, "Port is not a number 1-9999"},
                      AddressCase{"10.0.0.1", "10000", false, "Port is not a number 1-9999"},
                      AddressCase{"10.0.0.1", "", false, "Port is not a number 1-9999"},
                      AddressCase{"10.0.0.1", "50a0", false, "Port is not a number 1-9999"},
                      AddressCase{"10.0.0.1", "-1", false, "Port is not a number 1-9999"},
                      AddressCase{"256.0.0.1", "5000", false, "IP address is not valid"},
                      AddressCase{"10.0.1", "5000", false, "IP address is not valid"},
                      AddressCase{"scale.local", "5000", false, "IP address is not valid"},
                      AddressCase{"", "5000", false, "IP address is not valid"}));

} // namespace
