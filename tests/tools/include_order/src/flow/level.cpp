#include "flow/level.h"
#include "player/runner.h"
