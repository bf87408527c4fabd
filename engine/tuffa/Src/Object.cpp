/*=============================================================================
    Object.cpp: identifiers hashed from names, named objects, bounding boxes
    and coordinates.
=============================================================================*/
#include "TuffaPrivate.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tuffa
{

uint32_t Id::crc_table[256];
bool Id::isNotInitialized = true;

void Id::CreateCRCTable()
{
    for (uint32_t n = 0; n < 256; ++n)
    {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        crc_table[n] = c;
    }
    isNotInitialized = false;
}

Id Id::Hash(const char* name)
{
    if (isNotInitialized)
        CreateCRCTable();
    uint32_t c = 0xFFFFFFFFu;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); p && *p; ++p)
        c = crc_table[(c ^ *p) & 0xFF] ^ (c >> 8);
    return Id(c ^ 0xFFFFFFFFu);
}

Id Id::Hash(const char16_t* name)
{
    if (isNotInitialized)
        CreateCRCTable();
    uint32_t c = 0xFFFFFFFFu;
    for (const char16_t* p = name; p && (*p & 0xFF); ++p)
        c = crc_table[(c ^ (*p & 0xFF)) & 0xFF] ^ (c >> 8);
    return Id(c ^ 0xFFFFFFFFu);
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
