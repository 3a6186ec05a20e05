// The first-person shootout benches of bench_game (shootout_bench.cpp): prints their summary
// against the idle level frame measured in the same run. Microseconds; main thread only.
#pragma once

void print_shootout_summary(double idle_level_us_per_frame, double empty_engine_us_per_frame);
