// The browser build's C library (emscripten's musl) has gettext, but not glibc's count of
// catalogue changes that engine/core/Translation.cpp raises when the language changes: here
// it is a counter of its own that nothing else reads. The browser build packages no
// catalogues (docs/web.md): the page speaks English.
#ifdef __EMSCRIPTEN__
extern "C" {
int _nl_msg_cat_cntr = 0;
}
#endif
