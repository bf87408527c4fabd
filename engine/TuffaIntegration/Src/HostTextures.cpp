/*=============================================================================
    HostTextures.cpp: the UI's textures loaded as engine materials, the
    host's pixmap fonts (an invisible string draws nothing) and their
    factory.
=============================================================================*/
#include "TuffaIntegrationPrivate.h"
#include "Engine.h"

// Texel counts of the large UI pictures: 1024 x 512 and 512 x 512.
static const INT LargeTexels = 0x80000;
static const INT MediumTexels = 0x40000;

FString TextureOmbrix::TextureName(const char* Identifier)
{
    // Reduces a path to the object name used in the package: "ui/btn ok.dds" loses its folder,
    // extension and space and becomes "BTNOK". Null gives an empty name.
    const std::string Path = Identifier ? Identifier : "";
    size_t Cut = Path.find_last_of('/');
    if (Cut == std::string::npos)
        Cut = Path.find_last_of('\\');
    std::string Name = Cut == std::string::npos ? Path : Path.substr(Cut + 1);
    // Cuts at the last dot only, so "a.b.dds" keeps its first dot and gives "A.B".
    const size_t Dot = Name.find_last_of('.');
    if (Dot != std::string::npos)
        Name.resize(Dot);
    std::string Result;
    // The cast to unsigned char is needed because toupper is undefined for the negative values
    // that a plain char can hold.
    for (char C : Name)
        if (C != ' ')
            Result += (char)std::toupper((unsigned char)C);
    return FString(Result.c_str());
}

static INT Texels(UMaterial* Material)
{
    // Material must not be null; Load tests the pointer before each call.
    return Material->MaterialUSize() * Material->MaterialVSize();
}

bool TextureOmbrix::Load(const tuffa::FileName* File)
{
    EngineOmbrix* const Host = static_cast<EngineOmbrix*>(tuffa::Engine::ms_singleton);
    if (!File || !Host)
        return false;
    const FString Texture = TextureName(File->GetIdentifier().c_str());
    const FString Shader = Texture + "_SHD";
    // With a current package "menu", the shader of the example above is looked up as
    // "tfm_menu.BTNOK_SHD" in "tfm_menu.qtx". The package name must therefore be set on the engine
    // before its textures load.
    const FString Package = FString("tfm_") + Host->m_currentPackageName;
    const FString PackageFile = Package + ".qtx";

    // These globals steer the loads below and are put back at the end. No path between returns
    // early, and a new one would have to restore them too.
    GTexturesUseFastMemory = 1;
    // In the main menu the limit depends on how many big pictures were counted so far: 0x40000
    // below the maximum, 0x80000 once it is reached. Other menus set no such limit and use -1.
    if (Host->m_eCurrentMenuType == eMain)
        GMaxSizeAllocationBeforeRetry =
            numberOfTuffaTexture256InFast < maxNumberOfTuffaTexture256InFast ? 0x40000 : 0x80000;
    else
        GMaxSizeAllocationBeforeRetry = -1;

    // The shader is tried first and the plain texture only if there is none. A missing shader is
    // an ordinary case, so the load is asked not to warn.
    m_pUMaterial = Cast<UShader>(UObject::StaticLoadObject(UShader::StaticClass(), nullptr, *(Package + "." + Shader),
                                                          *PackageFile, LoadFlags_NoWarning, nullptr));
    if (m_pUMaterial)
    {
        const INT Count = Texels(m_pUMaterial);
        // Only the product of the sides counts: 2048 x 256 is 0x80000 texels too and passes for a
        // large picture. The counter raised here changes the limit chosen for later loads.
        if (Count == LargeTexels || Count == MediumTexels)
            numberOfTuffaTexture256InFast++;
    }
    else
    {
        m_pUMaterial = Cast<UTexture>(UObject::StaticLoadObject(UTexture::StaticClass(), nullptr,
                                                                *(Package + "." + Texture), *PackageFile,
                                                                LoadFlags_NoWarning, nullptr));
        // Unlike shaders, plain textures of the medium size are not counted.
        if (m_pUMaterial && Texels(m_pUMaterial) == LargeTexels)
            numberOfTuffaTexture256InFast++;
    }

    GTexturesUseFastMemory = 0;
    GMaxSizeAllocationBeforeRetry = -1;
    return m_pUMaterial != nullptr;
}

int TextureOmbrix::GetWidth() const
{
    // 0 before a successful Load, so layout code that divides by the size has to test it.
    return m_pUMaterial ? m_pUMaterial->MaterialUSize() : 0;
}

int TextureOmbrix::GetHeight() const
{
    return m_pUMaterial ? m_pUMaterial->MaterialVSize() : 0;
}

void TextureOmbrix::SerializeMaterials(FArchive& Ar)
{
    // Gives the archive the pointers themselves, so that it sees the materials as referenced and
    // can update the fields. The engine's own collector can't find them otherwise, as these
    // textures are not engine objects.
    tuffa::MaterialManager* const Manager = tuffa::MaterialManager::ms_singleton;
    if (!Manager)
        return;
    // The widget factory makes every texture of the manager as one of these.
    for (tuffa::MaterialManager::TextureSlot& Slot : Manager->m_slots)
        if (TextureOmbrix* const Texture = static_cast<TextureOmbrix*>(Slot.m_texture))
            Ar << *(UObject**)&Texture->m_pUMaterial;
}

void PixmapFontOmbrix::DrawString(const char16_t* Text, int X, int Y, const Style& TextStyle, float SpaceExtra, int Count)
{
    // Returns before the report as well, so a text hidden by zero alpha causes no log line about
    // its key.
    if (TextStyle.m_color.m_channels.a == 0)
        return;
    FMenuTextLog::ReportUnshown(*this, Text, Count);
    tuffa::PixmapFont::DrawString(Text, X, Y, TextStyle, SpaceExtra, Count);
}

tuffa::Font* FontFactoryOmbrix::MakeFont(const tuffa::FontType& Type)
{
    // The caller receives a new font to own, or null for any type other than PIXMAP.
    return Type == tuffa::FontType::PIXMAP ? new PixmapFontOmbrix() : nullptr;
}
