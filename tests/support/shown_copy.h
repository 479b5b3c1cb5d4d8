// The copy of a bad token that read_int must leave in a buffer of `size`
// bytes, worked out here on its own for the tests and the fuzzer. `pieces`
// are the token's bytes as shown, each a byte or its \xHH escape: all of
// them when they fit with the NUL, else the most that leave room for "..."
// and the NUL, then "...".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

inline std::string shown_copy(const std::vector<std::string> &pieces, std::size_t size) {
    std::string all;
    for (const std::string &p : pieces)
        all += p;
    if (all.size() + 1 <= size)
        return all;
    std::string cut;
    for (const std::string &p : pieces) {
        if (cut.size() + p.size() + 4 > size)
            break;
        cut += p;
    }
    return cut + "...";
}
