// absl::btree_multiset<int>, a B-tree: many sorted values to a node.
#include "passes.h"

#include <absl/container/btree_set.h>

namespace bench {
namespace {

struct btree_impl : owning_impl<absl::btree_multiset<int>> {};

} // namespace

extern const contender btree_contender =
    make_contender<btree_impl>("btree", insert_pass | random_built | delete_pass);

} // namespace bench
