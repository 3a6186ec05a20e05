// Sanitizer builds: Mesa's EGL driver keeps a few allocations until exit and is unloaded before
// the leak check, so its frames have no module name to suppress. Leak checking is therefore off
// in the binaries that open GL; address and undefined-behaviour checks stay on, and the
// renderer's CPU-side code is leak-checked in test_render_math.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
