/*=============================================================================
    Services.cpp: the shared services: the interpolator's curves, the
    material manager and the string server.
=============================================================================*/
#include "TuffaPrivate.h"

#include <cmath>

namespace tuffa
{

// ----------------------------------------------------------------------------
// Interpolator.
// ----------------------------------------------------------------------------
Interpolator::Interpolator() : m_nbSamples(0), m_sampleTable{}
{
    // The initialiser list has to null the tables first, since Init begins by freeing them.
    Init(DEFAULT_SAMPLES);
}

Interpolator::~Interpolator()
{
    FreeTables();
}

void Interpolator::FreeTables()
{
    for (float*& table : m_sampleTable)
    {
        Free(table);
        table = nullptr;
    }
    // Zero samples makes GetFactor blend linearly, so an interpolator without tables still works.
    m_nbSamples = 0;
}

void Interpolator::Init(unsigned int n)
{
    FreeTables();
    if (n == 0)
        return;
    // Starts at 1: slot 0 has no curve and stays null.
    for (int k = 1; k < NB_TABLES; ++k)
    {
        m_sampleTable[k] = static_cast<float*>(Malloc(sizeof(float) * n, nullptr));
        // All or nothing: one failed allocation releases the tables already made, and m_nbSamples
        // stays 0.
        if (!m_sampleTable[k])
            return FreeTables();
    }
    m_nbSamples = n;
    const double halfPi = 3.14159265358979323846 / 2.0;
    for (unsigned int i = 0; i < n; ++i)
    {
        // Runs from 0 to (n - 1) / n and does not reach 1.
        const float x = float(i) / float(n);
        m_sampleTable[1][i] = x;
        m_sampleTable[2][i] = x * x;
        m_sampleTable[3][i] = std::sqrt(x);
        m_sampleTable[4][i] = float(std::sin(double(i) * halfPi / double(n)));
        // A quarter circle that rises fast and then flattens: x = 0.5 gives about 0.866.
        m_sampleTable[5][i] = std::sqrt(1.0f - (x - 1.0f) * (x - 1.0f));
    }
    // Needs table 5 complete, hence a second loop. It is that curve turned round, slow first and
    // then fast: with n = 4, entry 0 is 1 - 0.968 = 0.032 and entry 3 is 1.
    for (unsigned int i = 0; i < n; ++i)
        m_sampleTable[6][i] = 1.0f - m_sampleTable[5][n - 1 - i];
}

float Interpolator::GetFactor(float ratio, int32_t kind) const
{
    // Kinds come from packages: those without a curve blend linearly.
    if (kind < 2 || kind >= NB_TABLES || m_nbSamples == 0)
        return ratio;
    // With 100 samples, ratio 0.5 picks entry 50, which for kind 2 holds 0.25.
    const float scaled = ratio * float(m_nbSamples);
    uint32_t index = 0;
    // A ratio of 1 or more takes the last sample; zero, a negative ratio and NaN stay at index 0.
    if (scaled > 0.0f)
        index = scaled >= float(m_nbSamples) ? m_nbSamples - 1 : uint32_t(scaled);
    return m_sampleTable[kind][index];
}

uint8_t Interpolator::GetInterpolatedValue(uint8_t from, uint8_t to, const StateInterpolationInstruction& ins) const
{
    const float s = GetFactor(ins.m_ratio, ins.m_kind);
    // Signed, so that a channel can fall: from 200 to 100 at factor 0.25 gives 200 - 25 = 175.
    const int32_t d = int32_t(to) - int32_t(from);
    return uint8_t((int32_t(from) + int32_t(s * float(d))) & 0xFF);
}

// ----------------------------------------------------------------------------
// Material manager.
// ----------------------------------------------------------------------------
MaterialManager::~MaterialManager()
{
    // The manager owns the textures and deletes them whatever their usage count.
    for (TextureSlot& slot : m_slots)
        delete slot.m_texture;
    m_slots.clear();
}

Texture* MaterialManager::RetrieveTexture(FileName* file, bool load)
{
    if (!file)
        return nullptr;
    const string name = file->GetIdentifier();
    const Id id = Id::Hash(name.c_str());
    // The hash rejects most slots cheaply and the name settles a collision. A texture found here
    // is returned as it is, whatever "load" says.
    for (TextureSlot& slot : m_slots)
        if (slot.m_id == id && slot.m_fileName == name)
            return slot.m_texture;
    Texture* texture = Factory::S() ? Factory::S()->MakeTexture() : nullptr;
    if (!texture)
        return nullptr;
    if (load)
        texture->Load(file);    // a failed image gives a texture that is not valid
    // Usage starts at 0, so users have to call IncreaseTextureUsage. The slot is kept even when
    // loading failed, and later requests for the name get the same texture.
    m_slots.push_back(TextureSlot{texture, 0, id, name});
    return texture;
}

void MaterialManager::IncreaseTextureUsage(Texture* texture)
{
    for (TextureSlot& slot : m_slots)
        if (slot.m_texture == texture)
        {
            ++slot.m_usage;
            return;
        }
}

void MaterialManager::DecreaseTextureUsage(Texture* texture)
{
    for (auto it = m_slots.begin(); it != m_slots.end(); ++it)
    {
        if (it->m_texture != texture)
            continue;
        if (it->m_usage > 1)
        {
            --it->m_usage;
            return;
        }
        // The last user's release deletes the texture, so its pointer must not be used afterwards.
        // A count of 0 is left alone. Erasing invalidates the iterator, hence the return straight
        // after.
        if (it->m_usage == 1)
        {
            delete it->m_texture;
            m_slots.erase(it);
        }
        return;
    }
}

// ----------------------------------------------------------------------------
// String server.
// ----------------------------------------------------------------------------
void StringServer::UnRegisterStringTable(StringTable* table)
{
    for (auto it = m_tables.begin(); it != m_tables.end(); ++it)
        if (*it == table)
        {
            // The table is just taken off the list, not deleted.
            m_tables.erase(it);
            return;
        }
}

StringResource* StringServer::FindStringResource(const StringResourceExternalId& id) const
{
    // The first table with a matching id decides: if it lacks the resource, later tables are not
    // tried.
    for (StringTable* table : m_tables)
        if (table->GetId() == Id(id.m_stringTableId))
            return table->GetStringResource(Id(id.m_stringResourceId));
    return nullptr;
}

} // namespace tuffa
