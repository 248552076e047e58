#include "data/system_def.h"
