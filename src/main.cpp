/* bst: reads fifteen integers from standard input and prints them in
 * increasing and then in decreasing order (see program.h). */
#include "program.h"

int main() { return run_program(stdin); }
