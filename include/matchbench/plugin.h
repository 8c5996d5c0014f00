/* The interface of a MatchBench plug-in: a shared library that brings one
   search algorithm, measured beside the catalogue of its kind.

   The library exports mb_plugin_entry(), which returns a description that
   stays valid as long as the library is loaded. The program calls search()
   from one thread at a time. Build a plug-in with, for example,
     cc -O2 -shared -fPIC -I include -o my_search.so my_search.c */

#ifndef MATCHBENCH_PLUGIN_H
#define MATCHBENCH_PLUGIN_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MB_PLUGIN_ABI 1

/* Reports one hit: pattern = 0-based index in the pattern set (0 for exact and approximate),
   position = 1-based, the same position a catalogue entry of the kind reports
   (exact and multi: first character of the occurrence; approximate: last character),
   errors = edit distance of the hit (0 for exact and multi). */
typedef void (*mb_hit_fn)(void* ctx, size_t pattern, size_t position, int errors);

typedef struct mb_plugin {
  int abi;          /* MB_PLUGIN_ABI */
  const char* name; /* shown in legends, CSV headers and logs */
  int kind;         /* 0 exact, 1 multi-pattern, 2 approximate */
  /* Searches the whole text; k is the allowed number of errors (approximate only).
     Returns 0 when it ran, non-zero when it refuses the input (too long a pattern...).
     hit may be NULL where the program wants no hits (a run without hit
     checking, the detail measurement, search --repeat): then the plug-in only
     searches. With hit checking on, the timed calls of a run pass hit, as the
     catalogue's entries collect theirs. A search without hit must still do its
     whole work: a loop whose only effect is the hit
     callback may be removed by the compiler when hit is NULL, so store a
     result of it (the number of hits, say) in a volatile variable. */
  int (*search)(const unsigned char* text, size_t n, const unsigned char* const* patterns,
                const size_t* lengths, size_t count, int k, mb_hit_fn hit, void* ctx);
} mb_plugin;

/* Every plug-in library exports this function. */
const mb_plugin* mb_plugin_entry(void);

#ifdef __cplusplus
}
#endif

#endif /* MATCHBENCH_PLUGIN_H */
