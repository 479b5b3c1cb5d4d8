// The list of the contenders this build has, and of those it left out.
#include "../bench_common.h"

namespace bench {

// Gathers pointers to the contender records that other files define, and names in one string those
// whose library the build lacks. Both functions test the same BST_HAVE_ macros, one the opposite
// of the other, so an optional contender appears in exactly one result. The declarations need no
// guard, since a record nobody refers to needs no definition.
extern const contender tree_contender, tree_balanced_contender, tree_relaid_contender,
    tree_bulk_contender;
extern const contender tree_hpp_contender, tree_hpp_for_each_contender;
extern const contender multiset_contender, multiset_hint_contender;
extern const contender multiset_if_converted_contender, multiset_hint_if_converted_contender;
extern const contender bs_multiset_contender, rb_multiset_contender;
extern const contender btree_contender;
extern const contender eytzinger_contender;
extern const contender tsearch_contender;
extern const contender vector_contender, list_contender;

std::vector<const contender *> contenders() {
    std::vector<const contender *> all{
        &tree_contender,          &tree_balanced_contender,
        &tree_relaid_contender,   &tree_bulk_contender,
        &tree_hpp_contender,      &tree_hpp_for_each_contender,
        &multiset_contender,      &multiset_if_converted_contender,
        &multiset_hint_contender, &multiset_hint_if_converted_contender};
#if BST_HAVE_BOOST
    // Taking the address requires the record's definition at link time, hence the guard.
    all.push_back(&bs_multiset_contender);
    all.push_back(&rb_multiset_contender);
#endif
#if BST_HAVE_ABSL
    all.push_back(&btree_contender);
#endif
#if BST_HAVE_TSEARCH
    all.push_back(&tsearch_contender);
#endif
    all.push_back(&eytzinger_contender);
    all.push_back(&vector_contender);
    all.push_back(&list_contender);
    return all;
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
    // Each piece starts with a space, so the first is cut: " tsearch (glibc)" becomes "tsearch
    // (glibc)". An empty string is returned as it is, because substr(1) would throw on it.
    return s.empty() ? s : s.substr(1);
}

} // namespace bench
