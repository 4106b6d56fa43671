// Linked into every program of the sanitizer builds. A sanitizer report (AddressSanitizer,
// LeakSanitizer, UndefinedBehaviorSanitizer) exits 70 rather than 1, so a harness tells a
// crash from a replay that was lost. The runtimes read these before main; options given in
// ASAN_OPTIONS or UBSAN_OPTIONS still come on top.

extern "C" {

// Weak: a program that needs more options (the JVM tests) defines its own, with this exit code.
__attribute__((visibility("default"), used, weak)) const char* __asan_default_options() { return "exitcode=70"; }

__attribute__((visibility("default"), used)) const char* __ubsan_default_options() {
  return "exitcode=70:print_stacktrace=1";
}

}  // extern "C"
