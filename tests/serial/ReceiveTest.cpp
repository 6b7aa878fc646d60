// Receive into a new database.
#include "SerialTestSupport.h"
