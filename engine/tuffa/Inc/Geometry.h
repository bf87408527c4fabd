/*=============================================================================
    Geometry.h: the small value types all drawing code shares: points and
    rectangles in signed 16-bit pixels, transformed bounding boxes, screen
    colours, and the input records the page stack hands down.

    ScreenColor lies in memory as alpha, blue, green, red; its packed value
    has alpha in bits 31..24 and red in bits 7..0 and is built by shifts,
    never by reading the bytes through another type.
=============================================================================*/
#pragma once

#include <cstdint>

namespace tuffa
{

// The single-precision machine epsilon: drawing treats a translation, angle or
// scale within it of 0 (or of 1) as absent.
inline constexpr float FLOAT_EPSILON = 1.0f / 8388608.0f;

struct Point
{
    constexpr Point() : x(0), y(0) {}
    constexpr Point(int16_t inX, int16_t inY) : x(inX), y(inY) {}
    constexpr Point operator-() const { return Point(int16_t(-x), int16_t(-y)); }
    constexpr bool operator==(const Point& o) const { return x == o.x && y == o.y; }

    int16_t x;
    int16_t y;
};

struct Rect
{
    constexpr Rect() : m_left(0), m_right(0), m_top(0), m_bottom(0) {}
    constexpr Rect(int16_t left, int16_t right, int16_t top, int16_t bottom)
        : m_left(left), m_right(right), m_top(top), m_bottom(bottom) {}

    constexpr int16_t GetWidth() const { return int16_t(m_right - m_left); }
    constexpr int16_t GetHeight() const { return int16_t(m_bottom - m_top); }
    constexpr Point GetSize() const { return Point(GetWidth(), GetHeight()); }
    void SetSize(int w, int h) { m_right = int16_t(m_left + w); m_bottom = int16_t(m_top + h); }
    void SetPosition(const Point& p) { SetPosition(p.x, p.y); }
    void SetPosition(int x, int y)
    {
        const int w = GetWidth(), h = GetHeight();
        m_left = int16_t(x);
        m_top = int16_t(y);
        SetSize(w, h);
    }
    constexpr bool IsZero() const { return !m_left && !m_right && !m_top && !m_bottom; }
    constexpr bool operator==(const Rect& o) const
    {
        return m_left == o.m_left && m_right == o.m_right && m_top == o.m_top && m_bottom == o.m_bottom;
    }

    int16_t m_left;
    int16_t m_right;
    int16_t m_top;
    int16_t m_bottom;
};

struct BoundingBox
{
    // The axis-aligned rectangle enclosing the four corners.
    Rect GetRect() const;

    Point m_corners[4];
};

struct ScreenColor
{
    struct Channels
    {
        uint8_t a, b, g, r;
    };

    constexpr ScreenColor() : m_channels{255, 255, 255, 255} {}
    constexpr ScreenColor(uint8_t a, uint8_t b, uint8_t g, uint8_t r) : m_channels{a, b, g, r} {}

    static constexpr ScreenColor FromValue(uint32_t value)
    {
        return ScreenColor(uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value));
    }
    constexpr uint32_t GetValue() const
    {
        return uint32_t(m_channels.a) << 24 | uint32_t(m_channels.b) << 16 | uint32_t(m_channels.g) << 8 | m_channels.r;
    }
    // Channel by channel (a × b) ÷ 256, rounded down.
    constexpr ScreenColor Modulate(const ScreenColor& o) const
    {
        return ScreenColor(uint8_t(m_channels.a * o.m_channels.a >> 8), uint8_t(m_channels.b * o.m_channels.b >> 8),
                           uint8_t(m_channels.g * o.m_channels.g >> 8), uint8_t(m_channels.r * o.m_channels.r >> 8));
    }
    constexpr bool operator==(const ScreenColor& o) const { return GetValue() == o.GetValue(); }

    Channels m_channels;
};
static_assert(sizeof(ScreenColor) == 4, "a colour is four bytes");

struct KeyInput
{
    int32_t m_keyCode = 0;
    uint16_t m_char = 0;
    uint8_t m_originId = 0;
};

struct MouseInput
{
    void SetPosition(const Point& p) { m_position = p; }

    uint32_t m_flags = 0;
    Point m_position;
    uint8_t m_originId = 0;
};

} // namespace tuffa
