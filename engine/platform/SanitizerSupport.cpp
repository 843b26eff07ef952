// Only in a build that asks for it (the sanitised one, scripts/test --sanitize): shared
// libraries are never unloaded.
// The GL driver that Mesa loads keeps its allocations to the end of the process behind its own
// globals; unloaded at exit, those globals vanish and LeakSanitizer would report the driver's
// memory as our leaks, without even a name to tell whose. Kept loaded, what is still reachable
// is not reported, and a real leak (ours or a library's) still is, with its frames named.
#ifdef ENGINE_KEEP_LIBRARIES_LOADED
extern "C" int dlclose(void*) { return 0; }
#endif
