// What the program and the library must give, worked out plainly, once, for
// the tests and the fuzzers alike.
#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

// The lines "%d\n" of `values`, in the order given.
inline std::string value_lines(const std::vector<int> &values) {
    std::string out;
    for (int v : values)
        out += std::to_string(v) + "\n";
    return out;
}

// What bst_to_array_incr and then bst_to_array_decr write for a tree whose
// values, sorted, are `sorted`: the program's whole standard output.
inline std::string expected_listings(const std::vector<int> &sorted) {
    return "ordre croissant:\n" + value_lines(sorted) + "\nordre decroissant:\n" +
           value_lines({sorted.rbegin(), sorted.rend()});
}

// The in-order sequence of records that bst_insert_all leaves: the stored
// records (`stored`, in in-order) merged with the new ones (`added`, in
// in-order too), the stored first of equal values. `val` gives a record's
// value. Records out of order in `added` are merged as they stand, and so
// show in the result.
template <typename Record, typename Val>
std::vector<Record> merged_records(const std::vector<Record> &stored,
                                   const std::vector<Record> &added, Val val) {
    const auto by_val = [&](const Record &a, const Record &b) { return val(a) < val(b); };
    std::vector<Record> out;
    std::merge(stored.begin(), stored.end(), added.begin(), added.end(), std::back_inserter(out),
               by_val);
    return out;
}
