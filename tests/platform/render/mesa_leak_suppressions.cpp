// Sanitizer builds: Mesa's EGL driver keeps a few allocations for the life of the process (freed
// by no one before exit). Leave those out of leak reports; every other leak still fails the test.
// Full unwinding is needed for the reports to reach the driver's frames.
extern "C" const char* __lsan_default_suppressions() { return "leak:libEGL_mesa.so\n"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
