// Default sanitizer options of the sanitized build, so a plain run of any of its programs (a test,
// the application under the smoke script) stops at the first finding. ASAN_OPTIONS and
// UBSAN_OPTIONS in the environment still override single options.
extern "C" {

const char* __asan_default_options()
{
    return "halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:"
           "print_suppressions=0";
}

// Memory a system library keeps on purpose for the life of the process. Every leak of our own
// code is reported.
const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

}
