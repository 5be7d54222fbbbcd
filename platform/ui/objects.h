/*
 * Plain value types for positions and areas. The rectangle methods change the object in place and
 * never check the order of the corners, so a result can be inverted; Empty is the test for that.
 */
#pragma once
// Points and rectangles in character cells. Rectangles are half-open: A is
// the top left cell inside, B the first cell past the bottom right.
#include <algorithm>

struct TPoint {
    int X = 0;
    int Y = 0;
    TPoint() = default;
    TPoint(int x, int y) : X(x), Y(y) {}
    TPoint& operator+=(const TPoint& p) {
        X += p.X;
        Y += p.Y;
        return *this;
    }
    TPoint& operator-=(const TPoint& p) {
        X -= p.X;
        Y -= p.Y;
        return *this;
    }
    friend TPoint operator+(TPoint a, const TPoint& b) { return a += b; }
    friend TPoint operator-(TPoint a, const TPoint& b) { return a -= b; }
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    TPoint A, B;
    TRect() = default;
    TRect(int ax, int ay, int bx, int by) : A(ax, ay), B(bx, by) {}
    TRect(TPoint a, TPoint b) : A(a), B(b) {}

    void Assign(int ax, int ay, int bx, int by) {
        A = {ax, ay};
        B = {bx, by};
    }
    void Move(int dx, int dy) {
        A.X += dx;
        A.Y += dy;
        B.X += dx;
        B.Y += dy;
    }
    // Moves each side outwards, so the size changes by twice the argument; negative values shrink
    // and may leave the rectangle empty.
    void Grow(int dx, int dy) {
        A.X -= dx;
        A.Y -= dy;
        B.X += dx;
        B.Y += dy;
    }
    // Rectangles that don't meet leave A past B on some axis, which Empty reports.
    void Intersect(const TRect& r) {
        A.X = std::max(A.X, r.A.X);
        A.Y = std::max(A.Y, r.A.Y);
        B.X = std::min(B.X, r.B.X);
        B.Y = std::min(B.Y, r.B.Y);
    }
    // An empty rectangle still counts by its corners: a default one joined with (5, 5, 8, 8) gives
    // (0, 0, 8, 8).
    void Union(const TRect& r) {
        A.X = std::min(A.X, r.A.X);
        A.Y = std::min(A.Y, r.A.Y);
        B.X = std::max(B.X, r.B.X);
        B.Y = std::max(B.Y, r.B.Y);
    }
    bool Contains(const TPoint& p) const {
        return p.X >= A.X && p.X < B.X && p.Y >= A.Y && p.Y < B.Y;
    }
    bool Empty() const { return A.X >= B.X || A.Y >= B.Y; }
    bool operator==(const TRect&) const = default;
};
