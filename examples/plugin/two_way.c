/* An example plug-in: the Two-Way string matching algorithm of Crochemore
   and Perrin (1991), an exact search in O(n + m) time and constant extra
   space.

   The pattern x is cut at a critical factorization x = x[0..ell] x[ell+1..m-1],
   found as the longer of the two maximal suffixes of x (one for the
   character order, one for its reverse). A window is compared from ell + 1
   to the right and then, when that side matches, from ell to the left. When
   the left side repeats with the period per of the pattern ("periodic"
   case), a match or a mismatch on the left shifts the window by per and the
   prefix already known to match is not read again; otherwise the shift after
   a full right side is max(ell + 1, m - ell - 1) + 1.

   Build with: cc -O2 -shared -fPIC -I include -o two_way.so examples/plugin/two_way.c */

#include <stdint.h>
#include <string.h>

#include "matchbench/plugin.h"

/* The start of the maximal suffix of x[0..m-1] in the order of the
   characters (reverse = 0) or in its reverse (reverse = 1), minus one; the
   period of that suffix goes to *period. */
static ptrdiff_t maximal_suffix(const unsigned char* x, ptrdiff_t m, int reverse,
                                ptrdiff_t* period) {
  ptrdiff_t ms = -1; /* the suffix starts at ms + 1 */
  ptrdiff_t j = 0;   /* candidate start, minus one */
  ptrdiff_t k = 1;   /* offset in the comparison */
  ptrdiff_t p = 1;   /* period of the current suffix */
  while (j + k < m) {
    const unsigned char a = x[j + k];
    const unsigned char b = x[ms + k];
    if (reverse ? a > b : a < b) {
      /* The suffix at ms + 1 stays larger; everything up to j + k belongs to its period. */
      j += k;
      k = 1;
      p = j - ms;
    } else if (a == b) {
      if (k != p) {
        ++k;
      } else {
        j += p;
        k = 1;
      }
    } else {
      /* A larger suffix starts at j + 1. */
      ms = j;
      j = ms + 1;
      k = p = 1;
    }
  }
  *period = p;
  return ms;
}

/* The number of occurrences of the last search. Without a hit callback the
   loops below have no effect a compiler must keep, and it may drop them: the
   count stored here keeps the timed searches (hit == NULL) whole. */
static volatile size_t found_sink;

static int two_way_search(const unsigned char* text, size_t n, const unsigned char* const* patterns,
                          const size_t* lengths, size_t count, int k, mb_hit_fn hit, void* ctx) {
  const unsigned char* x = patterns[0];
  const unsigned char* y = text;
  ptrdiff_t m, ell, per, p, q, i, j, ms_fwd, ms_rev;
  size_t found = 0;
  (void)k;
  if (count != 1 || lengths[0] == 0 || lengths[0] > (size_t)PTRDIFF_MAX || n > (size_t)PTRDIFF_MAX)
    return 1;
  m = (ptrdiff_t)lengths[0];
  if ((size_t)m > n) {
    found_sink = 0;
    return 0;
  }

  /* Critical factorization: the later of the two maximal suffixes. */
  ms_fwd = maximal_suffix(x, m, 0, &p);
  ms_rev = maximal_suffix(x, m, 1, &q);
  if (ms_fwd > ms_rev) {
    ell = ms_fwd;
    per = p;
  } else {
    ell = ms_rev;
    per = q;
  }

  if (memcmp(x, x + per, (size_t)(ell + 1)) == 0) {
    /* Periodic: x[0..ell] repeats at per; memory is the end of the prefix
       of the window known to match after a shift by per. */
    ptrdiff_t memory = -1;
    j = 0;
    while (j <= (ptrdiff_t)n - m) {
      i = (ell > memory ? ell : memory) + 1;
      while (i < m && x[i] == y[i + j]) ++i;
      if (i >= m) {
        i = ell;
        while (i > memory && x[i] == y[i + j]) --i;
        if (i <= memory) {
          ++found;
          if (hit != NULL) hit(ctx, 0, (size_t)j + 1, 0);
        }
        j += per;
        memory = m - per - 1;
      } else {
        j += i - ell;
        memory = -1;
      }
    }
  } else {
    /* Not periodic: the shift after a matching right side is large. */
    per = (ell + 1 > m - ell - 1 ? ell + 1 : m - ell - 1) + 1;
    j = 0;
    while (j <= (ptrdiff_t)n - m) {
      i = ell + 1;
      while (i < m && x[i] == y[i + j]) ++i;
      if (i >= m) {
        i = ell;
        while (i >= 0 && x[i] == y[i + j]) --i;
        if (i < 0) {
          ++found;
          if (hit != NULL) hit(ctx, 0, (size_t)j + 1, 0);
        }
        j += per;
      } else {
        j += i - ell;
      }
    }
  }
  found_sink = found;
  return 0;
}

static const mb_plugin plugin = {MB_PLUGIN_ABI, "Two-Way (example)", 0, two_way_search};

const mb_plugin* mb_plugin_entry(void) {
  return &plugin;
}
