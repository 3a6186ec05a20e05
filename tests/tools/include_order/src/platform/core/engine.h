#pragma once
#include "flow/level.h"
