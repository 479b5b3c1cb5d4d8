// Measures the stack every operation of tree.h takes per level of a
// chain-shaped tree, and holds each to its contract's promise.
//
//   stack_depth measure     prints the bytes per level of every operation and
//                           the deepest chain an 8 MiB stack holds
//   stack_depth check N     fails unless every operation keeps its promise
//                           on chains of N levels (below)
//
// The table is tree.h's, written from the contracts at configure time
// (bst_operations.h): each operation needs its deep_<name> here, or this file
// does not compile. For each, on chains of right links, of left links and of
// equal values:
// - on a thread whose stack is painted with a pattern beforehand, the bytes
//   the pattern lost are the stack it used; from two depths, what it takes
//   per level. "Stack constant" must take less than a byte per level: a
//   frame a level takes at least its return address, 8 bytes, while a
//   recursion of bounded depth (bst_insert_all's layout) takes a few bytes
//   more for a tree four times as large.
// - then the promise itself, on a thread given just that stack, with a guard
//   page below it: "one frame per level" on N levels in 8 MiB, "constant" on
//   N levels in 128 KiB (bst_insert_all's sort takes up to 40 KiB of it). An
//   operation that breaks it runs off its stack and the test dies.
// Standard output goes to /dev/null: only the stack matters here.
#include "bst_operations.h"
#include <bst/tree.h>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const std::size_t per_level_stack = 8u << 20;
const std::size_t constant_stack = 128u << 10;
// Room kept for what runs below the walk (the thread's start) and above it
// (printf's own frames).
const std::size_t slack = 64u << 10;
const unsigned char paint = 0xA5;

enum class shape { ascending, descending, equal };

const shape shapes[] = {shape::ascending, shape::descending, shape::equal};

const char *name_of(shape s) {
    return s == shape::ascending ? "ascending" : s == shape::descending ? "descending" : "equal";
}

// The tree that inserting 0..n-1 in ascending (or descending) order builds,
// or n zeros: a chain of right (or left, or left) links. Linked by hand,
// since inserting into a chain costs a walk down all of it.
node_t *chain(int n, shape s) {
    node_t *root = nullptr;
    node_t **link = &root;
    for (int i = 0; i < n; i++) {
        const int val = s == shape::ascending ? i : s == shape::descending ? n - 1 - i : 0;
        *link = static_cast<node_t *>(std::malloc(sizeof(node_t)));
        if (*link == nullptr)
            std::abort();
        **link = node_t{val, nullptr, nullptr};
        link = s == shape::ascending ? &(*link)->right : &(*link)->left;
    }
    return root;
}

// The last node of a chain, and its value: the one every descent goes down
// to the end for.
node_t *bottom(node_t *tree) {
    while (tree != nullptr && (tree->left != nullptr || tree->right != nullptr))
        tree = tree->left != nullptr ? tree->left : tree->right;
    return tree;
}

bool visit_all(const node_t *, void *) { return true; }

// Each operation over the whole depth of the chain *tree.
#define DEEP(name) void deep_##name(node_t **tree)
#define FAR (bottom(*tree)->val)

DEEP(bst_create) {
    (void)tree;
    (void)bst_create();
}
DEEP(bst_is_empty) { (void)bst_is_empty(*tree); }
DEEP(bst_insert) { *tree = bst_insert(*tree, FAR); }
DEEP(bst_insert_node) { (void)bst_insert_node(tree, FAR); }
DEEP(bst_destroy) {
    bst_destroy(*tree);
    *tree = nullptr;
}
DEEP(bst_search) { (void)bst_search(*tree, FAR); }
DEEP(bst_is_present) { (void)bst_is_present(*tree, FAR); }
DEEP(bst_ceil) { (void)bst_ceil(*tree, FAR); }
DEEP(bst_floor) { (void)bst_floor(*tree, FAR); }
DEEP(bst_higher) { (void)bst_higher(*tree, FAR); }
DEEP(bst_lower) { (void)bst_lower(*tree, FAR); }
template <void (*lookup_all)(const node_t *, const int *, size_t, node_t **)>
void batched(node_t *tree) {
    const int keys[] = {bottom(tree)->val, INT_MIN, INT_MAX};
    node_t *found[3];
    lookup_all(tree, keys, 3, found);
}
DEEP(bst_search_all) { batched<bst_search_all>(*tree); }
DEEP(bst_ceil_all) { batched<bst_ceil_all>(*tree); }
DEEP(bst_floor_all) { batched<bst_floor_all>(*tree); }
DEEP(bst_find_min_node) { (void)bst_find_min_node(*tree); }
DEEP(bst_find_min) { (void)bst_find_min(*tree); }
DEEP(bst_find_max_node) { (void)bst_find_max_node(*tree); }
DEEP(bst_find_max) { (void)bst_find_max(*tree); }
DEEP(bst_is_bst) { (void)bst_is_bst(*tree); }
DEEP(bst_size) { (void)bst_size(*tree); }
DEEP(bst_count) { (void)bst_count(*tree, FAR); }
DEEP(bst_walk) { (void)bst_walk(*tree, visit_all, nullptr); }
DEEP(bst_walk_decr) { (void)bst_walk_decr(*tree, visit_all, nullptr); }
DEEP(bst_walk_range) { (void)bst_walk_range(*tree, INT_MIN, INT_MAX, visit_all, nullptr); }
DEEP(bst_count_child) { (void)bst_count_child(bottom(*tree)); }
DEEP(bst_delete) { *tree = bst_delete(*tree, FAR); }
DEEP(bst_balance) { *tree = bst_balance(*tree); }
DEEP(bst_insert_all) {
    const int vals[] = {FAR, 3, -3, FAR};
    if (!bst_insert_all(tree, vals, 4))
        std::abort();
}
DEEP(bst_relayout) {
    if (!bst_relayout(tree))
        std::abort();
}
DEEP(bst_swap) { // twice, which puts the records back
    node_t *far = bottom(*tree);
    if (far != *tree && far != (*tree)->left && far != (*tree)->right) {
        bst_swap(*tree, far);
        bst_swap(*tree, far);
    }
}
DEEP(bst_reverse_tree) { bst_reverse_tree(*tree); }
DEEP(bst_incr) { bst_incr(*tree); }
DEEP(bst_to_array_incr) { (void)bst_to_array_incr(*tree); }
DEEP(bst_to_array_decr) { (void)bst_to_array_decr(*tree); }
DEEP(bst_test) { (void)bst_test(*tree); }
// From INT_MIN no level is drawn with a group, so the drawing of a chain is
// linear in its depth, as the other walks are.
DEEP(bst_print) { bst_print(*tree, INT_MIN); }

enum class promise { constant, per_level };

struct operation {
    const char *name;
    promise stack;
    void (*run)(node_t **tree);
};

#define ROW(name, stack, threads, checked) {#name, promise::stack, deep_##name},
const operation operations[] = {BST_OPERATIONS(ROW)};
#undef ROW

struct job {
    const operation *op;
    node_t *tree;
};

// The operation running, which a thread that runs off its stack names
// before it dies, from a stack of its own.
const char *volatile running = "";

void ran_off_the_stack(int) {
    const char *what = running;
    const char before[] = "stack_depth: ";
    const char after[] = " ran off the stack its contract promises to keep within\n";
    (void)!write(STDERR_FILENO, before, sizeof before - 1);
    (void)!write(STDERR_FILENO, what, std::strlen(what));
    (void)!write(STDERR_FILENO, after, sizeof after - 1);
    _exit(1);
}

void *run_job(void *arg) {
    static thread_local unsigned char alternate[64u << 10];
    stack_t alt = {};
    alt.ss_sp = alternate;
    alt.ss_size = sizeof alternate;
    stack_t before = {}; // a sanitizer's, which it frees itself
    sigaltstack(&alt, &before);
    job *j = static_cast<job *>(arg);
    running = j->op->name;
    j->op->run(&j->tree);
    std::fflush(stdout);
    sigaltstack(&before, nullptr);
    return nullptr;
}

// Runs `op` on a chain of `n` levels on a thread of its own, whose stack is
// `stack` (painted) or, with `stack` null, `size` bytes with a guard page.
void run_on_thread(const operation &op, int n, shape s, unsigned char *stack, std::size_t size) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (stack != nullptr)
        pthread_attr_setstack(&attr, stack, size);
    else
        pthread_attr_setstacksize(&attr, size);
    job j = {&op, chain(n, s)};
    pthread_t thread;
    if (pthread_create(&thread, &attr, run_job, &j) != 0) {
        std::perror("pthread_create");
        std::exit(2);
    }
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    bst_destroy(j.tree);
}

// Stack bytes `op` used on a chain of `n` levels.
std::size_t stack_used(const operation &op, int n, shape s) {
    std::vector<unsigned char> stack(per_level_stack, paint);
    run_on_thread(op, n, s, stack.data(), stack.size());
    std::size_t untouched = 0; // the stack grows down from the end
    while (untouched < stack.size() && stack[untouched] == paint)
        untouched++;
    return stack.size() - untouched;
}

// Bytes per level, from the difference between two depths so that what the
// thread itself uses cancels out.
double per_level(const operation &op, shape s) {
    const int lo = 1000, hi = 4000;
    const std::size_t a = stack_used(op, lo, s), b = stack_used(op, hi, s);
    return b > a ? static_cast<double>(b - a) / (hi - lo) : 0.0;
}

} // namespace

int main(int argc, char **argv) {
    const bool measure = argc == 2 && std::strcmp(argv[1], "measure") == 0;
    const bool check = argc == 3 && std::strcmp(argv[1], "check") == 0;
    if (!measure && !check) {
        std::fprintf(stderr, "usage: stack_depth measure | stack_depth check N\n");
        return 2;
    }
    const long depth = check ? std::strtol(argv[2], nullptr, 10) : 0;
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        return 2;
    struct sigaction on_overflow = {};
    on_overflow.sa_handler = ran_off_the_stack;
    on_overflow.sa_flags = SA_ONSTACK;
    sigaction(SIGSEGV, &on_overflow, nullptr);

    int failures = 0;
    double worst = 0;
    for (shape s : shapes) {
        const char *name = name_of(s);
        double worst_here = 0;
        for (const operation &op : operations) {
            const double bytes = per_level(op, s);
            if (op.stack == promise::per_level && bytes > worst_here)
                worst_here = bytes;
            if (measure)
                std::fprintf(stderr, "%-18s %-10s %6.3f bytes per level\n", op.name, name, bytes);
            else if (op.stack == promise::constant && bytes >= 1) {
                std::fprintf(stderr,
                             "stack_depth: %s: its contract says \"stack constant\", and it takes "
                             "%.1f bytes a level of the %s chain\n",
                             op.name, bytes, name);
                failures++;
            }
        }
        if (measure)
            std::fprintf(stderr, "deepest %s chain for an 8 MiB stack: %.0f levels\n", name,
                         static_cast<double>(per_level_stack - slack) / worst_here);
        if (worst_here > worst)
            worst = worst_here;
    }
    const double fits = static_cast<double>(per_level_stack - slack) / worst;
    if (measure)
        return 0;
    if (static_cast<double>(depth) > fits) {
        std::fprintf(stderr, "stack_depth: %ld levels need %.0f bytes; only %.0f levels fit\n",
                     depth, static_cast<double>(depth) * worst, fits);
        return 1;
    }
    // The promise itself: each operation on a thread given just its stack.
    for (shape s : shapes)
        for (const operation &op : operations) {
            run_on_thread(op, static_cast<int>(depth), s, nullptr,
                          op.stack == promise::per_level ? per_level_stack : constant_stack);
        }
    if (failures != 0)
        return 1;
    std::fprintf(stderr,
                 "stack_depth: every operation keeps its stack promise on %ld levels "
                 "(those one frame a level fit %.0f in 8 MiB)\n",
                 depth, fits);
    return 0;
}
