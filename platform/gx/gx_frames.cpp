/*=============================================================================
    gx_frames.cpp: frames as pictures: the display copy written as a PNG
    file (the host's television) and the frame buffers handed to tests.

    ASHGROVE_FRAMES is "folder" (every frame) or "folder,count" (the first
    count frames); files are frame_NNNNNN.png, numbered by frames copied
    since the program started. The setting is read at every copy, so a
    changed setting starts counting again.
=============================================================================*/
#include "gx/gx_raster.h"
#include "gx/gx_recorder.h"
#include "os/os.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace
{
    constexpr uint32_t FAILED = 0xFFFFFFFFu;

    // Makes Folder and the folders above it; false when one cannot be made.
    bool MakeFolders(const std::string& Folder)
    {
        for (size_t Cut = Folder.find('/', 1); ; Cut = Folder.find('/', Cut + 1))
        {
            const std::string Part = Folder.substr(0, Cut);
            if (!Part.empty() && mkdir(Part.c_str(), 0777) != 0 && errno != EEXIST)
                return false;
            if (Cut == std::string::npos)
                return true;
        }
    }

    // The folder and the frame count of a setting; count 0 is every frame.
    bool ParseSetting(const std::string& Setting, std::string& Folder, uint32_t& Count)
    {
        const size_t Comma = Setting.rfind(',');
        Folder = Setting.substr(0, Comma);
        Count = 0;
        if (Comma != std::string::npos)
        {
            const std::string Number = Setting.substr(Comma + 1);
            char* End = nullptr;
            const unsigned long Value = std::strtoul(Number.c_str(), &End, 10);
            if (Number.empty() || *End || Value == 0 || Value > 0xFFFFFFFFul)
                return false;
            Count = (uint32_t)Value;
        }
        return !Folder.empty();
    }
}

bool gxrast::WritePng(const char* Path, const GXTestBuffer& Picture)
{
    if (!Picture.Width || !Picture.Height)
        return false;
    FILE* const File = std::fopen(Path, "wb");
    if (!File)
        return false;
    png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop Info = Png ? png_create_info_struct(Png) : nullptr;
    std::vector<png_byte> Row((size_t)Picture.Width * 3);
    bool bDone = false;
    if (Info && !setjmp(png_jmpbuf(Png)))
    {
        png_init_io(Png, File);
        png_set_IHDR(Png, Info, Picture.Width, Picture.Height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(Png, 3);          // frames are many: speed over size
        png_write_info(Png, Info);
        for (uint32_t Y = 0; Y < Picture.Height; Y++)
        {
            for (uint32_t X = 0; X < Picture.Width; X++)
            {
                const GXColor C = Picture.At(X, Y);
                Row[X * 3] = C.r;
                Row[X * 3 + 1] = C.g;
                Row[X * 3 + 2] = C.b;
            }
            png_write_row(Png, Row.data());
        }
        png_write_end(Png, nullptr);
        bDone = true;
    }
    png_destroy_write_struct(&Png, &Info);
    return std::fclose(File) == 0 && bDone;
}

void gxrec::WriteFrameFile(FRecorder& R)
{
    const char* const Env = std::getenv("ASHGROVE_FRAMES");
    if (!Env || !*Env)
        return;
    if (R.FramesSetting != Env)
    {
        R.FramesSetting = Env;
        R.FramesWritten = 0;
    }
    std::string Folder;
    uint32_t Count;
    if (R.FramesWritten == FAILED || !ParseSetting(R.FramesSetting, Folder, Count) || (Count && R.FramesWritten >= Count))
        return;
    char Name[32];
    std::snprintf(Name, sizeof(Name), "/frame_%06llu.png", (unsigned long long)R.FrameCount);
    const std::string Path = Folder + Name;
    if (!MakeFolders(Folder) || !gxrast::WritePng(Path.c_str(), R.LastCopy))
    {
        OSReport("GX: cannot write the frame %s\n", Path.c_str());
        R.FramesWritten = FAILED;           // said once, not every frame
        return;
    }
    R.FramesWritten++;
}

GXTestBuffer GXTestReadEfb(void)
{
    gxrec::FRecorder& R = gxrec::Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    const gxrast::FEfb& E = gxrast::Efb();
    GXTestBuffer Buffer;
    Buffer.Width = gxrast::EFB_WIDTH;
    Buffer.Height = gxrast::EFB_HEIGHT;
    Buffer.Color = E.Color;
    Buffer.Depth = E.Depth;
    return Buffer;
}

GXTestBuffer GXTestLastDisplayCopy(void)
{
    gxrec::FRecorder& R = gxrec::Recorder();
    std::lock_guard<std::mutex> Guard(R.Lock);
    return R.LastCopy;
}
