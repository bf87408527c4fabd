// Fuzz target for the pixmap font loader: any bytes, loaded as a font file,
// must end in a refused font or one that draws and dies cleanly, never in a
// crash, an overrun or a hang.
//
// Set ASHGROVE_FUZZ_WRITE_SEEDS=<dir> to write the seed fonts there and exit.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Core.h"
#include "FontWriter.h"
#include "TuffaFakeHost.h"
#include "UiFuzzSupport.h"

using namespace tuffa;
using namespace tuffa_test;
using namespace tuffa_writer;

namespace
{
void WriteSeeds(const char* dir)
{
    int n = 0;
    for (int16_t version : {110, 130, 140, 143, 146, 147})
        for (bool bigEndian : {true, false})
        {
            WFont font = SampleFont(version);
            if (version == 110)
            {
                font.glyphs.resize(224);
                font.table.clear();
            }
            const std::vector<uint8_t> bytes = WriteFont(font, bigEndian);
            ui_fuzz::WriteSeed(std::string(dir) + "/seed" + std::to_string(n++) + "-v" + std::to_string(version) + ".tft", bytes);
        }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ui_fuzz::StartUiFuzz(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TestFileReader::ms_files["fonts/fuzz.tft"] = std::vector<uint8_t>(data, data + size);
    RefPtr<Font> font = FontServer::S()->LoadAndRequestFont("fuzz", "fonts/fuzz.tft", FontType(FontType::PIXMAP), nullptr);
    if (font)
    {
        const char16_t text[] = {u'A', u' ', 0x4E2D, u'z', 0};
        (void)font->GetStringLength(text);
    }
    font = nullptr;
    FontServer::S()->CleanupFonts();
    return 0;
}
