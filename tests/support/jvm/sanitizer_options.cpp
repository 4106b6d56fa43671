// The Java VM and AddressSanitizer both want some signals. The VM takes SIGSEGV, SIGBUS and
// SIGFPE on purpose (implicit null checks, safepoint polls, division checks) and must keep
// its own handlers, so the sanitizer installs none for them in this program; its own checks
// do not need signals. The VM also keeps allocations of its own until the process ends; leaks
// whose stack runs through the JDK's libraries are not reported, ours still are.
//
// Built into jvm_tests, so a run by hand behaves as under ctest; ASAN_OPTIONS and
// LSAN_OPTIONS in the environment still come on top. This replaces the sanitizer builds'
// weak default (tools/sanitizer_exit_codes.cpp) and keeps its exit code.

extern "C" const char* __asan_default_options() {
  return "exitcode=70:handle_segv=0:handle_sigbus=0:handle_sigfpe=0";
}

extern "C" const char* __lsan_default_suppressions() { return "leak:" NIMBREL_JDK_DIR "/\n"; }

extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
