#include "automata/node.h"

namespace mb {

void TNode::CopyFrom(const TNode& source) {
  Transitions = source.Transitions;
  Terminal = source.Terminal;
  Depth = source.Depth;
  SuffixLink = source.SuffixLink;
}

}  // namespace mb
