// The depth-first search both searches share: a path of saved worlds from the
// root, each with its choices best first, going back a node when one runs out.
#include <algorithm>

#include "autoplay/autoplay.h"

void PushNode(SearchPath* path) {
  path->emplace_back();
  SaveSession(&path->back().save);
}

TreeStep StepDown(SearchPath* path, const std::function<void(SearchNode*)>& expand, int* move) {
  SearchNode* top = &path->back();
  if (!top->expanded) {
    top->expanded = true;
    RestoreSession(top->save);
    expand(top);
    std::stable_sort(top->choices.begin(), top->choices.end(),
                     [](const Choice& a, const Choice& b) { return a.score > b.score; });
  }
  if (top->next >= top->choices.size()) {
    path->pop_back();
    if (path->empty()) return TREE_EMPTY;
    RestoreSession(path->back().save);
    return TREE_BACK;
  }
  *move = top->choices[top->next++].move;
  RestoreSession(top->save);
  return TREE_CHOSEN;
}
