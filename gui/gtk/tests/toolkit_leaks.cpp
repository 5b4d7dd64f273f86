// Tells the sanitizers of a sanitizer build about the toolkit's own leaks (toolkit_leaks.supp),
// so that the tests report only ours. The runtime calls these hooks at start; other builds
// never do.

// Full stacks: with the fast unwinder they stop inside the libraries and name none of them.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}

extern "C" const char* __lsan_default_options() {
    return "suppressions=" MATE2_TOOLKIT_LEAKS;
}
