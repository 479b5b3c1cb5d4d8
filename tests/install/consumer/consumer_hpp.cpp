// A C++ program of its own against an installed library, through its C++
// face.
#include <bst/tree.hpp>

#include <cstdio>
#include <vector>

int main() {
    bst::tree tree{3, 1, 2, 5, 4};
    tree.insert(4);
    tree.erase(1);
    const auto range = tree.range(2, 4);
    const std::vector<int> seen(range.begin(), range.end());
    const bool ok = seen == std::vector<int>{2, 3, 4, 4} && tree.size() == 5 &&
                    *tree.lower_bound(5) == 5 && *tree.floor(0 + 3) == 3 && tree.count(4) == 2;
    std::puts(ok ? "consumer_hpp ok" : "consumer_hpp FAILED");
    return ok ? 0 : 1;
}
