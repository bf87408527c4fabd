// The render device that draws nothing: chosen by name like any device, it
// hands out one interface and gives dynamic streams a scratch buffer that
// grows and never shrinks.
#include <gtest/gtest.h>
#include "GameEngine/EngineTestSupport.h"
#include "FreshProcess.h"

namespace
{
// A dynamic stream of a given size whose vertices are its size's low byte.
class FSizedStream : public FVertexStream
{
public:
    INT Size;
    explicit FSizedStream(INT InSize) : Size(InSize) {}
    QWORD GetCacheId() override { return 1; }
    INT GetRevision() override { return 1; }
    INT GetStride() override { return 4; }
    INT GetSize() override { return Size; }
    INT GetComponents(FVertexComponent*) override { return 0; }
    void GetStreamData(void* Dest) override { appMemset(Dest, Size & 0xff, Size); }
    void GetRawStreamData(void** Dest, INT) override { *Dest = nullptr; }
};
} // namespace

TEST(NullRenderDevice, IsChosenByNameAndDrawsIntoScratchThatOnlyGrows)
{
    RunInFreshProcess([] {
        FEngineWorld World;
        UNullRenderDevice::StaticClass();      // the program registers it at its row
        UClass* const Class = UObject::StaticLoadClass(URenderDevice::StaticClass(), nullptr,
                                                       "Engine.NullRenderDevice", nullptr, LoadFlags_Fatal, nullptr);
        ASSERT_EQ(Class, UNullRenderDevice::StaticClass());
        UNullRenderDevice* const Device = ConstructObject<UNullRenderDevice>(Class);
        EXPECT_TRUE(Device->Init());
        EXPECT_EQ(Device->DynamicData.Num(), 65536);
        EXPECT_EQ(Device->GetRenderCaps()->MaxSimultaneousTerrainLayers, 1);
        EXPECT_EQ(Device->GetRenderCaps()->HardwareTL, 0);

        FRenderInterface* const RI = Device->Lock(nullptr, nullptr, nullptr);
        EXPECT_EQ(Device->Lock(nullptr, nullptr, nullptr), RI) << "one interface for every lock";
        EXPECT_EQ(RI->SetRenderTarget(nullptr), 1);

        FSizedStream Big(100000);
        EXPECT_EQ(RI->SetDynamicStream(VS_FixedFunction, &Big), 0);
        EXPECT_GE(Device->DynamicData.Num(), 100000);
        EXPECT_EQ(Device->DynamicData(99999), 100000 & 0xff);
        FSizedStream Small(1000);
        RI->SetDynamicStream(VS_FixedFunction, &Small);
        EXPECT_GE(Device->DynamicData.Num(), 100000) << "never shrinks";
        EXPECT_EQ(Device->DynamicData(999), 1000 & 0xff);
        EXPECT_EQ(Device->DynamicData(1000), 100000 & 0xff);

        EXPECT_TRUE(Device->SupportsTextureFormat((ETextureFormat)TEXF_MAX));
        EXPECT_FALSE(Device->Exec("ANYTHING", *GLog));
    });
}
