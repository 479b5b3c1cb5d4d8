// The random sequences of operations that the model tests run against
// std::multiset: the seed that replays one, the range of its values and its
// length.
#pragma once

#include <climits>
#include <ostream>

struct model_case {
    unsigned seed;
    int lo;
    int hi;
    int steps;
};

inline void PrintTo(const model_case &c, std::ostream *os) {
    *os << "seed " << c.seed << " values " << c.lo << " to " << c.hi;
}

inline const model_case model_cases[] = {
    {1, 0, 7, 20000}, // many duplicates
    {2, 0, 1, 5000},  // almost nothing else
    {3, -50, 50, 20000},
    {4, INT_MIN, INT_MAX, 20000},
};
