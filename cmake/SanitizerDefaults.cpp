// Default sanitizer options of the sanitized build, so a plain run of any of its programs (a test,
// the application under the smoke script) stops at the first finding. ASAN_OPTIONS and
// UBSAN_OPTIONS in the environment still override single options.
extern "C" {

const char* __asan_default_options()
{
    return "halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:"
           "print_suppressions=0";
}

// Memory kept on purpose when a program ends: a system library's buffers for the life of the
// process, and the watch of a closed tab's shell, which lives until the shell is reaped and may
// still be waiting when a test ends. Other leaks of our own code are still reported.
const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:PtyChild::PtyChild\n"
           "leak:Pty::start\n"
           "leak:PtyChild::release\n";
}

const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

}
