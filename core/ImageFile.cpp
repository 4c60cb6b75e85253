#include "TeleDisk10.h"
