/*=============================================================================
    Object.cpp: identifiers hashed from names, named objects, bounding boxes
    and coordinates.
=============================================================================*/
#include "TuffaPrivate.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include <zlib.h>

namespace tuffa
{

Id Id::Hash(const char* name)
{
    if (!name)
        return Id();
    return Id(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(name), uInt(std::strlen(name)))));
}

Id Id::Hash(const char16_t* name)
{
    // The low bytes, hashed a piece at a time.
    uLong c = crc32(0, Z_NULL, 0);
    Bytef piece[64];
    uInt size = 0;
    for (const char16_t* p = name; p && (*p & 0xFF); ++p)
    {
        piece[size++] = Bytef(*p & 0xFF);
        if (size == sizeof(piece))
        {
            c = crc32(c, piece, size);
            size = 0;
        }
    }
    return Id(uint32_t(crc32(c, piece, size)));
}

void NamedObject::CopyFrom(const EngineObject* other)
{
    EngineObject::CopyFrom(other);
    m_id = static_cast<const NamedObject*>(other)->m_id;
}

Rect BoundingBox::GetRect() const
{
    Rect r(m_corners[0].x, m_corners[0].x, m_corners[0].y, m_corners[0].y);
    for (const Point& p : m_corners)
    {
        r.m_left = std::min(r.m_left, p.x);
        r.m_right = std::max(r.m_right, p.x);
        r.m_top = std::min(r.m_top, p.y);
        r.m_bottom = std::max(r.m_bottom, p.y);
    }
    return r;
}

int16_t TruncToCoordinate(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0f)
        return int16_t(INT_MAX);
    if (value <= -2147483648.0f)
        return int16_t(INT_MIN);
    return int16_t(int32_t(value));
}

} // namespace tuffa
