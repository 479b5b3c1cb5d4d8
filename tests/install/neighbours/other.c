/* Another library of the process, with functions of its own under the
 * library's short names, which it calls itself. */
int test(int x) { return x + 1; }

void swap(int *a, int *b) {
    const int t = *a;
    *a = *b;
    *b = t;
}

int incr(int x) { return x + 10; }

int reverse_tree(int x) { return -x; }

int count_child(int x) { return 2 * x; }

int other_run(void) {
    int a = 1;
    int b = 2;
    swap(&a, &b);
    return test(1) == 2 && a == 2 && b == 1 && incr(1) == 11 && reverse_tree(3) == -3 &&
           count_child(4) == 8;
}
