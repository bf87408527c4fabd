/*=============================================================================
    Package.cpp: packages and their areas, materials, font families, string
    tables and string resources, and the files they come from.
=============================================================================*/
#include "TuffaPrivate.h"

#include <strings.h>

namespace tuffa
{

TUFFA_DEFINE_POOL(Material)
TUFFA_DEFINE_POOL(StringResource)

FileReader* FileFactory::MakeFileReader(FileCategory category)
{
    FileReaderImplementation* implementation = MakeFileReaderImplementation(category);
    if (!implementation)
        return nullptr;
    FileReader* reader = new FileReaderBuffered(implementation);
    if (!reader)
        delete implementation;
    return reader;
}

FileName* MakeFileNameOf(FileCategory category)
{
    FileFactory* factory = FileFactory::ms_singleton;
    return factory ? factory->MakeFileName(category) : nullptr;
}

Package* FindPackageByFileName(const List<Package*>& bank, const FileName* fileName)
{
    if (!fileName)
        return nullptr;
    for (Package* package : bank)
    {
        const FileName* own = package->GetFileName();
        if (own && fileName->IsEqual(own->GetIdentifier().c_str()))
            return package;
    }
    return nullptr;
}

// ----------------------------------------------------------------------------
// Package.
// ----------------------------------------------------------------------------
Package::Package() : m_fileName(MakeFileNameOf(FILE_CATEGORY_PACKAGE))
{
}

Package::~Package()
{
    if (DuplicateAreaManager::ms_singleton)
        DuplicateAreaManager::ms_singleton->OnPackageDestroyed(this);
    for (Area* area : m_areas)
        delete area;
    m_areas.clear();
    for (Material* material : m_materials)
        delete material;
    m_materials.clear();
    for (FontFamily* family : m_fontFamilies)
        delete family;
    m_fontFamilies.clear();
    m_fonts.clear();
    if (FontServer::S())
        FontServer::S()->CleanupFonts();
    for (auto& subst : m_fontSubsts)
        delete subst.second;
    m_fontSubsts.clear();
    DeleteAndClear(m_stringTable);
    DeleteAndClear(m_fileName);
}

void Package::SetFileName(const string& name)
{
    if (m_fileName)
        m_fileName->SetIdentifier(name.c_str());
}

void Package::AppendArea(Area* area)
{
    m_areas.push_back(area);
    area->m_displayConfiguration = this;
}

Area* Package::RemoveArea(Area* area)
{
    for (auto it = m_areas.begin(); it != m_areas.end(); ++it)
        if (*it == area)
        {
            m_areas.erase(it);
            area->m_displayConfiguration = nullptr;
            return area;
        }
    return nullptr;
}

Area* Package::FindArea(Id id) const
{
    for (Area* area : m_areas)
        if (area->GetId() == id)
            return area;
    return nullptr;
}

Material* Package::FindMaterial(Id id) const
{
    for (Material* material : m_materials)
        if (material->GetId() == id)
            return material;
    return nullptr;
}

FontFamily* Package::GetFontFamily(const string& name) const
{
    for (FontFamily* family : m_fontFamilies)
        if (family->GetName() == name)
            return family;
    return nullptr;
}

void Package::AddFontSubst(const char* name, Font* font)
{
    m_fontSubsts.emplace(string(name ? name : ""), font);     // an existing substitution stays
}

Font* Package::GetFontSubst(const char* name) const
{
    const auto it = m_fontSubsts.find(string(name ? name : ""));
    return it == m_fontSubsts.end() ? nullptr : it->second;
}

Font* Package::GetFont(const char* name) const
{
    if (Font* subst = GetFontSubst(name))
        return subst;
    for (const RefPtr<Font>& font : m_fonts)
        if (font && strcasecmp(font->GetName(), name ? name : "") == 0)
            return font.Get();
    return nullptr;
}

void Package::SetDefaultMaterial(Material* material)
{
    for (Material* each : m_materials)
        each->ApplyDefaultMaterial(material);
    m_pDefaultMaterial = material;
}

// ----------------------------------------------------------------------------
// Materials.
// ----------------------------------------------------------------------------
Material::~Material()
{
    SetTexture(nullptr);
}

void Material::SetTexture(Texture* texture)
{
    Texture* old = m_properties.m_texture;
    if (old == texture)
        return;
    MaterialManager* manager = MaterialManager::ms_singleton;
    if (manager && texture)
        manager->IncreaseTextureUsage(texture);
    m_properties.m_texture = texture;
    if (manager && old)
        manager->DecreaseTextureUsage(old);
}

int Material::GetTextureWidth() const
{
    return m_properties.m_texture ? m_properties.m_texture->GetWidth() : 0;
}

int Material::GetTextureHeight() const
{
    return m_properties.m_texture ? m_properties.m_texture->GetHeight() : 0;
}

float Material::GetRegionOffsetX() const
{
    return float(m_properties.m_region.m_left) / float(GetTextureWidth());
}

float Material::GetRegionOffsetY() const
{
    return float(m_properties.m_region.m_top) / float(GetTextureHeight());
}

float Material::GetRegionTilingX() const
{
    return float(m_properties.m_region.GetWidth()) / float(GetTextureWidth());
}

float Material::GetRegionTilingY() const
{
    return float(m_properties.m_region.GetHeight()) / float(GetTextureHeight());
}

Texture* Material::LoadTexture(const FileName* packageFile, const char* name)
{
    FileName* file = MakeFileNameOf(FILE_CATEGORY_TEXTURE);
    if (!file)
        return nullptr;
    if (!name || !*name)
        file->SetIdentifier(packageFile ? packageFile->GetIdentifier().c_str() : "");
    else
        file->SetIdentifier(packageFile, name);
    MaterialManager* manager = MaterialManager::ms_singleton;
    Texture* texture = manager ? manager->RetrieveTexture(file, true) : nullptr;
    delete file;
    return texture;
}

void Material::CopyFrom(const EngineObject* other)
{
    NamedObject::CopyFrom(other);
    const Material* source = static_cast<const Material*>(other);
    SetTexture(source->GetTexture());
    m_properties.m_region = source->m_properties.m_region;
}

// ----------------------------------------------------------------------------
// Font families and string tables.
// ----------------------------------------------------------------------------
void FontFamily::CopyFrom(const EngineObject* other)
{
    NamedObject::CopyFrom(other);
    const FontFamily* source = static_cast<const FontFamily*>(other);
    m_properties.m_font = source->m_properties.m_font;
    m_properties.m_name = source->m_properties.m_name;
}

StringResource* StringTable::GetStringResource(const Id& id) const
{
    for (StringResource* resource : m_resources)
        if (resource->GetId() == id)
            return resource;
    return nullptr;
}

void StringTable::DeleteContent()
{
    for (StringResource* resource : m_resources)
        delete resource;
    m_resources.clear();
}

} // namespace tuffa
