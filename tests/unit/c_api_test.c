/* The whole library used from C, through its header alone: a case for every
 * operation of the contracts' table. Exits 0 when every check passes;
 * otherwise names each failed check, and its operation, on stderr. */
#define _POSIX_C_SOURCE 200809L

#include "bst_operations.h"
#include <bst/tree.h>

#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

/* Failed checks over the whole run. CHECK adds to it and lets the case go on, main compares it
   before and after each case to name the operation at fault, and its final value decides the exit
   status. */
static int failures = 0;

/* The condition is evaluated exactly once, so it may hold a call that changes the tree or ends a
   capture. The do-while makes the macro one statement, which lets it stand as the body of a for
   loop without braces. */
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
    /* Text still buffered from before the capture must leave first, or it would land in the
       temporary file. The descriptor is then duplicated before dup2 replaces it, as end_capture
       needs it to restore standard output. */
    fflush(stdout);
    capture_file = tmpfile();
    saved_stdout = dup(STDOUT_FILENO);
    dup2(fileno(capture_file), STDOUT_FILENO);
}

static const char *end_capture(char *buf, size_t size) {
    /* What the operation printed may still sit in the stdio buffer. It has to be flushed while the
       descriptor still points at the temporary file, or it would go to the real output and be lost
       to the check. */
    fflush(stdout);
    dup2(saved_stdout, STDOUT_FILENO);
    close(saved_stdout);
    /* The duplicated descriptor shares its file offset with capture_file, so after the writes it
       stands at the end, and reading there would give nothing. */
    rewind(capture_file);
    /* One byte is kept for the NUL. Longer output is cut, so with the 256-byte buffers of the
       cases at most 255 bytes are compared. */
    size_t n = fread(buf, 1, size - 1, capture_file);
    buf[n] = '\0';
    fclose(capture_file);
    return buf;
}

/* The tree most cases look at, built by insertion:
 *
 *            8
 *          /   \
 *         3     10
 *        / \      \
 *       1   6      14
 *          /      /
 *         6      13
 */
static node_t *example(void) {
    /* The order fixes the shape, and the cases reach nodes by fixed paths through it. The last 6
       meets an equal value and goes to its left; 13 comes after 14 and so hangs below it. */
    const int vals[] = {8, 3, 10, 1, 6, 14, 13, 6};
    node_t *tree = bst_create();
    for (int i = 0; i < 8; i++)
        tree = bst_insert(tree, vals[i]);
    return tree;
}

/* The visitor's context. There is room for 32 values and collect does not check the bound, so a
   walk must visit fewer than that; the example tree gives 8, or 9 after one insertion. */
struct collected {
    int vals[32];
    int n;
    int stop_after; /* 0: never stop */
};

static bool collect(const node_t *node, void *ctx) {
    struct collected *c = ctx;
    /* The value is stored before the limit is tested, so the node that stops the walk is counted
       too: with stop_after 2, the second call returns false and n is 2. */
    c->vals[c->n++] = node->val;
    return c->stop_after == 0 || c->n < c->stop_after;
}

/* One case for each operation of the header, bst_operations.h's table: a
 * case left out does not compile. Each takes the example tree, which it may
 * change, and gives it back (or what it became) to be destroyed. */
#define CASE(name) static node_t *case_##name(node_t *tree)

CASE(bst_create) {
    CHECK(bst_create() == NULL);
    return tree;
}

CASE(bst_is_empty) {
    CHECK(bst_is_empty(NULL) && !bst_is_empty(tree));
    return tree;
}

CASE(bst_insert) {
    /* 7 goes left at 8, then right at 3 and right at 6. The root stays the same because the tree
       was not empty. */
    CHECK(bst_insert(tree, 7) == tree && tree->left->right->right->val == 7);
    node_t *one = bst_insert(NULL, 1);
    CHECK(one != NULL && one->val == 1 && one->left == NULL && one->right == NULL);
    bst_destroy(one);
    return tree;
}

CASE(bst_insert_node) {
    node_t *root = bst_create();
    /* The return value is the new node, while the root comes back through the pointer. In an empty
       tree the two are the same node. */
    node_t *made = bst_insert_node(&root, 4);
    CHECK(made != NULL && root == made && made->val == 4);
    CHECK(bst_insert_node(&root, 4) == root->left && root == made);
    bst_destroy(root);
    return tree;
}

CASE(bst_destroy) {
    bst_destroy(NULL);
    return tree; /* and every case's tree */
}

CASE(bst_search) {
    const node_t *seen = tree; /* a const tree gives nodes the caller may change */
    node_t *six = bst_search(seen, 6);
    /* Of the two nodes that hold 6, the upper one is expected, the first on the way down from the
       root. */
    CHECK(six == tree->left->right && bst_search(tree, 7) == NULL && bst_search(NULL, 1) == NULL);
    return tree;
}

CASE(bst_is_present) {
    CHECK(bst_is_present(tree, 13) && !bst_is_present(tree, 12) && !bst_is_present(NULL, 1));
    return tree;
}

CASE(bst_ceil) {
    CHECK(bst_ceil(tree, 7) == tree && bst_ceil(tree, 15) == NULL && bst_ceil(NULL, 0) == NULL);
    /* The least value not below 5 is 6, held twice. The upper node is expected here, although the
       lower one comes first in in-order. */
    CHECK(bst_ceil(tree, 5) == tree->left->right);
    return tree;
}

CASE(bst_floor) {
    CHECK(bst_floor(tree, 7) == tree->left->right && bst_floor(tree, 0) == NULL);
    CHECK(bst_floor(NULL, 0) == NULL);
    return tree;
}

CASE(bst_higher) {
    /* The bound is strict: 6 itself does not count, so the answer is 8, and above the maximum 14
       there is none. INT_MAX is the key for which a search for key + 1 would overflow. */
    CHECK(bst_higher(tree, 6) == tree && bst_higher(tree, 14) == NULL);
    CHECK(bst_higher(tree, INT_MAX) == NULL);
    return tree;
}

CASE(bst_lower) {
    /* The mirror of bst_higher: strictly below 8 is the upper 6. INT_MIN is the key for which key
       - 1 would overflow. */
    CHECK(bst_lower(tree, 8) == tree->left->right && bst_lower(tree, 1) == NULL);
    CHECK(bst_lower(tree, INT_MIN) == NULL);
    return tree;
}

/* A batched lookup against what it must store for the keys 6, 7, 8,
 * INT_MIN and 13, leaving the slot after them alone; with n = 0 it reads
 * and stores nothing, and over the empty tree it stores nulls. */
static void check_batch(void (*lookup_all)(const node_t *, const int *, size_t, node_t **),
                        node_t *tree, node_t *const want[5]) {
    /* The absent keys tell the three lookups apart. For 7, search stores null, ceil the node of 8
       and floor that of 6; for INT_MIN only ceil finds a node, that of 1. */
    const int keys[] = {6, 7, 8, INT_MIN, 13};
    /* The sixth slot holds a known non-null pointer, so a lookup that stores one result too many
       is noticed. */
    node_t *found[6] = {NULL, NULL, NULL, NULL, NULL, tree};
    lookup_all(tree, keys, 5, found);
    for (int i = 0; i < 5; i++)
        CHECK(found[i] == want[i]);
    CHECK(found[5] == tree);
    lookup_all(tree, NULL, 0, NULL);
    /* The array still holds the nodes found by the first call, so a slot that is merely skipped
       keeps its old pointer and fails the check. */
    lookup_all(NULL, keys, 5, found);
    for (int i = 0; i < 5; i++)
        CHECK(found[i] == NULL);
}

CASE(bst_search_all) {
    node_t *const want[5] = {tree->left->right, NULL, tree, NULL, tree->right->right->left};
    check_batch(bst_search_all, tree, want);
    return tree;
}

CASE(bst_ceil_all) {
    node_t *const want[5] = {tree->left->right, tree, tree, tree->left->left,
                             tree->right->right->left};
    check_batch(bst_ceil_all, tree, want);
    return tree;
}

CASE(bst_floor_all) {
    node_t *const want[5] = {tree->left->right, tree->left->right, tree, NULL,
                             tree->right->right->left};
    check_batch(bst_floor_all, tree, want);
    return tree;
}

CASE(bst_find_min_node) {
    CHECK(bst_find_min_node(tree) == tree->left->left && bst_find_min_node(NULL) == NULL);
    return tree;
}

CASE(bst_find_min) {
    CHECK(bst_find_min(tree) == 1);
    return tree;
}

CASE(bst_find_max_node) {
    CHECK(bst_find_max_node(tree) == tree->right->right && bst_find_max_node(NULL) == NULL);
    return tree;
}

CASE(bst_find_max) {
    CHECK(bst_find_max(tree) == 14);
    return tree;
}

CASE(bst_is_bst) {
    CHECK(bst_is_bst(tree) && bst_is_bst(NULL));
    tree->left->right->left->val = 9; /* out of order with the root only */
    CHECK(!bst_is_bst(tree));
    tree->left->right->left->val = 6;
    return tree;
}

CASE(bst_size) {
    CHECK(bst_size(tree) == 8 && bst_size(NULL) == 0);
    return tree;
}

CASE(bst_count) {
    CHECK(bst_count(tree, 6) == 2 && bst_count(tree, 7) == 0 && bst_count(NULL, 6) == 0);
    return tree;
}

CASE(bst_walk) {
    struct collected all = {{0}, 0, 0};
    CHECK(bst_walk(tree, collect, &all));
    CHECK(all.n == 8 && all.vals[0] == 1 && all.vals[2] == 6 && all.vals[3] == 6);
    CHECK(all.vals[7] == 14);
    struct collected two = {{0}, 0, 2};
    CHECK(!bst_walk(tree, collect, &two) && two.n == 2);
    /* A walk over nothing was not stopped, so it returns true. */
    CHECK(bst_walk(NULL, collect, &all));
    return tree;
}

CASE(bst_walk_decr) {
    struct collected down = {{0}, 0, 0};
    CHECK(bst_walk_decr(tree, collect, &down));
    CHECK(down.n == 8 && down.vals[0] == 14 && down.vals[7] == 1);
    /* The limit falls on the last node. The result is still false although every node was visited:
       it tells whether the visitor stopped the walk, not whether nodes were left. */
    struct collected last = {{0}, 0, 8};
    CHECK(!bst_walk_decr(tree, collect, &last) && last.n == 8);
    return tree;
}

CASE(bst_walk_range) {
    struct collected range = {{0}, 0, 0};
    /* Both ends belong to the range: 2 is not stored and 8 is, which gives 3, 6, 6, 8. With the
       bounds crossed, as below, the range is empty and the walk counts as complete. */
    CHECK(bst_walk_range(tree, 2, 8, collect, &range));
    CHECK(range.n == 4 && range.vals[0] == 3 && range.vals[2] == 6 && range.vals[3] == 8);
    struct collected none = {{0}, 0, 0};
    CHECK(bst_walk_range(tree, 8, 2, collect, &none) && none.n == 0);
    return tree;
}

CASE(bst_count_child) {
    /* Only direct children count: 10 has one, 14, although 13 lies below that. */
    CHECK(count_child(tree) == 2 && count_child(tree->right) == 1 && count_child(NULL) == 0);
    CHECK(bst_count_child(tree->left->left) == 0);
    return tree;
}

CASE(bst_delete) {
    /* The root has two children and its value goes, so the next larger value, 10, is expected in
       its place. The result must be assigned, as the root may be another node afterwards. */
    tree = bst_delete(tree, 8);
    CHECK(tree->val == 10 && bst_size(tree) == 7 && bst_is_bst(tree));
    CHECK(bst_delete(tree, 99) == tree && bst_size(tree) == 7);
    return tree;
}

CASE(bst_balance) {
    node_t *chain = NULL;
    for (int v = 1; v <= 7; v++)
        chain = bst_insert(chain, v);
    /* Increasing values make a chain of right links. The node of 4 is noted first, so that the
       check can tell relinking the same nodes from copying values between them. */
    node_t *four = bst_search(chain, 4);
    chain = bst_balance(chain);
    CHECK(chain == four && chain->left->val == 2 && chain->right->val == 6 && bst_is_bst(chain));
    bst_destroy(chain);
    CHECK(bst_balance(NULL) == NULL);
    return tree;
}

CASE(bst_insert_all) {
    const int more[] = {9, 0, 8};
    /* The batch is out of order and repeats the stored 8, which must be kept twice: 8 nodes and 3
       more make 11. */
    CHECK(bst_insert_all(&tree, more, 3));
    CHECK(bst_size(tree) == 11 && bst_is_bst(tree) && bst_count(tree, 8) == 2);
    CHECK(bst_insert_all(&tree, NULL, 0) && bst_size(tree) == 11);
    node_t *empty = bst_create();
    CHECK(bst_insert_all(&empty, NULL, 0) && empty == NULL);
    return tree;
}

CASE(bst_relayout) {
    /* The sequence is 1, 3, 6, 6, 8, 10, 13, 14. A complete tree of eight nodes has four on the
       left of its root, so the fifth value, 8, is on top. Pointers to nodes taken before the call
       must not be used after it. */
    CHECK(bst_relayout(&tree) && bst_size(tree) == 8 && bst_is_bst(tree) && tree->val == 8);
    node_t *empty = bst_create();
    CHECK(bst_relayout(&empty) && empty == NULL);
    return tree;
}

CASE(bst_swap) {
    swap(tree->left, tree->right);
    CHECK(tree->left->val == 10 && tree->right->val == 3);
    bst_swap(tree->left, tree->right);
    CHECK(tree->left->val == 3 && tree->right->val == 10 && bst_is_bst(tree));
    return tree;
}

CASE(bst_reverse_tree) {
    /* Mirroring is its own inverse, so the second call, by the other name, brings the search order
       back. */
    reverse_tree(tree);
    CHECK(tree->left->val == 10 && tree->right->val == 3 && !bst_is_bst(tree));
    bst_reverse_tree(tree);
    CHECK(tree->left->val == 3 && tree->right->val == 10 && bst_is_bst(tree));
    return tree;
}

CASE(bst_incr) {
    char out[256];
    begin_capture();
    incr(tree);
    CHECK(strcmp(end_capture(out, sizeof out), "1\n3\n6\n6\n8\n10\n13\n14\n") == 0);
    return tree;
}

CASE(bst_to_array_incr) {
    char out[256];
    begin_capture();
    CHECK(bst_to_array_incr(tree) == NULL);
    /* This text ends with an empty line after the values; that of bst_to_array_decr does not. */
    CHECK(strcmp(end_capture(out, sizeof out), "ordre croissant:\n1\n3\n6\n6\n8\n10\n13\n14\n\n") ==
          0);
    return tree;
}

CASE(bst_to_array_decr) {
    char out[256];
    begin_capture();
    CHECK(bst_to_array_decr(tree) == NULL);
    CHECK(strcmp(end_capture(out, sizeof out), "ordre decroissant:\n14\n13\n10\n8\n6\n6\n3\n1\n") ==
          0);
    CHECK(tree->left->val == 10 && tree->right->val == 3); /* left mirrored */
    return tree;
}

CASE(bst_test) {
    char out[256];
    begin_capture();
    /* From the root the node of 1 is expected, at the end of the left links; 10 has no left child
       and comes back itself. One capture spans both calls, which together write a single line. */
    CHECK(test(tree) == tree->left->left);
    CHECK(bst_test(tree->right) == tree->right);
    CHECK(strcmp(end_capture(out, sizeof out), "8\n") == 0);
    return tree;
}

CASE(bst_print) {
    char out[256];
    node_t *three = NULL;
    three = bst_insert(three, 5);
    three = bst_insert(three, 3);
    three = bst_insert(three, 8);
    begin_capture();
    bst_print(three, 0);
    /* The values come in increasing order; the two one level below the root carry dashes, the root
       none. */
    CHECK(strcmp(end_capture(out, sizeof out), "------- 3 \n\n 5 \n\n------- 8 \n\n") == 0);
    bst_destroy(three);
    return tree;
}

#undef CASE

struct operation_case {
    const char *name;
    node_t *(*run)(node_t *tree);
};

/* Of each table row only the name is used, once as text for the message and once to form the name
   of the case function. */
#define ROW(name, stack, threads, checked) {#name, case_##name},
static const struct operation_case cases[] = {BST_OPERATIONS(ROW)};
#undef ROW

int main(void) {
    /* A capture that runs away is stopped here rather than filling a disk. */
    const struct rlimit limit = {1 << 20, 1 << 20};
    /* The limit is 1 MiB for a file the process writes, the temporary ones included. Writing past
       it raises SIGXFSZ, which by default ends the process. */
    setrlimit(RLIMIT_FSIZE, &limit);

    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        const int before = failures;
        /* Each case starts from a fresh example tree, so its changes do not reach the next. The
           tree it returns is destroyed, not the one passed in, as deletion or relayout may have
           replaced the root. */
        bst_destroy(cases[i].run(example()));
        if (failures != before)
            fprintf(stderr, "%s: %d checks failed\n", cases[i].name, failures - before);
    }
    if (failures == 0)
        puts("all checks passed");
    return failures == 0 ? 0 : 1;
}
