// The depth-first search both searches share: a path of saved worlds from the
// root, each with its choices best first, going back a node when one runs out,
// and letting a life go when no way on is left.
#include <algorithm>
#include <cstdio>

#include "autoplay/autoplay.h"

static void PushNode(Search* s) {
  s->path.emplace_back();
  SaveSession(&s->path.back().save);
  if (s->moves->arrived) s->moves->arrived();
}

void ResetSearch(Search* s) {
  s->path.clear();
  s->life_expansions = 0;
}

// The first time at the deepest node its choices are listed and sorted. Then
// the world goes back to the node and its next choice is handed out; with none
// left the node is dropped and the world goes back to the one before it.
// false when the path has run out.
static bool StepDown(Search* s, int* move) {
  SearchNode* top = &s->path.back();
  if (!top->expanded) {
    top->expanded = true;
    s->expansions++;
    s->life_expansions++;
    RestoreSession(top->save);
    s->moves->expand(top);
    std::stable_sort(top->choices.begin(), top->choices.end(),
                     [](const Choice& a, const Choice& b) { return a.score > b.score; });
  }
  if (top->next >= top->choices.size()) {
    s->path.pop_back();
    if (!s->path.empty()) RestoreSession(s->path.back().save);
    *move = -1;
    return !s->path.empty();
  }
  *move = top->choices[top->next++].move;
  RestoreSession(top->save);
  return true;
}

// The player gives this life up where it was let go, by the first move that
// loses it; the stage or fight starts again from its start or checkpoint.
static SearchResult GiveUpLife(Search* s) {
  const SearchMoves& m = *s->moves;
  for (int i = 0; i < m.count; i++) {
    RestoreSession(s->give_up_from);
    if (!m.usable(i)) continue;
    m.play(i);
    if (PlayerDown()) {
      snprintf(s->note, sizeof s->note, "no way on: gave up a life");
      ResetSearch(s);
      return SEARCH_GOING;
    }
  }
  snprintf(s->note, sizeof s->note, "no way on, and no move there loses the life");
  return SEARCH_STUCK;
}

SearchResult SearchStep(Search* s) {
  const SearchMoves& m = *s->moves;
  if (s->path.empty()) {
    PushNode(s);
    s->give_up_from = s->path.back().save;
  }
  int move = -1;
  if (s->life_expansions > m.expansions_per_life || !StepDown(s, &move)) return GiveUpLife(s);
  const int depth = (int)s->path.size();
  if (move < 0) {
    snprintf(s->note, sizeof s->note, "back to %s %d", m.node_word, depth);
    return SEARCH_GOING;
  }
  const bool goal = m.play(move);
  snprintf(s->note, sizeof s->note, "%s, %s %d, %lld tried", m.name(move), m.node_word, depth,
           s->expansions);
  if (goal) return SEARCH_DONE;
  PushNode(s);
  return SEARCH_GOING;
}
