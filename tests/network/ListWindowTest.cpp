#include "NetworkTestSupport.h"
