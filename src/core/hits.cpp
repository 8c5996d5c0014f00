#include "core/hits.h"

namespace mb {

namespace {

template <class T>
bool EqualLists(const std::vector<T>* a, const std::vector<T>* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return *a == *b;  // sizes first, then element by element up to the first difference
}

}  // namespace

bool CompareHitLists(const TPositionList* a, const TPositionList* b) {
  return EqualLists(a, b);
}

bool CompareMultiHitLists(const TMultiHitList* a, const TMultiHitList* b) {
  return EqualLists(a, b);
}

bool CompareApproxHitLists(const TApproxHitList* a, const TApproxHitList* b) {
  return EqualLists(a, b);
}

int CompareTreffer(const TTreffer& a, const TTreffer& b) {
  if (a.Position != b.Position) return a.Position < b.Position ? -1 : 1;
  if (a.PatternIndex != b.PatternIndex) return a.PatternIndex < b.PatternIndex ? -1 : 1;
  return 0;
}

}  // namespace mb
