// The recording render interface and device (see RecordingRender.h).
#include "RecordingRender.h"

#include <cstdio>
#include <string_view>
#include <gtest/gtest.h>

// Stands in for a real renderer in drawing tests. The overridden calls pass through Record, which
// counts them by name and, unless only counting, appends a text line; the setters then update
// State or the bound streams and index buffer. Draws end in RecordDraw, which copies the current
// bindings into the draw's entry, so streams and indices must be bound first to show up there.
// PushState and PopState save State alone, not those bindings. While bRecordDisplayLists is off,
// the display-list calls go to the base class, except DestroyMaterialDisplayList, which is
// recorded regardless.
IMPLEMENT_CLASS(URecordingRenderDevice)

namespace
{

// Pads to eight upper-case digits, so 255 reads 000000FF and every mask or stencil value has the
// same width in a line.
std::string Hex(DWORD Value)
{
    char Text[16];
    std::snprintf(Text, sizeof(Text), "%08X", (unsigned)Value);
    return Text;
}

std::string Text(FColor C)
{
    return std::to_string(C.R) + "," + std::to_string(C.G) + "," + std::to_string(C.B) + "," + std::to_string(C.A);
}

// %g drops trailing zeros and keeps six significant digits: 1.0f reads "1" and 0.5f reads "0.5".
// Expected lines in tests must be spelled that way.
std::string Text(FLOAT Value)
{
    char Buffer[32];
    std::snprintf(Buffer, sizeof(Buffer), "%g", (double)Value);
    return Buffer;
}

// Where a pull lands: a new entry of the log, or the reused scratch when only counting.
std::vector<BYTE>& PullTarget(bool bCountOnly, std::vector<std::vector<BYTE>>& Log, std::vector<BYTE>& Scratch,
                              INT Size)
{
    // An empty pull still adds a log entry, so entry n belongs to the nth pull. The returned
    // reference is good only until the next pull, which may move the log's entries or overwrite
    // the scratch.
    std::vector<BYTE>& Dest = bCountOnly ? Scratch : Log.emplace_back();
    Dest.resize(Size > 0 ? (size_t)Size : 0);
    return Dest;
}

} // namespace

FRecordedRenderState::FRecordedRenderState()
{
    for (FMatrix& M : Transforms)
        M = FMatrix::Identity;
}

// Clears what was recorded but keeps the setup: Echo, EchoNames, bCountOnly and
// bRecordDisplayLists survive. DisplayLists is kept too, so handles already given out still
// resolve and new ids go on from the old ones. Old pointers stay in Streams, but NumStreams at 0
// marks none of them as bound.
void FRecordingRenderInterface::Reset()
{
    Calls.clear();
    Counts.clear();
    PrimitivesDrawn = 0;
    State = FRecordedRenderState();
    Stack.clear();
    Draws.clear();
    StreamBytes.clear();
    Materials.clear();
    IndexBytes.clear();
    TransformLog.clear();
    ListCalls.clear();
    RecordingList = 0;
    NumStreams = 0;
    IndexBuffer = nullptr;
    BaseVertexIndex = 0;
    DynamicVertexBase = 0;
}

void FRecordingRenderInterface::Record(const char* Name, const std::string& Args, const std::string& Short)
{
    // The map's transparent comparison lets a string_view be looked up directly, so a name already
    // counted costs no string allocation.
    const auto Found = Counts.find(std::string_view(Name));
    if (Found != Counts.end())
        Found->second++;
    else
        Counts.emplace(Name, 1);
    if (bCountOnly)
        return;
    const std::string Line = Args.empty() ? std::string(Name) : std::string(Name) + " " + Args;
    Calls.push_back(Line);
    // Echo is tested first because calling an empty std::function throws. SetViewport 0 0 640 480
    // is echoed as "SetViewport 640x480", its short form, while Calls keeps the full line.
    if (Echo && EchoNames.count(Name))
        Echo(Short.empty() ? Line : std::string(Name) + " " + Short);
}

// This is a plain text match, so "SetMaterial" also finds SetMaterialSequence; a trailing space in
// the prefix narrows it to the one call. An empty prefix returns every line.
std::vector<std::string> FRecordingRenderInterface::CallsStartingWith(const std::string& Prefix) const
{
    std::vector<std::string> Found;
    for (const std::string& Line : Calls)
        if (Line.compare(0, Prefix.size(), Prefix) == 0)
            Found.push_back(Line);
    return Found;
}

void FRecordingRenderInterface::PushState()
{
    Record("PushState");
    // Callers nest at most ten; more is a fault of the drawing code under test.
    EXPECT_LT((INT)Stack.size(), MaxStack) << "PushState beyond ten levels";
    // The check above does not stop the function, so an eleventh level is still saved and later
    // pops stay paired with their pushes.
    Stack.push_back(State);
}

void FRecordingRenderInterface::PopState()
{
    Record("PopState");
    EXPECT_FALSE(Stack.empty()) << "PopState without PushState";
    // The failed expectation only reports; this return is what keeps back() and pop_back() off an
    // empty vector, where they are undefined.
    if (Stack.empty())
        return;
    State = Stack.back();
    Stack.pop_back();
}

INT FRecordingRenderInterface::SetRenderTarget(FRenderTarget* RenderTarget)
{
    Record("SetRenderTarget");
    State.RenderTarget = RenderTarget;
    return 1;
}

void FRecordingRenderInterface::SetViewport(INT X, INT Y, INT Width, INT Height)
{
    Record("SetViewport", std::to_string(X) + " " + std::to_string(Y) + " " + std::to_string(Width) + " "
                          + std::to_string(Height), std::to_string(Width) + "x" + std::to_string(Height));
    State.ViewX = X;
    State.ViewY = Y;
    State.ViewWidth = Width;
    State.ViewHeight = Height;
}

// Leaves State untouched. The echoed form carries just the colour flag and the stencil value, such
// as "1 00000000".
void FRecordingRenderInterface::Clear(INT UseColor, FColor Color, INT UseDepth, FLOAT Depth, INT UseStencil,
                                      DWORD StencilValue)
{
    Record("Clear", std::to_string(UseColor) + " " + Text(Color) + " " + std::to_string(UseDepth) + " " + Text(Depth)
                    + " " + std::to_string(UseStencil) + " " + Hex(StencilValue),
           std::to_string(UseColor) + " " + Hex(StencilValue));
}

void FRecordingRenderInterface::PushHit(const BYTE* Data, INT Count) { Record("PushHit", std::to_string(Count)); }
void FRecordingRenderInterface::PopHit(INT Count, INT bForce) { Record("PopHit", std::to_string(Count)); }

void FRecordingRenderInterface::SetCullMode(ECullMode CullMode)
{
    Record("SetCullMode", std::to_string((INT)CullMode));
    State.CullMode = CullMode;
}

void FRecordingRenderInterface::SetAmbientLight(FColor Color)
{
    Record("SetAmbientLight", Text(Color));
    State.Ambient = Color;
}

void FRecordingRenderInterface::EnableLighting(INT DynamicLighting, INT StaticLighting, INT Modulate,
                                               FBaseTexture* Lightmap, INT LightingOnly, FSphere LitSphere)
{
    Record("EnableLighting", std::to_string(DynamicLighting) + " " + std::to_string(StaticLighting) + " "
                             + std::to_string(Modulate) + (Lightmap ? " lightmap" : " none"));
}

void FRecordingRenderInterface::SetLight(INT LightIndex, FDynamicLight* LightInfo)
{
    Record("SetLight", std::to_string(LightIndex) + (LightInfo ? " light" : " none"));
}

void FRecordingRenderInterface::UnSetAllLight() { Record("UnSetAllLight"); }

void FRecordingRenderInterface::SetDistanceFog(INT Enable, FLOAT FogStart, FLOAT FogEnd, FColor Color)
{
    Record("SetDistanceFog", std::to_string(Enable) + " " + Text(FogStart) + " " + Text(FogEnd) + " " + Text(Color));
    State.FogEnable = Enable;
    State.FogStart = FogStart;
    State.FogEnd = FogEnd;
    State.FogColor = Color;
}

void FRecordingRenderInterface::SetDistanceFog(INT Enable, FLOAT FogStart, FLOAT FogEnd, FColor Color, FLOAT ZNear,
                                               FLOAT ZFar)
{
    // The depth range is dropped and the call is recorded once, under the same name and text as
    // the shorter overload.
    SetDistanceFog(Enable, FogStart, FogEnd, Color);
}

void FRecordingRenderInterface::PixoSetHint(DWORD Hint) { Record("PixoSetHint", std::to_string(Hint)); }
void FRecordingRenderInterface::ApplyPostEffect() { Record("ApplyPostEffect"); }
void FRecordingRenderInterface::SetGlobalColor(FColor Color) { Record("SetGlobalColor", Text(Color)); }
void FRecordingRenderInterface::SetMaterialSequence() { Record("SetMaterialSequence", ""); }

void FRecordingRenderInterface::SetTransform(ETransformType Type, const FMatrix& Matrix)
{
    Record("SetTransform", std::to_string((INT)Type));
    if (!bCountOnly)
        TransformLog.emplace_back((INT)Type, Matrix);
    // A type outside the four slots is still recorded and logged above, but must not index the
    // array.
    if ((INT)Type >= 0 && (INT)Type < (INT)State.Transforms.size())
        State.Transforms[(INT)Type] = Matrix;
}

// ErrorString and NumPasses are never written, so the caller keeps whatever values it put there.
// The material pointer is logged even when null, which keeps Materials in step with the calls.
void FRecordingRenderInterface::SetMaterial(UMaterial* InMaterial, FString* ErrorString, UMaterial** FresnelMaterial,
                                            INT* NumPasses)
{
    // Only skeletal sections record a fresnel stage with their material.
    const bool bFresnel = FresnelMaterial && *FresnelMaterial;
    Record("SetMaterial", std::string(InMaterial ? "material" : "none") + (bFresnel ? " fresnel" : ""));
    if (!bCountOnly)
        Materials.push_back(InMaterial);
}

void FRecordingRenderInterface::SetStencilOp(ECompareFunction Test, DWORD Ref, DWORD Mask, EStencilOp FailOp,
                                             EStencilOp ZFailOp, EStencilOp PassOp, DWORD WriteMask)
{
    Record("SetStencilOp", std::to_string((INT)Test) + " " + Hex(Ref) + " " + Hex(Mask));
}

void FRecordingRenderInterface::SetPrecacheMode(EPrecacheMode Mode)
{
    Record("SetPrecacheMode", std::to_string((INT)Mode));
}

void FRecordingRenderInterface::SetZBias(INT Bias)
{
    Record("SetZBias", std::to_string(Bias));
    State.ZBias = Bias;
}

INT FRecordingRenderInterface::SetVertexStreams(EVertexShader Shader, FVertexStream** InStreams, INT InNumStreams)
{
    Record("SetVertexStreams", std::to_string(InNumStreams));
    EXPECT_TRUE(InNumStreams >= 0 && InNumStreams <= 16) << "stream count " << InNumStreams;
    // Streams has 16 slots, so the count is clamped before copying: a request for 20 fails the
    // expectation, binds 16, and still reads 20 in the recorded line. Slots at or above NumStreams
    // may hold pointers from an earlier call.
    NumStreams = InNumStreams < 0 ? 0 : (InNumStreams > 16 ? 16 : InNumStreams);
    for (INT i = 0; i < NumStreams; i++)
        Streams[i] = InStreams[i];
    return 0;
}

// Stream must not be null, as its size and stride are read at once. The return value is the index
// of the stream's first vertex in the imagined shared buffer, to be used as the base for the draw
// that follows.
INT FRecordingRenderInterface::SetDynamicStream(EVertexShader Shader, FVertexStream* Stream)
{
    const INT Size = Stream->GetSize();
    const INT Stride = Stream->GetStride();
    Record("SetDynamicStream", std::to_string(Size));
    const INT First = DynamicVertexBase;
    // The copy is made whatever the mode: some streams build their vertices while they are pulled.
    std::vector<BYTE>& Bytes = PullTarget(bCountOnly, StreamBytes, Scratch, Size);
    if (!Bytes.empty())
        Stream->GetStreamData(Bytes.data());
    // Moves the base on by whole vertices: 96 bytes with a stride of 32 add 3, so if this stream
    // started at 0 the next starts at 3. A stride of zero or less adds nothing and avoids the
    // division.
    DynamicVertexBase += Stride > 0 ? Size / Stride : 0;
    Streams[0] = Stream;
    NumStreams = 1;
    return First;
}

INT FRecordingRenderInterface::SetIndexBuffer(FIndexBuffer* InIndexBuffer, INT InBaseVertexIndex)
{
    Record("SetIndexBuffer", std::string(InIndexBuffer ? "buffer " : "none ") + std::to_string(InBaseVertexIndex));
    IndexBuffer = InIndexBuffer;
    BaseVertexIndex = InBaseVertexIndex;
    return 0;
}

// Unlike SetIndexBuffer, this needs a real buffer, since it reads the size and pulls the contents.
// It then binds the buffer the same way, so later draws record it.
INT FRecordingRenderInterface::SetDynamicIndexBuffer(FIndexBuffer* InIndexBuffer, INT InBaseVertexIndex)
{
    const INT Size = InIndexBuffer->GetSize();
    Record("SetDynamicIndexBuffer", std::to_string(Size) + " " + std::to_string(InBaseVertexIndex));
    std::vector<BYTE>& Bytes = PullTarget(bCountOnly, IndexBytes, Scratch, Size);
    if (!Bytes.empty())
        InIndexBuffer->GetContents(Bytes.data());
    IndexBuffer = InIndexBuffer;
    BaseVertexIndex = InBaseVertexIndex;
    return 0;
}

// The primitive total grows in both modes; the entry is kept only when recording. It holds the
// index buffer's pointer, not its contents.
void FRecordingRenderInterface::RecordDraw(EPrimitiveType Type, INT First, INT Num, INT Min, INT Max)
{
    PrimitivesDrawn += Num;
    if (!bCountOnly)
        Draws.push_back(FRecordedDraw{ Type, First, Num, Min, Max, IndexBuffer, BaseVertexIndex, NumStreams });
}

void FRecordingRenderInterface::DrawPrimitive(EPrimitiveType PrimitiveType, INT FirstIndex, INT NumPrimitives,
                                              INT MinIndex, INT MaxIndex)
{
    Record("DrawPrimitive", std::to_string((INT)PrimitiveType) + " " + std::to_string(FirstIndex) + " "
                            + std::to_string(NumPrimitives) + " " + std::to_string(MinIndex) + " "
                            + std::to_string(MaxIndex));
    RecordDraw(PrimitiveType, FirstIndex, NumPrimitives, MinIndex, MaxIndex);
}

void FRecordingRenderInterface::DrawQuads(INT FirstVertex, INT NumPrimitives)
{
    Record("DrawQuads", std::to_string(FirstVertex) + " " + std::to_string(NumPrimitives));
    // Each quad uses four vertices in a row, so two quads from vertex 8 span 8 to 15.
    RecordDraw(PT_QuadList, FirstVertex, NumPrimitives, FirstVertex, FirstVertex + 4 * NumPrimitives - 1);
}

void FRecordingRenderInterface::CreateDisplayLists()
{
    if (!bRecordDisplayLists)
        return FRenderInterface::CreateDisplayLists();
    Record("CreateDisplayLists");
}

void FRecordingRenderInterface::EndCreateDisplayLists()
{
    if (!bRecordDisplayLists)
        return FRenderInterface::EndCreateDisplayLists();
    Record("EndCreateDisplayLists");
}

void* FRecordingRenderInterface::BeginDisplayList(INT Flags)
{
    if (!bRecordDisplayLists)
        return FRenderInterface::BeginDisplayList(Flags);
    // Each id has its own allocation, so the handle's address stays the same when the vector
    // grows. Entries are never removed here, which keeps size plus one unique.
    DisplayLists.push_back(std::make_unique<INT>((INT)DisplayLists.size() + 1));
    RecordingList = *DisplayLists.back();
    Record("BeginDisplayList", std::to_string(Flags) + " -> " + std::to_string(RecordingList));
    return DisplayLists.back().get();
}

void FRecordingRenderInterface::EndDisplayList(void* List)
{
    if (!bRecordDisplayLists)
        return FRenderInterface::EndDisplayList(List);
    Record("EndDisplayList", std::to_string(ListId(List)));
    RecordingList = 0;
}

INT FRecordingRenderInterface::CallDisplayList(void* List, INT Mode)
{
    if (!bRecordDisplayLists)
        return FRenderInterface::CallDisplayList(List, Mode);
    const INT Id = ListId(List);
    Record("CallDisplayList", std::to_string(Id) + " " + std::to_string(Mode));
    if (!bCountOnly)
        ListCalls.emplace_back(Id, Mode);
    // Only a list made here and called with mode 0 answers 1: list 2 gives 1 in mode 0 and 0 in
    // mode 1, and an unknown handle gives 0 in either.
    return Mode == 0 && Id != 0;
}

// Hands the same list back, so the caller's handle stays valid after the patch.
void* FRecordingRenderInterface::PatchDL_Stream(void* List, FVertexStream* Stream)
{
    if (!bRecordDisplayLists)
        return FRenderInterface::PatchDL_Stream(List, Stream);
    Record("PatchDL_Stream", std::to_string(ListId(List)) + (Stream ? " stream" : " none"));
    return List;
}

void FRecordingRenderInterface::SetDL_FresnelColor(void* List, FColor Color)
{
    if (!bRecordDisplayLists)
        return FRenderInterface::SetDL_FresnelColor(List, Color);
    // The handle is printed as a number and never followed, so a test can pass an arbitrary value.
    Record("SetDL_FresnelColor", std::to_string((PTRINT)List) + " " + Text(Color));
}

void FRecordingRenderInterface::DestroyDisplayList(void* List)
{
    if (!bRecordDisplayLists)
        return FRenderInterface::DestroyDisplayList(List);
    // The entry stays in DisplayLists, so a destroyed list's handle still resolves to its id and
    // that id is not reused.
    Record("DestroyDisplayList", std::to_string(ListId(List)));
}

void FRecordingRenderInterface::DestroyMaterialDisplayList(void* List)
{
    Record("DestroyMaterialDisplayList", std::to_string((PTRINT)List));
}

INT FRecordingRenderInterface::ListId(void* List) const
{
    // Compares addresses without reading through List, so a null or foreign handle simply yields
    // 0.
    for (const std::unique_ptr<INT>& Made : DisplayLists)
        if (Made.get() == List)
            return *Made;
    return 0;
}
