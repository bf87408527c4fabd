/*=============================================================================
    GCNLoadingScript.cpp: reading a loading-screen script into its texture
    and entry tables, and running its entries.
=============================================================================*/
#include "GCNLoadingPrivate.h"
#include "GCNDrv.h"
#include "trcDisc.h"
#include "dvd/dvd.h"
#include "os/os.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

// Parses a script's text into a texture table, a table of timed entries and layers taken from
// fixed pools, then runs single entries on those layers. FScriptParser reads header, texture names
// and timeline in that order and fills the globals below; GCNLoadingFrame::ExecuteCommand later
// finds a layer through its slot in gArrayOfLayers and changes its flags, speeds and textures.
// Textures are counted by the layers that use them and loaded ahead for entries still to come.
// Subtitles are parsed separately into their own table.
GCNLoadingTexture*  TextureArray = nullptr;
GCNLoadingFrame*    gArrayOfFrames = nullptr;
// Slots point into the three pools below and own nothing. They are filled while parsing, so when
// two lines add a layer to one slot, the last one is what the entries for that slot act on.
GCNLoadingLayer*    gArrayOfLayers[LOADING_Slots] = {};
GCNLoadingLayer     gLayerPool[LOADING_LayerPool];
GCNLoadingMosaic    gMosaicPool[LOADING_MosaicPool];
GCNLoadingText      gTextPool[LOADING_TextPool];
// Sizes the script asks for; numTex and numFrames below count what was really read.
INT NbTexInScript = 0, NbLayInScript = 0, NbFrmInScript = 0;
// While parsing, currentFrame is the next free entry; Finish sets it back to 0, and from then on
// it is the position LookAhead searches from.
INT numTex = 0, numFrames = 0, currentFrame = 0, currentLayer = 0;
INT currentLayerInPool = 0, currentMosaicInPool = 0, currentTextInPool = 0;
std::atomic<bool> bWaitForKeypress{false};
GCNLoadingSubtitle gArrayOfSubtitles[LOADING_Subtitles];

namespace
{
    // Upper limits for the header's counts, so that a wild number cannot ask for a huge table.
    enum { SCRIPT_LineChars = 255, SCRIPT_MaxTextures = 1000, SCRIPT_MaxFrames = 100000 };
    // The latest time a script may give: a stage ends only at its end marker
    // and the loader waits for the last stage's end, so a later time would
    // hold the loading screen for good. Two minutes is past any sequence
    // played while a level loads.
    constexpr FLOAT SCRIPT_MaxSeconds = 120.0f;
    // Used as an index into GValueKeys, so both must keep the same order.
    enum EValue { VAL_None, VAL_Value, VAL_Acc, VAL_AlphaSpd };
    // The kind decides whether the number on the line is a slot, which pool a layer comes from and
    // which attributes follow.
    enum EKind { KIND_Layer, KIND_AddLayer, KIND_AddMosaic, KIND_DrawText, KIND_NoLayer, KIND_Texture };

    struct FKeyword
    {
        const char* Name;
        INT         Command;
        INT         Axis;
        EValue      Value;
        EKind       Kind;
    };

    // ReadTimelineLine takes the first row whose name it finds, and Find does not check where the
    // word ends. A name that is the beginning of another must therefore stand after the longer
    // one.
    const FKeyword GKeywords[] = {
#define LOADING_KEYWORD(Name, Command, Axis, Value, Kind) { Name, Command, Axis, Value, Kind },
#include "GCNLoadingKeywords.inl"
#undef LOADING_KEYWORD
    };

    const char* const GValueKeys[] = { "", "Value=", "Acc=", "AlphaSpd=" };

    // The lines of a script: blanks, empty lines and ";" comments skipped,
    // a line taken up to 255 characters (the rest of a longer one dropped).
    class FLines
    {
    public:
        char Line[SCRIPT_LineChars + 1] = {};

        FLines(const char* InText, INT InLength) : Text(InText), Length(InLength) {}

        // At the end of the text Line becomes empty, so attribute lookups made after that find
        // nothing and leave their fields alone.
        bool Next()
        {
            for (;;)
            {
                // Line breaks are skipped along with blanks, so an indented comment still has its
                // ; at Start.
                while (Pos < Length && (Text[Pos] == ' ' || Text[Pos] == '\t' || Text[Pos] == '\r' || Text[Pos] == '\n'))
                    Pos++;
                if (Pos >= Length)
                {
                    Line[0] = 0;
                    return false;
                }
                const INT Start = Pos;
                while (Pos < Length && Text[Pos] != '\r' && Text[Pos] != '\n')
                    Pos++;
                if (Text[Start] == ';')
                    continue;
                const INT Count = Min(Pos - Start, (INT)SCRIPT_LineChars);
                memcpy(Line, Text + Start, Count);
                Line[Count] = 0;
                return true;
            }
        }

    private:
        const char* Text;
        INT         Length;
        INT         Pos = 0;
    };

    // Where Keyword begins a word of Line (ignoring case): the text after it, or null.
    const char* Find(const char* Line, const char* Keyword)
    {
        const size_t KeyLength = strlen(Keyword);
        for (const char* At = Line; *At; At++)
        {
            // Only the start of a word counts: a search for TexId= does not stop inside aTexId=,
            // which names another attribute.
            if (At != Line && isalnum((unsigned char)At[-1]))
                continue;
            if (strncasecmp(At, Keyword, KeyLength) == 0)
                return At + KeyLength;
        }
        return nullptr;
    }

    // Out is untouched when the keyword is missing, so callers can preset a default. A keyword
    // with no number after it counts as found and gives 0.
    bool FindInt(const char* Line, const char* Keyword, INT& Out)
    {
        const char* const At = Find(Line, Keyword);
        if (!At)
            return false;
        Out = (INT)strtol(At, nullptr, 10);
        return true;
    }

    bool FindFloat(const char* Line, const char* Keyword, FLOAT& Out)
    {
        const char* const At = Find(Line, Keyword);
        if (!At)
            return false;
        Out = strtof(At, nullptr);
        return true;
    }

    // A quoted text (with \\ and \" escapes) or a word up to a blank, tab or comma.
    void ReadText(const char* At, char* Out, INT Size)
    {
        while (*At == ' ' || *At == '\t')
            At++;
        INT Count = 0;
        if (*At == '"')
        {
            for (At++; *At && *At != '"'; At++)
            {
                // A backslash before any other character is kept as it is.
                if (*At == '\\' && (At[1] == '\\' || At[1] == '"'))
                    At++;
                // Text that does not fit is dropped while the scan goes on, with one place left
                // for the closing zero.
                if (Count < Size - 1)
                    Out[Count++] = *At;
            }
        }
        else
            for (; *At && *At != ' ' && *At != '\t' && *At != ','; At++)
                if (Count < Size - 1)
                    Out[Count++] = *At;
        Out[Count] = 0;
    }

    // The limit is the number of textures registered, not the table's size. A null table makes
    // every index invalid, which covers the time after FreeTextureArray.
    bool ValidTexture(INT Index)
    {
        return TextureArray && Index >= 0 && Index < numTex;
    }

    // One more user of a texture, loaded when not loaded: false when it failed.
    bool UseTexture(INT Index)
    {
        GCNLoadingTexture& Entry = TextureArray[Index];
        // The user is counted even when the load fails, so that the later ReleaseTexture has a
        // count to take back.
        Entry.nbLayerRef++;
        return Entry.bIsLoaded || TEXDynamicLoadTexture(Index, Entry.szName);
    }

    // Loads without counting a user, since layers are counted when they are parsed. Once bFailed
    // is set, further calls do nothing.
    void LoadIfUnloaded(INT Index, bool& bFailed)
    {
        if (bFailed || !ValidTexture(Index) || TextureArray[Index].bIsLoaded)
            return;
        bFailed = !TEXDynamicLoadTexture(Index, TextureArray[Index].szName);
    }

    // The textures of the layers that later entries add, until a load fails.
    void LookAhead()
    {
        bool bFailed = false;
        for (INT i = currentFrame + 1; i < numFrames && !bFailed; i++)
        {
            // Command 1 shows a layer, so only its entries will need textures.
            if (gArrayOfFrames[i].Command != 1)
                continue;
            const INT Slot = gArrayOfFrames[i].LayerNumber;
            const GCNLoadingLayer* const Layer = Slot >= 0 && Slot < LOADING_Slots ? gArrayOfLayers[Slot] : nullptr;
            if (!Layer)
                continue;
            LoadIfUnloaded(Layer->TextureId, bFailed);
            LoadIfUnloaded(Layer->alphaTextureId, bFailed);
        }
    }

    void ReleaseTexture(INT Index)
    {
        if (!ValidTexture(Index))
            return;
        GCNLoadingTexture& Entry = TextureArray[Index];
        // Two layers sharing a texture bring the count to 2: the first release leaves 1 and keeps
        // it, the second reaches 0 and frees it.
        if (--Entry.nbLayerRef > 0)
            return;
        Entry.nbLayerRef = 0;
        TEXFreeTexture(&Entry.Tpl);
        // Clearing the flag lets LookAhead load the texture again for a later entry.
        Entry.bIsLoaded = 0;
    }

    // Walks the lines once and never steps back: each reader leaves Lines on a line the next
    // reader expects, so a change in when Next is called shifts everything after it.
    class FScriptParser
    {
    public:
        FScriptParser(const char* Text, INT Length, const char* InName) : Lines(Text, Length), Name(InName ? InName : "") {}

        // Mode 0 registers the texture names; any other mode passes over them, leaving numTex at 0
        // so that no texture index is valid.
        void Parse(INT Mode)
        {
            numFrames = 0;
            // Sizes used when the header does not give its own.
            NbTexInScript = 100;
            NbLayInScript = 200;
            NbFrmInScript = 4000;
            if (!Lines.Next())
            {
                // An empty script still gets its tables and an end marker, at 0.2 seconds.
                if (AllocateTables())
                    Finish();
                return;
            }
            ReadHeader();
            if (!AllocateTables())
            {
                numFrames = 0;
                return;
            }
            if (Mode == 0)
                ReadTextures();
            else
                SkipToTimeline();
            // Both readers above stop on the [Timeline] line itself, so this first Next moves to
            // the line after it. Without such a line they have used up the text and the loop does
            // not run.
            while (Lines.Next())
                ReadTimelineLine();
            Finish();
        }

    private:
        FLines      Lines;
        const char* Name;
        FLOAT       CurrentTime = 0.0f;

        // Each count is optional but the order is fixed: a key is tried on the current line only,
        // and the line is left for the next key when it does not match.
        void ReadHeader()
        {
            INT Value;
            if (FindInt(Lines.Line, "NbTextures=", Value))
            {
                NbTexInScript = Clamp(Value, 1, (INT)SCRIPT_MaxTextures);
                Lines.Next();
            }
            if (FindInt(Lines.Line, "NbLayers=", Value))
            {
                // Not clamped like its neighbours, because it sizes no table here: layers come
                // from fixed pools.
                NbLayInScript = Value;
                Lines.Next();
            }
            if (FindInt(Lines.Line, "NbFrames=", Value))
            {
                NbFrmInScript = Clamp(Value, 1, (INT)SCRIPT_MaxFrames);
                Lines.Next();
            }
        }

        // False, with no tables, when the memory is not there: the stage then has no entries.
        bool AllocateTables()
        {
            // Must come before numTex is cleared, as it walks that many entries to free their
            // records.
            FreeTextureArray();
            appFree(gArrayOfFrames);
            gArrayOfFrames = nullptr;
            currentFrame = numTex = 0;
            TextureArray = (GCNLoadingTexture*)appMalloc(sizeof(GCNLoadingTexture) * NbTexInScript, "Loading TA");
            gArrayOfFrames = (GCNLoadingFrame*)appMalloc(sizeof(GCNLoadingFrame) * NbFrmInScript, "Loading AF");
            // Both tables or neither, so later code never meets one without the other.
            if (!TextureArray || !gArrayOfFrames)
            {
                appFree(TextureArray);
                appFree(gArrayOfFrames);
                TextureArray = nullptr;
                gArrayOfFrames = nullptr;
                return false;
            }
            memset(TextureArray, 0, sizeof(GCNLoadingTexture) * NbTexInScript);
            // An entry not yet filled has slot -1 and thus acts on no layer.
            for (INT i = 0; i < NbFrmInScript; i++)
                gArrayOfFrames[i] = GCNLoadingFrame{ 0.0f, 0, -1, 0, 0.0f };
            return true;
        }

        // The line after the header is always a texture line.
        void ReadTextures()
        {
            do
            {
                if (Find(Lines.Line, "[Timeline]"))
                    return;
                RegisterTexture(Lines.Line);
            } while (Lines.Next());
        }

        void SkipToTimeline()
        {
            do
                if (Find(Lines.Line, "[Timeline]"))
                    return;
            while (Lines.Next());
        }

        // A texture's index is its place in the list, counted from 0. A file that is not found
        // still takes its index, which keeps the TexId= numbers of the following ones right.
        void RegisterTexture(const char* File)
        {
            if (numTex >= NbTexInScript)
                return;
            GCNLoadingTexture& Entry = TextureArray[numTex++];
            char Path[256];
            DVDFileInfo Probe;
            // The script's own folder is tried first, then the common one. The file is opened only
            // to see whether it exists.
            const bool bInFolder = *Name && LoadingPath(Path, sizeof(Path), "../LoadingData/%s/%s", Name, File) &&
                                   DVDOpen(Path, &Probe);
            if (bInFolder)
                DVDClose(&Probe);
            else
                LoadingPath(Path, sizeof(Path), "../LoadingData/%s", File);    // too long a path names no file
            appStrcpy(Entry.szName, Path);
            Entry.Texture = (GCNTexture*)appMalloc(sizeof(GCNTexture), "Loading TAT");
            // Without memory the record stays null, a case TEXDynamicLoadTexture checks for.
            if (Entry.Texture)
                memset(Entry.Texture, 0, sizeof(GCNTexture));
        }

        // Room for one more entry, the end marker's kept free.
        GCNLoadingFrame* NewEntry()
        {
            // With NbFrames=3, two entries fit and the third place is left to Finish.
            if (currentFrame >= NbFrmInScript - 1)
                return nullptr;
            return &gArrayOfFrames[currentFrame++];
        }

        void ReadTimelineLine()
        {
            FLOAT Time;
            if (FindFloat(Lines.Line, "startframe=", Time))
            {
                // The time holds for all following entries until the next startframe= line.
                CurrentTime = BoundedTime(Time);
                return;
            }
            for (const FKeyword& K : GKeywords)
            {
                const char* const At = Find(Lines.Line, K.Name);
                if (!At)
                    continue;
                // The number right after the keyword is a slot, or a texture index for
                // KIND_Texture. No number reads as 0.
                currentLayer = (INT)strtol(At, nullptr, 10);
                AddEntry(K);
                return;
            }
        }

        void AddEntry(const FKeyword& K)
        {
            const bool bSlot = K.Kind != KIND_NoLayer && K.Kind != KIND_Texture;
            if (bSlot && (currentLayer < 0 || currentLayer >= LOADING_Slots))
                return;                 // a slot the table does not have: the line is skipped
            GCNLoadingLayer* Layer = nullptr;
            if (K.Kind == KIND_AddLayer || K.Kind == KIND_AddMosaic || K.Kind == KIND_DrawText)
            {
                Layer = TakeFromPool(K.Kind);
                if (!Layer)
                    return;
            }
            GCNLoadingFrame* const Entry = NewEntry();
            if (!Entry)
                return;
            *Entry = GCNLoadingFrame{ CurrentTime, K.Command, K.Kind == KIND_NoLayer ? -1 : currentLayer, Max(K.Axis, 0), 0.0f };
            if (K.Value != VAL_None)
            {
                // The value must stand on the very next line, which is taken even if the key is
                // not on it; fData then stays 0.
                Lines.Next();
                FindFloat(Lines.Line, GValueKeys[K.Value], Entry->fData);
            }
            if (Layer)
            {
                gArrayOfLayers[currentLayer] = Layer;
                ReadAttributes(*Layer, K.Kind);
            }
        }

        // A time past the bound, or no number at all, is taken as the bound.
        FLOAT BoundedTime(FLOAT Time) const
        {
            if (Time <= SCRIPT_MaxSeconds)          // false for a NaN too
                return Time;
            OSReport("Animatic: startframe=%g in %s is past the last %g seconds a script may give; %g taken\n",
                     (double)Time, *Name ? Name : "the default script", (double)SCRIPT_MaxSeconds,
                     (double)SCRIPT_MaxSeconds);
            return SCRIPT_MaxSeconds;
        }

        // Hands out pool places in order and takes none back, so a pool is used up by all scripts
        // parsed since GCNResetLayers. Kind fixes the real type behind the returned pointer, which
        // the casts in ReadAttributes rely on.
        GCNLoadingLayer* TakeFromPool(EKind Kind)
        {
            if (Kind == KIND_AddMosaic)
                return currentMosaicInPool < LOADING_MosaicPool ? &gMosaicPool[currentMosaicInPool++] : nullptr;
            if (Kind == KIND_DrawText)
                return currentTextInPool < LOADING_TextPool ? &gTextPool[currentTextInPool++] : nullptr;
            return currentLayerInPool < LOADING_LayerPool ? &gLayerPool[currentLayerInPool++] : nullptr;
        }

        // An attribute on the current line sets its field and takes the next line.
        bool Float(const char* Key, FLOAT& Field)
        {
            // When the key is missing the line stays current for the next key, which makes
            // attributes optional but their order fixed.
            if (!FindFloat(Lines.Line, Key, Field))
                return false;
            Lines.Next();
            return true;
        }

        bool Int(const char* Key, INT& Field)
        {
            if (!FindInt(Lines.Line, Key, Field))
                return false;
            Lines.Next();
            return true;
        }

        void ReadTextures(GCNLoadingLayer& L)
        {
            INT Index;
            bool bColourFailed = false;
            if (Int("TexId=", Index))
            {
                // An index outside the table becomes -1, which the load and release helpers
                // ignore.
                L.TextureId = ValidTexture(Index) ? Index : -1;
                if (L.TextureId >= 0)
                    bColourFailed = !UseTexture(L.TextureId);
            }
            if (Int("aTexId=", Index))
            {
                L.alphaTextureId = ValidTexture(Index) ? Index : -1;
                // The second texture is not tried, nor counted, once the first has failed to load.
                if (L.alphaTextureId >= 0 && !bColourFailed)
                    UseTexture(L.alphaTextureId);
            }
        }

        // Needs the final corner and texture coordinates, so it runs after them. A pivot is given
        // relative to the first corner: X1=100, X2=300 and PivotX=50 give 150, a relative place of
        // 0.25, and with U1=0 and U2=1 a PivotU of 0.25. Without a key the pivot is the centre.
        void ReadPivots(GCNLoadingLayer& L)
        {
            FLOAT Pivot;
            L.PivotX = Float("PivotX=", Pivot) ? Pivot + L.X1 : (L.X1 + L.X2) / 2.0f;
            // A layer of no width would divide by zero here, so it takes the middle.
            L.PivotRelPosX = L.X2 != L.X1 ? (L.PivotX - L.X1) / (L.X2 - L.X1) : 0.5f;
            L.PivotU = L.U1 + L.PivotRelPosX * (L.U2 - L.U1);
            L.PivotY = Float("PivotY=", Pivot) ? Pivot + L.Y1 : (L.Y1 + L.Y2) / 2.0f;
            L.PivotRelPosY = L.Y2 != L.Y1 ? (L.PivotY - L.Y1) / (L.Y2 - L.Y1) : 0.5f;
            L.PivotV = L.V1 + L.PivotRelPosY * (L.V2 - L.V1);
        }

        void ReadAttributes(GCNLoadingLayer& L, EKind Kind)
        {
            // Moves from the keyword's line to the first attribute.
            Lines.Next();
            ReadTextures(L);
            INT Colour;
            if (Int("Color=", Colour))
            {
                // Colour is one decimal number holding red, green and blue bytes: 16711680 gives
                // red 255 and the others 0.
                L.red = (BYTE)(Colour >> 16);
                L.green = (BYTE)(Colour >> 8);
                L.blue = (BYTE)Colour;
            }
            // iniAlpha follows only when the script gives an alpha.
            if (Float("Alpha=", L.Alpha))
                L.iniAlpha = L.Alpha;
            Float("U1=", L.U1);
            Float("V1=", L.V1);
            Float("U2=", L.U2);
            Float("V2=", L.V2);
            Float("X1=", L.X1);
            if (Float("Y1=", L.Y1))
                L.Y1 -= 60.0f;
            Float("X2=", L.X2);
            if (Float("Y2=", L.Y2))
                L.Y2 -= 60.0f;
            ReadPivots(L);
            Float("Angle=", L.Angle);
            Float("ASpeed=", L.AngularSpeed);
            Float("ScrollX=", L.ScrollX);
            Float("ScrollY=", L.ScrollY);
            Float("ScrollU=", L.ScrollU);
            Float("ScrollV=", L.ScrollV);
            Float("ZoomXY=", L.ZoomXY);
            // The last key of a block is read without taking the next line, because Parse's loop
            // does that; Float would make the loop lose a line.
            if (Kind == KIND_AddLayer)
                FindFloat(Lines.Line, "ZoomUV=", L.ZoomUV);     // ends the block
            else if (Kind == KIND_AddMosaic)
                ReadMosaic((GCNLoadingMosaic&)L);
            else
            {
                // ZoomUV= and Text= are both looked for on this same line.
                FindFloat(Lines.Line, "ZoomUV=", L.ZoomUV);
                if (const char* const At = Find(Lines.Line, "Text="))
                    ReadText(At, ((GCNLoadingText&)L).Text, sizeof(((GCNLoadingText&)L).Text));
            }
        }

        void ReadMosaic(GCNLoadingMosaic& M)
        {
            Float("ZoomUV=", M.ZoomUV);
            // Starting from the present counts lets a script give just one of the two.
            INT X = M.nbCaseX, Y = M.nbCaseY;
            Int("nbCaseX=", X);
            Int("nbCaseY=", Y);
            // A grid beyond the 25 cells is not taken: the mosaic keeps one cell.
            if (X >= 1 && Y >= 1 && X * Y <= MOSAIC_MaxCells)
            {
                M.nbCaseX = X;
                M.nbCaseY = Y;
            }
            for (INT& Cell : M.bDisplayedCase)
                Cell = 0;
            M.nbDisplayedCase = 0;
            FindFloat(Lines.Line, "mosaicSpeed=", M.Speed);         // ends the block
        }

        // The end marker is written past numFrames, so LookAhead does not count it as an entry. It
        // comes 0.2 seconds after the last time given: 12.5 puts it at 12.7.
        void Finish()
        {
            numFrames = currentFrame;
            if (currentFrame < NbFrmInScript)
                gArrayOfFrames[currentFrame] = GCNLoadingFrame{ CurrentTime + 0.2f, LOADING_EndMarker, -1, 0, 0.0f };
            currentFrame = 0;
        }
    };
}

GCNTexture* LoadingTextureRecord(INT Index)
{
    return ValidTexture(Index) ? TextureArray[Index].Texture : nullptr;
}

// A null Text is parsed as an empty script, so the old tables are still replaced.
void GCNParseLoadingScript(const char* Text, INT Length, INT Mode, const char* Name)
{
    FScriptParser(Text ? Text : "", Text ? Length : 0, Name).Parse(Mode);
}

// Returns 1 when the entry has a palette afterwards. With a null or empty Name nothing is read,
// and a palette already there is bound again.
INT TEXDynamicLoadTexture(INT Index, const char* Name)
{
    if (!ValidTexture(Index))
        return 0;
    GCNLoadingTexture& Entry = TextureArray[Index];
    if (Name && *Name)
        TPLGetPalette(&Entry.Tpl, Name);
    // The graphics chip caches texels by memory address, so new data placed where an old texture
    // was could otherwise be drawn from stale contents.
    GXInvalidateTexAll();
    if (!Entry.Tpl)
    {
        Entry.bIsLoaded = 0;
        return 0;
    }
    Entry.bIsLoaded = 1;
    if (Entry.Texture)
        TPLGetGXTexObjFromPalette(Entry.Tpl, &Entry.Texture->texObj, 0);
    return 1;
}

void FreeTextureArray()
{
    // Makes a second call harmless.
    if (!TextureArray)
        return;
    for (INT i = 0; i < numTex; i++)
    {
        // The records were allocated one by one in RegisterTexture and go before the table that
        // points to them.
        appFree(TextureArray[i].Texture);
        TEXFreeTexture(&TextureArray[i].Tpl);
    }
    appFree(TextureArray);
    TextureArray = nullptr;
    numTex = 0;
}

void GCNResetLayers()
{
    currentFrame = currentLayer = numTex = 0;
    // With the slots empty, commands that need a layer do nothing until a script fills them again.
    for (GCNLoadingLayer*& Slot : gArrayOfLayers)
        Slot = nullptr;
    // The pools are given back as a whole here, by rewinding their counters.
    currentLayerInPool = currentMosaicInPool = currentTextInPool = 0;
    for (GCNLoadingLayer& Layer : gLayerPool)
        Layer.Init();
    for (GCNLoadingMosaic& Mosaic : gMosaicPool)
        Mosaic.Init();
}

INT loadStrlen(const char* Text)
{
    return Text ? (INT)strlen(Text) : 0;
}

// Dest must already end in a zero and have room for both texts.
char* loadStrcat(char* Dest, const char* Src)
{
    return strcat(Dest, Src);
}

/*-----------------------------------------------------------------------------
    Subtitles.
-----------------------------------------------------------------------------*/

namespace
{
    // The next line of Text at Pos (without its end), empty lines included; false at the end.
    bool NextRawLine(const char* Text, INT Length, INT& Pos, const char*& Start, INT& Count)
    {
        if (Pos >= Length)
            return false;
        Start = Text + Pos;
        while (Pos < Length && Text[Pos] != '\r' && Text[Pos] != '\n')
            Pos++;
        Count = (INT)(Text + Pos - Start);
        // CR, LF and CR LF each end one line, so a\r\n\r\nb gives a, an empty line and b.
        if (Pos < Length && Text[Pos] == '\r')
            Pos++;
        if (Pos < Length && Text[Pos] == '\n')
            Pos++;
        return true;
    }

    void CopyLine(char* Out, const char* Start, INT Count)
    {
        // Longer lines are cut so that the closing zero fits.
        const INT N = Min(Count, (INT)LOADING_SubtitleChars - 1);
        memcpy(Out, Start, N);
        Out[N] = 0;
    }

}

void GCNParseSubtitles(const char* Times, INT TimesLength, const char* Texts, INT TextsLength)
{
    const char* Start;
    INT Count, Pos = 0, Entry = 0, Header = 0;
    while (Times && NextRawLine(Times, TimesLength, Pos, Start, Count) && Entry < LOADING_Subtitles)
    {
        // The first two lines that are not empty are a header. Empty lines are passed over before
        // Header is raised, so they do not count towards the two.
        if (Count == 0 || Header++ < 2)
            continue;
        char Line[256];
        // The limit of 255 keeps the copy inside Line whatever LOADING_SubtitleChars is.
        CopyLine(Line, Start, Min(Count, 255));
        const char* const At = strcasestr(Line, "Time=");
        // The 5 steps over Time=. A line without it still takes an entry, with time -1, so times
        // stay in step with the texts.
        gArrayOfSubtitles[Entry++].fTime = At ? strtof(At + 5, nullptr) : -1.0f;
    }
    Pos = Entry = 0;
    for (INT Half = 0; Texts && Entry < LOADING_Subtitles && NextRawLine(Texts, TextsLength, Pos, Start, Count); Half ^= 1)
    {
        CopyLine(Half ? gArrayOfSubtitles[Entry].szLine2 : gArrayOfSubtitles[Entry].szLine1, Start, Count);
        Entry += Half;
    }
}

/*-----------------------------------------------------------------------------
    Running an entry.
-----------------------------------------------------------------------------*/

void GCNLoadingFrame::ExecuteCommand()
{
    // The three commands handled before the slot lookup need no layer, and the lookup would turn
    // them away.
    if (Command == LOADING_WaitForKey)
    {
        bWaitForKeypress.store(true);
        GCNLoadingWaitStarted();
        return;
    }
    // Frees the texture at once, whatever its number of users, then uses the chance to load what
    // later entries need. Here LayerNumber is a texture index.
    if (Command == 19)
    {
        if (ValidTexture(LayerNumber))
        {
            TEXFreeTexture(&TextureArray[LayerNumber].Tpl);
            TextureArray[LayerNumber].bIsLoaded = 0;
        }
        LookAhead();
        return;
    }
    if (Command == LOADING_Loop)
    {
        GCNLoadingRestartStage();
        return;
    }
    GCNLoadingLayer* const L = LayerNumber >= 0 && LayerNumber < LOADING_Slots ? gArrayOfLayers[LayerNumber] : nullptr;
    if (!L)
        return;                 // a command on an empty slot does nothing
    // The axis becomes a shift below, so it is held to 0 to 5. The six scroll flags, and the six
    // acceleration flags, must therefore be consecutive bits in axis order.
    const INT Axis = Clamp(iData, 0, 5);
    switch (Command)
    {
    case 1:  L->bIsActive = 1; break;
    case 2:
        // The slot keeps its layer, so a later command 1 can show it again; LookAhead reloads the
        // textures for that.
        L->bIsActive = 0;
        ReleaseTexture(L->TextureId);
        ReleaseTexture(L->alphaTextureId);
        LookAhead();
        break;
    case 3: case 5:   L->Effects &= ~(EFF_ScrollX << Axis); break;
    case 4: case 6:   L->Effects |= EFF_ScrollX << Axis; break;
    // Stores the acceleration only; its flag is switched by 11 and 12, and off by 9 and 10.
    case 7: case 8:   L->Acc(Axis) = fData; break;
    case 9: case 10:  L->Effects &= ~(EFF_AccScrollX << Axis); break;
    case 11: case 12: L->Effects |= EFF_AccScrollX << Axis; break;
    // The three alpha effects share AlphaSpeed, so the last one started sets the speed for all
    // that are on. Command 15 ends them together.
    case 13: L->Effects |= EFF_AlphaChange; L->AlphaSpeed = fData; break;
    case 14: L->Effects |= EFF_Blink; L->AlphaSpeed = fData; break;
    case 23: L->Effects |= EFF_Pulse; L->AlphaSpeed = fData; break;
    case 15: L->Effects &= ~(EFF_AlphaChange | EFF_Blink | EFF_Pulse); break;
    // A toggle: running it twice brings back the first state.
    case 16: L->Effects ^= EFF_Tremble; break;
    // Both numbers toggle as well, so the result depends on whether the layer was already turning.
    case 21: case 22: L->Effects ^= EFF_Rotation; break;
    case 18: L->Speed(Axis) = fData; break;
    case 24: L->AngularSpeed = fData; break;
    case 25: L->AccRotation = fData; break;
    case 26: L->Effects |= EFF_AccRotation; break;
    case 27: L->Effects &= ~EFF_AccRotation; break;
    default: break;
    }
}
