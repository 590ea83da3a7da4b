// Points and rectangles in cells. A rectangle holds its upper-left corner `a` and excludes its
// lower-right corner `b`.
#pragma once

#include <algorithm>

namespace zontal::tui {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
  Point operator+(Point o) const { return {x + o.x, y + o.y}; }
  Point operator-(Point o) const { return {x - o.x, y - o.y}; }
};

struct Rect {
  Point a;
  Point b;
  Rect() = default;
  Rect(int ax, int ay, int bx, int by) : a{ax, ay}, b{bx, by} {}
  Rect(Point pa, Point pb) : a(pa), b(pb) {}
  friend bool operator==(const Rect&, const Rect&) = default;

  int Width() const { return b.x - a.x; }
  int Height() const { return b.y - a.y; }
  Point Size() const { return {Width(), Height()}; }
  bool Empty() const { return a.x >= b.x || a.y >= b.y; }
  bool Contains(Point p) const { return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y; }
  Rect Moved(int dx, int dy) const { return {a.x + dx, a.y + dy, b.x + dx, b.y + dy}; }
  // Shrunk by `dx` columns and `dy` rows on each side (grown when negative).
  Rect Shrunk(int dx, int dy) const { return {a.x + dx, a.y + dy, b.x - dx, b.y - dy}; }
  Rect Intersect(const Rect& r) const {
    return {std::max(a.x, r.a.x), std::max(a.y, r.a.y), std::min(b.x, r.b.x), std::min(b.y, r.b.y)};
  }
};

}  // namespace zontal::tui
