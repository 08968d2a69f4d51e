#pragma once
// The fight radius of the enemy factions' pass is a running maximum: when unit X meets the
// unit at position j of the enemy lookup, its reach is the largest radius among X's own and
// every live unit of another faction at positions 0..j, near or far. A pass that visits only
// the units near X (through a grid) asks this tree for that maximum instead of walking all
// of them: a max segment tree over positions whose nodes keep the two best radii of distinct
// factions, so the best radius "of any faction but t" is one lookup per node.
// Reused buffers: no allocation once it has seen its largest size.

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

namespace battle {

class PrefixRadiusTree {
 public:
  static constexpr float kNone = -std::numeric_limits<float>::infinity();

  // n positions, all empty. The leaves are exactly the n positions, not rounded up to a power
  // of two (which would double the tree, and its rebuild, just past one): the bottom-up walks
  // below work for any n, as a merge's answers do not depend on the order of its two sides.
  void Reset(int n) {
    m_Leaves = std::max(n, 1);
    m_Nodes.assign(2 * static_cast<std::size_t>(m_Leaves), Node{});
  }
  // Position i holds a unit of `team` with `radius`; kNone for a dead unit. Call Rebuild
  // after a run of Place calls; Set updates one position at once.
  void Place(int i, int team, float radius) { m_Nodes[Leaf(i)] = Node{radius, team, kNone}; }
  void Rebuild() {
    for (std::size_t k = static_cast<std::size_t>(m_Leaves) - 1; k > 0; --k) {
      m_Nodes[k] = Merge(m_Nodes[2 * k], m_Nodes[2 * k + 1]);
    }
  }
  void Set(int i, int team, float radius) {
    std::size_t k = Leaf(i);
    m_Nodes[k] = Node{radius, team, kNone};
    for (k /= 2; k > 0; k /= 2) m_Nodes[k] = Merge(m_Nodes[2 * k], m_Nodes[2 * k + 1]);
  }
  // The largest radius at positions 0..last (inclusive) held by a team other than `team`;
  // kNone when there is none.
  float PrefixMaxExcept(int last, int team) const {
    Node acc;
    std::size_t lo = static_cast<std::size_t>(m_Leaves);
    std::size_t hi = Leaf(last) + 1;
    while (lo < hi) {
      if (lo & 1) acc = Merge(acc, m_Nodes[lo++]);
      if (hi & 1) acc = Merge(acc, m_Nodes[--hi]);
      lo /= 2;
      hi /= 2;
    }
    return acc.Except(team);
  }
  // The largest radius anywhere held by a team other than `team`.
  float MaxExcept(int team) const { return m_Nodes.size() > 1 ? m_Nodes[1].Except(team) : kNone; }

 private:
  struct Node {
    float best = kNone;
    int team = std::numeric_limits<int>::min();
    float bestOfOtherTeams = kNone;  // the best of the teams other than `team`
    float Except(int t) const { return t != team ? best : bestOfOtherTeams; }
  };
  static Node Merge(Node a, const Node& b) {
    if (b.best > a.best) {
      Node r = b;
      r.bestOfOtherTeams = std::max(b.bestOfOtherTeams, a.team != b.team ? a.best : a.bestOfOtherTeams);
      return r;
    }
    a.bestOfOtherTeams = std::max(a.bestOfOtherTeams, b.team != a.team ? b.best : b.bestOfOtherTeams);
    return a;
  }
  std::size_t Leaf(int i) const { return static_cast<std::size_t>(m_Leaves + i); }

  int m_Leaves = 1;
  std::vector<Node> m_Nodes;
};

}  // namespace battle
