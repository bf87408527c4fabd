#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "GCNLoading.h"
#include "../../GCNDrv/TplBuilder.h"
#include "dvd/dvd_test.h"
#include "os/os_test.h"

namespace
{
    class LoadingScript : public ::testing::Test
    {
    protected:
        void SetUp() override { GCNResetLayers(); }
        void TearDown() override { FreeTextureArray(); GCNResetLayers(); }

        static void Parse(const std::string& Text, INT Mode = 1)
        {
            GCNParseLoadingScript(Text.c_str(), (INT)Text.size(), Mode, "");
        }

        static const GCNLoadingFrame& Entry(INT i) { return gArrayOfFrames[i]; }
    };
}

TEST_F(LoadingScript, AHeaderlessScriptGetsTheDefaultTables)
{
    Parse("tex0.tpl\n[Timeline]\nAddLayer 3\n", 0);
    EXPECT_EQ(NbTexInScript, 100);
    EXPECT_EQ(NbFrmInScript, 4000);
    EXPECT_EQ(numTex, 1);
    EXPECT_STREQ(TextureArray[0].szName, "../LoadingData/tex0.tpl");
    EXPECT_EQ(numFrames, 1);
    EXPECT_EQ(Entry(1).Command, LOADING_EndMarker);

    Parse("; a comment\n\n  NbTextures=3\r\nNbFrames=10\na.tpl\nb.tpl\n[Timeline]\n", 0);
    EXPECT_EQ(NbTexInScript, 3);
    EXPECT_EQ(NbFrmInScript, 10);
    EXPECT_EQ(numTex, 2);
}

// An attribute block ends on the line tested for its last attribute: without
// "ZoomUV=" the line after the last present attribute is swallowed.
TEST_F(LoadingScript, ABlockWithoutItsLastAttributeSwallowsALine)
{
    Parse("x\n[Timeline]\nAddLayer 1\nX1=10\nZoomXY=5\nstartframe=2.0\nRemoveLayer 1\n");
    ASSERT_EQ(numFrames, 2);
    EXPECT_FLOAT_EQ(Entry(1).Time, 0.0f);                   // the start frame was lost
    EXPECT_FLOAT_EQ(gArrayOfLayers[1]->ZoomXY, 5.0f);

    Parse("x\n[Timeline]\nAddLayer 1\nX1=10\nZoomUV=1\nstartframe=2.0\nRemoveLayer 1\n");
    ASSERT_EQ(numFrames, 2);
    EXPECT_FLOAT_EQ(Entry(1).Time, 2.0f);
    EXPECT_FLOAT_EQ(Entry(2).Time, 2.2f);                   // the end marker
}

TEST_F(LoadingScript, AttributesPlaceTheLayer)
{
    Parse("x\n[Timeline]\n"
          "AddLayer 0\nTexId=-1\nColor=16711680\nAlpha=0.5\nX1=0\nY1=60\nX2=640\nY2=420\nZoomXY=0\nZoomUV=0\n"
          "AddLayer 1\nX1=100\nX2=200\nPivotX=0\nZoomUV=0\n");
    const GCNLoadingLayer& Full = *gArrayOfLayers[0];
    EXPECT_FLOAT_EQ(Full.Y1, 0.0f);
    EXPECT_FLOAT_EQ(Full.Y2, 360.0f);
    EXPECT_EQ(Full.red, 255);
    EXPECT_EQ(Full.green, 0);
    EXPECT_FLOAT_EQ(Full.iniAlpha, 0.5f);
    EXPECT_FLOAT_EQ(Full.PivotX, 320.0f);                   // the centre without "PivotX="
    EXPECT_FLOAT_EQ(Full.PivotRelPosY, 0.5f);
    const GCNLoadingLayer& Left = *gArrayOfLayers[1];
    EXPECT_FLOAT_EQ(Left.PivotX, 100.0f);
    EXPECT_FLOAT_EQ(Left.PivotRelPosX, 0.0f);
}

TEST_F(LoadingScript, CommandsSwitchTheLayer)
{
    Parse("x\n[Timeline]\nAddLayer 4\nZoomUV=0\nStopRotation 4\nSetRotation 4\nValue=90\nSetScrollX 4\nValue=3.5\n"
          "ResumeScrollX 4\nPulseAlpha 4\nAlphaSpd=0.5\nTremble 4\nTremble 4\nSetAccZoomUV 4\nAcc=2\nResumeAccZoomUV 4\n"
          "WaitForKey\nDrawText 5\nText=\"Time: $T ($U)\"\n");
    for (INT i = 0; i < numFrames; i++)
        if (Entry(i).Command != LOADING_WaitForKey)
            gArrayOfFrames[i].ExecuteCommand();
    const GCNLoadingLayer& L = *gArrayOfLayers[4];
    EXPECT_EQ(L.bIsActive, 1);
    EXPECT_TRUE(L.Effects & EFF_Rotation);                  // StopRotation switches it over
    EXPECT_FLOAT_EQ(L.AngularSpeed, 90.0f);
    EXPECT_FLOAT_EQ(L.Angle, 0.0f);
    EXPECT_FLOAT_EQ(L.ScrollX, 3.5f);
    EXPECT_TRUE(L.Effects & EFF_ScrollX);
    EXPECT_TRUE(L.Effects & EFF_Pulse);
    EXPECT_FALSE(L.Effects & EFF_Tremble);
    EXPECT_FLOAT_EQ(L.AccZoomUV, 2.0f);
    EXPECT_TRUE(L.Effects & (EFF_AccScrollX << 5));
    EXPECT_EQ(Entry(numFrames - 2).LayerNumber, -1);        // WaitForKey has no layer
    EXPECT_STREQ(((GCNLoadingText*)gArrayOfLayers[5])->Text, "Time: $T ($U)");
}

// What the tables cannot hold is skipped, and every stage keeps its end.
TEST_F(LoadingScript, OutOfRangeLinesAreSkipped)
{
    Parse("NbFrames=4\nx\n[Timeline]\nAddLayer 200\nAddLayer -1\nRemoveLayer 7\nAddMosaic 2\nnbCaseX=6\nnbCaseY=5\n"
          "mosaicSpeed=0.2\nAddLayer 3\nTexId=9\nZoomUV=0\nRemoveLayer 3\nRemoveLayer 3\n");
    EXPECT_EQ(numFrames, 3);                                // the fourth entry is the end marker's
    EXPECT_EQ(Entry(3).Command, LOADING_EndMarker);
    EXPECT_EQ(gArrayOfLayers[0], nullptr);
    const GCNLoadingMosaic& M = *(GCNLoadingMosaic*)gArrayOfLayers[2];
    EXPECT_EQ(M.nbCaseX * M.nbCaseY, 1);                    // 30 cells do not fit
    EXPECT_FLOAT_EQ(M.Speed, 0.2f);
    EXPECT_EQ(gArrayOfLayers[3]->TextureId, -1);            // no texture 9 in the table
    GCNLoadingFrame{ 0.0f, 2, 150, 0, 0.0f }.ExecuteCommand();   // an empty slot: nothing

    std::string Many = "x\n[Timeline]\n";
    for (int i = 0; i < 160; i++)
        Many += "AddLayer " + std::to_string(i) + "\nZoomUV=0\n";
    GCNResetLayers();
    Parse(Many);
    EXPECT_EQ(numFrames, LOADING_LayerPool);
    EXPECT_EQ(gArrayOfLayers[155], nullptr);

    Parse("");
    EXPECT_EQ(numFrames, 0);
    EXPECT_EQ(Entry(0).Command, LOADING_EndMarker);
}

// A stage ends only at its end marker, and the loader waits for the last
// one: a start time past two minutes, or no number, is taken as two
// minutes (with a report naming the script), and a real script's times stay.
TEST_F(LoadingScript, StartTimesAreBoundedSoEveryStageEnds)
{
    struct FCase { const char* Time; float Entry; bool bReported; };
    const FCase Cases[] = {
        { "99999999999999999999.0", 120.0f, true }, { "inf", 120.0f, true }, { "nan", 120.0f, true },
        { "120.5", 120.0f, true }, { "120", 120.0f, false }, { "95.25", 95.25f, false }, { "-2", -2.0f, false },
    };
    static std::string Reported;
    const OSReportHook Saved = OSTestSetReportHook([](const char* Text) { Reported += Text; });
    for (const FCase& C : Cases)
    {
        Reported.clear();
        GCNResetLayers();
        const std::string Text = std::string("x\n[Timeline]\nstartframe=") + C.Time + "\nAddLayer 1\nZoomUV=0\n";
        GCNParseLoadingScript(Text.c_str(), (INT)Text.size(), 1, "K01Restaurant");
        ASSERT_EQ(numFrames, 1) << C.Time;
        EXPECT_FLOAT_EQ(Entry(0).Time, C.Entry) << C.Time;
        EXPECT_FLOAT_EQ(Entry(1).Time, C.Entry + 0.2f) << C.Time;      // the end marker
        EXPECT_EQ(Reported.find("startframe=") != std::string::npos, C.bReported) << C.Time << ": " << Reported;
        if (C.bReported)
        {
            EXPECT_NE(Reported.find("K01Restaurant"), std::string::npos) << Reported;
        }
    }
    OSTestSetReportHook(Saved);
}

// Texture lines beyond the table are not registered; a texture path too
// long for its entry names no file, and the textures after it keep their indexes.
TEST_F(LoadingScript, TextureLinesTheTableCannotHold)
{
    Parse("NbTextures=3\na.tpl\n" + std::string(250, 'x') + ".tpl\nb.tpl\nc.tpl\n[Timeline]\n", 0);
    EXPECT_EQ(numTex, 3);
    EXPECT_STREQ(TextureArray[0].szName, "../LoadingData/a.tpl");
    EXPECT_STREQ(TextureArray[1].szName, "");
    EXPECT_STREQ(TextureArray[2].szName, "../LoadingData/b.tpl");
}

// Textures are counted per layer when the script is read; the last user's
// RemoveLayer frees its texture, and after a release the textures of the
// layers that later entries add are loaded again.
TEST_F(LoadingScript, TexturesFollowTheirLayers)
{
    namespace fs = std::filesystem;
    const fs::path Root = fs::temp_directory_path() / ("ashgrove-loadtex-" + std::to_string(::getpid()));
    fs::remove_all(Root);
    fs::create_directories(Root / "LoadingData");
    const std::vector<BYTE> Image = OneTexture(64, 64);
    std::ofstream(Root / "LoadingData" / "a.tpl", std::ios::binary).write((const char*)Image.data(), (std::streamsize)Image.size());
    DVDTestSetRoot(Root.c_str());
    DVDInit();
    auto Run = [](INT Count) {
        for (currentFrame = 0; currentFrame < Count; currentFrame++)
            gArrayOfFrames[currentFrame].ExecuteCommand();
    };

    Parse("a.tpl\n[Timeline]\nAddLayer 1\nTexId=0\nZoomUV=0\nRemoveLayer 1\n", 0);
    EXPECT_TRUE(TextureArray[0].bIsLoaded);
    EXPECT_EQ(TextureArray[0].nbLayerRef, 1);
    Run(2);
    EXPECT_FALSE(TextureArray[0].bIsLoaded);
    EXPECT_EQ(TextureArray[0].Tpl, nullptr);

    GCNResetLayers();
    Parse("a.tpl\n[Timeline]\nAddLayer 1\nTexId=0\nZoomUV=0\nDeleteTexture 0\nstartframe=1\nAddLayer 2\nTexId=0\nZoomUV=0\n", 0);
    EXPECT_EQ(TextureArray[0].nbLayerRef, 2);
    Run(2);                                     // deleted, then loaded again for layer 2
    EXPECT_TRUE(TextureArray[0].bIsLoaded);
    EXPECT_NE(TextureArray[0].Tpl, nullptr);
    DVDTestSetRoot(nullptr);
    fs::remove_all(Root);
}

TEST(LoadingSubtitles, TimesAndTwoLinesPerEntry)
{
    const std::string Times = "header\nheader\n\nTime=1.0\nTime=3.0\nnothing\n";
    const std::string Texts = "Hello\n\nTwo\nlines\n" + std::string(80, 'x') + "\n";
    GCNParseSubtitles(Times.c_str(), (INT)Times.size(), Texts.c_str(), (INT)Texts.size());
    EXPECT_FLOAT_EQ(gArrayOfSubtitles[0].fTime, 1.0f);
    EXPECT_FLOAT_EQ(gArrayOfSubtitles[1].fTime, 3.0f);
    EXPECT_FLOAT_EQ(gArrayOfSubtitles[2].fTime, -1.0f);
    EXPECT_STREQ(gArrayOfSubtitles[0].szLine1, "Hello");
    EXPECT_STREQ(gArrayOfSubtitles[0].szLine2, "");
    EXPECT_STREQ(gArrayOfSubtitles[1].szLine2, "lines");
    EXPECT_EQ(std::string(gArrayOfSubtitles[2].szLine1).size(), 63u);
    // Times 1.0, 3.0, then none: the first shows from 1.0 to 3.0, the second from 3.0 to 8.0.
    struct FCase { FLOAT Elapsed; bool bFirst, bSecond; };
    for (const FCase& C : { FCase{ 0.9f, false, false }, FCase{ 1.0f, true, false }, FCase{ 2.9f, true, false },
                            FCase{ 3.0f, false, true }, FCase{ 7.9f, false, true }, FCase{ 8.0f, false, false } })
    {
        EXPECT_EQ(GCNSubtitleShows(0, C.Elapsed), C.bFirst) << C.Elapsed;
        EXPECT_EQ(GCNSubtitleShows(1, C.Elapsed), C.bSecond) << C.Elapsed;
        EXPECT_FALSE(GCNSubtitleShows(2, C.Elapsed));
    }
}

// Without memory for its tables a script has no entries, and its stage still ends.
TEST_F(LoadingScript, NoMemoryForTheTables)
{
    Parse("NbFrames=100000\nx\n[Timeline]\nAddLayer 1\n");
    ASSERT_NE(gArrayOfFrames, nullptr);
    FreeTextureArray();
    appFree(gArrayOfFrames);
    gArrayOfFrames = nullptr;
    FMalloc* const Saved = GMalloc;
    struct FNoMemory : FMallocAnsi
    {
        void* Malloc(size_t, const char*, void*) override { return nullptr; }
    } NoMemory;
    GMalloc = &NoMemory;
    Parse("x\n[Timeline]\nAddLayer 1\n");
    GMalloc = Saved;
    EXPECT_EQ(gArrayOfFrames, nullptr);
    EXPECT_EQ(numFrames, 0);
    GCNLoadingResetStage();
    g_eCurrentLoadingState = ePlayIntro;
    g_bAnimEnded = false;
    GCNLoadingMain();
    EXPECT_TRUE(g_bAnimEnded.load());
}
