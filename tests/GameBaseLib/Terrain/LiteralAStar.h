/*
 * Finds walking tracks in two layers: an A* over map cells, and an A* over the coarser grid of
 * guide blocks. Searches ties them together. It tries the cell search alone first; if that ends
 * too far from the goal and guiding is asked for, it costs pairs of guide nodes near both ends,
 * then walks the pairs in turn as chains of short cell searches. Each search object keeps its
 * pool, heap and closed set as members and resets them at the start of a run, so one object serves
 * one search at a time.
 */
#pragma once
// The path searches written step by step as the game's design describes
// them, without any speed-up: a zeroed pool of 20000 nodes addressed by
// pointer, an open heap scanned linearly for a cell, the closed set in an
// ordered map keyed x * 10000 + y, the guide search's closed array cleared
// whole. The project's searches must give the same tracks, routes and
// answers. (Three readings are taken the same way in both: the pool never
// takes a node beyond its 20000, every leg of the guide walk starts from an
// empty scratch track, and a guide route that stops short of its goal block
// joins no walk, nor does a leg that ends short of its goal: that pair's
// walk is dropped and the next cheapest pair is tried; none left gives 0
// and an empty track.)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "GameBaseLib/Terrain/SearchGuidePath.h"
#include "GameBaseLib/Terrain/TerrainCL.h"

namespace literal {

struct Node {
  float x, y, z;
  int32_t F, G, H;
  Node* parent;
};

constexpr int kPool = 20000;

// Manhattan distance times 10, so (0,0) to (3,2) gives 50. A diagonal step costs 14 yet lowers
// this by 20, so the estimate can exceed the real cost and the track found depends on the order in
// which cells are tried.
inline int32_t GetH(float x, float y, int32_t tx, int32_t ty) {
  return (std::abs(tx - int32_t(x)) + std::abs(ty - int32_t(y))) * 10;
}

// The open list: a binary min-heap of node pointers by F.
struct Heap {
  std::vector<Node*> a;
  // Only a strictly larger parent is swapped down, so a new node with an equal F stays below the
  // older one. Changing the comparison would change which of several equal tracks comes out.
  void Push(Node* n) {
    a.push_back(n);
    size_t i = a.size() - 1;
    while (i > 0 && a[(i - 1) / 2]->F > a[i]->F) {
      std::swap(a[(i - 1) / 2], a[i]);
      i = (i - 1) / 2;
    }
  }
  // Needs a non-empty heap; FindNode tests for that first.
  Node* Pop() {
    Node* root = a[0];
    a[0] = a.back();
    a.pop_back();
    size_t i = 0;
    for (;;) {
      const size_t l = 2 * i + 1, r = 2 * i + 2;
      if (l >= a.size())
        break;
      // The right child is taken only when strictly smaller, so ties go left.
      size_t c = l;
      if (r < a.size() && a[r]->F < a[l]->F)
        c = r;
      if (a[i]->F > a[c]->F) {
        std::swap(a[i], a[c]);
        i = c;
      } else {
        break;
      }
    }
    return root;
  }
};

class MapSearch {
public:
  // Node count above which the search gives up. It keeps its value between searches, so Searches
  // sets it before its guided searches and legs.
  int budget = 1000;
  std::unique_ptr<Node[]> pool{new Node[kPool]};
  int count = 0;
  Heap open;
  std::map<int, Node*> closed;
  // Copies of the path's nodes from the goal end back to the start; GetTrack turns them round.
  std::vector<Node> result;
  ITerrain* terrain = nullptr;
  int tx = 0, ty = 0;
  bool done = false;

  bool CanMove(float x, float y) { return terrain->IsBlock(int(x), int(y)) == 0; }
  void AddToOpen(const Node& n) {
    if (count >= kPool)
      return;
    pool[count] = n;
    open.Push(&pool[count]);
    ++count;
  }
  // Weighs one neighbour (nx, ny) of n: it ends the search at the goal, drops blocked or closed
  // cells, improves a cell already open, or adds a new one.
  void TestNode(Node* n, int nx, int ny, int step) {
    Node c{};
    c.x = float(nx);
    c.y = float(ny);
    c.G = n->G + step;
    if (n->parent) {
      const int pdx = int(n->x - n->parent->x), pdy = int(n->y - n->parent->y);
      // A change of direction costs 50 more. With n at (1,0), reached from (0,0) at G 10, going on
      // to (2,1) costs 10 + 14 + 50 = 74. The start has no parent, so the first step is free of
      // this.
      if (pdx != nx - int(n->x) || pdy != ny - int(n->y))
        c.G += 50;
    }
    c.H = GetH(c.x, c.y, tx, ty);
    c.F = c.G + c.H;
    c.parent = n;
    // The goal is tested before CanMove, so a blocked goal still ends the search. Blocked cells
    // are left out of the result, and the track then stops on the cell before it. c is a local,
    // hence the copies.
    if (nx == tx && ny == ty) {
      done = true;
      for (const Node* p = &c; p; p = p->parent)
        if (CanMove(p->x, p->y))
          result.push_back(*p);
      return;
    }
    if (!CanMove(c.x, c.y))
      return;
    // Cells already expanded are not reopened, even by a cheaper way.
    if (closed.count(nx * 10000 + ny))
      return;
    for (Node* o : open.a)
      if (int(o->x) == nx && int(o->y) == ny) {
        if (c.G < o->G) {
          o->parent = n;
          o->G = c.G;
          o->F = o->H + c.G;
        }
        return;
      }
    AddToOpen(c);
  }
  void FindNode() {
    // Checked before each expansion, which adds at most 8 nodes, so a budget of 400 can end with
    // 408 in the pool.
    if (open.a.empty() || count > budget) {
      done = true;
      return;
    }
    Node* n = open.Pop();
    closed[int(n->x) * 10000 + int(n->y)] = n;
    // Straight moves come before diagonals, and this order settles ties. Only the target cell is
    // tested, so a diagonal may pass between two blocked corners.
    const int moves[8][3] = {{1, 0, 10}, {0, -1, 10}, {-1, 0, 10},  {0, 1, 10},
                             {1, 1, 14}, {-1, 1, 14}, {-1, -1, 14}, {1, -1, 14}};
    for (const auto& m : moves) {
      TestNode(n, int(n->x) + m[0], int(n->y) + m[1], m[2]);
      if (done)
        return;
    }
  }
  // Runs one search and writes the track start first. A null track is accepted. If no walkable
  // node is collected, as when the start is blocked and nothing lies nearer, the track keeps its
  // old contents, so callers clear it beforehand.
  void GetTrack(int fx, int fy, int toX, int toY, Track* track, ITerrain* t) {
    terrain = t;
    if (fx == toX && fy == toY) {
      if (track)
        track->clear();
      return;
    }
    std::memset(static_cast<void*>(pool.get()), 0, sizeof(Node) * kPool);
    count = 0;
    open.a.clear();
    closed.clear();
    result.clear();
    done = false;
    tx = toX;
    ty = toY;
    Node s{};
    s.x = float(fx);
    s.y = float(fy);
    s.H = GetH(s.x, s.y, tx, ty);
    s.F = s.H;
    AddToOpen(s);
    while (!done)
      FindNode();
    if (result.empty()) {
      // Goal not reached: head for the pool node with the lowest H instead, the earliest among
      // equals, and follow its parents back.
      Node* best = nullptr;
      int bestH = 1000000;
      for (int i = 0; i < count; ++i)
        if (pool[i].H < bestH) {
          bestH = pool[i].H;
          best = &pool[i];
        }
      for (Node* p = best; p; p = p->parent) {
        if (!CanMove(p->x, p->y))
          break;
        result.push_back(*p);
      }
    }
    if (!result.empty() && track) {
      track->clear();
      for (auto it = result.rbegin(); it != result.rend(); ++it) {
        if (!CanMove(it->x, it->y)) {
          track->clear();
          break;
        }
        track->push_back({it->x, it->y, 0});
      }
    }
    // A single point that is just the start, or is blocked, is no movement and counts as no track.
    if (track && track->size() == 1) {
      const TrackPoint& p = (*track)[0];
      if ((int(p.x) == fx && int(p.y) == fy) || !CanMove(p.x, p.y))
        track->clear();
    }
  }
};

// The same search over guide blocks: x and y are block column and row, and steps cost what the
// guide nodes say, with no charge for turning.
class GuideSearch {
public:
  std::unique_ptr<Node[]> pool{new Node[kPool]};
  int count = 0;
  Heap open;
  // Indexed by x * 256 + y cut to 16 bits, which is distinct for coordinates 0 to 255. The
  // unsigned arithmetic keeps negative ones inside the array: (-1, 0) lands on 65280.
  std::vector<Node*> closed = std::vector<Node*>(65536);
  std::vector<Node> result;
  TerrainCL* terrain = nullptr;
  int tx = 0, ty = 0;
  bool done = false;

  // Index into the 3 x 3 costs, row by row: (-1,-1) is 0, the block itself 4, (1,-1) is 2 and
  // (1,1) is 8. The table in FindNode must keep this order.
  static int Dir(int dx, int dy) { return (dy + 1) * 3 + (dx + 1); }
  // Reads the costs of the node being left only, so a link may exist in one direction and not the
  // other.
  bool Linked(const Node* from, const Node* to) {
    const GuideNode& g = terrain->GetGuideNode(int(from->x), int(from->y));
    const int dx = int(to->x) - int(from->x), dy = int(to->y) - int(from->y);
    if (dx < -1 || dx > 1 || dy < -1 || dy > 1)
      return false;
    return g.costs[Dir(dx, dy)] > 0;
  }
  void AddToOpen(const Node& n) {
    if (count >= kPool)
      return;
    pool[count] = n;
    open.Push(&pool[count]);
    ++count;
  }
  void TestNode(Node* n, int nx, int ny, int step) {
    Node c{};
    c.x = float(nx);
    c.y = float(ny);
    c.G = n->G + step;
    c.H = GetH(c.x, c.y, tx, ty);
    c.F = c.G + c.H;
    c.parent = n;
    if (nx == tx && ny == ty) {
      done = true;
      // Stops before the node without a parent, so the start block is not part of a completed
      // route. Walk relies on this and makes the leg to the first block itself.
      for (const Node* p = &c; p->parent; p = p->parent)
        if (Linked(p->parent, p))
          result.push_back(*p);
      return;
    }
    if (!Linked(n, &c))
      return;
    if (closed[uint16_t(uint32_t(nx) * 256u + uint32_t(ny))])
      return;
    for (Node* o : open.a)
      if (int(o->x) == nx && int(o->y) == ny) {
        if (c.G < o->G) {
          o->parent = n;
          o->G = c.G;
          o->F = o->H + c.G;
        }
        return;
      }
    AddToOpen(c);
  }
  void FindNode() {
    if (open.a.empty() || count > 3000) {
      done = true;
      return;
    }
    Node* n = open.Pop();
    closed[uint16_t(uint32_t(int(n->x)) * 256u + uint32_t(int(n->y)))] = n;
    const GuideNode& g = terrain->GetGuideNode(int(n->x), int(n->y));
    if (g.row == -1 || g.column == -1)
      return;
    const int d[9][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (int i = 0; i < 9; ++i) {
      if (i == 4 || g.costs[i] <= 0)
        continue;
      TestNode(n, int(n->x) + d[i][0], int(n->y) + d[i][1], g.costs[i] * 10);
      if (done)
        return;
    }
  }
  // For equal blocks route and cost are left untouched. Callers preset cost to -1 so that such a
  // pair is refused, whatever an earlier call left in route.
  void GetGuideTrack(TerrainCL* t, int fx, int fy, int toX, int toY, std::vector<GuideCell>& route, int& cost) {
    terrain = t;
    if (fx == toX && fy == toY)
      return;
    std::memset(static_cast<void*>(pool.get()), 0, sizeof(Node) * kPool);
    count = 0;
    open.a.clear();
    std::fill(closed.begin(), closed.end(), nullptr);
    result.clear();
    done = false;
    tx = toX;
    ty = toY;
    Node s{};
    s.x = float(fx);
    s.y = float(fy);
    s.H = GetH(s.x, s.y, tx, ty);
    s.F = s.H;
    AddToOpen(s);
    while (!done)
      FindNode();
    // Goal not reached: the route leads to the nearest block found, this time with the start
    // included. Callers notice by comparing the route's last block with the goal.
    if (result.empty()) {
      Node* best = nullptr;
      int bestH = 1000000;
      for (int i = 0; i < count; ++i)
        if (pool[i].H < bestH) {
          bestH = pool[i].H;
          best = &pool[i];
        }
      for (Node* p = best; p; p = p->parent)
        result.push_back(*p);
    }
    if (!result.empty()) {
      route.clear();
      // Steps were scaled by 10 to match GetH; dividing gives back the plain sum of link costs.
      cost = result[0].G / 10;
      for (auto it = result.rbegin(); it != result.rend(); ++it)
        route.push_back({int(it->x), int(it->y)});
    }
  }
};

struct Searches {
  MapSearch grid;
  GuideSearch guide;

  static bool HasNode(const GuideNode& g) { return g.row != -1 && g.column != -1; }
  // Lists the 11 x 11 block holding (x, y), then the three neighbours on the side where the point
  // lies. For (24, 30) the block is (2,2) with centre (27,27), so the point is left and below:
  // (1,2), (1,3), (2,3). At the map's edge an index can be -1; the caller looks the node up and
  // tests it with HasNode.
  static void Candidates(int x, int y, int out[4][2]) {
    const int c = x / 11, r = y / 11, cx = c * 11 + 5, cy = r * 11 + 5;
    out[0][0] = c;
    out[0][1] = r;
    int n[3][2];
    if (x <= cx && y <= cy) {
      const int k[3][2] = {{c - 1, r}, {c - 1, r - 1}, {c, r - 1}};
      std::memcpy(n, k, sizeof n);
    } else if (x < cx && y > cy) {
      const int k[3][2] = {{c - 1, r}, {c - 1, r + 1}, {c, r + 1}};
      std::memcpy(n, k, sizeof n);
    } else if (x > cx && y < cy) {
      const int k[3][2] = {{c, r - 1}, {c + 1, r - 1}, {c + 1, r}};
      std::memcpy(n, k, sizeof n);
    } else {
      const int k[3][2] = {{c, r + 1}, {c + 1, r + 1}, {c + 1, r}};
      std::memcpy(n, k, sizeof n);
    }
    for (int i = 0; i < 3; ++i) {
      out[i + 1][0] = n[i][0];
      out[i + 1][1] = n[i][1];
    }
  }
  // Legs start on the cell where the last one ended; skipping a point equal to the track's end
  // keeps it from appearing twice.
  static void Append(Track& track, const Track& leg) {
    for (const TrackPoint& p : leg)
      if (track.empty() || track.back().x != p.x || track.back().y != p.y)
        track.push_back(p);
  }

  // Returns 1 when the track ends less than 2 from the goal on both axes: for goal (10,10), an end
  // at (9,9) will do and (8,10) will not. Without useGuide a failed search returns 0 but leaves
  // its partial track.
  int GetAStarTrack(TerrainCL& t, int fx, int fy, int toX, int toY, Track& track, int useGuide) {
    if (!t.GetCell(0, 0))
      return 0;
    if (useGuide)
      grid.budget = 800;
    grid.GetTrack(fx, fy, toX, toY, &track, &t);
    if (!track.empty() && std::fabs(track.back().x - float(toX)) < 2 && std::fabs(track.back().y - float(toY)) < 2)
      return 1;
    if (!useGuide)
      return 0;
    track.clear();
    int s[4][2], d[4][2];
    Candidates(fx, fy, s);
    Candidates(toX, toY, d);
    // Every usable pair with its cost, in the order met; tried cheapest
    // first (the first met among equals) until one walks through.
    struct Pair {
      GuideNode s, d;
      int cost;
    };
    std::vector<Pair> pairs;
    std::vector<GuideCell> route;
    Track scratch;
    for (auto& a : s)
      for (auto& b : d) {
        const GuideNode sn = t.GetGuideNode(a[0], a[1]), dn = t.GetGuideNode(b[0], b[1]);
        if (!HasNode(sn) || !HasNode(dn))
          continue;
        int cost = -1;
        guide.GetGuideTrack(&t, a[0], a[1], b[0], b[1], route, cost);
        if (cost < 1 || cost > 16777214 || route.empty() || route.back().x != b[0] || route.back().y != b[1])
          continue;
        grid.budget = 400;
        scratch.clear();
        grid.GetTrack(fx, fy, sn.cellX, sn.cellY, &scratch, &t);
        // An empty leg counts as arrival only when the walker already stands on the node's cell,
        // since GetTrack clears the track for equal ends.
        if (!(scratch.empty() ? (fx == sn.cellX && fy == sn.cellY)
                              : (int(scratch.back().x) == sn.cellX && int(scratch.back().y) == sn.cellY)))
          continue;
        // The number of points in each end leg is added to the guide cost, so a pair with far-off
        // nodes ranks lower.
        cost += int(scratch.size());
        grid.budget = 400;
        scratch.clear();
        // Searched from the goal toward the node; only its length and arrival matter here, and
        // Walk later makes this leg the other way.
        grid.GetTrack(toX, toY, dn.cellX, dn.cellY, &scratch, &t);
        if (!(scratch.empty() ? (toX == dn.cellX && toY == dn.cellY)
                              : (int(scratch.back().x) == dn.cellX && int(scratch.back().y) == dn.cellY)))
          continue;
        cost += int(scratch.size());
        if (cost < 0xFFFFFF)
          pairs.push_back({sn, dn, cost});
      }
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.cost < b.cost; });
    for (const Pair& pair : pairs) {
      if (Walk(t, fx, fy, toX, toY, pair.s, pair.d, track))
        return 1;
      track.clear();
    }
    return 0;
  }

  // The walk of one pair: its guide route, then a leg to each node's cell
  // in turn, every leg from an empty scratch track.
  bool Walk(TerrainCL& t, int fx, int fy, int toX, int toY, const GuideNode& bestS, const GuideNode& bestD,
            Track& track) {
    std::vector<GuideCell> route;
    Track scratch;
    int cost = -1;
    guide.GetGuideTrack(&t, bestS.column, bestS.row, bestD.column, bestD.row, route, cost);
    if (cost <= 0 || route.size() < 2 || route.back().x != bestD.column || route.back().y != bestD.row)
      return false;
    grid.budget = 400;
    // Appends the leg even when it falls short, so after a failed Walk the track holds a partial
    // walk that the caller must clear.
    const auto leg = [&](int ax, int ay, int bx, int by) {
      scratch.clear();
      grid.GetTrack(ax, ay, bx, by, &scratch, &t);
      Append(track, scratch);
      return scratch.empty() ? ax == bx && ay == by : int(scratch.back().x) == bx && int(scratch.back().y) == by;
    };
    const GuideNode first = t.GetGuideNode(route[0].x, route[0].y);
    if (!leg(fx, fy, bestS.cellX, bestS.cellY) || !leg(bestS.cellX, bestS.cellY, first.cellX, first.cellY))
      return false;
    for (size_t i = 0; i + 1 < route.size(); ++i) {
      const GuideNode a = t.GetGuideNode(route[i].x, route[i].y), b = t.GetGuideNode(route[i + 1].x, route[i + 1].y);
      if (!HasNode(a) || !HasNode(b) || !leg(a.cellX, a.cellY, b.cellX, b.cellY))
        return false;
    }
    leg(bestD.cellX, bestD.cellY, toX, toY); // the last may end beside the goal
    // scratch still holds the last leg here, so this judges where the whole walk ended, by the
    // same margin as the direct search.
    return scratch.empty()
               ? bestD.cellX == toX && bestD.cellY == toY
               : std::fabs(scratch.back().x - float(toX)) < 2 && std::fabs(scratch.back().y - float(toY)) < 2;
  }
};

} // namespace literal
