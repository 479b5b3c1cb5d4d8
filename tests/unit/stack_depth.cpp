// Measures how much stack each tree operation uses per level of a chain-shaped
// tree, and checks that a given depth fits in an 8 MiB stack.
//
//   stack_depth measure     prints the bytes per level of every operation and
//                           the deepest chain an 8 MiB stack holds
//   stack_depth check N     fails unless a chain of N levels fits with room to
//                           spare, then runs every operation but the drawing
//                           on such a chain on the main thread
//
// Each operation runs on a thread whose stack is painted with a pattern
// beforehand; the bytes the pattern lost are the stack it used. Standard
// output goes to /dev/null: only the stack matters here. The table of
// operations holds every operation whose contract says "stack one frame per
// level", and a few that descend in a loop, for comparison;
// tests/docs/lists_check.py fails when a recursive one is missing.
#include <bst/tree.h>

#include <pthread.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const std::size_t default_stack = 8u << 20;
// Room kept for what runs below the walk (main, the C library's start-up)
// and above it (printf's own frames).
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

bool visit_all(const node_t *, void *) { return true; }

struct operation {
    const char *name;
    void (*run)(node_t **tree);
    bool deep; // run at the full depth in check: all but the drawing, whose
               // output on a chain is quadratic in its depth
};

const operation operations[] = {
    {"bst_insert", [](node_t **tree) { *tree = bst_insert(*tree, INT_MAX); }, true},
    {"bst_incr", [](node_t **tree) { bst_incr(*tree); }, true},
    {"bst_to_array_incr", [](node_t **tree) { bst_to_array_incr(*tree); }, true},
    {"bst_to_array_decr", [](node_t **tree) { bst_to_array_decr(*tree); }, true},
    {"bst_reverse_tree", [](node_t **tree) { bst_reverse_tree(*tree); }, true},
    {"bst_is_bst", [](node_t **tree) { (void)bst_is_bst(*tree); }, true},
    {"bst_print", [](node_t **tree) { bst_print(*tree, 0); }, false},
    {"bst_size", [](node_t **tree) { (void)bst_size(*tree); }, true},
    {"bst_count", [](node_t **tree) { (void)bst_count(*tree, 0); }, true},
    {"bst_walk", [](node_t **tree) { (void)bst_walk(*tree, visit_all, nullptr); }, true},
    {"bst_walk_decr", [](node_t **tree) { (void)bst_walk_decr(*tree, visit_all, nullptr); }, true},
    {"bst_walk_range",
     [](node_t **tree) { (void)bst_walk_range(*tree, INT_MIN, INT_MAX, visit_all, nullptr); },
     true},
    {"bst_balance", [](node_t **tree) { *tree = bst_balance(*tree); }, true},
    {"bst_destroy",
     [](node_t **tree) {
         bst_destroy(*tree);
         *tree = nullptr;
     },
     true},
};

struct job {
    const operation *op;
    node_t *tree;
};

void *run_job(void *arg) {
    job *j = static_cast<job *>(arg);
    j->op->run(&j->tree);
    std::fflush(stdout);
    return nullptr;
}

// Stack bytes `op` used on a chain of `n` levels.
std::size_t stack_used(const operation &op, int n, shape s) {
    const std::size_t size = default_stack;
    std::vector<unsigned char> stack(size, paint);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstack(&attr, stack.data(), size);
    job j = {&op, chain(n, s)};
    pthread_t thread;
    if (pthread_create(&thread, &attr, run_job, &j) != 0) {
        std::perror("pthread_create");
        std::exit(2);
    }
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    bst_destroy(j.tree);
    std::size_t untouched = 0; // the stack grows down from the end
    while (untouched < size && stack[untouched] == paint)
        untouched++;
    return size - untouched;
}

// Bytes per level, from the difference between two depths so that what the
// thread itself uses cancels out. A chain of 4000 keeps bst_print's output,
// which grows with the square of the depth, small.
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

    double worst = 0;
    for (shape s : shapes) {
        const char *name = name_of(s);
        double worst_here = 0;
        for (const operation &op : operations) {
            const double bytes = per_level(op, s);
            if (bytes > worst_here)
                worst_here = bytes;
            if (measure)
                std::fprintf(stderr, "%-18s %-10s %6.1f bytes per level\n", op.name, name, bytes);
        }
        if (measure)
            std::fprintf(stderr, "deepest %s chain for an 8 MiB stack: %.0f levels\n", name,
                         static_cast<double>(default_stack - slack) / worst_here);
        if (worst_here > worst)
            worst = worst_here;
    }
    const double fits = static_cast<double>(default_stack - slack) / worst;
    if (measure)
        return 0;
    if (static_cast<double>(depth) > fits) {
        std::fprintf(stderr, "stack_depth: %ld levels need %.0f bytes; only %.0f levels fit\n",
                     depth, static_cast<double>(depth) * worst, fits);
        return 1;
    }
    // The real thing, on the main thread's own stack.
    for (shape s : shapes)
        for (const operation &op : operations) {
            if (!op.deep)
                continue;
            node_t *tree = chain(static_cast<int>(depth), s);
            op.run(&tree);
            bst_destroy(tree);
        }
    std::fprintf(stderr, "stack_depth: %ld levels fit (%.0f at most)\n", depth, fits);
    return 0;
}
