/* The whole library used from C, through its header alone. Exits 0 when
 * every check passes; otherwise names each failed check on stderr. */
#define _POSIX_C_SOURCE 200809L

#include <bst/tree.h>

#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

static int failures = 0;

#define CHECK(cond)                                                                                \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);               \
            failures++;                                                                            \
        }                                                                                          \
    } while (0)

/* Standard output goes to an unnamed temporary file between begin_capture
 * and end_capture, which returns what was written (at most `size` - 1 bytes,
 * NUL-terminated). */
static FILE *capture_file;
static int saved_stdout = -1;

static void begin_capture(void) {
    fflush(stdout);
    capture_file = tmpfile();
    saved_stdout = dup(STDOUT_FILENO);
    dup2(fileno(capture_file), STDOUT_FILENO);
}

static const char *end_capture(char *buf, size_t size) {
    fflush(stdout);
    dup2(saved_stdout, STDOUT_FILENO);
    close(saved_stdout);
    rewind(capture_file);
    size_t n = fread(buf, 1, size - 1, capture_file);
    buf[n] = '\0';
    fclose(capture_file);
    return buf;
}

struct collected {
    int vals[32];
    int n;
    int stop_after; /* 0: never stop */
};

static bool collect(const node_t *node, void *ctx) {
    struct collected *c = ctx;
    c->vals[c->n++] = node->val;
    return c->stop_after == 0 || c->n < c->stop_after;
}

static node_t *build(const int *vals, int n) {
    node_t *tree = bst_create();
    for (int i = 0; i < n; i++)
        tree = bst_insert(tree, vals[i]);
    return tree;
}

static void lifetime_and_lookup(void) {
    node_t *tree = bst_create();
    CHECK(tree == NULL && bst_is_empty(tree));
    CHECK(bst_size(tree) == 0 && bst_search(tree, 1) == NULL && !bst_is_present(tree, 1));
    CHECK(bst_ceil(tree, 0) == NULL && bst_floor(tree, 0) == NULL);
    CHECK(bst_find_min_node(tree) == NULL && bst_find_max_node(tree) == NULL);

    const int vals[] = {8, 3, 10, 1, 6, 14, 13, 6};
    tree = build(vals, 8);
    CHECK(!bst_is_empty(tree) && bst_is_bst(tree));
    CHECK(bst_size(tree) == 8);
    CHECK(bst_count(tree, 6) == 2 && bst_count(tree, 7) == 0);
    CHECK(bst_search(tree, 6) == tree->left->right);
    CHECK(bst_is_present(tree, 13) && !bst_is_present(tree, 12));
    CHECK(bst_find_min(tree) == 1 && bst_find_max(tree) == 14);
    CHECK(bst_find_min_node(tree) == tree->left->left);
    CHECK(bst_find_max_node(tree) == tree->right->right);
    CHECK(bst_ceil(tree, 7) == tree && bst_ceil(tree, 15) == NULL);
    CHECK(bst_floor(tree, 7) == tree->left->right && bst_floor(tree, 0) == NULL);
    CHECK(bst_higher(tree, 6) == tree && bst_higher(tree, 14) == NULL);
    CHECK(bst_lower(tree, 8) == tree->left->right && bst_lower(tree, 1) == NULL);
    CHECK(bst_higher(tree, INT_MAX) == NULL && bst_lower(tree, INT_MIN) == NULL);

    /* The lookups take a const tree and give back nodes the caller may change. */
    const node_t *seen = tree;
    node_t *six = bst_search(seen, 6);
    CHECK(six == tree->left->right && bst_ceil(seen, 5) == six && bst_floor(seen, 6) == six);
    CHECK(bst_find_min_node(seen) == tree->left->left &&
          bst_find_max_node(seen) == tree->right->right);

    const int keys[] = {6, 7, 8, INT_MIN, 13};
    node_t *found[6] = {NULL, NULL, NULL, NULL, NULL, tree};
    bst_search_all(seen, keys, 5, found);
    CHECK(found[0] == six && found[1] == NULL && found[2] == tree && found[3] == NULL);
    CHECK(found[4] == tree->right->right->left && found[5] == tree);
    bst_search_all(seen, NULL, 0, NULL);
    bst_search_all(NULL, keys, 5, found);
    CHECK(found[0] == NULL && found[2] == NULL && found[4] == NULL);
    bst_ceil_all(seen, keys, 5, found);
    CHECK(found[0] == six && found[1] == tree && found[2] == tree);
    CHECK(found[3] == tree->left->left && found[4] == tree->right->right->left && found[5] == tree);
    bst_floor_all(seen, keys, 5, found);
    CHECK(found[0] == six && found[1] == six && found[2] == tree && found[3] == NULL);
    CHECK(found[4] == tree->right->right->left && found[5] == tree);
    bst_ceil_all(seen, NULL, 0, NULL);
    bst_floor_all(NULL, keys, 5, found);
    CHECK(found[0] == NULL && found[2] == NULL && found[4] == NULL);
    CHECK(count_child(tree) == 2 && count_child(tree->right) == 1 && count_child(NULL) == 0);

    tree = bst_delete(tree, 8);
    CHECK(tree->val == 10 && bst_size(tree) == 7 && bst_is_bst(tree));
    bst_destroy(tree);

    node_t *root = bst_create();
    node_t *made = bst_insert_node(&root, 4);
    CHECK(made != NULL && root == made && made->val == 4);
    CHECK(bst_insert_node(&root, 4) == root->left && root == made);
    bst_destroy(root);
}

static void walks(void) {
    const int vals[] = {5, 2, 9, 2, 7};
    node_t *tree = build(vals, 5);

    struct collected all = {{0}, 0, 0};
    CHECK(bst_walk(tree, collect, &all));
    CHECK(all.n == 5 && all.vals[0] == 2 && all.vals[1] == 2 && all.vals[4] == 9);

    struct collected down = {{0}, 0, 0};
    CHECK(bst_walk_decr(tree, collect, &down));
    CHECK(down.n == 5 && down.vals[0] == 9 && down.vals[4] == 2);

    struct collected two = {{0}, 0, 2};
    CHECK(!bst_walk(tree, collect, &two) && two.n == 2);
    struct collected last = {{0}, 0, 5};
    CHECK(!bst_walk_decr(tree, collect, &last) && last.n == 5);
    CHECK(bst_walk(NULL, collect, &all));

    struct collected range = {{0}, 0, 0};
    CHECK(bst_walk_range(tree, 2, 7, collect, &range));
    CHECK(range.n == 4 && range.vals[0] == 2 && range.vals[2] == 5 && range.vals[3] == 7);
    struct collected none = {{0}, 0, 0};
    CHECK(bst_walk_range(tree, 7, 2, collect, &none) && none.n == 0);
    bst_destroy(tree);
}

static void balancing(void) {
    const int ascending[] = {1, 2, 3, 4, 5, 6, 7};
    node_t *tree = build(ascending, 7);
    node_t *four = bst_search(tree, 4);
    tree = bst_balance(tree);
    CHECK(tree == four && tree->left->val == 2 && tree->right->val == 6 && bst_is_bst(tree));

    const int more[] = {9, 0, 8};
    CHECK(bst_insert_all(&tree, more, 3));
    CHECK(bst_size(tree) == 10 && bst_is_bst(tree) && tree->val == 6);
    CHECK(bst_insert_all(&tree, NULL, 0) && bst_size(tree) == 10);
    CHECK(bst_relayout(&tree) && bst_size(tree) == 10 && bst_is_bst(tree) && tree->val == 6);
    bst_destroy(tree);

    node_t *empty = bst_create();
    CHECK(bst_balance(empty) == NULL && bst_insert_all(&empty, NULL, 0) && empty == NULL);
    CHECK(bst_relayout(&empty) && empty == NULL);
}

static void printing_and_mirroring(void) {
    char out[256];
    const int vals[] = {5, 3, 8};
    node_t *tree = build(vals, 3);

    begin_capture();
    incr(tree);
    CHECK(strcmp(end_capture(out, sizeof out), "3\n5\n8\n") == 0);
    begin_capture();
    bst_print(tree, 0);
    CHECK(strcmp(end_capture(out, sizeof out), "------- 3 \n\n 5 \n\n------- 8 \n\n") == 0);
    begin_capture();
    CHECK(test(tree) == tree->left);
    CHECK(strcmp(end_capture(out, sizeof out), "5\n") == 0);
    begin_capture();
    CHECK(bst_to_array_incr(tree) == NULL);
    CHECK(bst_to_array_decr(tree) == NULL);
    CHECK(strcmp(end_capture(out, sizeof out),
                 "ordre croissant:\n3\n5\n8\n\nordre decroissant:\n8\n5\n3\n") == 0);
    CHECK(tree->left->val == 8 && tree->right->val == 3); /* left mirrored */

    reverse_tree(tree);
    CHECK(tree->left->val == 3 && tree->right->val == 8 && bst_is_bst(tree));
    swap(tree->left, tree->right);
    CHECK(tree->left->val == 8 && tree->right->val == 3);
    bst_destroy(tree);
}

int main(void) {
    /* A capture that runs away is stopped here rather than filling a disk. */
    const struct rlimit limit = {1 << 20, 1 << 20};
    setrlimit(RLIMIT_FSIZE, &limit);

    lifetime_and_lookup();
    walks();
    balancing();
    printing_and_mirroring();
    if (failures == 0)
        puts("all checks passed");
    return failures == 0 ? 0 : 1;
}
