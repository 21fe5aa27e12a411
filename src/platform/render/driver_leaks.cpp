// For the sanitizers, about the software driver's libraries, which are not ours to mend.

/// LeakSanitizer: the driver never frees some of what it sets up.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the leak checker looks for
extern "C" const char* __lsan_default_suppressions() { return "leak:swrast_dri.so\nleak:libEGL_mesa.so\n"; }

/// AddressSanitizer: a library that the driver loads keeps thread-local storage of the dynamic kind, which the C
/// library allocates on its first use. For the leak check this compiler's runtime watches those blocks, and for one
/// that starts 16 bytes into a page it takes the 16 bytes before it for the header that older C libraries wrote there
/// and reads the block's bounds from them. Ours writes no such header: those bytes are the sanitizer's own record of
/// the allocation, so whenever the block happens to land there the check scans a range that is no memory at all and
/// crashes as the program ends. Not watching the blocks can only make the check report more, never less (a pointer
/// held only in the driver's thread-local storage would look leaked), and no run has reported such a leak.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the sanitizer looks for
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
