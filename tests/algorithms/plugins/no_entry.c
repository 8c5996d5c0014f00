/* A shared library that is no plug-in: it lacks mb_plugin_entry. */

int mb_not_a_plugin(void);

int mb_not_a_plugin(void) {
  return 1;
}
