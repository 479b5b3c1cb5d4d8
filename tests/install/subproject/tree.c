/* The parent's own `tree`, which must not clash with the library. */
int parent_tree(void) { return 42; }
