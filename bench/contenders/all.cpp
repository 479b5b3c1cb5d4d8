// The list of the contenders this build has, and of those it left out.
#include "../bench_common.h"

namespace bench {

extern const contender tree_contender, tree_balanced_contender, tree_bulk_contender;
extern const contender multiset_contender, multiset_hint_contender, multiset_if_converted_contender,
    vector_contender;
#if BST_HAVE_BOOST
extern const contender bs_multiset_contender, rb_multiset_contender;
#endif
#if BST_HAVE_ABSL
extern const contender btree_contender;
#endif
#if BST_HAVE_TSEARCH
extern const contender tsearch_contender;
#endif

std::vector<const contender *> contenders() {
    return {
        &tree_contender, &tree_balanced_contender, &tree_bulk_contender, &multiset_contender,
            &multiset_if_converted_contender, &multiset_hint_contender,
#if BST_HAVE_BOOST
            &bs_multiset_contender, &rb_multiset_contender,
#endif
#if BST_HAVE_ABSL
            &btree_contender,
#endif
#if BST_HAVE_TSEARCH
            &tsearch_contender,
#endif
            &vector_contender
    };
}

std::string skipped_contenders() {
    std::string s;
#if !BST_HAVE_BOOST
    s += " bs_multiset rb_multiset (boost::intrusive)";
#endif
#if !BST_HAVE_ABSL
    s += " btree (absl::btree_multiset)";
#endif
#if !BST_HAVE_TSEARCH
    s += " tsearch (glibc)";
#endif
    return s.empty() ? s : s.substr(1);
}

} // namespace bench
