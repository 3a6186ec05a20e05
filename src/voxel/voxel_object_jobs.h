// Helpers the voxel object's own files share for its jobs and routines (not for other callers).
// Main thread.
#pragma once

#include "platform/routine/routine.h"

namespace voxel {

// Headless runs must repeat to the bit, so there a job's result is taken after a fixed number of
// frames rather than whenever the worker happens to finish; with a window it is taken as soon
// as it is ready.
bool JobReady(bool completed);

bool RoutineRunning(pf::RoutineId id);

}  // namespace voxel
