/*=============================================================================
    Services.h: the interpolator, the material manager and the string server.

    The interpolator holds six precomputed easing curves of n samples; a
    keyframe's interpolation kind selects one (1 linear, 2 slow start,
    3 slow end, 4 sine, 5 quarter circle, 6 mirrored quarter circle). Kind
    numbers come from packages: any kind without a curve blends linearly.

    The material manager shares one texture among all materials naming the
    same file and deletes it when its last material lets go. The string
    server finds localised strings by table and resource identifiers.
=============================================================================*/
#pragma once

#include "TuffaObject.h"

namespace tuffa
{

class FileName;
class StringResource;
class StringTable;
class Texture;
struct StateInterpolationInstruction;

class Interpolator : public Singleton<Interpolator>
{
    TUFFA_HEAP_OPERATORS
public:
    static constexpr int NB_TABLES = 7;     // entry 0 (no interpolation) has no table
    static constexpr uint32_t DEFAULT_SAMPLES = 300;

    Interpolator();
    virtual ~Interpolator();

    void Init(unsigned int nbSamples);
    // The blending factor for a ratio in [0, 1) under a curve kind.
    float GetFactor(float ratio, int32_t kind) const;
    // (from + trunc(s × (to − from))) & 0xFF, both read as unsigned.
    uint8_t GetInterpolatedValue(uint8_t from, uint8_t to, const StateInterpolationInstruction& instruction) const;

    uint32_t m_nbSamples;
    float* m_sampleTable[NB_TABLES];

private:
    void FreeTables();
};

class MaterialManager : public Singleton<MaterialManager>
{
    TUFFA_HEAP_OPERATORS
public:
    struct TextureSlot
    {
        Texture* m_texture;     // owned
        uint32_t m_usage;
        Id m_id;
        string m_fileName;
    };

    ~MaterialManager();

    // The shared texture of the file, made (and loaded when asked) if new.
    Texture* RetrieveTexture(FileName* file, bool load);
    void IncreaseTextureUsage(Texture* texture);
    void DecreaseTextureUsage(Texture* texture);
    size_t GetNbTextures() const { return m_slots.size(); }

    List<TextureSlot> m_slots;
};

struct StringResourceExternalId
{
    uint32_t m_stringTableId = 0;
    uint32_t m_stringResourceId = 0;
};

class StringServer : public Singleton<StringServer>
{
    TUFFA_HEAP_OPERATORS
public:
    void RegisterStringTable(StringTable* table) { m_tables.push_back(table); }
    void UnRegisterStringTable(StringTable* table);
    StringResource* FindStringResource(const StringResourceExternalId& id) const;

    Vector<StringTable*> m_tables;     // not owned
};

} // namespace tuffa
