// Linked into the tests of binaries that load Qt or libmpv: both keep caches until the process
// ends, which LeakSanitizer would report as leaks. Set here rather than in the environment so it
// also holds while the tests are listed.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
