#pragma once
// The choices of the send options window, handed to the send engine window
// it opens: the kinds of data and the PLU range.
#include <cstdint>

struct SendOptionsT {
    bool plu = false;          // SendAllPlu
    int16_t pluMode = 0;       // SendAllPluMode: 0 all items, other: the range
    int32_t pluFrom = 0;       // SendAllPluFrom
    int32_t pluTo = 0;         // SendAllPluTo
    bool shopName = false;     // SendAllShopName
    bool group = false;        // SendAllGroup
    bool oper = false;         // SendAllOperator
};
