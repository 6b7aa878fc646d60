// Send marked items.
#include "SerialTestSupport.h"
